// The store over its life: a store the first version wrote raised in place, a backup restored
// over the store, and the rights of the data folder and its files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "StoreFixture.h"
#include "host/store/History.h"
#include "host/store/PatientRecords.h"
#include "host/store/PrivateFiles.h"
#include "host/store/Report.h"
#include "host/store/Sqlite.h"
#include "tests/support/ChildProcess.h"

namespace storetest {
namespace {

using host::store::Database;
using host::store::StoreError;

// The first version's schema as it wrote it, with two sessions of one patient (one played in
// the independent mode), its application id and its version.
const char* const kFirstVersionStore = R"SQL(
CREATE TABLE patients (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  note TEXT NOT NULL DEFAULT '',
  archived INTEGER NOT NULL DEFAULT 0,
  created REAL NOT NULL
);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  ended_at TEXT NOT NULL,
  end_time REAL NOT NULL,
  work_time REAL NOT NULL,
  pause_time REAL NOT NULL,
  host_arg1 INTEGER NOT NULL,
  host_arg2 INTEGER NOT NULL,
  level_start INTEGER NOT NULL,
  level_stop INTEGER NOT NULL,
  correct INTEGER NOT NULL,
  incorrect INTEGER NOT NULL,
  total INTEGER NOT NULL,
  time_exp INTEGER NOT NULL,
  pauses INTEGER NOT NULL,
  replays INTEGER NOT NULL,
  corrections INTEGER NOT NULL,
  score REAL NOT NULL,
  reaction_min REAL NOT NULL,
  reaction_max REAL NOT NULL,
  reaction_mean REAL NOT NULL,
  script TEXT NOT NULL,
  props TEXT NOT NULL,
  scale REAL NOT NULL,
  interrupted INTEGER NOT NULL
);
CREATE INDEX sessions_by_patient ON sessions(patient_id, end_time);
CREATE TABLE settings (
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (patient_id, name)
) WITHOUT ROWID;
CREATE TABLE plans (
  patient_id INTEGER NOT NULL REFERENCES patients(id) ON DELETE CASCADE,
  since REAL NOT NULL,
  days INTEGER NOT NULL,
  minutes INTEGER NOT NULL,
  PRIMARY KEY (patient_id, since)
) WITHOUT ROWID;
INSERT INTO patients VALUES (1, 'Zofia Nowak', '', 0, 46280.0);
INSERT INTO plans VALUES (1, 46280.0, 4, 120);
INSERT INTO sessions VALUES (1, 1, '2026-10-05 09:30:00', 46300.3958333, 0.0173611, 0.0006944, 7, 42,
  2, 2, 6, 3, 10, 1, 0, 0, 0, 18.5, 2.5, 14.0, 6.25, '',
  'QuimbelCkPoziom=0; QuimbelCkPowiedzenia=1; QuimbelRBNadzorowany=1; QuimbelRBSamodzielny=0; ', 100.0, 0);
INSERT INTO sessions VALUES (2, 1, '2026-10-06 09:30:00', 46301.3958333, 0.0104167, 0.0, 7, 42,
  2, 3, 5, 0, 5, 0, 0, 0, 0, 100.0, 2.0, 9.0, 4.0, '',
  'QuimbelCkPoziom=0; QuimbelCkPowiedzenia=1; QuimbelRBNadzorowany=0; QuimbelRBSamodzielny=1; ', 100.0, 0);
PRAGMA application_id=1330861138;
PRAGMA user_version=1;
)SQL";

// Works only on a folder without a store, since the script's CREATE TABLE statements fail on
// existing tables. The connection closes on return, so the next opening finds a finished file
// under the name OpenFolder looks for.
void WriteFirstVersionStore(const fs::path& dir) {
    fs::create_directories(dir);
    Database raw((dir / PatientStore::kFileName).string(), Database::Mode::ReadWriteCreate);
    raw.Exec(kFirstVersionStore);
}

