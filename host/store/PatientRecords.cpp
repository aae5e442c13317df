/*
 * Ties the chosen patient to the store, the settings panel and the training module's callbacks. A
 * finished session or a task report is turned into a row of UTF-8 text, tagged with the current
 * patient, and handed to StoreOrKeep, which either stores it or queues it in m_pending and in the
 * spool file. StoreWaiting drains that queue from the front, and later records queue behind
 * whatever is still there, so the order of arrival is kept. Choosing a patient saves the panel for
 * the old one before m_current changes, because SavePanel writes to whoever is current.
 */
#include "host/store/PatientRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "abi/HostRecords.h"
#include "host/store/History.h"
#include "platform/rtl/Cp1250.h"

namespace host::store {

// Entries loaded from the spool are not stored here; they wait in m_pending until Flush, Choose,
// Close or the next reported record runs StoreWaiting.
PatientRecords::PatientRecords(std::unique_ptr<PatientStore> store, TWinControl* panel)
    : m_store(std::move(store)), m_panel(panel), m_starting(CollectPanel(panel)) {
    // Without a spool, records the store refuses live in m_pending alone and are gone when the
    // program ends; Close reports them as lost.
    if (m_store->File().empty() || m_store->ReadOnly()) return;
    m_spool = std::make_unique<Spool>(m_store->SpoolFile());
    m_spool->Reserve();
    m_pending = m_spool->Load();
}

PatientRecords::~PatientRecords() = default;

// Leaves the row's patient unset: AddSession and AddSessionOnce take the patient's number as a
// separate argument.
SessionRow ToSessionRow(const TRN_RESULTS& r, const SessionFrame& frame) {
    SessionRow row;
    row.endTime = r.endTime;
    row.workTime = r.workTime;
    row.pauseTime = r.pauseTime;
    row.hostArg1 = r.hostArg1;
    row.hostArg2 = r.hostArg2;
    row.levelStart = r.levelStart;
    row.levelStop = r.levelStop;
    row.correct = r.correct;
    row.incorrect = r.incorrect;
    row.total = r.total;
    row.timeExp = r.timeExp;
    row.pauses = r.pauses;
    row.replays = r.replays;
    row.corrections = r.corrections;
    row.score = r.score;
    row.reactionMin = r.reactionMin;
    row.reactionMax = r.reactionMax;
    row.reactionMean = r.reactionMean;
    row.script = platform::Cp1250ToUtf8(r.script.Text());
    row.props = platform::Cp1250ToUtf8(r.props.Text());
    row.scale = r.scale;
    row.interrupted = r.interrupted;
    row.hostStart = frame.start;
    row.hostEnd = frame.end;
    row.startProps = frame.startProps;
    row.run = frame.run;
    // Works from the row itself, so it has to come after props and startProps are filled in.
    row.workMode = WorkModeOf(StartSettings(row));
    return row;
}

TaskRow ToTaskRow(const TRN_TASK& t, int64_t run) {
    // A shorter record (an older module) leaves the fields beyond it at zero. The copy is of
    // bytes, its string handles the module's own: it is never destroyed, so they are not
    // released twice (the module releases them when the callback returns).
    union Copy {
        TRN_TASK task;
        Copy() : task() {}
        ~Copy() {}
    } copy;
    TRN_TASK& in = copy.task;
    // Copies no more than the smaller of the two sizes: a shorter record leaves the tail of the
    // zeroed copy alone, and a longer one cannot run past it.
    std::memcpy(static_cast<void*>(&in), &t, std::min<size_t>(sizeof in, std::max<uint32_t>(t.size, 0)));
    TaskRow row;
    row.run = run;
    row.sequence = in.sequence;
    row.time = in.time;
    row.group = in.group;
    row.level = in.level;
    row.levelRun = in.levelRun;
    // Reads a string from the module's record, and only when its whole handle lies within the
    // stated size. A handle of 8 bytes at offset 40, for instance, needs a size of at least 48;
    // below that the text is empty.
    auto text = [&t](const platform::PoolString& s, size_t offset) {
        return offset + sizeof s <= t.size ? platform::Cp1250ToUtf8(s.Text()) : std::string();
    };
    row.textForm = text(t.textForm, offsetof(TRN_TASK, textForm));
    row.expected = text(t.expected, offsetof(TRN_TASK, expected));
    row.given = text(t.given, offsetof(TRN_TASK, given));
    row.outcome = in.outcome;
    row.repeat = in.repeat;
    row.addedCorrect = in.addedCorrect;
    row.addedIncorrect = in.addedIncorrect;
    row.addedTimeExp = in.addedTimeExp;
    row.reactionCounted = in.reactionCounted;
    row.commit = in.commit;
    row.mode = in.mode;
    row.reaction = in.reaction;
    row.replays = in.replays;
    row.corrections = in.corrections;
    row.firstLetter = in.firstLetter;
    row.firstSyllable = in.firstSyllable;
    row.promptHeard = in.promptHeard;
    row.levelDropped = in.levelDropped;
    return row;
}

// Does nothing without a chosen patient, without a panel or with a read-only store, so callers
// need not check. Errors of the store pass through to the caller.
void PatientRecords::SavePanel() {
    if (!m_current || !m_panel || m_store->ReadOnly()) return;
    m_store->SaveSettings(m_current->id, CollectPanel(m_panel));
}

ChooseResult PatientRecords::Choose(const std::string& name, double now) {
    const std::string trimmed = TrimName(name);
    // Checked before anything is saved or switched, so a refused name leaves the current patient
    // and the panel as they were.
    if (auto why = CheckPatientName(trimmed)) throw StoreError(*why);
    Flush();
    // Must run while m_current is still the previous patient; after the assignment below, the old
    // patient's panel would be saved under the new one.
    SavePanel();
    ChooseResult result;
    if (auto found = m_store->FindPatient(trimmed)) {
        result.patient = *found;
        // m_starting supplies the value for a setting that is refused, so that the previous
        // patient's value does not stay in the panel.
        result.refused = RestorePanel(m_panel, m_store->LoadSettings(found->id), m_starting);
    } else {
        result.patient = m_store->AddPatient(trimmed, "", now);
        result.created = true;
    }
    m_current = result.patient;
    // The panel as it now stands is the patient's, also before their first session.
    SavePanel();
    result.sessions = m_store->SessionCount(result.patient.id);
    if (OnChanged) OnChanged();
    return result;
}

// Stores one waiting entry. It may have been stored before, if its removal from the spool failed,
// so both paths below tolerate a repeat.
void PatientRecords::StoreEntry(const SpoolEntry& e) {
    // The patient by number, unless that number is gone or now another's; else by name.
    std::optional<Patient> patient = m_store->PatientById(e.patientId);
    // Numbers can change hands after a restore. An entry for number 5, "Anna", when 5 is now
    // "Jan", is looked up as "Anna" instead, and she is added below if the store lacks her.
    if (!patient || patient->name != e.patient) patient = m_store->FindPatient(e.patient);
    // The record's own time becomes the new patient's creation time, so their first plan starts on
    // the day of that record and not on the day it was finally stored.
    if (!patient) patient = m_store->AddPatient(e.patient, "", e.task ? e.task->time : e.row.endTime);
    if (e.task) {
        TaskRow task = *e.task;
        task.patientId = patient->id;
        m_store->AddTask(task); // a report stored already is left as it is
        return;
    }
    m_store->AddSessionOnce(patient->id, e.row, e.settings);
}

// Stores from the front and stops at the first failure, so nothing overtakes an older record. With
// five waiting and the fourth refused, done is 3, two stay queued, and the reason is returned
// along with the partial success.
std::string PatientRecords::StoreWaiting() {
    size_t done = 0;
    std::string why;
    for (; done < m_pending.size(); ++done) {
        try {
            StoreEntry(m_pending[done]);
        } catch (const std::exception& e) {
            why = e.what();
            break;
        }
    }
    if (done == 0) return why;
    // Copied before the erase, because the spool and the count below still need the entries.
    const std::vector<SpoolEntry> stored(m_pending.begin(), m_pending.begin() + static_cast<long>(done));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(done));
    if (m_spool) {
        try {
            m_spool->Remove(stored);
        } catch (const std::exception&) {
            // Left in the file: the store knows them when they are read again.
        }
    }
    const auto sessions =
        std::count_if(stored.begin(), stored.end(), [](const SpoolEntry& e) { return !e.task; });
    // When only task reports were stored, nobody is told: they show nothing until their session's
    // record arrives.
    if (sessions == 0) return why;
    if (OnChanged) OnChanged();
    if (OnSpool) {
        SpoolEvent event;
        event.kind = SpoolEvent::Kind::Stored;
        event.stored = static_cast<int>(sessions);
        event.pending = PendingSessions();
        OnSpool(event);
    }
    return why;
}

