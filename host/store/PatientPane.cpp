/*
 * Builds the pane where a therapist picks and manages patients, sets the weekly plan, writes
 * reports and backups, and sees the chosen patient's overview. Button handlers ask for input and
 * hand it to methods that work on the patient records; those that change a patient, the plan or
 * the whole store end in Refresh, which reads the store again and redraws. Refresh also keeps the
 * shape and session ids of the picture just drawn, and a later click is resolved against them.
 * Texts are UTF-8 in std::string and are converted to Cp1250 for the controls.
 */
#include "host/store/PatientPane.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "host/store/Dates.h"
#include "host/store/History.h"
#include "host/store/Overview.h"
#include "host/store/PatientRecords.h"
#include "host/store/Report.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/UpDown.h"

namespace host::store {

namespace {

AnsiString Cp(const std::string& utf8) {
    return platform::Utf8ToCp1250(utf8);
}

std::string Utf8(const AnsiString& cp) {
    return platform::Cp1250ToUtf8(cp);
}

constexpr int kViewHeight = 262;
// More sessions than the overview's list of the latest shows.
constexpr size_t kRowsWithTexts = 64;

// "NAME YYYY-MM-DD.pdf" in the folder: the characters a file name cannot hold made '_', and
// the name cut at a character's start so that the name with the writer's ".part" fits the
// file system's limit.
std::string ReportFilePath(const std::string& folder, const std::string& name, const std::string& date) {
    std::string stem;
    // Replacing byte by byte does not damage UTF-8, because the bytes of a multi-byte character
    // are all above the ASCII range and match none of these.
    for (char c : name)
        stem += (c == '/' || c == '\\' || c == ':' || c == '"' || c == '*' || c == '?') ? '_' : c;
    // pathconf gives -1 when the folder does not exist or sets no limit; 255 is used then.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::string tail = " " + date + ".pdf";
    // The limit counts bytes, not letters. A tail such as " 2024-05-01.pdf" takes 15 and ".part"
    // takes 5, so a limit of 255 leaves 235 for the name.
    const size_t room = static_cast<size_t>(limit > 0 ? limit : 255) - tail.size() - std::strlen(".part");
    if (stem.size() > room) {
        // stem[cut] is the first byte to be dropped. If it is the second byte of a two-byte
        // letter, say at 235, the cut moves back to 234 and the whole letter goes.
        size_t cut = room;
        // Back to a lead byte: a UTF-8 continuation byte is 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    return folder + "/" + stem + tail;
}
constexpr int kViewTop = 102;
// The host's setting that remembers where backups go.
constexpr const char* kBackupFolderSetting = "backup_folder";

// The reasons of a refused setting as a therapist reads them.
std::string PolishReason(const std::string& reason) {
    // The range after the eight characters of "outside " is carried over, so "outside 10 - 50"
    // becomes "poza zakresem 10 - 50". The other texts must match what the panel's checks and the
    // settings table produce; the threshold reason is found by a word inside it because it
    // contains a number. An unknown reason is shown untranslated.
    if (reason.rfind("outside ", 0) == 0) return "poza zakresem " + reason.substr(8);
    if (reason == "not a number") return "to nie liczba";
    if (reason == "not 0 or 1") return "nieprawidłowy stan";
    if (reason == "not an item of the list") return "nie ma takiej pozycji";
    if (reason == "one material is chosen") return "wybrany może być jeden materiał";
    if (reason == "one form of expression is chosen") return "wybrana może być jedna forma ekspresji";
    if (reason == "one work mode is chosen") return "wybrany może być jeden tryb pracy";
    if (reason == "at most one hint is chosen") return "najwyżej jedna podpowiedź";
    if (reason == "at least one input device is chosen") return "potrzebne jest co najmniej jedno urządzenie";
    if (reason.find("threshold") != std::string::npos) return "progi co najmniej 15 punktów od siebie";
    return reason;
}

// The parent is also the owner, so the button is freed with it and callers need not delete it.
TButton* NewButton(TWinControl* parent, const char* name, const AnsiString& caption, int left, int top,
                   int width) {
    auto* b = new TButton(parent);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(parent);
    b->SetBounds(left, top, width, 26);
    return b;
}

TLabel* NewLabel(TWinControl* parent, const AnsiString& caption, int left, int top) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetTransparent(true);
    l->SetCaption(caption);
    l->SetLeft(left);
    l->SetTop(top);
    return l;
}

} // namespace

// Takes over the picture and only asks for a repaint; Paint does the drawing later.
void OverviewView::SetImage(platform::RgbaImage image) {
    m_image = std::move(image);
    Invalidate();
}

void OverviewView::Paint(TCanvas& canvas) {
    // Nothing is drawn until a first picture has been set. It goes at the origin, so a point of
    // the view is the same point of the picture.
    if (!m_image.Empty()) canvas.Draw(0, 0, m_image);
}

void OverviewView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // Only the left button counts as a click, and the coordinates are passed on unchanged for the
    // hit test.
    if (button == mbLeft && OnClickAt) OnClickAt(x, y);
}