// What the second version added to the first, as it wrote it, with a measured session.
const char* const kSecondVersionChange = R"SQL(
ALTER TABLE sessions ADD COLUMN work_mode INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN host_start REAL NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN host_end REAL NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN start_props TEXT NOT NULL DEFAULT '';
CREATE TABLE host_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
UPDATE sessions SET work_mode = 1 WHERE id = 2;
INSERT INTO sessions VALUES (3, 1, '2026-10-07 09:30:00', 46302.3958333, 0.0104167, 0.0, 7, 42,
  3, 3, 4, 1, 5, 0, 0, 0, 0, 80.0, 2.0, 9.0, 4.0, '', 'QuimbelCkPoziom=0; ', 100.0, 0, 0,
  46302.3858333, 46302.3958333, 'QuimbelCkPoziom=0; ');
INSERT INTO host_settings VALUES ('backup_folder', '/kopie');
PRAGMA user_version=2;
)SQL";

// lstat looks at the entry itself and does not follow a symbolic link. The mask drops the file
// type bits, and a failed call leaves the zeroed struct, so the result is 0 and matches none of
// the expected rights.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

TEST(StoreLife, AStoreOfTheFirstVersionIsRaisedInPlaceWithItsSessionsWhole) {
    ScratchFolder folder;
    WriteFirstVersionStore(folder.Path());
    const fs::path file = folder.Path() / PatientStore::kFileName;
    {
        auto store = PatientStore::OpenFolder(folder.Path().string());
        const auto sessions = store->Sessions(store->FindPatient("Zofia Nowak")->id);
        // Fatal, because the lines below index both sessions.
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(sessions[0].workMode, 0);
        // The first version has no column for the mode, so the raise has to take it from the props
        // text: the second session has QuimbelRBSamodzielny=1 there, the first has
        // QuimbelRBNadzorowany=1.
        EXPECT_EQ(sessions[1].workMode, 1) << "the mode its props name";
        EXPECT_EQ(sessions[0].correct, 6);
        EXPECT_DOUBLE_EQ(sessions[0].score, 18.5);
        EXPECT_EQ(sessions[0].startProps, "");
        // The old record has no host times, so the measured span is 0 and SessionMinutes falls
        // back on the stored work time: 0.0173611 * 1440 is about 25.
        EXPECT_EQ(host::store::MeasuredMinutes(sessions[0]), 0.0) << "never measured";
        EXPECT_NEAR(host::store::SessionMinutes(sessions[0]), 25.0, 0.01) << "the record's own minutes";
        // The raised store takes what the new version writes.
        SessionRow row = sessions[0];
        row.startProps = "QuimbelEPoziom=1; ";
        // Writes the columns that the first version lacked; a raise that left one out would make
        // this insert fail.
        row.hostStart = row.endTime - 0.01;
        row.hostEnd = row.endTime;
        store->AddSession(sessions[0].patientId, row, {});
        store->SetHostSetting("backup_folder", "/tmp/x");
        EXPECT_EQ(store->HostSetting("backup_folder"), "/tmp/x");
    }
    // Read from the file after the store has closed at the end of the block above, so this checks
    // what was really written to disk.
    EXPECT_EQ(SqliteQuery(file, "PRAGMA user_version"), std::to_string(PatientStore::kSchemaVersion));
    EXPECT_EQ(SqliteQuery(file, "PRAGMA integrity_check"), "ok");
    // The two old sessions and the one added after the raise.
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM sessions"), "3");
    // A second opening changes nothing more.
    auto again = PatientStore::OpenFolder(folder.Path().string());
    EXPECT_EQ(again->Sessions(again->FindPatient("Zofia Nowak")->id).size(), 3u);
}