size_t PatientRecords::PendingSessions() const {
    return static_cast<size_t>(
        std::count_if(m_pending.begin(), m_pending.end(), [](const SpoolEntry& e) { return !e.task; }));
}

// Drops the reason for a failure; what could not be stored simply stays in m_pending for the next
// attempt.
void PatientRecords::Flush() {
    if (!m_pending.empty()) StoreWaiting();
}

std::string PatientRecords::PanelText() const {
    return m_panel ? PropertiesText(CollectPanel(m_panel)) : std::string();
}

void PatientRecords::SessionEnded(const TRN_RESULTS& results, const SessionFrame& frame) {
    if (!m_current) return;
    SpoolEntry entry;
    entry.patientId = m_current->id;
    entry.patient = m_current->name;
    entry.row = ToSessionRow(results, frame);
    // The properties in the module's record become the patient's saved settings when the row is
    // stored.
    entry.settings = ParseProperties(entry.row.props);
    StoreOrKeep(std::move(entry));
}

void PatientRecords::TaskReported(const TRN_TASK& task, int64_t run) {
    if (!m_current) return;
    SpoolEntry entry;
    entry.patientId = m_current->id;
    entry.patient = m_current->name;
    entry.task = ToTaskRow(task, run);
    entry.task->patientId = m_current->id;
    StoreOrKeep(std::move(entry));
}