// Keeps a reference to the records, which must outlive the pane. The child controls are owned by
// the pane and freed with it.
PatientPane::PatientPane(TComponent* owner, PatientRecords& records, std::string reports)
    : TPanel(owner), m_records(records), m_reports(std::move(reports)) {
    SetName("HostPatients");
    SetCaption("");
    SetBevelOuter(bvNone);
    // One font whatever the window around uses, so the rows below keep their places.
    Font()->SetName("Arial");
    Font()->SetHeight(-12);
    SetWidth(608);
    // A resize can happen here before the overview exists, which is why Resize checks m_view for
    // null.
    SetHeight(kViewTop + 2 + kViewHeight);

    NewLabel(this, "Pacjent:", 0, 10);
    m_list = new TComboBox(this);
    m_list->SetName("HostPatientList");
    m_list->SetParent(this);
    m_list->SetStyle(csDropDownList);
    m_list->SetBounds(58, 6, 186, 24);
    m_list->OnChange = [this](TObject*) { ChooseFromList(); };
    m_new = NewButton(this, "HostPatientNew", "Nowy…"_pl, 250, 5, 60);
    m_rename = NewButton(this, "HostPatientRename", "Zmień…"_pl, 314, 5, 64);
    m_archive = NewButton(this, "HostPatientArchive", "Archiwizuj"_pl, 382, 5, 78);
    m_delete = NewButton(this, "HostPatientDelete", "Usuń…"_pl, 464, 5, 56);
    m_archived = new TCheckBox(this);
    m_archived->SetName("HostPatientShowArchived");
    m_archived->SetParent(this);
    m_archived->SetCaption("archiwum"_pl);
    m_archived->SetBounds(526, 9, 82, 17);
    // Only the list is filled again; the chosen patient stays chosen even if the list no longer
    // shows them.
    m_archived->OnClick = [this](TObject*) { FillList(); };

    NewLabel(this, "Plan tygodniowy:"_pl, 0, 42);
    m_days = new TEdit(this);
    m_days->SetName("HostPlanDays");
    m_days->SetParent(this);
    m_days->SetBounds(122, 38, 28, 22);
    m_daysUD = new TUpDown(this);
    m_daysUD->SetParent(this);
    m_daysUD->SetBounds(150, 37, 17, 24);
    m_daysUD->SetMin(1);
    m_daysUD->SetMax(PracticePlan::kMaxDays);
    m_daysUD->SetAssociate(m_days);
    NewLabel(this, "dni,"_pl, 171, 42);
    m_minutes = new TEdit(this);
    m_minutes->SetName("HostPlanMinutes");
    m_minutes->SetParent(this);
    m_minutes->SetBounds(198, 38, 38, 22);
    m_minutesUD = new TUpDown(this);
    m_minutesUD->SetParent(this);
    m_minutesUD->SetBounds(236, 37, 17, 24);
    m_minutesUD->SetMin(10);
    m_minutesUD->SetMax(3000);
    m_minutesUD->SetIncrement(10);
    // Without the thousands separator 1500 is written as "1500", which the plan's save handler can
    // read back as a number.
    m_minutesUD->SetThousands(false);
    m_minutesUD->SetAssociate(m_minutes);
    NewLabel(this, "minut"_pl, 258, 42);
    m_savePlan = NewButton(this, "HostPlanSave", "Zapisz plan"_pl, 300, 37, 90);
    m_report = NewButton(this, "HostReport", "Raport PDF"_pl, 400, 37, 96);
    NewLabel(this, "Dane wszystkich pacjentów:"_pl, 0, 74);
    m_backup = NewButton(this, "HostBackup", "Kopia zapasowa"_pl, 300, 69, 124);
    m_restore = NewButton(this, "HostRestore", "Przywróć z kopii…"_pl, 430, 69, 140);

    m_view = new OverviewView(this);
    m_view->SetName("HostOverview");
    m_view->SetParent(this);
    m_view->SetBounds(0, kViewTop, 608, kViewHeight);
    m_view->OnClickAt = [this](int x, int y) { ClickOverview(x, y); };

    m_new->OnClick = [this](TObject*) {
        std::string name, note;
        if (AskName("Nowy pacjent", name, note)) AddPatient(name, note);
    };
    m_rename->OnClick = [this](TObject*) {
        if (!m_records.Current()) return Fail("Najpierw wybierz pacjenta.");
        // Copies, so the dialog opens with the present name and note and a cancelled edit leaves
        // the patient untouched.
        std::string name = m_records.Current()->name, note = m_records.Current()->note;
        if (AskName("Zmiana nazwy pacjenta", name, note)) RenameCurrent(name, note);
    };
    m_archive->OnClick = [this](TObject*) {
        // Passes the opposite of the present state, in step with the caption that Refresh gives
        // the button.
        if (m_records.Current()) ArchiveCurrent(!m_records.Current()->archived);
    };
    m_delete->OnClick = [this](TObject*) { DeleteCurrent(); };
    m_savePlan->OnClick = [this](TObject*) {
        // Text that is not a number becomes 0. The range is not checked here; SavePlan shows the
        // error if the records refuse the plan by an exception.
        SavePlan(StrToIntDef(m_days->Text(), 0), StrToIntDef(m_minutes->Text(), 0));
    };
    m_report->OnClick = [this](TObject*) {
        const std::string file = WriteReportFile();
        if (!file.empty()) ShowMessage(Cp("Raport zapisano w pliku:\n" + file));
    };
    m_backup->OnClick = [this](TObject*) {
        AnsiString folder = Cp(BackupFolder());
        // Cancelling ends here. A field that was emptied is still accepted, and WriteBackupFile
        // then uses the remembered folder.
        if (!InputQuery("Kopia zapasowa", "Folder, w którym zapisać kopię zapasową:"_pl, folder)) return;
        const std::string file = WriteBackupFile(Utf8(folder));
        if (!file.empty()) ShowMessage(Cp("Kopię zapasową zapisano w pliku:\n" + file));
    };
    m_restore->OnClick = [this](TObject*) {
        // The trailing slash leaves just the file name to be typed.
        AnsiString file = Cp(BackupFolder() + "/");
        if (!InputQuery("Przywracanie z kopii"_pl, "Plik kopii zapasowej do przywrócenia:"_pl, file)) return;
        RestoreFromFile(Utf8(file));
    };
    // Has to come last, as it uses the list, the plan fields, the buttons and the view.
    Refresh();
}

