// The store when things go wrong: a store locked by another process, a full file system, a
// backup aimed at the store's own files, a store cut short, a log that belongs to another
// file, a read-only medium, two hosts creating one store at once, backups racing to one name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "HostHarness.h"
#include "StoreFixture.h"
#include "abi/HostRecords.h"
#include "host/store/PatientRecords.h"
#include "host/store/Report.h"
#include "host/store/Spool.h"
#include "host/store/Sqlite.h"
#include "tests/support/ChildProcess.h"

// POSIX leaves this declaration to the program. Spawn hands it on, so a started host gets the
// environment of the test.
extern char** environ;

namespace storetest {
namespace {

using host::store::Database;
using host::store::OpenOptions;
using host::store::PatientRecords;
using host::store::SpoolEvent;
using host::store::StoreError;
using hosttest::HostFolder;
using hosttest::HostRun;
using hosttest::json;

// The tests append "-wal", "-shm" or "-journal" to this path to reach the files SQLite keeps
// beside the database.
fs::path DbFile(const fs::path& dir) {
    return dir / PatientStore::kFileName;
}

// A record that can be recognised later: i is stored in hostArg1 and also moves the end time i
// minutes past 10:00, so no two records share either value. Times are fractions of a day, 5.0 /
// 1440 being five minutes.
TRN_RESULTS Results(int i) {
    TRN_RESULTS r;
    r.endTime = At(2026, 12, 30, 10) + i / 1440.0;
    r.workTime = 5.0 / 1440;
    r.hostArg1 = i;
    r.correct = 3;
    r.total = 3;
    r.score = 100;
    r.props = AnsiString("QuimbelECzasTreningu=10; QuimbelCkPowiedzenia=1");
    return r;
}

// A child process that holds the store's write lock until the returned pipe is closed.
struct LockHolder {
    // Stays -1, or is set back to it, when the lock could not be taken, so the test asserts that
    // it is positive before relying on the lock.
    pid_t pid = -1;
    int release = -1;
    explicit LockHolder(const fs::path& file) {
        // One pipe tells the parent that the lock is held, the other tells the child to let go.
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            // The child opens a connection of its own, because an SQLite connection must not be
            // carried across a fork.
            Database db(file.string(), Database::Mode::ReadWriteCreate);
            // Takes the write lock at once. A plain BEGIN would wait for the first write, and the
            // parent would be told of a lock that nobody holds.
            db.Exec("BEGIN IMMEDIATE");
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(3);
            // Blocks until the parent closes its end and read returns 0. This works only because
            // the child has closed its own copy of the writing end; with that open, the end of the
            // pipe would never come.
            while (::read(hold[0], &c, 1) > 0) {
            }
            db.Exec("ROLLBACK");
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char c = 0;
        // The constructor returns only when the lock is held. If the child dies first, the pipe
        // closes without a byte and read returns 0.
        if (::read(ready[0], &c, 1) != 1) pid = -1;
        ::close(ready[0]);
        release = hold[1];
    }
    // Lets the child go and waits until it has ended, so the lock is gone on return. Gives the
    // child's exit code, or -1 if a signal ended it. To be called once.
    int Release() {
        ::close(release);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Follows one record from a locked store into the spool and from there, over two later starts,
// into the database.
TEST(StoreFaults, ARecordOfALockedStoreIsSpooledAtOnceAndTheNextStartStoresItOnce) {
    EXPECT_GE(OpenOptions{}.lockWaitMs, 30000) << "the store waits at least 30 s for a lock";
    ScratchFolder folder;
    const fs::path spool = folder.Path() / PatientStore::kSpoolFileName;
    std::vector<SpoolEvent> events;
    {
        // The lock wait is cut to 200 ms, so the test need not sit through the default checked
        // above.
        PatientRecords records(PatientStore::OpenFolder(folder.Path().string(), {200}), nullptr);
        records.OnSpool = [&events](const SpoolEvent& e) { events.push_back(e); };
        records.Choose("Anna", At(2026, 12, 30));
        // Stored in the normal way before the lock exists. It is the one session that readers see
        // while the second is in the spool.
        records.SessionEnded(Results(1));
        LockHolder lock(DbFile(folder.Path()));
        ASSERT_GT(lock.pid, 0);
        records.SessionEnded(Results(2));
        // Told before SessionEnded returned, and on disk by then.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, SpoolEvent::Kind::Kept);
        EXPECT_EQ(events[0].patient, "Anna");
        // The reason carries the database's own complaint, so the user learns why the record was
        // kept aside.
        EXPECT_NE(events[0].reason.find("locked"), std::string::npos) << events[0].reason;
        EXPECT_EQ(events[0].file, spool.string());
        EXPECT_EQ(events[0].pending, 1u);
        EXPECT_NE(FileBytes(spool).find("\"hostArg1\":2"), std::string::npos);
        // With a write-ahead log a reader works beside another process's write transaction. The
        // count is 1 because the second record is only in the spool.
        EXPECT_EQ(records.Store().SessionCount(records.Current()->id), 1) << "readers are not blocked";
        EXPECT_EQ(lock.Release(), 0);
        // The host ends without its close (a crash): the spool is what is left.
    }
    // Kept so that the second round can put the same line back after the first has removed it.
    const std::string spooled = FileBytes(spool);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the next start" : "the same line read again after a crash");
        events.clear();
        PatientRecords records(PatientStore::OpenFolder(folder.Path().string()), nullptr);
        records.OnSpool = [&events](const SpoolEvent& e) { events.push_back(e); };
        // Opening only reads the spool; it is Flush that moves its lines into the store.
        EXPECT_EQ(records.Pending(), 1u);
        records.Flush();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, SpoolEvent::Kind::Stored);
        // The second round reports 1 as well, although the session was already there. The number
        // counts spool lines dealt with, and the two sessions below show that nothing was added
        // twice.
        EXPECT_EQ(events[0].stored, 1);
        EXPECT_EQ(records.Pending(), 0u);
        EXPECT_EQ(FileBytes(spool), "");
        auto& store = records.Store();
        const auto sessions = store.Sessions(store.FindPatient("Anna")->id);
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(sessions[1].hostArg1, 2);
        // Compared exactly: the end time must come through the spool's text and the database
        // without losing a bit.
        EXPECT_EQ(sessions[1].endTime, Results(2).endTime);
        // A crash between storing and removing the line leaves it: stored once all the same.
        testsupport::WriteFile(spool, spooled);
    }
}

// A private mount namespace for this test process: mounts made here vanish with it.
class Mounts {
public:
    // Tries only once per process and remembers the outcome, since the namespace, once entered,
    // serves the later tests too. When it fails, why says what to print for the skipped test;
    // otherwise it is empty.
    static bool Available(std::string& why) {
        static int state = 0; // 0 untried, 1 ready, -1 impossible
        static std::string reason;
        if (state == 0) {
            // Leaving the shared namespace needs privileges, which is why the tests can be
            // skipped. Making the whole tree private is the second half: on a system with shared
            // mounts, those made here would otherwise spread to the rest of the machine.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                reason = std::string("cannot make a private mount namespace: ") + std::strerror(errno);
                state = -1;
            } else {
                state = 1;
            }
        }
        why = reason;
        return state == 1;
    }
    // Undoes the mounts newest first, so that one lying inside another goes before its parent.
    // Detaching succeeds even while a file on the mount is still open. The namespace lives on
    // after the test, so the mounts have to go here.
    ~Mounts() {
        for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }
    bool Tmpfs(const fs::path& dir, const std::string& size) {
        fs::create_directories(dir);
        if (::mount("none", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
        // Recorded only after success, so the destructor undoes nothing that was not mounted.
        m_points.push_back(dir);
        return true;
    }
    // A remount changes the limit and keeps the contents, so the store and the spool written on
    // the full disk are still there afterwards.
    bool Resize(const fs::path& dir, const std::string& size) {
        return ::mount("none", dir.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
    }
    // Mounts the folder on itself and then makes that mount read-only. It takes two calls because
    // the first bind ignores the read-only flag. The point is recorded in between, so the bind is
    // undone even if the second call fails. The folders around it stay writable.
    bool ReadOnly(const fs::path& dir) {
        if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        m_points.push_back(dir);
        return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    std::vector<fs::path> m_points;
};

const char* const kMaterialText = "PDST 1 1 3 Ala ma kota.\n"
                                  "DPOW 1 1 3 Mówić do ściany. $ściana\n";

// Builds a host script that plays count sessions for Anna. The session's number is the first
// argument of start and ends up in the host_arg1 column, so each session can be told apart later.
std::string Sessions(int count) {
    std::string script = "patient Anna\n";
    for (int i = 0; i < count; ++i)
        script += "start " + std::to_string(i) + " 0\nkey Esc\nkey Esc\nend\n";
    return script;
}

TEST(StoreFaults, AFullFileSystemSpoolsEverySessionItCannotStoreAndTheNextStartStoresThem) {
    std::string why;
    if (!Mounts::Available(why)) GTEST_SKIP() << why;
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", kMaterialText}});
    // Declared after the host's folder and so destroyed before it: the disk is unmounted before
    // the folder around it goes.
    Mounts mounts;
    const fs::path disk = host.Root() / "disk";
    ASSERT_TRUE(mounts.Tmpfs(disk, "240k")) << std::strerror(errno);
    const fs::path data = disk / "dane";
    const std::vector<std::string> args = {"--data", data.string(), "--clock", "2026-12-30T10:00:00"};
    // Creates the store and the patient while there is still room, so that in the next run it is
    // the sessions that hit the limit.
    ASSERT_EQ(host.Run("patient Anna\n", args).exit, 0);

    const int kSessions = 12;
    const HostRun full = host.Run(Sessions(kSessions), args);
    int kept = 0, records = 0;
    bool told = false; // a spool line seen, its session line not yet
    // Reads the host's output in order. A spool line sets the flag and the session line after it
    // clears it, so two spool lines in a row, or one with no session behind it, fail the test.
    for (const json& line : full.lines) {
        if (line.contains("session") && !line["session"]["record"].is_null()) {
            ++records;
            told = false;
        }
        if (!line.contains("spool")) continue;
        const json& s = line["spool"];
        ASSERT_EQ(s["event"], "kept") << line;
        EXPECT_FALSE(told) << "the spool line comes right before its session line";
        told = true;
        EXPECT_EQ(s["file"], (data / PatientStore::kSpoolFileName).string());
        EXPECT_EQ(s["patient"], "Anna");
        // The number waiting grows by one with each line: 1, then 2, and so on. A record dropped
        // from the spool would break the series.
        EXPECT_EQ(s["pending"], ++kept);
    }
    EXPECT_FALSE(told);
    // Each of the twelve sessions gets its line, whether it went into the store or into the spool.
    ASSERT_EQ(records, kSessions) << full.err;
    // Guards the test itself: if the disk had room for everything, the checks on the spool would
    // have proved nothing. Adjust the disk size if the store's needs change.
    ASSERT_GT(kept, 0) << "the file system never filled up: " << full.err;
    // Reported at once, line by line, and once more as the host closes.
    EXPECT_NE(full.err.find("the session of Anna was not stored: "), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("stored at the next start"), std::string::npos) << full.err;
    EXPECT_EQ(full.exit, 2);

    ASSERT_TRUE(mounts.Resize(disk, "8m"));
    // The script only names the patient, so what is stored now comes from the spool.
    const HostRun next = host.Run("patient Anna\n", args);
    ASSERT_EQ(next.exit, 0) << next.err;
    const auto stored = next.All("spool");
    ASSERT_EQ(stored.size(), 1u) << next.out;
    // One event covers the whole spool and leaves nothing waiting.
    EXPECT_EQ(stored[0], json({{"event", "stored"}, {"sessions", kept}, {"pending", 0}}));
    EXPECT_EQ(next.One("patient")["sessions"], kSessions);
    EXPECT_EQ(SqliteQuery(DbFile(data), "PRAGMA integrity_check"), "ok");
    // Counts different session numbers, not rows, because one session lost and another stored
    // twice would still give twelve rows.
    EXPECT_EQ(SqliteQuery(DbFile(data), "SELECT count(DISTINCT host_arg1) FROM sessions"),
              std::to_string(kSessions));
}

TEST(StoreFaults, AStoreOnAReadOnlyMediumReportsButRefusesSessionsClearly) {
    std::string why;
    if (!Mounts::Available(why)) GTEST_SKIP() << why;
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", kMaterialText}});
    const fs::path data = host.Root() / "dane";
    const std::vector<std::string> args = {"--data", data.string(), "--clock", "2026-12-30T10:00:00"};
    // Fills the store with two sessions while the folder is still writable.
    ASSERT_EQ(host.Run(Sessions(2), args).exit, 0);
    Mounts mounts;
    ASSERT_TRUE(mounts.ReadOnly(data)) << std::strerror(errno);
    const std::string before = FileBytes(DbFile(data));

    {
        // Opening does not fail on such a medium. The store goes over to reading and says so in a
        // notice, while lookups and counts still work.
        auto store = PatientStore::OpenFolder(data.string());
        EXPECT_TRUE(store->ReadOnly());
        ASSERT_EQ(store->Notices().size(), 1u);
        EXPECT_NE(store->Notices()[0].find("reading only"), std::string::npos);
        EXPECT_EQ(store->SessionCount(store->FindPatient("Anna")->id), 2);
        // Caught by hand rather than with EXPECT_THROW because the wording of the message is
        // checked too.
        try {
            store->AddPatient("Jan", "", At(2026, 12, 30));
            FAIL() << "a read-only store took a patient";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
        }
        PatientRecords records(std::move(store), nullptr);
        std::vector<SpoolEvent> events;
        records.OnSpool = [&events](const SpoolEvent& e) { events.push_back(e); };
        records.Choose("Anna", At(2026, 12, 30));
        records.SessionEnded(Results(1));
        ASSERT_EQ(events.size(), 1u);
        // The spool lives in the same folder and cannot be written either. The empty file name
        // says that the record is nowhere on disk, and spoolError gives the cause.
        EXPECT_EQ(events[0].file, "");
        EXPECT_NE(events[0].spoolError.find("cannot be written"), std::string::npos) << events[0].spoolError;
    }

    const fs::path pdf = host.Root() / "raport.pdf";
    // The report goes outside the read-only folder, so only reading the store is put to the test.
    const HostRun report = host.RunArgs({"--data", data.string(), "--report", "Anna", "--out", pdf.string()});
    EXPECT_EQ(report.exit, 0) << report.err;
    EXPECT_NE(PdfText(pdf).find("Anna"), std::string::npos);
    const HostRun session = host.Run(Sessions(1), args);
    EXPECT_EQ(session.exit, 2);
    EXPECT_NE(session.err.find("reading only"), std::string::npos) << session.err;
    const auto spooled = session.All("spool");
    ASSERT_EQ(spooled.size(), 1u) << session.out;
    // The host prints the empty file name of the event as null.
    EXPECT_TRUE(spooled[0]["file"].is_null());
    EXPECT_NE(session.err.find("could not be kept on disk either"), std::string::npos) << session.err;
    EXPECT_EQ(FileBytes(DbFile(data)), before);
}

// A backup replaces its target, so aiming it at the store's files would destroy the data it is to
// save.
TEST(StoreFaults, ABackupOverTheStoresOwnFilesIsRefused) {
    ScratchFolder folder;
    const fs::path data = folder.Path() / "dane";
    auto store = PatientStore::OpenFolder(data.string());
    const int64_t id = AddFixturePatient(*store);
    const fs::path db = DbFile(data);
    // While the store is open its latest sessions may be only in this log, so it deserves the same
    // protection as the database.
    ASSERT_TRUE(fs::exists(db.string() + "-wal"));
    // A second name for the same file. Comparing paths cannot reveal it, only the identity of the
    // file itself can.
    fs::create_hard_link(db, folder.Path() / "link.db");
    // The names beside the database, the spool, two roundabout spellings with "." and "..", and
    // the hard link.
    const std::vector<std::string> own = {
        db.string(),
        db.string() + "-wal",
        db.string() + "-shm",
        db.string() + "-journal",
        (data / PatientStore::kSpoolFileName).string(),
        (data / "." / "ostrelka.db-wal").string(),
        (folder.Path() / "dane" / ".." / "dane" / "ostrelka.db").string(),
        (folder.Path() / "link.db").string(),
    };
    for (const std::string& target : own) {
        SCOPED_TRACE(target);
        EXPECT_THROW(store->Backup(target), StoreError);
    }
    EXPECT_EQ(store->SessionCount(id), 8);
    // Closes the store first, so that the check looks at what is really in the files.
    store.reset();
    EXPECT_EQ(SqliteQuery(db, "PRAGMA integrity_check"), "ok");

    // The host refuses the line the attack used.
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", kMaterialText}});
    const fs::path hostData = host.Root() / "dane";
    const HostRun run = host.Run("patient Anna\nbackup " + (hostData / "ostrelka.db-wal").string() + "\n",
                                 {"--data", hostData.string()});
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find("cannot overwrite the store's own file"), std::string::npos) << run.err;
}

TEST(StoreFaults, BackupsRacingToOneNameAllSucceedAndLeaveASoundCopy) {
    ScratchFolder folder;
    const fs::path data = folder.Path() / "dane";
    // The store is a temporary and is closed at the end of this statement, so no open connection
    // is inherited by the children below.
    AddFixturePatient(*PatientStore::OpenFolder(data.string()));
    const fs::path target = folder.Path() / "kopia.db";
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t pid = ::fork();
        // The child must leave through _exit on each path. If it returned, it would go on running
        // the remaining tests as a second copy of the program.
        if (pid == 0) {
            int failures = 0;
            try {
                auto store = PatientStore::OpenFolder(data.string());
                for (int i = 0; i < 10; ++i) {
                    try {
                        store->Backup(target.string());
                    } catch (const std::exception& e) {
                        // Expectations that fail in the child are not seen by the parent. The text
                        // goes to stderr, and the exit code carries the verdict: 1 for a failed
                        // backup, 3 for a store that would not open.
                        std::fprintf(stderr, "backup: %s\n", e.what());
                        ++failures;
                    }
                }
            } catch (const std::exception&) {
                ::_exit(3);
            }
            ::_exit(failures ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a backup failed";
    }
    EXPECT_EQ(SqliteQuery(target, "PRAGMA integrity_check"), "ok");
    // Forty backups went to one name. Whichever came last, the file must be one whole copy with
    // the fixture's eight sessions.
    EXPECT_EQ(SqliteQuery(target, "SELECT count(*) FROM sessions"), "8");
    // A backup that lost the race must clear away its partial file as well.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST(StoreFaults, AStoreCutShortIsRefusedUnchangedWithItsName) {
    ScratchFolder source;
    {
        auto store = PatientStore::OpenFolder(source.Path().string());
        const int64_t id = AddFixturePatient(*store);
        // Makes the file large enough for the cuts below. The block then closes the store, so the
        // log is folded in and the database file alone is complete.
        for (int i = 0; i < 30; ++i)
            store->AddSession(id, Row(FixtureSessions()[0], Props({{"ECzasTreningu", std::to_string(i)}})),
                              {});
    }
    const std::string whole = FileBytes(DbFile(source.Path()));
    // The fixed cuts must lie inside the file: the largest is 28160, and taking 4096 from more
    // than 32768 still leaves more than that.
    ASSERT_GT(whole.size(), 32768u);
    // In pages of 4096 bytes, SQLite's default, 16384 is a cut between pages, while 25088 and
    // 28160 fall inside the seventh. The last two remove a single page's worth and a single byte.
    for (const size_t cut :
         {size_t{25088}, size_t{28160}, size_t{16384}, whole.size() - 4096, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        ScratchFolder folder;
        testsupport::WriteFile(DbFile(folder.Path()), whole.substr(0, cut));
        const std::string before = FileBytes(DbFile(folder.Path()));
        try {
            PatientStore::OpenFolder(folder.Path().string());
            FAIL() << "a store cut at " << cut << " bytes was opened";
        } catch (const StoreError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("is damaged"), std::string::npos) << what;
            EXPECT_NE(what.find(DbFile(folder.Path()).string()), std::string::npos) << what;
            EXPECT_NE(what.find("left unchanged"), std::string::npos) << what;
        }
        // The refusal must come before anything is written: the bytes are the same, and no log has
        // appeared beside them.
        EXPECT_EQ(FileBytes(DbFile(folder.Path())), before);
        EXPECT_FALSE(fs::exists(DbFile(folder.Path()).string() + "-wal"));
    }
}

// A host that dies with sessions in its log (the log is not folded into the file).
void DieWithALog(const fs::path& data, int sessions) {
    // The child leaves without running the store's destructor. An orderly close would fold the log
    // into the file and delete it. The patient must already exist, and the caller must have closed
    // its own store before the fork.
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto store = PatientStore::OpenFolder(data.string());
        const int64_t id = store->FindPatient("Zofia Nowak")->id;
        for (int i = 0; i < sessions; ++i)
            store->AddSession(id, Row(FixtureSessions()[1], Props({{"ECzasTreningu", std::to_string(i)}})),
                              {});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The same log is tried twice: beside the database it was written for, where its sessions count,
// and beside an older copy, where it must not be applied.
TEST(StoreFaults, ALogThatBelongsIsReplayedAndOneLeftBesideARestoredBackupIsSetAside) {
    ScratchFolder folder;
    const fs::path data = folder.Path() / "dane";
    const fs::path backup = folder.Path() / "kopia.db";
    {
        auto store = PatientStore::OpenFolder(data.string());
        AddFixturePatient(*store);
        // The backup holds the fixture's eight sessions and none of those added below.
        store->Backup(backup.string());
        // Long after the backup: enough sessions that the log was folded in more than once.
        const int64_t id = store->FindPatient("Zofia Nowak")->id;
        for (int i = 0; i < 200; ++i)
            store->AddSession(id, Row(FixtureSessions()[2], Props({{"EPoziomNizszy", std::to_string(i)}})),
                              {});
    }
    DieWithALog(data, 3);
    const fs::path wal = DbFile(data).string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    {
        // Its own log: replayed, nothing set aside.
        ScratchFolder copy;
        // Copies the database together with its log, as it stood when the child died.
        for (const char* suffix : {"", "-wal"})
            fs::copy_file(DbFile(data).string() + suffix, DbFile(copy.Path()).string() + suffix);
        auto store = PatientStore::OpenFolder(copy.Path().string());
        EXPECT_TRUE(store->Notices().empty());
        // The last 3 are in the log only, so a total of 211 proves that it was replayed.
        EXPECT_EQ(store->SessionCount(store->FindPatient("Zofia Nowak")->id), 8 + 200 + 3);
    }
    // The backup copied over the store, the old log left beside it.
    fs::copy_file(backup, DbFile(data), fs::copy_options::overwrite_existing);
    const std::string restored = FileBytes(DbFile(data));
    // The log now holds pages from a later state of the store. Applied to the older file, they
    // would mix two states in one database.
    auto store = PatientStore::OpenFolder(data.string());
    ASSERT_EQ(store->Notices().size(), 1u);
    EXPECT_NE(store->Notices()[0].find("does not belong to it"), std::string::npos) << store->Notices()[0];
    // A comparison adds 1 for each name with this beginning. The log is renamed and not deleted,
    // so its contents can still be looked at.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(data))
        aside += entry.path().filename().string().rfind("ostrelka.db-wal.set-aside-", 0) == 0;
    EXPECT_EQ(aside, 1);
    // The state of the backup, with nothing from the old log.
    EXPECT_EQ(store->SessionCount(store->FindPatient("Zofia Nowak")->id), 8);
    store.reset();
    EXPECT_EQ(SqliteQuery(DbFile(data), "PRAGMA integrity_check"), "ok");
}

// Starts a program without waiting for it, so that two can run side by side; the caller must
// collect it with waitpid. The first argument is the program's path, with no search through PATH.
// Returns -1 if it could not be started.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    // The pointers lead into args, which outlives the call. The cast only satisfies the old
    // signature; the texts are not changed.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects descriptors 1 and 2 in the child only; the test's own output stays as it is.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(StoreFaults, TwoHostsStartingOnAnEmptyFolderBothSucceed) {
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", kMaterialText}});
    const std::string bin = (host.Bin() / "ostrelka-host").string();
    for (const char* name : {"Anna", "Jan"})
        testsupport::WriteFile(host.Root() / (std::string(name) + ".txt"),
                               std::string("patient ") + name + "\n");
    // Whether the two collide depends on timing, so it is tried twenty times, each in a fresh
    // folder where the store has yet to be created.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        const fs::path data = host.Root() / ("dane" + std::to_string(attempt));
        std::vector<pid_t> pids;
        for (const char* name : {"Anna", "Jan"}) {
            const fs::path base = host.Root() / (std::string(name) + std::to_string(attempt));
            // Both are started before either is waited for. Waiting in this loop would run them
            // one after the other and remove the race.
            pids.push_back(
                Spawn({bin, "--headless", "--script", (host.Root() / (std::string(name) + ".txt")).string(),
                       "--data", data.string()},
                      base.string() + ".out", base.string() + ".err"));
        }
        for (size_t i = 0; i < pids.size(); ++i) {
            int status = 0;
            // Must be checked before waiting: with -1 waitpid would take just any child.
            ASSERT_GT(pids[i], 0);
            ::waitpid(pids[i], &status, 0);
            // Rebuilds the name given at the start, for example Jan3.err for the second host of
            // attempt 3.
            const fs::path err = host.Root() / ((i ? "Jan" : "Anna") + std::to_string(attempt) + ".err");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileBytes(err);
        }
        // Both names must be in one store, each once. The inner query sorts them, so the result
        // does not depend on which host was first.
        EXPECT_EQ(SqliteQuery(DbFile(data), "SELECT group_concat(name, ',') FROM (SELECT name FROM patients "
                                            "ORDER BY name)"),
                  "Anna,Jan");
    }
}

} // namespace
} // namespace storetest

namespace {

// A spooled record comes back whole, the host's own measurements and the settings at the start
// included: a session stored from the spool is counted as what it was. A line written before
// those fields existed still reads, unmeasured.
TEST(StoreFaults, ASpoolLineKeepsTheHostsMeasurementsAndOlderLinesStillRead) {
    // The fields are given values other than their defaults, so one that Encode or Decode forgets
    // would come back different. The name holds a letter outside ASCII for the same reason.
    host::store::SpoolEntry e;
    e.patientId = 7;
    e.patient = "Zofia Żak";
    e.row.endTime = 46387.5;
    e.row.total = 4;
    e.row.props = "QuimbelRBSamodzielny=1; ";
    e.row.workMode = 1;
    e.row.hostStart = 46387.49;
    e.row.hostEnd = 46387.5;
    e.row.startProps = "QuimbelEPoziom=2; ";
    e.settings = {{"QuimbelEPoziom", "3"}};
    const host::store::SpoolEntry back = host::store::Spool::Decode(host::store::Spool::Encode(e));
    EXPECT_EQ(back.patient, e.patient);
    EXPECT_EQ(back.row.workMode, 1);
    EXPECT_DOUBLE_EQ(back.row.hostStart, e.row.hostStart);
    EXPECT_DOUBLE_EQ(back.row.hostEnd, e.row.hostEnd);
    EXPECT_EQ(back.row.startProps, e.row.startProps);
    EXPECT_EQ(back.row.total, 4);
    EXPECT_EQ(back.settings, e.settings);

    // Makes an older line out of a new one by cutting out the four fields, so that the rest stays
    // as Encode writes it.
    std::string old = host::store::Spool::Encode(e);
    // Each key includes the comma before it, so removing it with its value leaves valid JSON. The
    // value ends at the next comma or brace, which works because none of these values contains
    // either.
    for (const char* key : {",\"workMode\":1", ",\"hostStart\":", ",\"hostEnd\":", ",\"startProps\":"}) {
        const size_t at = old.find(key);
        // Stops here if Encode names or orders its fields differently, since the cut below needs a
        // real position.
        ASSERT_NE(at, std::string::npos) << key << " in " << old;
        const size_t end = old.find_first_of(",}", at + std::strlen(key));
        old.erase(at, end - at);
    }
    const host::store::SpoolEntry older = host::store::Spool::Decode(old);
    // Fields that are absent take their defaults: 0 for the mode and the times, and an empty text
    // for the settings at the start.
    EXPECT_EQ(older.row.workMode, 0);
    EXPECT_EQ(older.row.hostStart, 0);
    EXPECT_EQ(older.row.startProps, "");
    // A field next to the removed ones has to come through unharmed.
    EXPECT_EQ(older.row.props, e.row.props);
}

} // namespace
