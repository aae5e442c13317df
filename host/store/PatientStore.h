#pragma once
// The therapist's records: patients, every session's results, each patient's settings of the
// exercise panel and their practice plan, in one SQLite file (write-ahead log, full sync, so a
// crash or a power cut loses at most the session being played). The schema carries a version:
// a file of a newer version is refused before anything in it is touched, one of an older
// version is raised to this one in place, in one transaction.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host::store {

class Database;

// Everything that keeps the store from being used, worded for the person at the program.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Patient {
    int64_t id = 0;
    std::string name; // UTF-8, unique
    std::string note; // UTF-8, may be empty
    bool archived = false;
    double created = 0; // date-time value
};

// One results record as the module handed it over (texts in UTF-8), and where it belongs.
struct SessionRow {
    int64_t id = 0;
    int64_t patientId = 0;
    double endTime = 0, workTime = 0, pauseTime = 0; // date-time value, spans in days
    int hostArg1 = 0, hostArg2 = 0;
    int levelStart = 0, levelStop = 0;
    int correct = 0, incorrect = 0, total = 0, timeExp = 0;
    int pauses = 0, replays = 0, corrections = 0;
    double score = 0, reactionMin = 0, reactionMax = 0, reactionMean = 0;
    std::string script, props;
    double scale = 0;
    int interrupted = 0;
    // What the host keeps beside the module's record (none of it in a store of schema 1, whose
    // sessions get the work mode their props name and nothing measured):
    int workMode = 0;                  // 0 supervised ("nadzorowany"), 1 independent ("samodzielny")
    double hostStart = 0, hostEnd = 0; // the host's clock around the session; 0 when not measured
    std::string startProps;            // the panel's properties text just before the session
    // The key the host gave the session when it started, which its task reports carry; 0 for a
    // session of an older store or one the host did not key.
    int64_t run = 0;
};

// One report of a task, as the module handed it over (TRN_TASK, texts in UTF-8). Stored the
// moment it arrives, keyed by the session's run key and its sequence number; tied to its
// session (sessionId) once the session's record comes. The tasks of a session whose record
// never came (the host was killed, or the session was broken off before its level was judged)
// stay with their patient and their run key, sessionId 0.
struct TaskRow {
    int64_t patientId = 0;
    int64_t run = 0;
    int sequence = 0;
    int64_t sessionId = 0;
    double time = 0; // date-time value of the report
    int group = 0, level = 0, levelRun = 0;
    std::string textForm, expected, given;
    int outcome = 0; // TaskOutcome
    bool repeat = false;
    bool addedCorrect = false, addedIncorrect = false, addedTimeExp = false, reactionCounted = false;
    bool commit = false;
    int mode = 0; // 0 supervised, 1 independent
    double reaction = 0;
    int replays = 0, corrections = 0;
    bool firstLetter = false, firstSyllable = false, promptHeard = false, levelDropped = false;
};

// The panel's values by control name (UTF-8), as the properties text carries them.
using Settings = std::map<std::string, std::string>;

struct PracticePlan {
    int days = 4;      // practice days a week
    int minutes = 120; // practice minutes a week
    static constexpr int kMaxDays = 7;
    static constexpr int kMaxMinutes = 7 * 24 * 60;
};

struct PlanEntry {
    double since = 0; // the date (midnight) from which the plan holds
    PracticePlan plan;
};

// Why a name or a note cannot be stored; nullopt when it can.
std::optional<std::string> CheckPatientName(const std::string& name);
std::optional<std::string> CheckPatientNote(const std::string& note);
// Leading and trailing blanks removed.
std::string TrimName(const std::string& name);
// A sort key in Polish alphabetical order (a ą b c ć ... ż), letter case aside.
std::u32string PolishKey(const std::string& utf8);

struct OpenOptions {
    // How long a write waits for another process's lock before it gives up (and the host
    // keeps the record in its spool).
    int lockWaitMs = 30000;
};

class PatientStore {
public:
    // 2: the work mode, the host's start and end times and the settings at the start of each
    // session; the host's own settings. 3: every task report, and each session's run key.
    static constexpr int kSchemaVersion = 3;
    static constexpr const char* kFileName = "ostrelka.db";
    // Beside the store: the records it could not take yet (see Spool).
    static constexpr const char* kSpoolFileName = "ostrelka.spool";

    // DIR/ostrelka.db, the folder and the file created when missing. An existing file is
    // checked first and refused unchanged when it is damaged; a write-ahead log beside it that
    // does not belong to it is set aside (Notices() says so). On a medium that cannot be
    // written the store opens read-only (ReadOnly()).
    static std::unique_ptr<PatientStore> OpenFolder(const std::string& dir, const OpenOptions& options = {});
    // A store that lives only as long as the program: nothing is written anywhere.
    static std::unique_ptr<PatientStore> OpenMemory();
    ~PatientStore();
    PatientStore(const PatientStore&) = delete;
    PatientStore& operator=(const PatientStore&) = delete;