void PatientPane::Fail(const std::string& message) {
    MessageDlg(Cp(message), mtError, {mbOK}, 0);
}

// Rebuilds the combo box and m_ids side by side: item i of the list is the patient m_ids[i], so
// both must be filled in the same order.
void PatientPane::FillList() {
    // Clearing the list and selecting an item may fire OnChange; while the flag is set,
    // ChooseFromList ignores it and no patient is chosen by accident.
    m_filling = true;
    m_list->Items()->Clear();
    m_ids.clear();
    int selected = -1;
    for (const Patient& p : m_records.Store().Patients(m_archived->Checked())) {
        // The size before the push is the index this patient is about to get. If the chosen
        // patient is not among those listed, selected stays -1 and the box shows no choice.
        if (m_records.Current() && p.id == m_records.Current()->id) selected = static_cast<int>(m_ids.size());
        m_list->Items()->Add(Cp(p.archived ? p.name + " (archiwum)" : p.name));
        m_ids.push_back(p.id);
    }
    m_list->SetItemIndex(selected);
    m_filling = false;
}

void PatientPane::Resize() {
    TPanel::Resize();
    // The overview takes the pane's height below the rows of controls (the window decides it).
    if (!m_view || m_view->Height() == std::max(1, Height() - m_view->Top())) return;
    // At the constructor's height of 366 the view gets 366 - 102 = 264. The check above skips
    // resizes that leave this height alone, so they do not cost a reading of the store; max keeps
    // the picture at least one pixel high.
    m_view->SetBounds(m_view->Left(), m_view->Top(), m_view->Width(), std::max(1, Height() - m_view->Top()));
    Refresh();
}

