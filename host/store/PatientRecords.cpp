#include "host/store/PatientRecords.h"

#include "abi/HostRecords.h"
#include "host/store/History.h"
#include "platform/rtl/Cp1250.h"

namespace host::store {

PatientRecords::PatientRecords(std::unique_ptr<PatientStore> store, TWinControl* panel)
    : m_store(std::move(store)), m_panel(panel), m_starting(CollectPanel(panel)) {}

PatientRecords::~PatientRecords() = default;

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
    row.workMode = WorkModeOf(StartSettings(row));
    return row;
}

void PatientRecords::SavePanel() {
    if (!m_current || !m_panel) return;
    m_store->SaveSettings(m_current->id, CollectPanel(m_panel));
}

ChooseResult PatientRecords::Choose(const std::string& name, double now) {
    const std::string trimmed = TrimName(name);
    if (auto why = CheckPatientName(trimmed)) throw StoreError(*why);
    SavePanel();
    ChooseResult result;
    if (auto found = m_store->FindPatient(trimmed)) {
        result.patient = *found;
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

std::string PatientRecords::PanelText() const {
    return m_panel ? PropertiesText(CollectPanel(m_panel)) : std::string();
}

void PatientRecords::SessionEnded(const TRN_RESULTS& results, const SessionFrame& frame) {
    if (!m_current) return;
    try {
        const SessionRow row = ToSessionRow(results, frame);
        m_store->AddSession(m_current->id, row, ParseProperties(row.props));
        if (OnChanged) OnChanged();
    } catch (const std::exception& e) {
        m_failures.push_back(std::string("a session of ") + m_current->name + " was not stored: " + e.what());
    }
}

int PatientRecords::Restore(const std::string& file, double now, std::string* keptCopy) {
    const int sessions = m_store->Restore(file, now, keptCopy);
    // Ids of the backup need not be those of the store it replaced: the patient by name.
    const std::optional<Patient> before = m_current;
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

void PatientRecords::Close() {
    try {
        SavePanel();
    } catch (const std::exception& e) {
        m_failures.push_back(std::string("the settings of ") + m_current->name +
                             " were not saved: " + e.what());
    }
}

void PatientRecords::SetPlan(const PracticePlan& plan, double now) {
    if (!m_current) throw StoreError("no patient is chosen");
    m_store->SetPlan(m_current->id, plan, now);
    if (OnChanged) OnChanged();
}

} // namespace host::store
