// The patient store on its own: the schema's version, names as outside input, sessions and
// settings, practice plans and the backup.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "StoreFixture.h"
#include "host/store/Sqlite.h"
#include "tests/support/ChildProcess.h"

namespace storetest {
namespace {

using host::store::Database;
using host::store::PracticePlan;
using host::store::Settings;
using host::store::StoreError;

// The file that the store keeps inside its folder. The tests use it to read and prepare the
// database past the store's own interface.
fs::path DbFile(const ScratchFolder& folder) {
    return folder.Path() / PatientStore::kFileName;
}

TEST(StoreSchema, AFileOfANewerVersionIsRefusedAndLeftUnchanged) {
    ScratchFolder folder;
    {
        // The inner block closes this store before the next one opens the file raw: the journal
        // mode cannot be switched while another connection holds the database.
        auto store = PatientStore::OpenFolder(folder.Path().string());
        AddFixturePatient(*store);
    }
    {
        Database raw(DbFile(folder).string(), Database::Mode::ReadWriteCreate);
        // Leaving write-ahead logging moves the logged pages into the main file and removes the
        // log. The byte comparison then covers the whole content, and a "-wal" file found later
        // could come just from the refused opening.
        raw.Exec("PRAGMA journal_mode=DELETE");
        // One above the version this code knows is the smallest number that has to count as newer.
        raw.Exec(("PRAGMA user_version=" + std::to_string(PatientStore::kSchemaVersion + 1)).c_str());
    }
    const std::string before = FileBytes(DbFile(folder));
    // Written out in place of EXPECT_THROW because the message matters too: the user has to learn
    // why the file was refused and that it was not touched.
    try {
        PatientStore::OpenFolder(folder.Path().string());
        FAIL() << "a newer store was opened";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("left unchanged"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FileBytes(DbFile(folder)), before);
    // Equal bytes alone would not show a write that was begun and kept beside the file, so the
    // side files are checked as well.
    EXPECT_FALSE(fs::exists(DbFile(folder).string() + "-wal"));
    EXPECT_FALSE(fs::exists(DbFile(folder).string() + "-journal"));
}

TEST(StoreSchema, FilesThatAreNoStoreOfOursAreRefusedAndLeftUnchanged) {
    // Each case pairs a label for the failure message with a function that creates the file under
    // the store's own name before the store is opened.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"another program's database",
         [](const fs::path& file) {
             // A valid SQLite file with a table the store does not know. It must not be taken for
             // an empty store and given the missing tables.
             Database raw(file.string(), Database::Mode::ReadWriteCreate);
             raw.Exec("CREATE TABLE invoices(id INTEGER PRIMARY KEY, total REAL)");
         }},
        {"another application id",
         [](const fs::path& file) {
             // This one has a patients table and a plausible version, so neither is enough to
             // accept a file: the application id differs.
             Database raw(file.string(), Database::Mode::ReadWriteCreate);
             raw.Exec("PRAGMA application_id=1234; PRAGMA user_version=1; CREATE TABLE patients(x)");
         }},
        {"no database at all",
         [](const fs::path& file) { testsupport::WriteFile(file, "Pacjenci:\nAnna\n"); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // A new folder for each case, so that a file from the previous one cannot decide the
        // result.
        ScratchFolder folder;
        make(DbFile(folder));
        const std::string before = FileBytes(DbFile(folder));
        EXPECT_THROW(PatientStore::OpenFolder(folder.Path().string()), StoreError);
        EXPECT_EQ(FileBytes(DbFile(folder)), before);
    }
}

TEST(StoreSchema, ANewStoreCarriesItsVersionAndKeepsAWriteAheadLog) {
    ScratchFolder folder;
    // Neither of the two nested folders exists yet, so opening the store has to create the whole
    // path.
    auto store = PatientStore::OpenFolder((folder.Path() / "deeper" / "ostrelka").string());
    const fs::path file = folder.Path() / "deeper" / "ostrelka" / PatientStore::kFileName;
    EXPECT_EQ(SqliteQuery(file, "PRAGMA user_version"), std::to_string(PatientStore::kSchemaVersion));
    // The journal mode is recorded in the database file, which is why a query from outside the
    // store can see it.
    EXPECT_EQ(SqliteQuery(file, "PRAGMA journal_mode"), "wal");
    // Opened again by a later run: nothing is created twice.
    store.reset();
    store = PatientStore::OpenFolder((folder.Path() / "deeper" / "ostrelka").string());
    EXPECT_EQ(store->Patients(true).size(), 0u);
}

TEST(StorePatients, NamesAreOutsideInputStoredAsTheyStandOrRefused) {
    auto store = PatientStore::OpenMemory();
    // The names try what could break a query: a quote that would end an SQL string, LIKE's
    // wildcards, a backslash and letters outside ASCII. The last has 80 characters, the longest
    // length accepted; 81 is refused below.
    const std::vector<std::string> names = {"Zofia Nowak", "Łucja Źdźbło-Węgrzyn",
                                            "Robert'); DROP TABLE patients;--", "O\"Brien %_ \\ *",
                                            std::string(80, 'a')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The note may hold quotes, a semicolon and a line break. A line break in a name is
        // refused further down.
        const auto added = store->AddPatient(name, "uwaga; 'cytat'\nnowa linia", At(2026, 12, 1));
        const auto found = store->FindPatient(name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id, added.id);
        EXPECT_EQ(found->name, name);
        EXPECT_EQ(found->note, "uwaga; 'cytat'\nnowa linia");
    }
    EXPECT_EQ(store->Patients(true).size(), 5u);
    // In Polish order, not by bytes: Ł between L and M, letter case aside.
    std::vector<std::string> order;
    for (const auto& p : store->Patients(true))
        order.push_back(p.name);
    // The order is aaa…, Łucja, O"Brien, Robert, Zofia. Sorting by bytes would give O, R, Z, a, Ł,
    // as capitals come before small letters and Ł starts with a byte above ASCII.
    EXPECT_EQ(order, (std::vector<std::string>{names[4], names[1], names[3], names[2], names[0]}));
    EXPECT_FALSE(store->FindPatient("zofia nowak")) << "names are matched as written";
    // One stored name contains a percent sign and five names exist, so a search that used LIKE
    // would find somebody here.
    EXPECT_FALSE(store->FindPatient("%"));

    // Surrounding spaces are refused, not trimmed; trimming is left to the caller. The bytes C3 28
    // are not valid UTF-8: C3 announces a second byte of 80 to BF, and 28 is outside that range.
    for (const std::string& bad :
         {std::string(), std::string("   "), std::string(" Anna"), std::string("Anna\x01"),
          std::string("Anna\nNowak"), std::string("\xC3\x28"), std::string(81, 'b')}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(store->AddPatient(bad, "", 0), StoreError);
    }
    EXPECT_THROW(store->AddPatient("Zofia Nowak", "", 0), StoreError) << "a name is taken once";
    // Still the five from the first loop: a refused name leaves no row behind.
    EXPECT_EQ(store->Patients(true).size(), 5u);
}

TEST(StorePatients, RenameArchiveAndDeleteWithEverythingThatIsTheirs) {
    // A store on disk and not in memory, because the tables are later queried through the file.
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const int64_t zofia = AddFixturePatient(*store);
    const auto jan = store->AddPatient("Jan", "", At(2026, 10, 1));
    // Settings and a plan join the sessions that the fixture brings, so the counts of zero after
    // the deletion mean rows that were really removed.
    store->SaveSettings(zofia, {{"QuimbelECzasTreningu", "20"}});
    store->SetPlan(zofia, {3, 90}, At(2026, 10, 12));

    // A rename obeys the same uniqueness as an addition. The patient keeps the old name, and the
    // next rename still works by id.
    EXPECT_THROW(store->RenamePatient(jan.id, "Zofia Nowak"), StoreError);
    store->RenamePatient(jan.id, "Jan Kowalski");
    EXPECT_EQ(store->PatientById(jan.id)->name, "Jan Kowalski");
    store->SetNote(jan.id, "afazja amnestyczna");
    EXPECT_EQ(store->PatientById(jan.id)->note, "afazja amnestyczna");

    store->SetArchived(jan.id, true);
    // The argument says whether archived patients are included. Archiving hides Jan from the short
    // list, but he can still be fetched by id.
    EXPECT_EQ(store->Patients(false).size(), 1u);
    EXPECT_EQ(store->Patients(true).size(), 2u);
    EXPECT_TRUE(store->PatientById(jan.id)->archived);

    store->DeletePatient(zofia);
    EXPECT_FALSE(store->PatientById(zofia));
    // The rows are counted in the tables themselves, since orphans left by a deleted patient would
    // not show through a list of patients.
    for (const char* table : {"sessions", "settings", "plans"})
        EXPECT_EQ(SqliteQuery(DbFile(folder), std::string("SELECT count(*) FROM ") + table +
                                                  " WHERE patient_id = " + std::to_string(zofia)),
                  "0")
            << table;
    EXPECT_EQ(SqliteQuery(DbFile(folder), "PRAGMA integrity_check"), "ok");
    // Deleting an id that no longer exists is an error and not a silent success.
    EXPECT_THROW(store->DeletePatient(zofia), StoreError);
}

TEST(StoreSessions, EveryFieldOfTheRecordComesBackAndTheSettingsWithIt) {
    ScratchFolder folder;
    int64_t id = 0;
    // The fields below are set to values other than zero, so a column that is not written or not
    // read back shows up as a difference.
    SessionRow row = Row(FixtureSessions()[2], Props({{"CkPoziom", "0"}, {"CkPrzyslowia", "1"}}));
    row.script = "skrypt";
    row.pauses = 2;
    row.replays = 3;
    row.corrections = 1;
    row.interrupted = 1;
    // SQLite turns a NaN into NULL when it is bound, so the value cannot come back as it was. The
    // check below fixes what is returned in its place.
    row.reactionMean = std::nan("");
    row.workMode = 1;
    // Times are counted in days: 20.0 / 1440 is twenty minutes before the end, and 1e-6 is less
    // than a tenth of a second after it. The second one shows that the stored value keeps more
    // than whole seconds.
    row.hostStart = row.endTime - 20.0 / 1440;
    row.hostEnd = row.endTime + 1e-6;
    row.startProps = Props({{"CkPoziom", "0"}, {"CkPrzyslowia", "1"}, {"VantrelEPoziomPrz", "2"}});
    {
        // The store is closed at the end of this block and opened again after it, so the values
        // compared come from the file and not from memory.
        auto store = PatientStore::OpenFolder(folder.Path().string());
        id = store->AddPatient("Anna", "", At(2026, 10, 1)).id;
        // The settings are saved in the same call as the session. The level here is 3 while
        // startProps has 2, so the later LoadSettings check shows which of the two is kept for the
        // patient.
        store->AddSession(id, row, {{"QuimbelCkPrzyslowia", "1"}, {"QuimbelVantrelEPoziomPrz", "3"}});
    }
    auto store = PatientStore::OpenFolder(folder.Path().string());
    const auto sessions = store->Sessions(id);
    ASSERT_EQ(sessions.size(), 1u);
    const SessionRow& back = sessions[0];
    EXPECT_DOUBLE_EQ(back.endTime, row.endTime);
    EXPECT_DOUBLE_EQ(back.workTime, row.workTime);
    EXPECT_DOUBLE_EQ(back.pauseTime, row.pauseTime);
    EXPECT_EQ(std::tie(back.hostArg1, back.hostArg2, back.levelStart, back.levelStop, back.correct,
                       back.incorrect, back.total, back.timeExp, back.pauses, back.replays, back.corrections,
                       back.interrupted),
              std::tie(row.hostArg1, row.hostArg2, row.levelStart, row.levelStop, row.correct, row.incorrect,
                       row.total, row.timeExp, row.pauses, row.replays, row.corrections, row.interrupted));
    EXPECT_DOUBLE_EQ(back.score, row.score);
    EXPECT_DOUBLE_EQ(back.reactionMin, row.reactionMin);
    EXPECT_DOUBLE_EQ(back.reactionMax, row.reactionMax);
    EXPECT_EQ(back.reactionMean, 0.0) << "a measurement that is no number is kept as 0";
    EXPECT_DOUBLE_EQ(back.scale, row.scale);
    EXPECT_EQ(back.script, "skrypt");
    EXPECT_EQ(back.props, row.props);
    EXPECT_EQ(back.workMode, 1);
    EXPECT_DOUBLE_EQ(back.hostStart, row.hostStart);
    EXPECT_DOUBLE_EQ(back.hostEnd, row.hostEnd);
    EXPECT_EQ(back.startProps, row.startProps);
    EXPECT_EQ(store->LoadSettings(id),
              (Settings{{"QuimbelCkPrzyslowia", "1"}, {"QuimbelVantrelEPoziomPrz", "3"}}));
    // The end time is also stored as readable text, which must agree with the numeric one.
    EXPECT_EQ(SqliteQuery(DbFile(folder), "SELECT ended_at FROM sessions"), "2026-10-09 16:15:00");
    // A session for an unknown patient is refused, so no row can exist without its owner.
    EXPECT_THROW(store->AddSession(id + 100, row, {}), StoreError);
}

TEST(StoreSessions, APeriodTakesTheSessionsFromItsFirstDayToBeforeItsEnd) {
    auto store = PatientStore::OpenMemory();
    const int64_t id = AddFixturePatient(*store);
    EXPECT_EQ(store->Sessions(id).size(), 8u);
    // Bounds are given as midnights, and a missing bound leaves that side open. Three sessions
    // before 10 October and five from 19 October add up to the eight, and 20 to 21 October takes
    // the whole of the 20th.
    EXPECT_EQ(store->Sessions(id, At(2026, 10, 19, 0)).size(), 5u);
    EXPECT_EQ(store->Sessions(id, std::nullopt, At(2026, 10, 10, 0)).size(), 3u);
    EXPECT_EQ(store->Sessions(id, At(2026, 10, 20, 0), At(2026, 10, 21, 0)).size(), 2u);
    EXPECT_EQ(store->SessionCount(id), 8);
    const auto all = store->Sessions(id);
    // The order is part of the contract: code that shows the newest session first counts back from
    // the end of this vector.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const SessionRow& a, const SessionRow& b) {
        return a.endTime < b.endTime;
    }));
}

