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

class TWinControl;
struct TRN_RESULTS;

namespace host::store {

struct ChooseResult {
    Patient patient;
    bool created = false;
    int sessions = 0;
    std::vector<Refusal> refused;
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

    // The module's results: stored with their settings for the current patient; nothing
    // happens before a patient is chosen. A failure is kept for Failures(), never thrown into
    // the module that called back.
    void SessionEnded(const TRN_RESULTS& results);
    // The panel's settings of the current patient, saved.
    void Close();

    void SetPlan(const PracticePlan& plan, double now); // of the current patient
    PatientStore& Store() { return *m_store; }
    const std::vector<std::string>& Failures() const { return m_failures; }

private:
    void SavePanel();

    std::unique_ptr<PatientStore> m_store;
    TWinControl* m_panel;
    Settings m_starting;
    std::optional<Patient> m_current;
    std::vector<std::string> m_failures;
};

// The record as the store keeps it (texts turned from Windows-1250 into UTF-8).
SessionRow ToSessionRow(const TRN_RESULTS& results);

} // namespace host::store
