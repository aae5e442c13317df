#pragma once
// The module's one non-visual object: the exercise material, the settings read from the
// settings panel, the level records of a session and its results, and the archive through
// which every text, picture and sound is reached.
#include <cstdint>
#include <vector>

#include "abi/HostRecords.h"
#include "archive/ResDatFile.h"
#include "data/SngQuest.h"
#include "data/TrainingLevel.h"
#include "platform/vcl/Forms.h"

class TQuimbelPanelForm;

// What the exercise window reads of the settings record.
struct ExerciseOptions {
    bool repeating = false;   // expression form: repeating, else naming
    bool independent = false; // work mode: independent, else supervised
    bool keyboard = false;
    bool mouse = false;
    bool touch = false;
    bool visualFeedback = false;
    bool auditoryFeedback = false;
    bool firstLetter = false;
    bool firstSyllable = false;
    bool levelChangeInfo = false;
    int infoMode = 1; // 0 none, 1 level only, 2 all rows
    int pace = 1;     // 1 to 3
};

// The control panel's arrangement, read from four controls of the settings form.
struct ControlPanelChoice {
    bool clock = false;      // the reaction time is limited
    bool replay = false;     // the repeating form, or the sound presentation is on
    bool supervised = false; // the therapist judges
};

class TQuimbelData : public TDataModule {
public:
    // Opens base + "kyr_Quimbel.dat", prepares the log folder and loads the material
    // (DataCreate, after construction). Failures go to `error`, never raised.
    TQuimbelData(TComponent* owner, const AnsiString& baseFolder);
    // The archive by its bare name, relative to the current folder; the log is not prepared.
    explicit TQuimbelData(TComponent* owner);

    void DataCreate(TObject* Sender);
    int LoadMaterial();    // 0 loaded, 1 failed
    void CheckResources(); // logs the media missing from the archive

    // ---- Settings (the panel's controls are their store)
    void SettingsFromPanel();
    void SettingsToPanel();
    // Raises EConvertError with a Polish message for the first numeric setting whose text is
    // no whole number.
    void CheckNumericSettings() const;

    // ---- Levels and tasks
    void ResetSession();
    void StartTraining();
    int NextTask(SngQuest& task);     // 1 handed out, 0 none left, -1 no such group
    int RecordResult(SngQuest& task); // 1 go on, 0 after a break-off, -1 no such group
    int AdaptLevel();                 // 1 playing may go on, 0 not
    TDateTime TrainingDuration() const;

    // ---- Results
    void EndSession();
    void SessionSummary(TRN_RESULTS& results);
    void CurrentResults(TRN_RESULTS& results);
    // An exception ended the session after some tasks were reported: the level being played
    // is closed as it stands (not judged), the results are marked interrupted and handed on
    // as at a normal end.
    void EndInterruptedSession();

    // ---- What the exercise window uses besides the operations above
    ExerciseOptions Options() const;
    ControlPanelChoice PanelChoice() const;
    void SetPace(int value) { pace = value; }
    // The level of the chosen material group; 0 when no single group is chosen.
    int32_t CurrentLevel() const;
    char PendingLevelChange() const { return levelChange; }
    // The last level decision raised the level past the highest of its group: the session
    // cannot go on, and the patient is told the highest level is done.
    bool PastTopLevel() const { return m_pastTopLevel; }
    void ClearLevelChange() { levelChange = 0; }
    RESDATFILE& Archive() { return archive; }
    const AnsiString& ArchivePath() const { return archive.path(); }
    // The level being played, as the window shows it.
    const TrainingLevel& Level() const { return current; }
    // The window's clock of the level being played: a tick of work or of pause, one pause.
    void CountWorkTick() { ++current.workTicks; }
    void CountPauseTick() { ++current.pauseTicks; }
    void CountPause() { ++current.pauses; }
    // The training time ran out: the level closes without the break-off mark.
    void ClearInterruption() { current.interrupted = 0; }

    // The settings form whose controls hold the settings; set once it exists.
    TQuimbelPanelForm* panelForm = nullptr;

    QuestSet material;
    std::vector<TrainingLevel> history;
    TrainingLevel current;
    RESDATFILE archive;
    std::vector<AnsiString> soundNames;
    std::vector<AnsiString> pictureNames;

    // The settings record.
    int32_t group = 0;
    int32_t levels[4] = {};
    int32_t trainingMinutes = 0;
    int32_t reactionSeconds = 0;
    int32_t namingPresentations = 0;
    int32_t repeatingPresentations = 0;
    int32_t minTasks = 0;
    uint8_t analysis = 0;
    uint8_t form = 0; // 0 naming, 1 repeating
    uint8_t mode = 0; // 0 supervised, 1 independent
    uint8_t reactionCheck = 0;
    int32_t lowerThreshold = 0;
    int32_t upperThreshold = 0;
    uint8_t keyboard = 0;
    uint8_t panelInput = 0;
    uint8_t mouse = 0;
    uint8_t touch = 0;
    uint8_t visualFeedback = 0;
    uint8_t auditoryFeedback = 0;
    uint8_t firstLetter = 0;
    uint8_t firstSyllable = 0;
    uint8_t soundPresentation = 0;
    uint8_t levelChangeInfo = 0;
    int32_t infoMode = 0;
    int32_t pace = 0;

    TResultsCallback callback = nullptr;
    TTaskCallback taskCallback = nullptr; // called with every task report; null: none made
    int32_t error = 0;                    // 0 ready, -1 archive not opened, 1 material not loaded
    char levelChange = 0;                 // 'C', 'N', 'P', or 0
    int32_t hostArg1 = 0;
    int32_t hostArg2 = 0;

private:
    TQuimbelData(TComponent* owner, const AnsiString& archivePath, bool prepareLog);
    // The counters one report added to, and whether it measured a reaction time.
    struct TaskCount {
        bool correct = false, incorrect = false, timeExp = false, reaction = false;
    };
    // Counts a reported task in `current` and chooses the next item of the level.
    TaskCount CountTask(const SngQuest& task);
    // Hands the task callback its record of a report (DataTasks.cpp).
    void ReportTask(const SngQuest& task, bool repeat, const TaskCount& added, bool levelDropped = false);
    // The common summing step over a list of level records; `reactions` is how many reaction
    // times the sum holds.
    void SumRecords(std::vector<TrainingLevel>& records, TRN_RESULTS& results, float& reactionSum,
                    int32_t& reactions);
    AnsiString PropertiesText() const;
    // Appends a copy of `current` for an interim summary when it is still being played.
    bool AppendPlayedLevel();
    // An interim summary's sums: the closed levels and the one still being played.
    void SumWithPlayedLevel(TRN_RESULTS& results, float& reactionSum, int32_t& reactions);
    // The score, the mean reaction time and the texts of a summed record.
    void Complete(TRN_RESULTS& results, float reactionSum, int32_t reactions) const;
    // The level of the item at taskIndex, or the level record's own when it lies outside.
    int32_t LevelAt(int32_t index) const;

    bool m_taskOpen = false;     // a task was handed out and not yet reported
    bool m_pastTopLevel = false; // see PastTopLevel()
    // For the task reports: whether a task was handed out in this session, the reports made so
    // far, the level's replay and correction counts when the last task was handed out, and the
    // outcome of its first report.
    bool m_taskHandedOut = false;
    int32_t m_taskReports = 0;
    int32_t m_levelRuns = 0;         // levels started in this session
    int32_t m_levelRunAtHandOut = 0; // the level the last task was handed out in
    int32_t m_replaysAtHandOut = 0;
    int32_t m_correctionsAtHandOut = 0;
    uint8_t m_firstOutcome = 0;
};