TEST(StorePlans, FourDaysAndTwoHoursUntilTheTherapistSetsAnotherFromThatDayOn) {
    auto store = PatientStore::OpenMemory();
    const auto p = store->AddPatient("Anna", "", At(2026, 10, 1, 9));
    // Adding the patient already created this plan, dated to the day of the addition. No SetPlan
    // has been called yet.
    const PracticePlan first = store->PlanOn(p.id, At(2026, 10, 1));
    EXPECT_EQ(std::pair(first.days, first.minutes), std::pair(4, 120));
    store->SetPlan(p.id, {5, 150}, At(2026, 10, 15, 14));
    store->SetPlan(p.id, {3, 60}, At(2026, 10, 15, 16)); // the same day: the later one holds
    // The plan for a day is the latest one that starts on or before it: the 14th still has the
    // first, the 15th has the new one, and so does the next January.
    EXPECT_EQ(store->PlanOn(p.id, At(2026, 10, 14)).days, 4);
    EXPECT_EQ(store->PlanOn(p.id, At(2026, 10, 15)).days, 3);
    EXPECT_EQ(store->PlanOn(p.id, At(2027, 1, 1)).minutes, 60);
    EXPECT_EQ(store->PlanOn(p.id, At(2026, 9, 1)).days, 4) << "before the first plan, the first one";
    // The first plan and the one of 15 October. The second SetPlan of that day replaced the
    // earlier entry and did not add a third.
    EXPECT_EQ(store->Plans(p.id).size(), 2u);
    // Each value is just outside a limit: days run from 1 to 7, and the minutes cannot exceed a
    // whole week, 7 * 24 * 60 = 10080, so 10081 is refused.
    for (const PracticePlan& bad :
         {PracticePlan{0, 120}, PracticePlan{8, 120}, PracticePlan{4, 0}, PracticePlan{4, 7 * 24 * 60 + 1}})
        EXPECT_THROW(store->SetPlan(p.id, bad, At(2026, 11, 1)), StoreError);
    EXPECT_THROW(store->SetPlan(p.id + 1, {4, 120}, At(2026, 11, 1)), StoreError);
}

