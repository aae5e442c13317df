// Level records: starting a level, handing out tasks, counting their results and judging
// the level.
#include <algorithm>
#include <cmath>

#include "data/DataModule.h"
#include "data/MaterialLoader.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "settings/ControlTree.h"
#include "settings/PanelCont.h"

void TQuimbelData::ResetSession() {
    history.clear();
    levelChange = 0;
    m_taskOpen = false;
    m_pastTopLevel = false;
    m_taskHandedOut = false;
    m_taskReports = 0;
    m_levelRuns = 0;
}

void TQuimbelData::StartTraining() {
    // Before the clamp, which would fail on such a text with a message of its own.
    CheckNumericSettings();
    if (panelForm) ClampUpDownEdits(panelForm);
    SettingsFromPanel();
    current.rangeReady = 0;
    current.finished = 0;
    current.sessionLeft = trainingMinutes * 60;
    current.reactionCheck = reactionCheck;
    current.reactionLimit =
        reactionCheck ? reactionSeconds : static_cast<int32_t>(std::max(2.0 * current.sessionLeft, 10000.0));
    current.correctionsAllowed = 0;
    current.presentation = (soundPresentation || form == 1) ? 1 : 0;
    if (form == 1)
        current.replaysAllowed = repeatingPresentations - 1;
    else
        current.replaysAllowed = soundPresentation ? namingPresentations - 1 : -1;
    current.corrections = current.replays = current.pauses = 0;
    current.correct = current.incorrect = current.total = current.timeExp = 0;
    current.minTasks = minTasks;
    current.group = group;
    current.firstLetter = firstLetter;
    current.firstSyllable = firstSyllable;
    // More than one material box checked gives a group past the four; no level exists there.
    const int32_t level = (group >= 0 && group < kQuestGroupCount) ? levels[group] : 0;
    current.level = current.levelStart = current.levelStop = level;
    current.usedTasks.clear();
    current.workTicks = current.pauseTicks = 0;
    current.reactionMin = 100;
    current.reactionMax = 0;
    current.reactionMean = 0;
    current.untimedSkips = 0;
    ++m_levelRuns;
}

int32_t TQuimbelData::LevelAt(int32_t index) const {
    const QuestTopic& topic = material[current.group];
    if (index < 0 || index >= static_cast<int32_t>(topic.size())) return current.level;
    return topic[index].level;
}

int TQuimbelData::NextTask(SngQuest& task) {
    if (current.group < 0 || current.group >= static_cast<int32_t>(material.size())) return -1;
    if (current.finished) return 0;
    const QuestTopic& topic = material[current.group];
    const int32_t size = static_cast<int32_t>(topic.size());
    if (current.rangeReady != 1) {
        current.rangeReady = 1;
        int32_t first = 0;
        while (first < size && topic[first].level != current.level)
            ++first;
        current.rangeFirst = first;
        if (first == size) {
            // The level has no item in its group: nothing to hand out, and nothing to read.
            current.rangeEnd = first;
            current.taskIndex = first;
            return 0;
        }
        int32_t end = first + 1;
        while (end < size && topic[end].level == topic[first].level)
            ++end;
        current.rangeEnd = end;
        current.taskIndex = first + platform::Rand() % (end - first);
    }
    if (current.taskIndex < 0 || current.taskIndex >= size) return 0;

    task = topic[current.taskIndex];
    task.expected = ExpectedAnswer(task);
    task.given.clear();
    task.levelRecord = &current;
    task.reactionLeft = static_cast<float>(current.reactionLimit);
    task.reactionLimit = current.reactionLimit;
    task.correctionsLeft = current.correctionsAllowed;
    task.correctionsUsed = current.corrections;
    task.presentation = current.presentation;
    task.replaysLeft = current.replaysAllowed;
    task.replaysUsed = current.replays;
    task.sessionLeft = static_cast<float>(current.sessionLeft);
    task.interrupted = 0;
    task.skipped = task.committed = 0;
    task.firstLetterShown = task.firstSyllableShown = task.presentationPlayed = 0;
    m_taskOpen = m_taskHandedOut = true;
    m_levelRunAtHandOut = m_levelRuns;
    m_replaysAtHandOut = current.replays;
    m_correctionsAtHandOut = current.corrections;
    return 1;
}