// Tries the store first and falls back to memory plus spool. A failure of either becomes text in
// the event instead of an exception, since this runs inside the module's callback.
void PatientRecords::StoreOrKeep(SpoolEntry entry) {
    std::string why;
    try {
        // Oldest first: what waits goes in before this one.
        if (!m_pending.empty()) why = StoreWaiting();
        // Still not empty means that an older record was refused, so this one queues behind it
        // even if the store would accept it.
        if (m_pending.empty()) {
            if (entry.task) {
                m_store->AddTask(*entry.task);
                return; // a task report changes nothing that shows until its session ends
            }
            m_store->AddSession(entry.patientId, entry.row, entry.settings);
            if (OnChanged) OnChanged();
            return;
        }
        why = "earlier records wait for the store: " + why;
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Read now, because the entry is moved into m_pending before the last test needs it.
    const bool task = entry.task.has_value();
    SpoolEvent event;
    event.patient = entry.patient;
    event.reason = why;
    if (m_spool) {
        try {
            m_spool->Append(entry);
            // Set only once Append has succeeded; an empty file name tells the listener that the
            // record is held in memory alone.
            event.file = m_spool->File();
        } catch (const std::exception& e) {
            event.spoolError = e.what();
        }
    } else {
        event.spoolError = m_store->File().empty()
                               ? "the store lives in memory only"
                               : "the folder of the store " + m_store->File() + " cannot be written";
    }
    m_pending.push_back(std::move(entry));
    event.pending = PendingSessions();
    if (OnSpool && !task) OnSpool(event);
}

// If the store's own restore throws, the chosen patient is left untouched. Waiting entries also
// survive a restore, and StoreEntry finds their patients again by number and name.
int PatientRecords::Restore(const std::string& file, double now, std::string* keptCopy) {
    const int sessions = m_store->Restore(file, now, keptCopy);
    // Ids of the backup need not be those of the store it replaced: the patient by name.
    const std::optional<Patient> before = m_current;
    // Cleared first, so that no patient is chosen when the backup does not know the name.
    m_current.reset();
    if (before) {
        if (auto found = m_store->FindPatient(before->name)) {
            m_current = *found;
            RestorePanel(m_panel, m_store->LoadSettings(found->id), m_starting);
        }
    }
    if (OnChanged) OnChanged();
    return sessions;
}

void PatientRecords::ReloadCurrent() {
    if (m_current) m_current = m_store->PatientById(m_current->id);
}

// Collects problems in m_failures instead of throwing, so a failed save of the panel does not keep
// the waiting records from their last attempt.
void PatientRecords::Close() {
    try {
        SavePanel();
    } catch (const std::exception& e) {
        // Reading m_current is valid here: SavePanel returns early without a patient, so an
        // exception means there is one.
        m_failures.push_back(std::string("the settings of ") + m_current->name +
                             " were not saved: " + e.what());
    }
    if (m_pending.empty()) return;
    const std::string why = StoreWaiting();
    if (m_pending.empty()) return;
    // Gives texts such as "2 sessions and 1 task report"; a count of zero is left out.
    const size_t sessions = PendingSessions(), tasks = m_pending.size() - sessions;
    std::string count;
    if (sessions) count = std::to_string(sessions) + (sessions == 1 ? " session" : " sessions");
    if (tasks)
        count += (count.empty() ? "" : " and ") + std::to_string(tasks) +
                 (tasks == 1 ? " task report" : " task reports");
    if (m_spool)
        m_failures.push_back(count + " not stored (" + why + "): kept in " + m_spool->File() +
                             ", stored at the next start");
    else
        m_failures.push_back(count + " not stored (" + why + ") and lost: the store cannot be written");
}

void PatientRecords::SetPlan(const PracticePlan& plan, double now) {
    if (!m_current) throw StoreError("no patient is chosen");
    m_store->SetPlan(m_current->id, plan, now);
    if (OnChanged) OnChanged();
}

} // namespace host::store