    const std::string& File() const { return m_file; } // empty for a store in memory
    std::string SpoolFile() const;                     // empty for a store in memory
    bool ReadOnly() const { return m_readOnly; }
    // What opening the store did that the person at the program should hear of.
    const std::vector<std::string>& Notices() const { return m_notices; }

    std::optional<Patient> FindPatient(const std::string& name) const;
    std::optional<Patient> PatientById(int64_t id) const;
    std::vector<Patient> Patients(bool withArchived) const; // by name
    // Throws StoreError for an invalid name or one that is taken.
    Patient AddPatient(const std::string& name, const std::string& note, double now);
    void RenamePatient(int64_t id, const std::string& name);
    void SetNote(int64_t id, const std::string& note);
    void SetArchived(int64_t id, bool archived);
    // The patient with their sessions, settings and plans.
    void DeletePatient(int64_t id);

    // The record and the settings it carries, in one transaction. Returns the session's id.
    int64_t AddSession(int64_t patientId, const SessionRow& row, const Settings& settings);
    // As AddSession, unless the patient has this very session already (the same end, times,
    // host values and properties): then nothing is written and it returns false.
    bool AddSessionOnce(int64_t patientId, const SessionRow& row, const Settings& settings);
    // Oldest first; endTime within [from, to) when given.
    std::vector<SessionRow> Sessions(int64_t patientId, std::optional<double> from = std::nullopt,
                                     std::optional<double> to = std::nullopt) const;
    // The same rows handed over one at a time, none kept: for what must not hold a long
    // history's texts all at once.
    void ForEachSession(int64_t patientId, std::optional<double> from, std::optional<double> to,
                        const std::function<void(SessionRow&&)>& take) const;
    int SessionCount(int64_t patientId) const;
    int SessionCount() const; // of all patients

    // Stores the report in a transaction of its own, committed (synced) when it returns; a
    // report stored already (the same run and sequence) is left as it is. Returns false then.
    // A report of a run whose session is stored already is tied to it at once.
    bool AddTask(const TaskRow& task);
    // The patient's task reports, oldest first (by time, run, sequence); the report's time
    // within [from, to) when given.
    void ForEachTask(int64_t patientId, std::optional<double> from, std::optional<double> to,
                     const std::function<void(TaskRow&&)>& take) const;
    std::vector<TaskRow> Tasks(int64_t patientId, std::optional<double> from = std::nullopt,
                               std::optional<double> to = std::nullopt) const;
    // The reports of one run (a session's, by its run key), in their order.
    std::vector<TaskRow> RunTasks(int64_t run) const;

    Settings LoadSettings(int64_t patientId) const;
    // Replaces the patient's settings by these.
    void SaveSettings(int64_t patientId, const Settings& settings);

    // The plan in force on that date: the latest one set on or before it, else the first one.
    PracticePlan PlanOn(int64_t patientId, double date) const;
    std::vector<PlanEntry> Plans(int64_t patientId) const; // oldest first
    // Holds from the date of `now` on; throws StoreError for values outside 1..7 and 1..10080.
    void SetPlan(int64_t patientId, const PracticePlan& plan, double now);

    // A consistent copy of the whole store in `target` (written beside it, then renamed into
    // place), taken while the program keeps running. Refuses the store's own files (the store,
    // its journal and shared memory, the spool).
    void Backup(const std::string& target) const;

    // Replaces the whole store by the backup `source` after checking that it is a store of
    // ours (of this schema or an older one, which is then raised) and sound: the current store
    // is kept as a copy beside it ("ostrelka-przed-przywroceniem-DATE.db", its name in
    // `keptCopy`), its journal files are set aside, and the file is renamed into place. Returns
    // the number of sessions the store now holds; throws StoreError and changes nothing when
    // the source is refused.
    int Restore(const std::string& source, double now, std::string* keptCopy = nullptr);

    // The program's own settings on this computer (where backups go, ...), UTF-8; "" unset.
    std::string HostSetting(const std::string& name) const;
    void SetHostSetting(const std::string& name, const std::string& value);

private:
    PatientStore(std::unique_ptr<Database> db, std::string file);
    void Prepare();
    // Opens m_file again after a restore replaced it.
    void Reopen();
    void RequirePatient(int64_t id) const;
    void WriteSettings(int64_t patientId, const Settings& settings);

    std::unique_ptr<Database> m_db;
    std::string m_file;
    bool m_readOnly = false;
    std::vector<std::string> m_notices;
};

} // namespace host::store