int TQuimbelData::RecordResult(SngQuest& task) {
    // The first report of the task handed out last is its verdict; a later one (Esc, or the end
    // of the training time, after the verdict) counts nothing again.
    const bool firstReport = m_taskOpen;
    m_taskOpen = false;
    if (task.interrupted) {
        // A level closed already (judged, or broken off) is in the history once and stays so.
        bool dropped = false;
        if (!current.finished) {
            current.finished = 1;
            if (current.total >= current.minTasks) {
                current.interrupted = 1;
                history.push_back(current);
                AdaptLevel();
            } else {
                // Too few tasks to judge: the results keep nothing of the level, so its tasks'
                // reports say so (when the level holds the task: a fresh one holds none).
                dropped = m_levelRunAtHandOut == m_levelRuns;
            }
        }
        ReportTask(task, !firstReport, {}, dropped);
        return 0;
    }
    if (current.group < 0 || current.group >= static_cast<int32_t>(material.size())) return -1;
    const int32_t size = static_cast<int32_t>(material[current.group].size());

    // After the group's last item taskIndex is the group's size: take the record's level then.
    const int32_t levelBefore = LevelAt(current.taskIndex);
    current.sessionLeft = static_cast<int32_t>(std::trunc(task.sessionLeft));
    current.corrections = task.correctionsUsed;
    current.replays = task.replaysUsed;

    // A verdict given after the training time ran out is shown to the patient: it counts too.
    TaskCount added;
    if (task.sessionLeft > 0 || firstReport) added = CountTask(task);
    if (task.sessionLeft <= 0 && !current.finished) {
        // The training time ended the level, not the user: whatever an earlier break-off left.
        current.finished = 1;
        current.interrupted = 0;
        history.push_back(current);
        AdaptLevel();
    }

    if (!current.finished && (current.taskIndex >= size || LevelAt(current.taskIndex) != levelBefore)) {
        current.finished = 1;
        history.push_back(current);
        if (AdaptLevel() == 1) StartTraining();
    }
    ReportTask(task, !firstReport, added);
    return 1;
}

TQuimbelData::TaskCount TQuimbelData::CountTask(const SngQuest& task) {
    const bool right = task.IsCorrect();
    const bool timeLeft = task.reactionLeft > 0;
    // A skipped task is done, not answered: the level that judges it must not see it right, and
    // it measured no reaction time.
    TaskCount added;
    added.correct = right && !task.skipped;
    added.incorrect = !right && timeLeft;
    added.timeExp = !timeLeft;
    added.reaction = timeLeft && !task.skipped;
    if (added.correct) current.correct += 1;
    if (added.incorrect) current.incorrect += 1;
    if (added.timeExp) current.timeExp += 1;
    if (task.skipped && timeLeft) current.untimedSkips += 1;
    if (added.reaction) {
        const float r = static_cast<float>(task.reactionLimit) - task.reactionLeft;
        // The first one measured is the minimum whatever it is: one above 100 s too.
        const bool first = MeasuredReactions(current) == 0;
        current.reactionMin = first ? r : std::min(current.reactionMin, r);
        current.reactionMax = first ? r : std::max(current.reactionMax, r);
        current.reactionMean += r;
    }
    current.total += 1;

    // Every unused item of the level is equally likely to come next.
    auto& used = current.usedTasks;
    auto isUsed = [&used](int32_t i) { return std::find(used.begin(), used.end(), i) != used.end(); };
    used.push_back(current.taskIndex);
    int32_t n = (current.rangeEnd - current.rangeFirst) - static_cast<int32_t>(used.size());
    int32_t index = current.rangeFirst;
    while (index < current.rangeEnd && isUsed(index))
        ++index;
    if (n <= 0) {
        index = current.rangeEnd;
    } else {
        while (index < current.rangeEnd && platform::Rand() % n != 0) {
            ++index;
            while (index < current.rangeEnd && isUsed(index))
                ++index;
            --n;
        }
    }
    current.taskIndex = index;
    return added;
}

int TQuimbelData::AdaptLevel() {
    if (current.total < current.minTasks) return 0;
    bool up = double(current.correct) * 100.0 >= double(upperThreshold) * double(current.total);
    const bool down = double(current.correct) * 100.0 <= double(lowerThreshold) * double(current.total);
    levelChange = 'C';
    if (mode == 1) up = true;
    if (group < 0 || group >= kQuestGroupCount) return 0;
    if (up) {
        levelChange = 'N';
        levels[group] = current.level + 1;
    } else if (down) {
        levelChange = 'P';
        levels[group] = current.level - 1;
    }
    TQuimbelPanelForm* f = panelForm;
    if (!f) return 0;
    if (levels[group] > kMaterialGroupMaxLevel[group]) {
        m_pastTopLevel = true;
        return 0;
    }
    SettingsToPanel();
    ClampUpDownEdits(f);
    SettingsFromPanel();
    return 1;
}

TDateTime TQuimbelData::TrainingDuration() const {
    if (trainingMinutes >= 60) return 1.0 / 24.0;
    if (trainingMinutes <= 0) return 0;
    return EncodeTime(0, static_cast<uint16_t>(trainingMinutes), 0, 0);
}