TEST(StoreBackup, AConsistentCopyWhileTheStoreKeepsWorking) {
    ScratchFolder folder;
    auto store = PatientStore::OpenFolder((folder.Path() / "data").string());
    const int64_t id = AddFixturePatient(*store);
    const fs::path copy = folder.Path() / "kopia.db";
    store->Backup(copy.string());
    // Added after the copy was made, so the two files must now differ: eight sessions in the copy,
    // nine in the store.
    store->AddSession(id, Row(FixtureSessions()[0], Props()), {});
    EXPECT_EQ(SqliteQuery(copy, "SELECT count(*) FROM sessions"), "8");
    EXPECT_EQ(SqliteQuery(copy, "PRAGMA integrity_check"), "ok");
    // No partial file may remain beside a finished copy.
    EXPECT_FALSE(fs::exists(copy.string() + ".part"));
    EXPECT_EQ(store->SessionCount(id), 9);
    // The copy opens as a store of its own.
    fs::create_directories(folder.Path() / "restored");
    // The copy gets the store's own file name, because OpenFolder takes a folder and looks for
    // that name in it.
    fs::copy_file(copy, folder.Path() / "restored" / PatientStore::kFileName);
    auto restored = PatientStore::OpenFolder((folder.Path() / "restored").string());
    EXPECT_EQ(restored->SessionCount(restored->FindPatient("Zofia Nowak")->id), 8);

    // A backup onto the store's own file would overwrite its source, so it is refused. A missing
    // folder is refused too, not created; whoever calls this has to make it first.
    EXPECT_THROW(store->Backup((folder.Path() / "data" / PatientStore::kFileName).string()), StoreError);
    EXPECT_THROW(store->Backup((folder.Path() / "missing" / "kopia.db").string()), StoreError);
    // Neither refusal harmed the open store: it still answers with its nine sessions.
    EXPECT_EQ(store->SessionCount(id), 9);
}

} // namespace
} // namespace storetest