// Brings the whole pane in line with the records: list, plan fields, buttons and picture. Call it
// after any change to the chosen patient or to the store.
void PatientPane::Refresh() {
    FillList();
    OverviewData data;
    data.patient = m_records.Current();
    // The page comes from the last shape, where ClickOverview puts the tab it was asked for.
    data.page = m_shape.page;
    if (!data.patient || data.patient->id != m_shownPatient) {
        // Another patient: the progress page, nothing open.
        data.page = OverviewPage::Progress;
        m_openSession = 0;
    }
    // One moment is used for the plan and the weeks, so both agree even around midnight.
    const double now = Now();
    if (data.patient) {
        const int64_t id = data.patient->id;
        // The chart needs every session's numbers, the latest rows their settings too; a long
        // history's texts are dropped as they are read, so a refresh takes no more memory after
        // a thousand sessions than after a hundred.
        m_records.Store().ForEachSession(id, std::nullopt, std::nullopt, [&data](SessionRow&& row) {
            data.sessions.push_back(std::move(row));
            if (data.sessions.size() > kRowsWithTexts) {
                // When the 65th session arrives, the index is 65 - 1 - 64 = 0, so the first one
                // loses its texts; each further session empties the next. Swapping with an empty
                // string releases the memory, which clear() need not do.
                SessionRow& old = data.sessions[data.sessions.size() - 1 - kRowsWithTexts];
                std::string().swap(old.props);
                std::string().swap(old.script);
            }
        });
        ItemTally tally;
        // Tasks go into the tally one by one instead of being fetched as a list first.
        m_records.Store().ForEachTask(id, std::nullopt, std::nullopt,
                                      [&tally](TaskRow&& t) { tally.Add(t); });
        data.items = tally.Finish();
        // m_openSession holds a session's id, 0 for none, while the picture needs an index. It is
        // looked up on each refresh because the index may change when the history does.
        for (size_t i = 0; i < data.sessions.size() && m_openSession; ++i) {
            if (data.sessions[i].id != m_openSession) continue;
            data.openSession = i;
            // A session whose run is 0 has no task list to fetch and opens with an empty one.
            if (data.sessions[i].run != 0) data.openTasks = m_records.Store().RunTasks(data.sessions[i].run);
        }
        // The open session is no longer in the history, so it is forgotten and the chart comes
        // back.
        if (!data.openSession) m_openSession = 0;
        data.plan = m_records.Store().PlanOn(id, now);
        // The plan is passed as a lookup by date, not as today's value, so that a past week can be
        // measured against the plan of its own time.
        data.weeks = PracticeByWeek(
            data.sessions, [&](double d) { return m_records.Store().PlanOn(id, d); }, now, 52);
        // Replaces whatever is typed in the fields with the plan in force. Without a patient they
        // keep their old text but are disabled below.
        m_days->SetText(IntToStr(data.plan.days));
        m_minutes->SetText(IntToStr(data.plan.minutes));
        m_archive->SetCaption(data.patient->archived ? "Przywróć"_pl : "Archiwizuj"_pl);
    }
    // These act on the chosen patient. Adding a patient, backup and restore stay available without
    // one.
    for (TControl* c : std::initializer_list<TControl*>{m_rename, m_archive, m_delete, m_days, m_minutes,
                                                        m_daysUD, m_minutesUD, m_savePlan, m_report})
        c->SetEnabled(data.patient.has_value());
    m_view->SetImage(DrawOverview(m_view->Width(), m_view->Height(), data));
    // Kept together with the picture: the shape and the ids must describe what is on the screen,
    // or a click would land on the wrong session. The ids follow the order of data.sessions, which
    // the hit's index refers to.
    m_shape = ShapeOf(data);
    m_shownPatient = data.patient ? data.patient->id : 0;
    m_sessionIds.clear();
    for (const SessionRow& row : data.sessions)
        m_sessionIds.push_back(row.id);
}

