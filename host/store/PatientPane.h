#pragma once
// The patients part of the host's window: the patient list (choose, add, rename, archive,
// delete with a confirmation), the weekly plan, a report, a backup to a folder of the
// therapist's choice and a restore from one, and the overview of the chosen patient's
// progress (chart, weeks against the plan, history), drawn with Cairo.
#include <functional>
#include <string>
#include <vector>

#include "host/store/Overview.h"
#include "platform/media/RgbaImage.h"
#include "platform/vcl/ExtCtrls.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TUpDown;

namespace host::store {

class PatientRecords;

// Shows a prepared picture; the pane redraws it when the patient's records change.
class OverviewView : public TGraphicControl {
public:
    explicit OverviewView(TComponent* owner) : TGraphicControl(owner) {}
    void SetImage(platform::RgbaImage image);
    const platform::RgbaImage& Image() const { return m_image; }
    // A left click at (x, y) of the picture.
    std::function<void(int, int)> OnClickAt;

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    platform::RgbaImage m_image;
};

class PatientPane : public TPanel {
public:
    // `reports` is the folder reports and backups are written to.
    PatientPane(TComponent* owner, PatientRecords& records, std::string reports);

    // The list and the overview again from the store (after a session, a `patient` line ...).
    void Refresh();

    // What the buttons do, once the name or the confirmation is there; each says what went
    // wrong in one Polish message and returns false.
    bool AddPatient(const std::string& name, const std::string& note);
    bool RenameCurrent(const std::string& name, const std::string& note);
    bool ArchiveCurrent(bool archived);
    bool DeleteCurrent(); // asks first
    bool Choose(int64_t id);
    bool SavePlan(int days, int minutes);
    // The report of the whole history as PDF in the reports folder; the file's path, or "".
    std::string WriteReportFile();
    // A backup in `folder` (created when missing; "" the folder chosen last, else the reports
    // folder), remembered as this computer's backup folder; the file's path, or "".
    std::string WriteBackupFile(const std::string& folder = "");
    // Where the last backup went (the host's setting), else the reports folder.
    std::string BackupFolder() const;
    // Replaces every patient's data by the backup `file` after a confirmation whose default
    // is "Nie"; says what happened. False when nothing was restored.
    bool RestoreFromFile(const std::string& file);
    // Before a training on screen: true with a patient chosen; without one, asks once whether
    // to go on without saving its results (default "Nie").
    bool ConfirmTraining();

    TComboBox* List() const { return m_list; }
    OverviewView* View() const { return m_view; }
    // A click on the overview's picture: a tab, or a history row, which opens that session's
    // task list (a second click on it closes it again).
    void ClickOverview(int x, int y);

protected:
    void Resize() override;

private:
    void ChooseFromList();
    bool AskName(const AnsiString& caption, std::string& name, std::string& note);
    void Fail(const std::string& message);
    void FillList();

    PatientRecords& m_records;
    std::string m_reports;
    std::vector<int64_t> m_ids; // of the list's items
    bool m_filling = false;
    TComboBox* m_list = nullptr;
    TCheckBox* m_archived = nullptr;
    TButton *m_new = nullptr, *m_rename = nullptr, *m_archive = nullptr, *m_delete = nullptr;
    TEdit *m_days = nullptr, *m_minutes = nullptr;
    TUpDown *m_daysUD = nullptr, *m_minutesUD = nullptr;
    TButton *m_savePlan = nullptr, *m_report = nullptr, *m_backup = nullptr, *m_restore = nullptr;
    OverviewView* m_view = nullptr;
    // What the picture shows, for the clicks on it: its shape, whose it is, the sessions' ids.
    OverviewShape m_shape;
    int64_t m_shownPatient = 0;
    std::vector<int64_t> m_sessionIds;
    int64_t m_openSession = 0; // id of the session whose tasks show; 0 none
};

} // namespace host::store