// Stores of every earlier version are raised to this one in place: their sessions whole, no
// task of theirs, and the new table taking reports at once.
TEST(StoreLife, StoresOfEveryEarlierVersionAreRaisedToTakeTaskReports) {
    struct Case {
        int version;
        int sessions;
        const char* backupFolder;
    };
    // The second version's change script adds a third session and the backup folder setting, hence
    // the different expectations for the two cases.
    for (const Case& c : {Case{1, 2, ""}, Case{2, 3, "/kopie"}}) {
        // Both cases run through the same lines, so the trace tells which version a failure
        // belongs to.
        SCOPED_TRACE("schema " + std::to_string(c.version));
        ScratchFolder folder;
        WriteFirstVersionStore(folder.Path());
        const fs::path file = folder.Path() / PatientStore::kFileName;
        // The second version is built as the first plus its change. The temporary connection
        // closes at the end of the statement, before the file is queried.
        if (c.version == 2)
            Database(file.string(), Database::Mode::ReadWriteCreate).Exec(kSecondVersionChange);
        // Checks the setup itself: without the right starting version the raise under test would
        // be a different one.
        ASSERT_EQ(SqliteQuery(file, "PRAGMA user_version"), std::to_string(c.version));
        {
            auto store = PatientStore::OpenFolder(folder.Path().string());
            const int64_t id = store->FindPatient("Zofia Nowak")->id;
            const auto sessions = store->Sessions(id);
            ASSERT_EQ(sessions.size(), static_cast<size_t>(c.sessions));
            // Holds for both cases by different ways: from version 1 the mode is derived from the
            // props, from version 2 it is already in the work_mode column.
            EXPECT_EQ(sessions[1].workMode, 1);
            EXPECT_EQ(sessions.back().run, 0) << "an older session has no run key";
            if (c.version == 2) {
                // Only the third session has host times; they lie 0.01 day apart, and 0.01 * 1440
                // is 14.4 minutes.
                EXPECT_NEAR(host::store::MeasuredMinutes(sessions[2]), 14.4, 0.01);
            }
            // A store raised from version 1 had no settings table before, and a setting that was
            // never written reads as an empty string.
            EXPECT_EQ(store->HostSetting("backup_folder"), c.backupFolder);
            EXPECT_TRUE(store->Tasks(id).empty());
            host::store::TaskRow task;
            task.patientId = id;
            task.run = 9;
            task.sequence = 1;
            task.textForm = "Mówić do ściany.";
            // The task goes in before its session, as in a real run, where reports come while the
            // session is still open and its id does not exist yet.
            ASSERT_TRUE(store->AddTask(task));
            SessionRow row = sessions[0];
            row.run = 9;
            const int64_t session = store->AddSession(id, row, {});
            // Adding a session with run 9 must also tie the task stored earlier under that run to
            // it; the run number is the only link between the two.
            EXPECT_EQ(store->RunTasks(9).at(0).sessionId, session);
        }
        EXPECT_EQ(SqliteQuery(file, "PRAGMA user_version"), std::to_string(PatientStore::kSchemaVersion));
        EXPECT_EQ(SqliteQuery(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM tasks"), "1");
    }
}

// A raise that fails half way leaves the second version's store as it was.
TEST(StoreLife, AFailingRaiseLeavesTheSecondVersionAsItWas) {
    ScratchFolder folder;
    WriteFirstVersionStore(folder.Path());
    const fs::path file = folder.Path() / PatientStore::kFileName;
    {
        Database raw(file.string(), Database::Mode::ReadWriteCreate);
        raw.Exec(kSecondVersionChange);
        // Takes the name of the table that the next raise creates, so that its CREATE TABLE fails.
        // The block then closes the connection before the store is opened.
        raw.Exec("CREATE TABLE tasks (x INTEGER)");
    }
    EXPECT_THROW(PatientStore::OpenFolder(folder.Path().string()), std::exception);
    // The version must stay at 2: a higher number over an unfinished schema would make the next
    // opening skip the missing steps.
    EXPECT_EQ(SqliteQuery(file, "PRAGMA user_version"), "2");
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM pragma_table_info('sessions') WHERE name = 'run'"),
              "0");
    // Two sessions from the first version's script and one from the second's.
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM sessions"), "3");
}

// The same check one version earlier, where the raise has more steps to undo.
TEST(StoreLife, AFailingRaiseLeavesTheFirstVersionAsItWas) {
    ScratchFolder folder;
    WriteFirstVersionStore(folder.Path());
    const fs::path file = folder.Path() / PatientStore::kFileName;
    {
        // A table of the name the raise adds: its CREATE fails half way through the steps.
        Database raw(file.string(), Database::Mode::ReadWriteCreate);
        raw.Exec("CREATE TABLE host_settings (x INTEGER)");
    }
    EXPECT_THROW(PatientStore::OpenFolder(folder.Path().string()), std::exception);
    // Read through a new connection, so it shows the state in the file and not that of the failed
    // opening.
    EXPECT_EQ(SqliteQuery(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(
        SqliteQuery(file, "SELECT count(*) FROM pragma_table_info('sessions') WHERE name = 'work_mode'"), "0")
        << "one transaction: the columns added before the failure are gone again";
}

TEST(StoreLife, ARestoreBringsTheBackupBackAndKeepsTheStoreItReplaced) {
    ScratchFolder folder;
    const fs::path data = folder.Path() / "dane";
    host::store::PatientRecords records(PatientStore::OpenFolder(data.string()), nullptr);
    // Puts eight sessions into the store, the count that the restore has to bring back.
    const int64_t id = AddFixturePatient(records.Store());
    // Chosen before the restore, so that the test can see whether the choice survives the change
    // of the store underneath.
    records.Choose("Zofia Nowak", At(2026, 10, 25));
    const fs::path backup = folder.Path() / "kopia.db";
    records.Store().Backup(backup.string());
    // The change after the backup: a session and a new patient.
    records.Store().AddSession(id, Row(FixtureSessions()[0], Props()), {});
    records.Store().AddPatient("Jan", "", At(2026, 10, 26));
    ASSERT_EQ(records.Store().SessionCount(), 9);

    std::string kept;
    // The return value is the session count of the restored store, and kept receives the path
    // where the replaced one was put.
    EXPECT_EQ(records.Restore(backup.string(), At(2026, 10, 27, 12), &kept), 8);
    EXPECT_EQ(records.Store().SessionCount(), 8) << "the change is gone";
    EXPECT_FALSE(records.Store().FindPatient("Jan"));
    ASSERT_TRUE(records.Current());
    EXPECT_EQ(records.Current()->name, "Zofia Nowak") << "still chosen";
    // The replaced store stays in the data folder, with the ninth session that the backup lacks
    // still in it.
    EXPECT_EQ(fs::path(kept).parent_path(), data);
    EXPECT_EQ(SqliteQuery(kept, "SELECT count(*) FROM sessions"), "9") << "the replaced store is kept";
    // Both files hold patient data, so the copy put aside and the restored file must each be
    // readable by their owner alone.
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(ModeOf(data / PatientStore::kFileName), 0600u);
    // No half-written working file may stay beside the store after a restore that succeeded.
    EXPECT_FALSE(fs::exists((data / PatientStore::kFileName).string() + ".restore.part"));
    // The store goes on working, and a new session lands in the restored one.
    records.Store().AddSession(id, Row(FixtureSessions()[1], Props()), {});
    EXPECT_EQ(records.Store().SessionCount(), 9);

    // What is no store of ours, or damaged, or newer, is refused and changes nothing.
    const fs::path text = folder.Path() / "tekst.db", other = folder.Path() / "inna.db";
    testsupport::WriteFile(text, "to nie jest baza");
    {
        Database raw(other.string(), Database::Mode::ReadWriteCreate);
        // A valid SQLite file with a plausible version, but with neither the application id nor
        // the tables of a store.
        raw.Exec("CREATE TABLE t (x); PRAGMA user_version=1;");
    }
    const fs::path newer = folder.Path() / "nowsza.db";
    records.Store().Backup(newer.string());
    {
        Database raw(newer.string(), Database::Mode::ReadWriteCreate);
        // A real backup in all but its version number, so the number alone must be the reason for
        // refusing it.
        raw.Exec(("PRAGMA user_version=" + std::to_string(PatientStore::kSchemaVersion + 1)).c_str());
    }
    // The last two are a path where no file exists and the live store itself, which cannot be its
    // own backup. The count of nine is checked after each, so a refusal that had already touched
    // the store would show.
    for (const fs::path& bad :
         {text, other, newer, folder.Path() / "brak.db", data / PatientStore::kFileName}) {
        EXPECT_THROW(records.Restore(bad.string(), At(2026, 10, 28)), StoreError) << bad;
        EXPECT_EQ(records.Store().SessionCount(), 9) << bad;
    }
}

// An older backup is accepted where a newer one is refused: the restore has to bring it up to the
// current schema, just as opening an old store does.
TEST(StoreLife, ARestoreOfAFirstVersionBackupRaisesIt) {
    ScratchFolder folder;
    WriteFirstVersionStore(folder.Path() / "stara");
    auto store = PatientStore::OpenFolder((folder.Path() / "dane").string());
    // The store in "dane" starts empty, so both sessions counted here come from the backup.
    EXPECT_EQ(store->Restore((folder.Path() / "stara" / PatientStore::kFileName).string(), At(2026, 11, 1)),
              2);
    // The mode is in no column of the backup, so a 1 here shows that the raise read it from the
    // props.
    EXPECT_EQ(store->Sessions(store->FindPatient("Zofia Nowak")->id)[1].workMode, 1);
    EXPECT_EQ(SqliteQuery(folder.Path() / "dane" / PatientStore::kFileName, "PRAGMA user_version"),
              std::to_string(PatientStore::kSchemaVersion));
}

TEST(StoreLife, TheDataFolderIsTheOwnersOnlyFromTheStartAndNarrowedWhenItWasNot) {
    ScratchFolder folder;
    const fs::path data = folder.Path() / "dane";
    {
        auto store = PatientStore::OpenFolder(data.string());
        AddFixturePatient(*store);
        store->Backup((data / "kopia.db").string());
        EXPECT_EQ(ModeOf(data), 0700u);
        // The -wal and -shm files are SQLite's companions of an open database in WAL mode. They
        // normally go when the last connection closes, so the check has to run while the store is
        // open.
        for (const char* name : {"ostrelka.db", "ostrelka.db-wal", "ostrelka.db-shm", "kopia.db"})
            EXPECT_EQ(ModeOf(data / name), 0600u) << name;
        // The same call writes both kinds of report; only the file name differs.
        host::store::WriteReport(*store, *store->FindPatient("Zofia Nowak"), {}, (data / "r.pdf").string(),
                                 At(2026, 11, 1));
        host::store::WriteReport(*store, *store->FindPatient("Zofia Nowak"), {}, (data / "r.csv").string(),
                                 At(2026, 11, 1));
        EXPECT_EQ(ModeOf(data / "r.pdf"), 0600u);
        EXPECT_EQ(ModeOf(data / "r.csv"), 0600u);
    }
    // Someone widened the rights: the next start narrows them and says so once.
    fs::create_directories(data / "raporty");
    // chmod sets the rights outright, whereas those of a newly created file depend on the umask.
    // Four entries end up too wide: the folder, the store, the subfolder and a report inside it.
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((data / "ostrelka.db").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((data / "raporty").c_str(), 0775), 0);
    testsupport::WriteFile(data / "raporty" / "stary.pdf", "%PDF");
    ASSERT_EQ(::chmod((data / "raporty" / "stary.pdf").c_str(), 0664), 0);
    std::vector<std::string> warnings;
    // Runs on the folder alone, with the store closed, and has to go down into subfolders to reach
    // the old report.
    ASSERT_TRUE(host::store::PreparePrivateFolder(data.string(),
                                                  [&](const std::string& w) { warnings.push_back(w); }));
    // One warning for all four entries, not one for each. Fatal, because the next line reads the
    // first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("narrowed"), std::string::npos) << warnings[0];
    // Folders keep the owner's execute bit, without which they could not be entered; files get
    // only read and write.
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(data / "ostrelka.db"), 0600u);
    EXPECT_EQ(ModeOf(data / "raporty"), 0700u);
    EXPECT_EQ(ModeOf(data / "raporty" / "stary.pdf"), 0600u);
    // Without this the first call's warning would still be in the list and fail the check below.
    warnings.clear();
    // With the rights already narrow, a second call must find nothing to change, so an ordinary
    // start stays silent.
    ASSERT_TRUE(host::store::PreparePrivateFolder(data.string(),
                                                  [&](const std::string& w) { warnings.push_back(w); }));
    EXPECT_TRUE(warnings.empty()) << "nothing more to say";
}

} // namespace
} // namespace storetest