void PatientPane::ClickOverview(int x, int y) {
    // The size must be the one the picture was drawn with, as the layout is worked out from it
    // again.
    const OverviewHit hit = HitOverview(m_view->Width(), m_view->Height(), m_shape, x, y);
    switch (hit.kind) {
    case OverviewHit::Kind::Nothing:
        return;
    case OverviewHit::Kind::ProgressTab:
        m_shape.page = OverviewPage::Progress;
        break;
    case OverviewHit::Kind::ItemsTab:
        m_shape.page = OverviewPage::Items;
        break;
    case OverviewHit::Kind::Session: {
        // Guards the lookup below against an index beyond the ids of the last refresh.
        if (hit.session >= m_sessionIds.size()) return;
        const int64_t id = m_sessionIds[hit.session];
        // A click on the session already open closes it; any other replaces it.
        m_openSession = m_openSession == id ? 0 : id;
        break;
    }
    }
    Refresh();
}

void PatientPane::ChooseFromList() {
    if (m_filling) return;
    const int index = m_list->ItemIndex();
    // No selection gives a negative index, which must not reach m_ids.
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return;
    Choose(m_ids[static_cast<size_t>(index)]);
}

// Returns false when the id is no longer in the store or choosing fails. Refused settings only
// bring a warning; the patient is chosen all the same.
bool PatientPane::Choose(int64_t id) {
    auto patient = m_records.Store().PatientById(id);
    if (!patient) return false;
    try {
        const ChooseResult chosen = m_records.Choose(patient->name, Now());
        // Comes before the warning, so the pane already shows the new patient behind the dialog.
        Refresh();
        if (!chosen.refused.empty()) {
            std::string text =
                "Tych zapisanych ustawień nie można było przywrócić; mają wartości początkowe:";
            // The seven letters of the prefix are cut from the control's name for display; a name
            // without it is shown whole. Each line reads name, saved value, value kept and the
            // reason in Polish.
            for (const Refusal& r : chosen.refused)
                text += "\n" + r.name.substr(r.name.rfind("Quimbel", 0) == 0 ? 7 : 0) + ": " + r.value +
                        " -> " + r.kept + " (" + PolishReason(r.reason) + ")";
            MessageDlg(Cp(text), mtWarning, {mbOK}, 0);
        }
    } catch (const std::exception& e) {
        Fail(std::string("Nie można wybrać pacjenta: ") + e.what());
        return false;
    }
    return true;
}

