#pragma once
// What the host keeps of its patients while it runs: the chosen patient, whose sessions are
// stored as their results arrive and whose settings go into the panel when they are chosen
// and come out of it when the therapist switches patient or closes the program.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/store/PanelSettings.h"
#include "host/store/PatientStore.h"
#include "host/store/Spool.h"

class TWinControl;
struct TRN_RESULTS;
struct TRN_TASK;

namespace host::store {

// What the host itself measures of one session, around ShowExerForm.
struct SessionFrame {
    double start = 0, end = 0; // the host's clock; 0 when not measured
    std::string startProps;    // the panel's properties text just before the start (UTF-8)
    int64_t run = 0;           // the session's run key, which its task reports carry
};

struct ChooseResult {
    Patient patient;
    bool created = false;
    int sessions = 0;
    std::vector<Refusal> refused;
};

// What happened to records the store could not take, told at once.
struct SpoolEvent {
    enum class Kind { Kept, Stored } kind = Kind::Kept;
    std::string patient;    // Kept: whose session
    std::string reason;     // Kept: why the store did not take it
    std::string file;       // Kept: the spool file that holds it; empty: held in memory only
    std::string spoolError; // Kept in memory only: why the spool could not take it
    int stored = 0;         // Stored: how many waiting session records the store took now
    size_t pending = 0;     // session records still waiting
    // Task reports are kept and stored with the records but not told one by one: the session's
    // own record, which comes after them, is kept too and tells it.
};

class PatientRecords {
public:
    // `panel` is read now for the starting values that a refused setting falls back to.
    PatientRecords(std::unique_ptr<PatientStore> store, TWinControl* panel);
    ~PatientRecords();

    // Saves the current patient's settings, then chooses (or creates) this one and sets their
    // saved settings into the panel. A new patient keeps what the panel shows.
    // Throws StoreError for a name that cannot be stored.
    ChooseResult Choose(const std::string& name, double now);
    const std::optional<Patient>& Current() const { return m_current; }
    // The current patient as the store now has it (after a rename); none after a deletion.
    void ReloadCurrent();
    // Called whenever a session was stored or a patient chosen, to refresh what shows them.
    std::function<void()> OnChanged;

    // The panel's settings as a properties text, as a session is about to start with them.
    std::string PanelText() const;
    // The module's results: stored with their settings and the host's measurements for the
    // current patient; nothing happens before a patient is chosen. A record the store cannot
    // take is kept (in memory and in the spool beside the store, synced before this returns),
    // told through OnSpool, and stored by a later Flush(); nothing is thrown into the module
    // that called back.
    void SessionEnded(const TRN_RESULTS& results, const SessionFrame& frame = {});
    // One task report of the session keyed `run`: stored (committed) at once for the current
    // patient, or kept as SessionEnded keeps a record; nothing happens before a patient is chosen.
    void TaskReported(const TRN_TASK& task, int64_t run);
    // Stores the records that wait (a spool left by an earlier run among them), oldest first;
    // also run by SessionEnded, Choose and Close.
    void Flush();
    size_t Pending() const { return m_pending.size(); } // records and task reports
    size_t PendingSessions() const;
    std::function<void(const SpoolEvent&)> OnSpool;
    // The store replaced by a backup (PatientStore::Restore); the chosen patient stays chosen
    // when the backup has them (by name), with the settings the backup keeps for them.
    int Restore(const std::string& file, double now, std::string* keptCopy = nullptr);
    // The panel's settings of the current patient, saved; what still waits is listed in
    // Failures().
    void Close();

    void SetPlan(const PracticePlan& plan, double now); // of the current patient
    PatientStore& Store() { return *m_store; }
    const std::vector<std::string>& Failures() const { return m_failures; }

private:
    void SavePanel();
    // Why the records that wait could not be stored; empty when none waits.
    std::string StoreWaiting();
    void StoreEntry(const SpoolEntry& entry);
    // Stores the entry after what waits, else keeps it (memory and spool) and tells OnSpool.
    void StoreOrKeep(SpoolEntry entry);

    std::unique_ptr<PatientStore> m_store;
    std::unique_ptr<Spool> m_spool; // none for a store in memory or one that cannot be written
    std::vector<SpoolEntry> m_pending;
    TWinControl* m_panel;
    Settings m_starting;
    std::optional<Patient> m_current;
    std::vector<std::string> m_failures;
};

// The record as the store keeps it (texts turned from Windows-1250 into UTF-8), with the
// host's measurements and the work mode of the settings the session started with.
SessionRow ToSessionRow(const TRN_RESULTS& results, const SessionFrame& frame = {});
// The report as the store keeps it; fields beyond the record's `size` stay at their defaults.
TaskRow ToTaskRow(const TRN_TASK& task, int64_t run);

} // namespace host::store
