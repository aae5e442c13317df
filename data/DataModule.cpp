#include "data/DataModule.h"

#include <algorithm>
#include <cmath>

#include "data/MaterialLoader.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "settings/ControlTree.h"
#include "settings/PanelCont.h"
#include "util/Log.h"
#include "util/Parlist.h"

namespace {

constexpr double kTicksPerDay = 864000.0;

int ReadNumber(const TEdit* edit) {
    return StrToInt(edit->Text());
}
uint8_t ReadBox(const TCheckBox* box) {
    return box->Checked() ? 1 : 0;
}

void WriteNumber(TEdit* edit, int value) {
    edit->SetText(IntToStr(value));
}

} // namespace

TQuimbelData::TQuimbelData(TComponent* owner, const AnsiString& archivePath, bool prepareLog)
    : TDataModule(owner), archive(archivePath) {
    current.workTime = current.pauseTime = current.endTime = 0;
    SetName("QuimbelData");
    platform::SRand(static_cast<uint32_t>(platform::ClockSeconds()));
    if (archive.error() == -1) error = -1;
    if (prepareLog) {
        CreateLogFolder(kLogName);
        PurgeOldLogs(kLogName);
    }
    OnCreate = [this](TObject* sender) { DataCreate(sender); };
}

TQuimbelData::TQuimbelData(TComponent* owner, const AnsiString& baseFolder)
    : TQuimbelData(owner, baseFolder + "kyr_Quimbel.dat", true) {}

TQuimbelData::TQuimbelData(TComponent* owner) : TQuimbelData(owner, AnsiString("kyr_Quimbel.dat"), false) {}

void TQuimbelData::DataCreate(TObject*) {
    if (error == 0) error = LoadMaterial();
    if (error == 0) CheckResources();
}

int TQuimbelData::LoadMaterial() {
    MaterialLoader loader(archive);
    return loader.LoadMaterial(material, soundNames, pictureNames);
}

void TQuimbelData::CheckResources() {
    MaterialLoader loader(archive);
    loader.CheckResources(soundNames, pictureNames);
}

// ---------------------------------------------------------------- settings

void TQuimbelData::SettingsFromPanel() {
    TQuimbelPanelForm* f = panelForm;
    if (!f) throw Exception("the settings form does not exist");
    levels[0] = ReadNumber(f->EPoziom);
    levels[1] = ReadNumber(f->VantrelEPoziomPor);
    levels[2] = ReadNumber(f->VantrelEPoziomPow);
    levels[3] = ReadNumber(f->VantrelEPoziomPrz);
    trainingMinutes = ReadNumber(f->ECzasTreningu);
    reactionSeconds = ReadNumber(f->ECzasReakcji);
    reactionCheck = ReadBox(f->CkCzasReakcji);
    minTasks = 3;
    group = ReadBox(f->CkPorownania) * 1 + ReadBox(f->CkPowiedzenia) * 2 + ReadBox(f->CkPrzyslowia) * 3;
    lowerThreshold = ReadNumber(f->EPoziomNizszy);
    upperThreshold = ReadNumber(f->EPoziomWyzszy);
    auditoryFeedback = ReadBox(f->CkInformacjaSluchowa);
    visualFeedback = ReadBox(f->CkInformacjaWzrokowa);
    levelChangeInfo = ReadBox(f->CkInformacjaZmianyPoziomu);
    infoMode = f->CBInfoPanel->ItemIndex();
    pace = f->CBSzybkosc->ItemIndex() + 1;
    analysis = 0;
    keyboard = ReadBox(f->CkKlawiatura);
    panelInput = ReadBox(f->CkPanel);
    mouse = ReadBox(f->CkMysz);
    touch = ReadBox(f->CkEkran);
    firstLetter = ReadBox(f->CkPierwszaLitera);
    firstSyllable = ReadBox(f->CkPierwszaSylaba);
    form = f->RBNazywanie->Checked() ? 0 : 1;
    namingPresentations = ReadNumber(f->ENazPrezSluch);
    repeatingPresentations = ReadNumber(f->EPowPrezSluch);
    soundPresentation = ReadBox(f->CkPrezDzw);
    mode = f->RBNadzorowany->Checked() ? 0 : 1;

    AnsiString line = "Właściwości: "_pl;
    auto item = [&line](const char* key, int value) { line += key + IntToStr(value) + ";"; };
    item("PoziomMat1=", levels[0]);
    item("PoziomMat2=", levels[1]);
    item("PoziomMat3=", levels[2]);
    item("PoziomMat4=", levels[3]);
    item("CzasTreningu=", trainingMinutes);
    item("Analiza=", analysis);
    item("Zestaw=", group);
    item("PierwszaLit=", firstLetter);
    item("PierwszaSyl=", firstSyllable);
    item("FormaEkspr=", form);
    item("LPrezNaz=", namingPresentations);
    item("LPrezPow=", repeatingPresentations);
    item("PrezDzwiek=", soundPresentation);
    item("TrybCwicz=", mode);
    WriteLog(kLogName, line);
}