bool PatientPane::AddPatient(const std::string& name, const std::string& note) {
    // Trimmed once, so the search for a duplicate and the stored name use the same text.
    const std::string trimmed = TrimName(name);
    if (m_records.Store().FindPatient(trimmed)) {
        Fail("Pacjent „" + trimmed + "” już jest na liście.");
        return false;
    }
    try {
        const Patient p = m_records.Store().AddPatient(trimmed, note, Now());
        // The new patient becomes the chosen one at once. If that step fails the result is false,
        // although the patient has been added.
        return Choose(p.id);
    } catch (const std::exception& e) {
        Fail(std::string("Nie można dodać pacjenta: ") + e.what());
        return false;
    }
}

bool PatientPane::RenameCurrent(const std::string& name, const std::string& note) {
    if (!m_records.Current()) return false;
    try {
        m_records.Store().RenamePatient(m_records.Current()->id, TrimName(name));
        m_records.Store().SetNote(m_records.Current()->id, note);
    } catch (const std::exception& e) {
        Fail(std::string("Nie można zmienić danych pacjenta: ") + e.what());
        return false;
    }
    // The store was changed directly, so the records must read their current patient again before
    // Refresh shows it.
    m_records.ReloadCurrent();
    Refresh();
    return true;
}

// The argument is the state wanted, not a toggle; false is returned only when no patient is
// chosen.
bool PatientPane::ArchiveCurrent(bool archived) {
    if (!m_records.Current()) return false;
    m_records.Store().SetArchived(m_records.Current()->id, archived);
    m_records.ReloadCurrent();
    Refresh();
    return true;
}

bool PatientPane::DeleteCurrent() {
    if (!m_records.Current()) return false;
    // A copy, so the name and id stay usable whatever happens to the current patient from here on.
    const Patient p = *m_records.Current();
    const int sessions = m_records.Store().SessionCount(p.id);
    const std::string question = "Usunąć pacjenta „" + p.name + "” razem z " + std::to_string(sessions) +
                                 " zapisanymi sesjami, ustawieniami i planem?\nTego nie można cofnąć.";
    // Enter says no: the deletion cannot be undone.
    if (MessageDlg(Cp(question), mtConfirmation, {mbYes, mbNo}, 0, mbNo) != mrYes) return false;
    m_records.Store().DeletePatient(p.id);
    // The current patient has just been deleted; reloading lets the records notice before Refresh
    // asks for it.
    m_records.ReloadCurrent();
    Refresh();
    return true;
}

bool PatientPane::SavePlan(int days, int minutes) {
    try {
        m_records.SetPlan({days, minutes}, Now());
    } catch (const std::exception& e) {
        Fail(std::string("Nie można zapisać planu: ") + e.what());
        return false;
    }
    Refresh();
    return true;
}

// Returns the path of the written report, or an empty string when there is no patient or writing
// failed. The path depends only on name and date, so a second report on the same day goes to the
// same path.
std::string PatientPane::WriteReportFile() {
    if (!m_records.Current()) return {};
    const Patient p = *m_records.Current();
    std::error_code ec;
    // Done before the path is built, because the length limit is asked of the folder itself. With
    // the error code this call reports a failure without throwing, and the outcome is left to the
    // writing below.
    std::filesystem::create_directories(m_reports, ec);
    const std::string file = ReportFilePath(m_reports, p.name, IsoDate(Now()));
    try {
        WriteReport(m_records.Store(), p, {}, file, Now());
    } catch (const std::exception& e) {
        Fail(std::string("Nie można zapisać raportu: ") + e.what());
        return {};
    }
    return file;
}

// Until a backup has been made and its folder remembered, the reports' folder is offered.
std::string PatientPane::BackupFolder() const {
    const std::string remembered = m_records.Store().HostSetting(kBackupFolderSetting);
    return remembered.empty() ? m_reports : remembered;
}

