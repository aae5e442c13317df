// The results of a session: the final record for the host and its log lines, and the two
// interim summaries the exercise window shows.
#include <algorithm>

#include "data/DataModule.h"
#include "data/MaterialLoader.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "settings/ControlTree.h"
#include "settings/PanelCont.h"
#include "util/Log.h"
#include "util/Parlist.h"

namespace {
constexpr double kTicksPerDay = 864000.0;
} // namespace

void TQuimbelData::SumRecords(std::vector<TrainingLevel>& records, TRN_RESULTS& r, float& reactionSum,
                              int32_t& reactions) {
    r.endTime = Date() + Time();
    r.correct = r.incorrect = r.timeExp = r.replays = r.pauses = r.corrections = 0;
    r.workTime = r.pauseTime = 0;
    r.score = 0;
    r.reactionMin = 100;
    r.reactionMax = 0;
    reactionSum = 0;
    reactions = 0;
    r.scale = 0.0;
    if (!records.empty()) {
        r.levelStart = records.front().level;
        r.levelStop = records.back().level;
        r.interrupted = records.back().interrupted;
        r.scale = 100.0;
        for (TrainingLevel& rec : records) {
            r.correct += rec.correct;
            r.incorrect += rec.incorrect;
            r.timeExp += rec.timeExp;
            rec.workTime = rec.workTicks / kTicksPerDay;
            rec.pauseTime = rec.pauseTicks / kTicksPerDay;
            r.workTime += rec.workTime;
            r.pauseTime += rec.pauseTime;
            r.replays += rec.replays;
            reactionSum += rec.reactionMean;
            // Only records that measured a reaction time have a minimum and a maximum; the
            // first of them sets both, so one above 100 s is the minimum too.
            const int32_t measured = MeasuredReactions(rec);
            if (measured > 0) {
                r.reactionMin = reactions == 0 ? rec.reactionMin : std::min(r.reactionMin, rec.reactionMin);
                r.reactionMax = reactions == 0 ? rec.reactionMax : std::max(r.reactionMax, rec.reactionMax);
                reactions += measured;
            }
            r.pauses += rec.pauses;
        }
        r.pauses /= static_cast<int32_t>(records.size());
    } else {
        r.interrupted = 1;
    }
    r.total = r.correct + r.incorrect + r.timeExp;
}

namespace {

// Each term is rounded to single precision before they are combined, and so is the result.
float Score(const TRN_RESULTS& r) {
    const double t = r.total;
    const float right = static_cast<float>(r.correct / t);
    const float corrections = static_cast<float>(0.2 * r.corrections / t);
    const float timedOut = static_cast<float>(0.8 * r.timeExp / t);
    return static_cast<float>((double(right) - 0.5) / (1.0 + double(corrections) + double(timedOut)) * 200.0);
}

void DropTrailingEmpty(std::vector<TrainingLevel>& history) {
    while (!history.empty() && history.back().total == 0)
        history.pop_back();
}

} // namespace

AnsiString TQuimbelData::PropertiesText() const {
    LPAR list;
    AnsiString text;
    if (panelForm) {
        CollectControlValues(panelForm->Panel_Quimbel, list);
        ParlistToString(list, text);
    }
    return text;
}

void TQuimbelData::Complete(TRN_RESULTS& results, float reactionSum, int32_t reactions) const {
    if (results.total > 0) results.score = Score(results);
    // Over the reaction times measured: skipped tasks measure none.
    results.reactionMean = reactions > 0 ? reactionSum / float(reactions) : reactionSum;
    results.script = AnsiString();
    results.props = PropertiesText();
}

void TQuimbelData::EndSession() {
    DropTrailingEmpty(history);
    TRN_RESULTS results;
    float reactionSum = 0;
    int32_t reactions = 0;
    SumRecords(history, results, reactionSum, reactions);
    if (history.empty()) results.levelStart = results.levelStop = current.level;
    Complete(results, reactionSum, reactions);
    if (!history.empty()) {
        WriteLog(kLogName,
                 "Ustawienia: LevelStart=" + IntToStr(results.levelStart) +
                     ";LevelStop=" + IntToStr(results.levelStop) + ";Correct=" + IntToStr(results.correct) +
                     ";Incorrect=" + IntToStr(results.incorrect) + ";Total=" + IntToStr(results.total) +
                     ";TimeExp=" + IntToStr(results.timeExp) + ";");
        WriteLog(kLogName, "Zamknięcie: Ekranow="_pl + IntToStr(results.total) +
                               ";CzasPracy=" + TimeToStr(results.workTime) +
                               ";Props=" + results.props.Text() + "Script=" + results.script.Text() + ";");
    }
    results.hostArg1 = hostArg1;
    results.hostArg2 = hostArg2;
    if (callback) callback(results);
}

// The interim summaries count the level being played as if it were closed. A closed level is
// in history already (or, broken off before it could be judged, counts nowhere), so it is not
// counted a second time while its last screens are shown.
bool TQuimbelData::AppendPlayedLevel() {
    if (current.total <= 0 || current.finished) return false;
    history.push_back(current);
    return true;
}

void TQuimbelData::SumWithPlayedLevel(TRN_RESULTS& results, float& reactionSum, int32_t& reactions) {
    DropTrailingEmpty(history);
    const bool appended = AppendPlayedLevel();
    SumRecords(history, results, reactionSum, reactions);
    if (!appended && history.empty()) {
        results.reactionMin = 0;
        results.levelStart = results.levelStop = current.level;
    }
    if (appended) history.pop_back();
}

void TQuimbelData::SessionSummary(TRN_RESULTS& results) {
    float reactionSum = 0;
    int32_t reactions = 0;
    SumWithPlayedLevel(results, reactionSum, reactions);
    Complete(results, reactionSum, reactions);
    results.hostArg1 = hostArg1;
    results.hostArg2 = hostArg2;
}

void TQuimbelData::CurrentResults(TRN_RESULTS& results) {
    float reactionSum = 0;
    int32_t reactions = 0;
    SumWithPlayedLevel(results, reactionSum, reactions);
    results.reactionMean = reactionSum;
    results.hostArg1 = hostArg1;
    results.hostArg2 = hostArg2;
}

void TQuimbelData::EndInterruptedSession() {
    DropTrailingEmpty(history);
    if (!current.finished && current.total > 0) {
        current.finished = 1;
        history.push_back(current);
    }
    // Only the results carry the mark: the next session's levels start as a normal end leaves them.
    if (!history.empty()) history.back().interrupted = 1;
    EndSession();
}