void TQuimbelData::SettingsToPanel() {
    TQuimbelPanelForm* f = panelForm;
    if (!f) throw Exception("the settings form does not exist");
    WriteNumber(f->EPoziom, levels[0]);
    WriteNumber(f->VantrelEPoziomPor, levels[1]);
    WriteNumber(f->VantrelEPoziomPow, levels[2]);
    WriteNumber(f->VantrelEPoziomPrz, levels[3]);
    WriteNumber(f->ECzasTreningu, trainingMinutes);
    WriteNumber(f->ECzasReakcji, reactionSeconds);
    f->CkCzasReakcji->SetChecked(reactionCheck != 0);
    f->CBSzybkosc->SetItemIndex(pace - 1);
    f->CkPoziom->SetChecked(group == 0);
    f->CkPorownania->SetChecked(group == 1);
    f->CkPowiedzenia->SetChecked(group == 2);
    f->CkPrzyslowia->SetChecked(group == 3);
    WriteNumber(f->EPoziomNizszy, lowerThreshold);
    WriteNumber(f->EPoziomWyzszy, upperThreshold);
    f->CkInformacjaSluchowa->SetChecked(auditoryFeedback != 0);
    f->CkInformacjaWzrokowa->SetChecked(visualFeedback != 0);
    f->CkKlawiatura->SetChecked(keyboard != 0);
    f->CkPanel->SetChecked(panelInput != 0);
    f->CkMysz->SetChecked(mouse != 0);
    f->CkEkran->SetChecked(touch != 0);
    f->CkPierwszaLitera->SetChecked(firstLetter != 0);
    f->CkPierwszaSylaba->SetChecked(firstSyllable != 0);
    f->RBNazywanie->SetChecked(form == 0);
    f->RBPowtarzanie->SetChecked(form == 1);
    WriteNumber(f->ENazPrezSluch, namingPresentations);
    WriteNumber(f->EPowPrezSluch, repeatingPresentations);
    f->CkPrezDzw->SetChecked(soundPresentation != 0);
    f->RBNadzorowany->SetChecked(mode == 0);
    f->RBSamodzielny->SetChecked(mode == 1);
}

// ---------------------------------------------------------------- levels and tasks

void TQuimbelData::ResetSession() {
    history.clear();
    levelChange = 0;
}

void TQuimbelData::StartTraining() {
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
    return 1;
}