std::string PatientPane::WriteBackupFile(const std::string& chosen) {
    std::string folder = TrimName(chosen.empty() ? BackupFolder() : chosen);
    // "/backup//" becomes "/backup", while a lone "/" is kept as the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty()) {
        Fail("Podaj folder kopii zapasowej.");
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string stamp = IsoDateTime(Now());
    // Blanks and colons are awkward in file names; a stamp like "2024-05-01 12:30:00" would become
    // "2024-05-01-12-30-00".
    for (char& c : stamp)
        if (c == ' ' || c == ':') c = '-';
    const std::string file = folder + "/ostrelka-kopia-" + stamp + ".db";
    try {
        m_records.Store().Backup(file);
        // Remembered only after the backup succeeded, so a folder that failed is not offered next
        // time.
        m_records.Store().SetHostSetting(kBackupFolderSetting, folder);
    } catch (const std::exception& e) {
        Fail(std::string("Nie można zapisać kopii zapasowej: ") + e.what());
        return {};
    }
    return file;
}

// Replaces the data of all patients, hence the question first, with No as the default button.
// False means a missing file, a declined question or a failed restore.
bool PatientPane::RestoreFromFile(const std::string& chosen) {
    const std::string file = TrimName(chosen);
    if (file.empty() || !std::filesystem::is_regular_file(file)) {
        Fail("Nie ma takiego pliku kopii zapasowej: " + file);
        return false;
    }
    const std::string question = "Zastąpić dane wszystkich pacjentów kopią z pliku:\n" + file +
                                 "\nObecne dane zostaną zachowane w osobnym pliku w folderze danych.";
    if (MessageDlg(Cp(question), mtConfirmation, {mbYes, mbNo}, 0, mbNo) != mrYes) return false;
    std::string kept;
    int sessions = 0;
    try {
        // Gives the number of sessions and fills kept with the file holding the previous data;
        // both go into the closing message.
        sessions = m_records.Restore(file, Now(), &kept);
    } catch (const std::exception& e) {
        Fail(std::string("Nie można przywrócić kopii zapasowej: ") + e.what());
        return false;
    }
    Refresh();
    ShowMessage(Cp("Przywrócono kopię zapasową (" + Counted(sessions, "sesja", "sesje", "sesji") +
                   ").\nPoprzednie dane zachowano w pliku:\n" + kept));
    return true;
}

// True means training may start. With a patient chosen nothing is asked; without one the user must
// agree, and Enter says no.
bool PatientPane::ConfirmTraining() {
    if (m_records.Current()) return true;
    return MessageDlg(Cp("Nie wybrano pacjenta: wyniki tego treningu nie zostaną zapisane.\n"
                         "Rozpocząć trening bez zapisywania wyników?"),
                      mtConfirmation, {mbYes, mbNo}, 0, mbNo) == mrYes;
}

// Both strings serve as input and output: they fill the fields and are overwritten with the
// fields' texts even on Cancel, so callers may use them only when the result is true.
bool PatientPane::AskName(const AnsiString& caption, std::string& name, std::string& note) {
    TForm* form = NewComponent<TForm>(Application);
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(360);
    form->SetClientHeight(150);
    NewLabel(form, "Nazwa pacjenta (bez innych danych osobowych):", 12, 10);
    auto* nameEdit = new TEdit(form);
    nameEdit->SetParent(form);
    nameEdit->SetBounds(12, 30, 336, 24);
    nameEdit->SetText(Cp(name));
    NewLabel(form, "Uwagi (niekonieczne):", 12, 62);
    auto* noteEdit = new TEdit(form);
    noteEdit->SetParent(form);
    noteEdit->SetBounds(12, 82, 336, 24);
    noteEdit->SetText(Cp(note));
    TButton* ok = NewButton(form, "NameOk", "Zapisz", 190, 116, 76);
    // A button with a modal result ends ShowModal with that value. Enter presses the default
    // button, Escape the cancel one.
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    TButton* cancel = NewButton(form, "NameCancel", "Anuluj", 272, 116, 76);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    form->SetActiveControl(nameEdit);
    const bool accepted = form->ShowModal() == mrOk;
    // The fields belong to the form, so they have to be read before it is freed.
    name = Utf8(nameEdit->Text());
    note = Utf8(noteEdit->Text());
    form->Free();
    return accepted;
}

} // namespace host::store
