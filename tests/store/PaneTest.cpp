// The patients part of the host's window on the headless backend: choosing from the list,
// adding, renaming, archiving and deleting (the confirmation's default is no, then it is
// answered yes), the plan, a report, a backup to a chosen folder, a restore, and the overview
// drawn for the chosen patient.
#include <gtest/gtest.h>

#include <cstring>

#include "StoreFixture.h"
#include "host/store/PatientPane.h"
#include "host/store/PatientRecords.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Backend.h"

namespace storetest {
namespace {

using host::store::PatientPane;
using host::store::PatientRecords;

// Reads the captions back as UTF-8. The list holds CP1250 text, so a direct comparison with the
// UTF-8 literals in these tests would fail on Polish letters.
std::vector<std::string> Items(const PatientPane& pane) {
    std::vector<std::string> out;
    for (int i = 0; i < pane.List()->Items()->Count(); ++i)
        out.push_back(platform::Cp1250ToUtf8(pane.List()->Items()->Strings(i)));
    return out;
}

// Counts the pixels that are not pure white. The mask drops the top byte, so a white pixel stays
// uncounted whatever its alpha is. The result is a rough measure of how much was drawn, good for
// comparing two pictures.
size_t InkedPixels(const platform::RgbaImage& image) {
    size_t n = 0;
    for (uint32_t p : image.pixels)
        n += (p & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

TEST(StorePane, PatientsAreChosenAddedRenamedArchivedAndDeletedFromTheWindow) {
    platform::InstallVirtualClock(At(2026, 10, 25, 18));
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    // The messages are later read by index from the start of the log, so the log has to be empty
    // before the pane can show one.
    backend.ClearDialogs();
    ScratchFolder folder;
    PatientRecords records(PatientStore::OpenFolder((folder.Path() / "dane").string()), nullptr);
    AddFixturePatient(records.Store());
    // The form is created under this component and the pane under the form, so the test deletes
    // just the owner at its end and not the raw pointers one by one.
    auto* owner = new TComponent(nullptr);
    TForm* form = NewComponent<TForm>(owner);
    auto* pane = new PatientPane(form, records, (folder.Path() / "raporty").string());
    pane->SetParent(form);
    // The handler keeps a raw pointer to the pane. It lets a change in the records redraw the list
    // and the overview without the test calling Refresh itself.
    records.OnChanged = [pane] { pane->Refresh(); };

    EXPECT_EQ(Items(*pane), std::vector<std::string>{"Zofia Nowak"});
    // Filling the list selects nobody, even when there is a single patient: the choice is left to
    // the user.
    EXPECT_EQ(pane->List()->ItemIndex(), -1);
    // With nobody chosen the view still draws something. Its ink is the baseline for the chosen
    // patient's picture below, which saves the test from an absolute number tied to fonts and
    // sizes.
    const size_t hintInk = InkedPixels(pane->View()->Image());

    pane->List()->SelectByUser(0); // as the therapist picks her
    ASSERT_TRUE(records.Current());
    EXPECT_EQ(records.Current()->name, "Zofia Nowak");
    EXPECT_GT(InkedPixels(pane->View()->Image()), hintInk * 3) << "chart, weeks and history drawn";
    fs::create_directories(STORE_TEST_ARTIFACTS);
    EXPECT_TRUE(platform::WritePng(pane->View()->Image(),
                                   (fs::path(STORE_TEST_ARTIFACTS) / "overview.png").string()));

    // The pane trims the name before handing it on: the store itself refuses a name with a leading
    // space. The new patient also becomes the current one, and the list's selection follows to row
    // 0, where "Jan" sorts before "Zofia Nowak".
    EXPECT_TRUE(pane->AddPatient(" Jan ", "afazja amnestyczna"));
    EXPECT_EQ(records.Current()->name, "Jan");
    EXPECT_EQ(Items(*pane), (std::vector<std::string>{"Jan", "Zofia Nowak"}));
    EXPECT_EQ(pane->List()->ItemIndex(), 0);
    // A taken name and an empty one come back as false with a message to the user, not as an
    // exception. Two messages in total also show that the successful add above was silent.
    EXPECT_FALSE(pane->AddPatient("Zofia Nowak", ""));
    EXPECT_FALSE(pane->AddPatient("", ""));
    ASSERT_EQ(backend.Dialogs().size(), 2u) << "one message each";
    EXPECT_NE(platform::Cp1250ToUtf8(backend.Dialogs()[0].text).find("już jest na liście"),
              std::string::npos);

    EXPECT_TRUE(pane->RenameCurrent("Jan Kowalski", "po udarze"));
    EXPECT_EQ(records.Current()->name, "Jan Kowalski");
    EXPECT_EQ(records.Store().FindPatient("Jan Kowalski")->note, "po udarze");
    EXPECT_FALSE(pane->RenameCurrent("Zofia Nowak", ""));

    // The arguments are days and minutes. The plan starts on the clock's date, 25 October, so
    // asking for 1 December finds it. Nine days do not fit in a week and are refused.
    EXPECT_TRUE(pane->SavePlan(3, 90));
    EXPECT_EQ(records.Store().PlanOn(records.Current()->id, At(2026, 12, 1)).minutes, 90);
    EXPECT_FALSE(pane->SavePlan(9, 90));

    // The file's path is returned on success and an empty string on failure, which is why
    // emptiness is checked before the file is read.
    const std::string report = pane->WriteReportFile();
    ASSERT_FALSE(report.empty());
    EXPECT_NE(PdfText(report).find("Jan Kowalski"), std::string::npos);
    EXPECT_EQ(pane->BackupFolder(), (folder.Path() / "raporty").string()) << "before any backup";
    // The test does not create this folder. The store's own Backup throws when the folder is
    // missing, so the pane has to make it first. The slash added in the call must not survive into
    // the remembered folder, which is compared with the path without it.
    const fs::path chosen = folder.Path() / "pendrive" / "kopie";
    const std::string backup = pane->WriteBackupFile(chosen.string() + "/");
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(fs::path(backup).parent_path(), chosen);
    // The copy holds both patients, and Jan is not archived yet. The restore further down depends
    // on this moment.
    EXPECT_EQ(SqliteQuery(backup, "SELECT count(*) FROM patients"), "2");
    EXPECT_EQ(pane->BackupFolder(), chosen.string()) << "remembered";
    EXPECT_EQ(fs::path(pane->WriteBackupFile()).parent_path(), chosen);

    // Archiving takes Jan out of the list but leaves him as the current patient: the deletion
    // below works on him without a new selection.
    EXPECT_TRUE(pane->ArchiveCurrent(true));
    EXPECT_EQ(Items(*pane), std::vector<std::string>{"Zofia Nowak"}) << "archived patients are hidden";
    // Changing the box by code is enough to refill the list. The suffix belongs to the caption
    // alone, as the patient is still found in the store under the plain name.
    dynamic_cast<TCheckBox*>(pane->FindComponent("HostPatientShowArchived"))->SetChecked(true);
    EXPECT_EQ(Items(*pane), (std::vector<std::string>{"Jan Kowalski (archiwum)", "Zofia Nowak"}));

    // Nobody answers: the default button, "Nie", keeps the patient.
    std::vector<int> defaults;
    // Returning 0 means that no button was pressed, so the dialog ends with its default. Recording
    // the default of each request lets one comparison prove both that a single question was asked
    // and that its default was mrNo.
    backend.SetDialogAnswerer([&](const platform::DialogRequest& r) {
        defaults.push_back(r.defaultResult);
        return 0;
    });
    EXPECT_FALSE(pane->DeleteCurrent());
    EXPECT_TRUE(records.Store().FindPatient("Jan Kowalski"));
    EXPECT_EQ(defaults, std::vector<int>{mrNo});
    backend.SetDialogAnswerer([](const platform::DialogRequest&) { return static_cast<int>(mrYes); });
    // The log already holds earlier messages, so the test compares with its size just before the
    // call: one more entry means one question for one deletion.
    const size_t dialogs = backend.Dialogs().size();
    EXPECT_TRUE(pane->DeleteCurrent());
    ASSERT_EQ(backend.Dialogs().size(), dialogs + 1);
    EXPECT_NE(platform::Cp1250ToUtf8(backend.Dialogs().back().text).find("Usunąć pacjenta „Jan Kowalski”"),
              std::string::npos);
    // Deleting the current patient leaves nobody chosen. The selection does not slide to the next
    // one in the list, and the delete button goes grey, so a second press cannot hit Zofia.
    EXPECT_FALSE(records.Current());
    EXPECT_FALSE(records.Store().FindPatient("Jan Kowalski"));
    EXPECT_EQ(Items(*pane), std::vector<std::string>{"Zofia Nowak"});
    EXPECT_FALSE(dynamic_cast<TButton*>(pane->FindComponent("HostPatientDelete"))->Enabled());

    // The restore brings Jan back from the backup (answered yes), after its own question.
    EXPECT_TRUE(pane->RestoreFromFile(backup));
    // Jan returns without "(archiwum)" although archived patients are still being shown, because
    // the backup was written before he was archived. The restore replaces the later state and the
    // list follows it.
    EXPECT_TRUE(records.Store().FindPatient("Jan Kowalski"));
    EXPECT_EQ(Items(*pane), (std::vector<std::string>{"Jan Kowalski", "Zofia Nowak"}));
    // With the answerer gone, questions fall back to their default button again.
    backend.SetDialogAnswerer(nullptr);
    EXPECT_FALSE(pane->RestoreFromFile(backup)) << "the default answer is no";
    EXPECT_FALSE(pane->RestoreFromFile((folder.Path() / "brak.db").string()));
    // Without a patient a training asks first, and "Nie" is its default.
    EXPECT_FALSE(records.Current());
    // The unanswered question ends in its default, so the training is not confirmed. Once a
    // patient is chosen the same call returns true and leaves the dialog count as it was.
    EXPECT_FALSE(pane->ConfirmTraining());
    pane->List()->SelectByUser(0);
    ASSERT_TRUE(records.Current());
    const size_t before = backend.Dialogs().size();
    EXPECT_TRUE(pane->ConfirmTraining());
    EXPECT_EQ(backend.Dialogs().size(), before) << "with a patient nothing is asked";

    // The records object is a local that outlives the pane, so the handler with its pane pointer
    // is dropped before the owner takes the pane down.
    records.OnChanged = nullptr;
    delete owner;
    // Drops the virtual clock so that this test's date does not reach later tests.
    platform::SetClock(nullptr);
}

TEST(StorePane, HostileNamesAreRefusedAndALongOneGetsAReportFileCutToTheFileSystemsLimit) {
    platform::InstallVirtualClock(At(2026, 10, 25, 18));
    platform::HeadlessBackend& backend = platform::UseHeadlessBackend();
    backend.ClearDialogs();
    ScratchFolder folder;
    PatientRecords records(PatientStore::OpenFolder((folder.Path() / "dane").string()), nullptr);
    auto* owner = new TComponent(nullptr);
    TForm* form = NewComponent<TForm>(owner);
    const fs::path reports = folder.Path() / "raporty";
    auto* pane = new PatientPane(form, records, reports.string());
    pane->SetParent(form);

    // Non-characters no font or PDF text carries, and direction controls that show a name as
    // another (U+202E makes "Anna" read "annA").
    for (const char* bad :
         {"Anna \uFFFF", "Anna \uFFFE", "Anna \uFDD0", "Anna \U0001FFFF", "Anna \U0010FFFE", "\u202EAnna",
          "Anna \u202A", "Anna \u2066x", "Anna \u2069", "Anna \u200F", "Anna \u061C"}) {
        // The samples take the last two code points of several planes, one from the U+FDD0 block,
        // and embedding, override, isolate and mark controls. The accepted names below include
        // U+FDCF and U+FDF0, the neighbours on either side of that block.
        SCOPED_TRACE(bad);
        // The same name is tried at both levels. The pane turns the refusal into false, while the
        // store throws, so code that reaches the store without the pane is held to the same rule.
        EXPECT_FALSE(pane->AddPatient(bad, ""));
        EXPECT_THROW(records.Store().AddPatient(bad, "", 0), host::store::StoreError);
    }
    EXPECT_TRUE(records.Store().Patients(true).empty());
    // Their neighbours stay names: the replacement character, a joiner, Arabic letters.
    for (const char* good :
         {"Anna \uFFFD", "Anna \uFDCF\uFDF0", "Rodzina \U0001F468\u200D\U0001F469", "\u0639\u0644\u064A"})
        EXPECT_TRUE(pane->AddPatient(good, "")) << good;

    // 80 emoji are 320 bytes: more than a file name holds.
    std::string emoji;
    // The limit on a name counts characters, not bytes: 80 of these are accepted, although they
    // take 320 bytes.
    for (int i = 0; i < 80; ++i)
        emoji += "\U0001F600";
    ASSERT_TRUE(pane->AddPatient(emoji, ""));
    const std::string report = pane->WriteReportFile();
    // The streamed part is evaluated when the assertion fails, and then shows the pane's last
    // message as the reason.
    ASSERT_FALSE(report.empty()) << platform::Cp1250ToUtf8(backend.Dialogs().back().text);
    const std::string name = fs::path(report).filename().string();
    // The name must leave room for a ".part" suffix within 255 bytes. The date and extension take
    // 15 bytes and ".part" takes 5, so 58 emoji give 232 + 15 + 5 = 252, while 59 would give 256.
    EXPECT_LE(name.size() + std::strlen(".part"), 255u);
    EXPECT_EQ(name.size(), std::string(" 2026-10-25.pdf").size() + 4 * 58) << "whole emoji only: " << name;
    // The cut falls at the end of the patient's name and between characters. The date and the
    // extension stay whole, since they are what tells the reports apart and makes them open as
    // PDF.
    EXPECT_EQ(name.substr(0, 4 * 58), emoji.substr(0, 4 * 58));
    EXPECT_EQ(name.substr(4 * 58), " 2026-10-25.pdf");
    EXPECT_TRUE(fs::is_regular_file(reports / name));

    delete owner;
    platform::SetClock(nullptr);
}

// The overview's items page and, on a click on a history row, that session's tasks in place of
// the chart; a second click closes them. Pictures in the artifacts folder.
TEST(StorePane, AClickOnAHistoryRowShowsItsTasksAndTheItemsTabTheLearnedAndHardest) {
    platform::InstallVirtualClock(At(2026, 10, 11, 18));
    platform::UseHeadlessBackend();
    ScratchFolder folder;
    PatientRecords records(PatientStore::OpenFolder((folder.Path() / "dane").string()), nullptr);
    AddTaskHistory(records.Store());
    auto* owner = new TComponent(nullptr);
    TForm* form = NewComponent<TForm>(owner);
    auto* pane = new PatientPane(form, records, (folder.Path() / "raporty").string());
    pane->SetParent(form);
    records.OnChanged = [pane] { pane->Refresh(); };
    pane->List()->SelectByUser(0);
    ASSERT_TRUE(records.Current());
    // Kept as a copy, so the later clicks cannot change it. It is the reference that the closing
    // and tab-switching checks below return to.
    const platform::RgbaImage progress = pane->View()->Image();
    const int w = progress.width, h = progress.height;
    fs::create_directories(STORE_TEST_ARTIFACTS);
    auto save = [](const platform::RgbaImage& image, const char* name) {
        EXPECT_TRUE(platform::WritePng(image, (fs::path(STORE_TEST_ARTIFACTS) / name).string()));
    };
    // Inked pixels of the left column (chart or tasks) and of the whole picture that differ.
    auto differ = [](const platform::RgbaImage& a, const platform::RgbaImage& b, int x0, int x1) {
        // Counts a pixel when any of its 32 bits differ, in columns x0 up to but not including x1
        // and over the full height. Both pictures must have the same size, as the loops are
        // bounded by the first one.
        size_t n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = x0; x < x1; ++x)
                n += a.pixels[static_cast<size_t>(y) * a.width + x] !=
                     b.pixels[static_cast<size_t>(y) * a.width + x];
        return n;
    };

    // The newest session's row is the first under the history's header.
    host::store::OverviewData shown;
    // The hit test needs the same patient and sessions that the pane draws; with other data the
    // row positions would not match the picture.
    shown.patient = records.Current();
    shown.sessions = records.Store().Sessions(records.Current()->id);
    const host::store::OverviewShape shape = host::store::ShapeOf(shown);
    const auto hit = host::store::HitOverview(w, h, shape, w * 3 / 4, 60);
    ASSERT_EQ(hit.kind, host::store::OverviewHit::Kind::Session);
    // Sessions are sorted oldest first while the history shows the newest on top, so the first row
    // is the last index. Rows are 17 pixels apart: y = 60 gives size - 1 and y = 77 gives size -
    // 2.
    EXPECT_EQ(hit.session, shown.sessions.size() - 1);
    EXPECT_EQ(host::store::HitOverview(w, h, shape, w * 3 / 4, 60 + 17).session, shown.sessions.size() - 2);
    // The same height in the left column lies over the chart, where there is nothing to click.
    EXPECT_EQ(host::store::HitOverview(w, h, shape, 40, 60).kind, host::store::OverviewHit::Kind::Nothing);

    // Three rows below the first, y = 60 + 51 = 111, which is index 0 of four sessions.
    pane->ClickOverview(w * 3 / 4, 60 + 17 * 3); // the oldest of the four: its time-out shows
    const platform::RgbaImage tasks = pane->View()->Image();
    save(tasks, "overview-session-tasks.png");
    // The comparison stops at two fifths of the width, so a change in the history on the right
    // cannot count as the task list having appeared.
    EXPECT_GT(differ(progress, tasks, 0, w * 2 / 5), 2000u) << "the chart gave way to the task list";
    pane->ClickOverview(w * 3 / 4, 60 + 17 * 3);
    // The whole width is compared here: closing must bring back the earlier picture exactly, with
    // nothing left marked in the history.
    EXPECT_EQ(differ(progress, pane->View()->Image(), 0, w), 0u) << "a second click closes it";

    // The tabs are placed from the right edge, so these clicks are given as distances from the
    // width.
    pane->ClickOverview(w - 40, 10); // "Zadania"
    const platform::RgbaImage items = pane->View()->Image();
    save(items, "overview-items.png");
    EXPECT_GT(differ(progress, items, 0, w), 5000u);
    // These are the coordinates that hit the newest session on the other page. The click must
    // depend on the page shown and not just on the position.
    pane->ClickOverview(w * 3 / 4, 60); // no history on this page: nothing happens
    EXPECT_EQ(differ(items, pane->View()->Image(), 0, w), 0u);
    pane->ClickOverview(w - 100, 10); // "Przebieg"
    // Equality with the first picture also proves that the click made on the items page did not
    // open a session behind it.
    EXPECT_EQ(differ(progress, pane->View()->Image(), 0, w), 0u);
    owner->Free();
    platform::SetClock(nullptr);
}

} // namespace
} // namespace storetest