int TQuimbelData::RecordResult(SngQuest& task) {
    if (task.interrupted) {
        current.finished = 1;
        if (current.total >= current.minTasks) {
            current.interrupted = 1;
            history.push_back(current);
            AdaptLevel();
        }
        return 0;
    }
    if (current.group < 0 || current.group >= static_cast<int32_t>(material.size())) return -1;
    const int32_t size = static_cast<int32_t>(material[current.group].size());

    // After the group's last item taskIndex is the group's size: take the record's level then.
    const int32_t levelBefore = LevelAt(current.taskIndex);
    current.sessionLeft = static_cast<int32_t>(std::trunc(task.sessionLeft));
    current.corrections = task.correctionsUsed;
    current.replays = task.replaysUsed;

    if (task.sessionLeft > 0) {
        const bool right = task.IsCorrect();
        if (right) current.correct += 1;
        if (!right && task.reactionLeft > 0) current.incorrect += 1;
        if (task.reactionLeft <= 0) current.timeExp += 1;
        current.total += 1;
        if (task.reactionLeft > 0) {
            const float r = static_cast<float>(task.reactionLimit) - task.reactionLeft;
            current.reactionMin = std::min(current.reactionMin, r);
            current.reactionMax = std::max(current.reactionMax, r);
            current.reactionMean += r;
        }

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
    } else if (!current.finished) {
        current.finished = 1;
        history.push_back(current);
        AdaptLevel();
    }

    if (!current.finished && (current.taskIndex >= size || LevelAt(current.taskIndex) != levelBefore)) {
        current.finished = 1;
        history.push_back(current);
        if (AdaptLevel() == 1) StartTraining();
    }
    return 1;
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
    TUpDown* const maxima[kQuestGroupCount] = {f->UDPoziom, f->VantrelUDPoziomPor, f->VantrelUDPoziomPow,
                                               f->VantrelUDPoziomPrz};
    if (levels[group] > maxima[group]->Max()) return 0;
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

// ---------------------------------------------------------------- results

void TQuimbelData::SumRecords(std::vector<TrainingLevel>& records, TRN_RESULTS& r, float& reactionSum) {
    r.endTime = Date() + Time();
    r.correct = r.incorrect = r.timeExp = r.replays = r.pauses = r.corrections = 0;
    r.workTime = r.pauseTime = 0;
    r.score = 0;
    r.reactionMin = 100;
    r.reactionMax = 0;
    reactionSum = 0;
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
            r.reactionMin = std::min(r.reactionMin, rec.reactionMin);
            r.reactionMax = std::max(r.reactionMax, rec.reactionMax);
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

void TQuimbelData::EndSession() {
    DropTrailingEmpty(history);
    TRN_RESULTS results;
    float reactionSum = 0;
    SumRecords(history, results, reactionSum);
    if (history.empty()) results.levelStart = results.levelStop = current.level;
    if (results.total > 0) results.score = Score(results);
    results.reactionMean =
        results.total != results.timeExp ? reactionSum / float(results.total - results.timeExp) : reactionSum;
    results.script = AnsiString();
    results.props = PropertiesText();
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

void TQuimbelData::SessionSummary(TRN_RESULTS& results) {
    DropTrailingEmpty(history);
    const bool appended = AppendPlayedLevel();
    float reactionSum = 0;
    SumRecords(history, results, reactionSum);
    if (!appended && history.empty()) {
        results.reactionMin = 0;
        results.levelStart = results.levelStop = current.level;
    }
    if (results.total > 0) results.score = Score(results);
    results.reactionMean =
        results.total != results.timeExp ? reactionSum / float(results.total - results.timeExp) : reactionSum;
    results.script = AnsiString();
    results.props = PropertiesText();
    results.hostArg1 = hostArg1;
    results.hostArg2 = hostArg2;
    if (appended) history.pop_back();
}

void TQuimbelData::CurrentResults(TRN_RESULTS& results) {
    DropTrailingEmpty(history);
    const bool appended = AppendPlayedLevel();
    float reactionSum = 0;
    SumRecords(history, results, reactionSum);
    if (!appended && history.empty()) {
        results.reactionMin = 0;
        results.levelStart = results.levelStop = current.level;
    }
    results.reactionMean = reactionSum;
    results.hostArg1 = hostArg1;
    results.hostArg2 = hostArg2;
    if (appended) history.pop_back();
}
