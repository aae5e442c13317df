// The host with its patient store, end to end: the real host, module and platform library in a
// temporary folder, run on scripts, the store read back with the store's own code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "HostHarness.h"
#include "StoreFixture.h"
#include "abi/HostRecords.h"
#include "host/store/History.h"
#include "host/store/Sqlite.h"
#include "tests/support/Xvfb.h"

// Runs the real host on short scripts and then checks three things against each other: the JSON
// lines the host printed, the store it left on disk, and the reports or pictures made from it.
// Most tests drive a host run to its end before they open the store in the test's own process, so
// what they read has passed through a closed file. Two tests kill the host instead, holding it at
// a known script line with a pipe in place of a screenshot. A second run over the same data folder
// shows what survives between runs. Each test builds its own folder and archive, so no state
// passes from one test to another.
extern char** environ;

namespace storetest {
namespace {

using hosttest::Control;
using hosttest::HostFolder;
using hosttest::HostRun;
using hosttest::json;

// One sentence under each of four tags, all with the first number 1. That is enough for tests
// whose sessions are left with Esc at once; tests that answer tasks build a larger archive of
// their own.
const char* const kMaterialText = "PDST 1 1 3 Ala ma kota.\n"
                                  "DPOW 1 1 3 Mówić do ściany. $ściana\n"
                                  "DPOR 1 1 3 Biały jak śnieg.\n"
                                  "DPRZ 1 1 3 Darowanemu koniowi w zęby się nie zagląda.\n";

// The member order matters: data is built from host.Root(), so host has to be declared, and so
// constructed, first. Only the archive is written here. The folder "dane" is merely named, which
// lets a test check that a host run without --data leaves it absent.
struct StoreHost {
    HostFolder host;
    fs::path data;
    StoreHost() : data(host.Root() / "dane") { host.BuildArchive({{"Quimbel.txt", kMaterialText}}); }
    // Each call is one more host run over the same data folder, so calling it twice tests what the
    // store carries over. The clock is fixed by the caller, and the second run gets a later one.
    HostRun Run(const std::string& script, const std::string& clock) {
        return host.Run(script, {"--data", data.string(), "--clock", clock});
    }
    // Opens the store with the same class the host uses. The result owns the open store, so a test
    // that runs the host afterwards keeps it in an inner block and lets it close first.
    std::unique_ptr<PatientStore> Open() const { return PatientStore::OpenFolder(data.string()); }
};

// The first number after start marks a session: 9 has no patient, 1 is Anna's, 2 and 3 are Jan's,
// and 4 is Anna's in the second run. The history at the end is checked by these marks. The order
// of script lines is the point here, since each patient line has to put away one panel and bring
// up another.
TEST(HostStore, TwoPatientsTheirSettingsAndHistoryComeBackInTheNextRun) {
    StoreHost h;
    const HostRun first = h.Run("start 9 9\n" // before any patient: not stored
                                "key Esc\nkey Esc\n"
                                "end\n"
                                "patient Anna Nowak\n"
                                "set QuimbelCkPowiedzenia 1\n"
                                "edit QuimbelVantrelEPoziomPow 4\n"
                                "edit QuimbelECzasTreningu 15\n"
                                "click QuimbelUDPoziomWyzszy down\n"
                                "set QuimbelCkPierwszaSylaba 1\n"
                                "start 1 1\n"
                                "key Esc\nkey Esc\n"
                                "end\n"
                                "patient Jan Kowalski\n"
                                "set QuimbelCkPrzyslowia 1\n"
                                "edit QuimbelVantrelEPoziomPrz 2\n"
                                "set QuimbelRBSamodzielny 1\n"
                                "start 2 2\n"
                                "key Esc\nkey Esc\n"
                                "end\n"
                                "start 3 3\n"
                                "key Esc\nkey Esc\n"
                                "end\n"
                                "patient Anna Nowak\n"
                                "dump\n"
                                "edit QuimbelECzasTreningu 45\n",
                                "2026-12-30T10:00:00");
    ASSERT_EQ(first.exit, 0) << first.err;
    const auto chosen = first.All("patient");
    // The script chooses a patient three times: Anna, Jan, Anna again. The last answer has one
    // session and not two, because the session started with 9 9 ran before anyone was chosen.
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0],
              json({{"name", "Anna Nowak"}, {"created", true}, {"sessions", 0}, {"refused", json::array()}}));
    EXPECT_EQ(chosen[1]["created"], true);
    EXPECT_EQ(
        chosen[2],
        json({{"name", "Anna Nowak"}, {"created", false}, {"sessions", 1}, {"refused", json::array()}}));
    // Switching back within the run brings Anna's panel back over Jan's.
    const json dump = first.One("dump");
    EXPECT_EQ(Control(dump, "QuimbelCkPowiedzenia")["checked"], true);
    EXPECT_EQ(Control(dump, "QuimbelVantrelEPoziomPow")["text"], "4");
    EXPECT_EQ(Control(dump, "QuimbelVantrelEPoziomPow")["visible"], true);
    EXPECT_EQ(Control(dump, "QuimbelVantrelEPoziomPrz")["visible"], false);
    // Still 15, because the edit to 45 stands after the dump in the script. That edit is the
    // script's last line, with no session or change of patient after it, so only the closing of
    // the host can save it; the second run looks for it.
    EXPECT_EQ(Control(dump, "QuimbelECzasTreningu")["text"], "15");
    // One click down takes the upper threshold from its starting 80 to 79. With the lower one at
    // 60, the middle range runs from 60 + 1 to 79 - 1, shown as 61-78.
    EXPECT_EQ(Control(dump, "QuimbelEPoziomWyzszy")["text"], "79");
    EXPECT_EQ(Control(dump, "QuimbelEPoziomAktualny")["text"], "61-78");
    EXPECT_EQ(Control(dump, "QuimbelCkPierwszaSylaba")["checked"], true);
    EXPECT_EQ(Control(dump, "QuimbelCkPierwszaLitera")["checked"], false);
    EXPECT_EQ(Control(dump, "QuimbelRBNadzorowany")["checked"], true);
    EXPECT_EQ(Control(dump, "QuimbelUDPoziomWyzszy")["enabled"], true);

    const HostRun second = h.Run("patient Jan Kowalski\n"
                                 "dump\n"
                                 "patient Anna Nowak\n"
                                 "dump\n"
                                 "start 4 4\n"
                                 "key Esc\nkey Esc\n"
                                 "end\n",
                                 "2026-12-31T09:00:00");
    ASSERT_EQ(second.exit, 0) << second.err;
    const auto again = second.All("patient");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(
        again[0],
        json({{"name", "Jan Kowalski"}, {"created", false}, {"sessions", 2}, {"refused", json::array()}}));
    EXPECT_EQ(again[1]["sessions"], 1);
    // Dump 0 is Jan's panel and dump 1 is Anna's. Jan's independent mode must not leak into Anna's
    // panel, so her supervised button is checked right after his was loaded.
    const auto dumps = second.All("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Control(dumps[0], "QuimbelCkPrzyslowia")["checked"], true);
    EXPECT_EQ(Control(dumps[0], "QuimbelVantrelEPoziomPrz")["text"], "2");
    EXPECT_EQ(Control(dumps[0], "QuimbelVantrelEPoziomPrz")["enabled"], true);
    EXPECT_EQ(Control(dumps[0], "QuimbelRBSamodzielny")["checked"], true);
    EXPECT_EQ(Control(dumps[0], "QuimbelUDPoziomWyzszy")["enabled"], false)
        << "independent mode locks the thresholds";
    EXPECT_EQ(Control(dumps[1], "QuimbelECzasTreningu")["text"], "45") << "saved when the host closed";
    EXPECT_EQ(Control(dumps[1], "QuimbelRBNadzorowany")["checked"], true);
    // The properties text is a run of "name=value; " entries. The searches include the closing ";
    // " so that a value must match whole: without it, "=4" would also be found in "=45".
    const json record = second.One("session")["record"];
    const std::string props = record["props"];
    EXPECT_NE(props.find("QuimbelECzasTreningu=45; "), std::string::npos) << props;
    EXPECT_NE(props.find("QuimbelVantrelEPoziomPow=4; "), std::string::npos) << props;
    EXPECT_NE(props.find("QuimbelCkPowiedzenia=1; "), std::string::npos) << props;

    // The history: each patient's sessions, every field as the host printed it.
    auto store = h.Open();
    // FindPatient gives an optional-like result that is dereferenced at once; if the name were
    // missing, the test could not go on. The rows are then read per patient, not for the store as
    // a whole.
    const auto anna = store->Sessions(store->FindPatient("Anna Nowak")->id);
    const auto jan = store->Sessions(store->FindPatient("Jan Kowalski")->id);
    ASSERT_EQ(anna.size(), 2u);
    ASSERT_EQ(jan.size(), 2u);
    // Reading the marks in order proves three things at once: sessions went to the right patient,
    // they come back oldest first, and mark 9 from before any patient is nowhere.
    EXPECT_EQ(std::vector<int>({anna[0].hostArg1, anna[1].hostArg1, jan[0].hostArg1, jan[1].hostArg1}),
              std::vector<int>({1, 4, 2, 3}));
    // Anna's second row is compared with the record printed by the second run, field by field, so
    // a value lost or changed between the host's output and the store shows up here.
    EXPECT_EQ(anna[1].props, props);
    EXPECT_DOUBLE_EQ(anna[1].endTime, record["endTime"].get<double>());
    EXPECT_EQ(anna[1].hostArg2, record["hostArg2"].get<int>());
    EXPECT_EQ(anna[1].levelStop, record["levelStop"].get<int>());
    EXPECT_EQ(anna[1].interrupted, record["interrupted"].get<int>());
    EXPECT_DOUBLE_EQ(anna[1].reactionMin, record["reactionMin"].get<double>());
    EXPECT_EQ(anna[1].levelStart, 4) << "the level of the chosen material";
    EXPECT_EQ(jan[0].levelStart, 2);
}

TEST(HostStore, RestoredValuesThatFailAreReportedOnceAndReplacedByTheStartingValues) {
    StoreHost h;
    ASSERT_EQ(h.Run("patient Ewa\nstart\nkey Esc\nkey Esc\nend\n", "2026-12-30T10:00:00").exit, 0);
    {
        // This block closes the store before the next host run opens it. The bad values are
        // written over a full set of settings, so the values left alone still come from a real
        // run.
        auto store = h.Open();
        const int64_t ewa = store->FindPatient("Ewa")->id;
        auto settings = store->LoadSettings(ewa);
        // The full panel is saved, not just what was changed: this patient's script set nothing,
        // and there are still 46 values. A control added to or removed from the saved set changes
        // this number.
        ASSERT_EQ(settings.size(), 46u);
        for (const auto& [name, value] :
             std::map<std::string, std::string>{{"QuimbelECzasTreningu", "70"},      // range 5 - 60
                                                {"QuimbelVantrelEPoziomPrz", "9"},   // range 1 - 3
                                                {"QuimbelECzasReakcji", "3x"},       // no number
                                                {"QuimbelCBSzybkosc", "ekspresowe"}, // no such item
                                                {"QuimbelCkMysz", "tak"},
                                                {"QuimbelEPoziomWyzszy", "70"}, // 10 above the lower one
                                                {"QuimbelEPoziomNizszy", "60"},
                                                {"QuimbelCkPoziom", "0"}, // two materials at once
                                                {"QuimbelCkPowiedzenia", "1"},
                                                {"QuimbelCkPrzyslowia", "1"},
                                                {"QuimbelENazPrezSluch", "7"}, // fine
                                                {"QuimbelNieMaTakiej", "1"}})  // another module version's
            settings[name] = value;
        store->SaveSettings(ewa, settings);
    }
    const HostRun run = h.Run("patient Ewa\ndump\ndialogs\npatient Ewa\n", "2026-12-31T10:00:00");
    ASSERT_EQ(run.exit, 0) << run.err;
    const auto chosen = run.All("patient");
    ASSERT_EQ(chosen.size(), 2u);
    std::map<std::string, json> refused;
    // Collected by name into a map, with the count checked before each insert. Without that check
    // a name reported twice would just overwrite itself and the total below would still look
    // right.
    for (const json& r : chosen[0]["refused"]) {
        EXPECT_EQ(refused.count(r["name"]), 0u) << "listed twice: " << r;
        refused[r["name"]] = r;
    }
    // Twelve values were written, yet eleven are refused. Five fail alone, the two thresholds fail
    // as a pair, and the four material boxes fail as a group, including QuimbelCkPorownania, which
    // the test never touched. The valid 7 and the unknown QuimbelNieMaTakiej are not in the list.
    EXPECT_EQ(refused.size(), 11u) << chosen[0].dump();
    EXPECT_EQ(refused["QuimbelECzasTreningu"], json({{"name", "QuimbelECzasTreningu"},
                                                     {"value", "70"},
                                                     {"kept", "30"},
                                                     {"reason", "outside 5 - 60"}}));
    EXPECT_EQ(refused["QuimbelVantrelEPoziomPrz"]["kept"], "1");
    EXPECT_EQ(refused["QuimbelECzasReakcji"]["reason"], "not a number");
    EXPECT_EQ(refused["QuimbelCBSzybkosc"]["kept"], "normalne");
    EXPECT_EQ(refused["QuimbelCkMysz"]["kept"], "1");
    // 70 and 60 are each acceptable numbers, but 70 - 60 = 10 is under the required 15. The rule
    // concerns the pair, so both are reported and both go back to the starting values, 80 and 60,
    // even though 60 looks unchanged.
    for (const char* name : {"QuimbelEPoziomWyzszy", "QuimbelEPoziomNizszy"})
        EXPECT_EQ(refused[name]["reason"], "the upper threshold is at least 15 above the lower one") << name;
    // With QuimbelCkPoziom at 0 and two other boxes at 1, no single box can be named as the wrong
    // one. All four are replaced together, which is why QuimbelCkPoziom is checked again in the
    // dump below.
    for (const char* name :
         {"QuimbelCkPoziom", "QuimbelCkPorownania", "QuimbelCkPowiedzenia", "QuimbelCkPrzyslowia"})
        EXPECT_EQ(refused[name]["reason"], "one material is chosen") << name;
    EXPECT_EQ(chosen[1]["refused"], json::array()) << "the replaced values were saved: reported once";

    const json dump = run.One("dump");
    EXPECT_EQ(Control(dump, "QuimbelECzasTreningu")["text"], "30");
    EXPECT_EQ(Control(dump, "QuimbelVantrelEPoziomPrz")["text"], "1");
    EXPECT_EQ(Control(dump, "QuimbelEPoziomWyzszy")["text"], "80");
    EXPECT_EQ(Control(dump, "QuimbelEPoziomNizszy")["text"], "60");
    EXPECT_EQ(Control(dump, "QuimbelCkPoziom")["checked"], true);
    EXPECT_EQ(Control(dump, "QuimbelCkPrzyslowia")["checked"], false);
    EXPECT_EQ(Control(dump, "QuimbelENazPrezSluch")["text"], "7");
    EXPECT_EQ(run.One("dialogs"), json::array()) << "no message box per value";
}

// The store is first made by a normal run and then only its version number is raised, so nothing
// but the version can be the cause of the refusal. Both ways into the store, a script run and a
// report, must stop on it.
TEST(HostStore, ANewerStoreIsRefusedBeforeTheModuleLoadsAndLeftUnchanged) {
    StoreHost h;
    ASSERT_EQ(h.Run("patient Ewa\nstart\nkey Esc\nkey Esc\nend\n", "2026-12-30T10:00:00").exit, 0);
    const fs::path file = h.data / PatientStore::kFileName;
    {
        host::store::Database raw(file.string(), host::store::Database::Mode::ReadWriteCreate);
        raw.Exec("PRAGMA user_version=7");
    }
    // Taken after the raw connection has closed, because SQLite can still hold changes in a
    // separate log until then. From here on any differing byte comes from the runs under test.
    const std::string before = FileBytes(file);
    // The first, successful run left its logs here. Removing them makes the folder's absence at
    // the end mean something: had the module been loaded again, the folder would be back.
    fs::remove_all(h.host.LogFolder());
    const HostRun run = h.Run("patient Ewa\nstart\nkey Esc\nkey Esc\nend\n", "2026-12-31T10:00:00");
    EXPECT_EQ(run.exit, 2);
    // Nothing at all on standard output: the refusal comes before the first script line is carried
    // out, so there is no half-finished run for a reader of the JSON lines to misread.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("newer version of the program (schema 7"), std::string::npos) << run.err;
    EXPECT_EQ(FileBytes(file), before);
    const HostRun report = h.host.RunArgs(
        {"--data", h.data.string(), "--report", "Ewa", "--out", (h.host.Root() / "r.pdf").string()});
    EXPECT_EQ(report.exit, 2);
    EXPECT_FALSE(fs::exists(h.host.Root() / "r.pdf"));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_FALSE(fs::exists(h.host.LogFolder())) << "the module was never loaded";
}

// The host is killed (SIGKILL) while it stands in the script line after a session: its `shot`
// writes into a pipe that nobody reads, so it blocks right after the results were handed over.
TEST(HostStore, ASessionOfAHostKilledRightAfterTheCallbackIsInTheStoreAndTheStoreIsSound) {
    StoreHost h;
    const fs::path shots = h.host.Root() / "shots";
    fs::create_directories(shots);
    // The name has to match the script: shot after writes after.png into the folder given by
    // --screenshots. As the name already exists as a pipe, the host writes into it instead of
    // making a file. The pipe is cut to 4096 bytes, and a picture larger than that cannot be
    // written to its end while nobody reads.
    const fs::path fifo = shots / "after.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read and write end at once: opening does not block, and the host's open finds a reader.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ::fcntl(fd, F_SETPIPE_SZ, 4096);
    const fs::path script = h.host.Root() / "killed.txt";
    testsupport::WriteFile(script, "patient Anna\nstart 5 6\nkey Esc\nkey Esc\nend\nshot after\n");
    // These strings own the text that argv points into. The vector must stay alive and unchanged
    // until the spawn, since growing it could move the strings and leave argv with stale pointers.
    const std::vector<std::string> args = {(h.host.Bin() / "ostrelka-host").string(),
                                           "--headless",
                                           "--script",
                                           script.string(),
                                           "--data",
                                           h.data.string(),
                                           "--screenshots",
                                           shots.string(),
                                           "--clock",
                                           "2026-12-30T10:00:00"};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer; it takes no count.
    argv.push_back(nullptr);
    // Standard output and error go to files rather than pipes, so the test need not read them
    // while the host runs and can still look at them after the kill.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (h.host.Root() / "killed.out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (h.host.Root() / "killed.err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Readable data in the pipe is the signal that the host has begun to write the picture, and so
    // has passed the end line before it. The wait is at most 60 seconds: poll gives 1 when data
    // came and 0 when the time ran out.
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, 60000);
    ::kill(pid, SIGKILL);
    // Kill, wait and close all come before the assertions below. A failed ASSERT leaves the test
    // at once, and would otherwise leave a blocked process behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fd);
    ASSERT_EQ(ready, 1) << "the host never reached the line after the session: "
                        << FileBytes(h.host.Root() / "killed.err");
    // If the host had got the whole picture into the pipe and finished on its own, the status
    // would be a normal exit. The test would then prove nothing about a kill, so it stops here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the host was not blocked in the line after the session";

    // A killed process loses whatever it still holds in its output buffer. Finding the session
    // line in the file shows it had been written out before the host went on to the next script
    // line.
    EXPECT_NE(FileBytes(h.host.Root() / "killed.out").find("\"session\""), std::string::npos);
    // The log file is looked for before the queries below open the store. SQLite folds the log
    // into the main file and removes it when the last connection closes cleanly, so the check
    // would not be reliable after them.
    const fs::path file = h.data / PatientStore::kFileName;
    EXPECT_TRUE(fs::exists(file.string() + "-wal")) << "killed: the log was never folded into the file";
    EXPECT_EQ(SqliteQuery(file, "PRAGMA integrity_check"), "ok");
    // The query runs over the whole table, so a result of just "5,6" also says that there is
    // exactly one session in it.
    EXPECT_EQ(SqliteQuery(file, "SELECT host_arg1 || ',' || host_arg2 FROM sessions"), "5,6");
    auto store = h.Open();
    EXPECT_EQ(store->SessionCount(store->FindPatient("Anna")->id), 1);
}

TEST(HostStore, ReportCommandWritesPdfOrCsvAndRefusesAnUnknownPatientWithoutAFile) {
    StoreHost h;
    ASSERT_EQ(h.Run("patient Anna Nowak\nset QuimbelCkPorownania 1\nstart 1 2\nkey Esc\nkey Esc\nend\nstart "
                    "3 4\nkey Esc\nkey Esc\nend\n",
                    "2026-12-30T10:00:00")
                  .exit,
              0);
    // The file's extension chooses between the two kinds of report. The second name is in capitals
    // on purpose: .CSV has to work like .csv.
    const fs::path pdf = h.host.Root() / "raport.pdf", csv = h.host.Root() / "raport.CSV";
    HostRun run =
        h.host.RunArgs({"--data", h.data.string(), "--report", "Anna Nowak", "--out", pdf.string()});
    EXPECT_EQ(run.exit, 0) << run.err;
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Anna Nowak"), std::string::npos);
    EXPECT_NE(text.find("Porównania"), std::string::npos);
    EXPECT_NE(text.find("30.12.2026"), std::string::npos);
    // The Polish spreadsheet form by default, the comma form when asked.
    for (const auto& [format, delimiter] : {std::pair{"", ';'}, {"pl", ';'}, {"rfc4180", ','}}) {
        // Both bounds name the day of the sessions, which took place from 10:00 on. Both sessions
        // must be in the result, so --from and --to include their own day, and --to reaches past
        // its midnight start.
        std::vector<std::string> args = {"--data", h.data.string(), "--report", "Anna Nowak",
                                         "--out",  csv.string(),    "--from",   "2026-12-30",
                                         "--to",   "2026-12-30"};
        if (*format) args.insert(args.end(), {"--csv-format", format});
        run = h.host.RunArgs(args);
        EXPECT_EQ(run.exit, 0) << run.err;
        const auto rows = ParseCsv(FileBytes(csv), delimiter);
        // One row of headings and two sessions, so rows[1] is the first session and rows[2] the
        // second.
        ASSERT_EQ(rows.size(), 3u) << format;
        EXPECT_EQ(rows[1][2], "Porównania");
        EXPECT_EQ(rows[2][20], "3");
        EXPECT_EQ(rows[2][23], "nadzorowany");
    }

    // Each argument list ends with --out and no value; the loop adds the path of a file that must
    // not exist afterwards. Keep --out last in any new case, or the path would go to another
    // option.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } wrong[] = {
        {{"--report", "Nikt Taki", "--out"}, "no patient named \"Nikt Taki\""},
        {{"--report", "Anna Nowak", "--from", "2026-13-01", "--out"}, "--from wants a date"},
        {{"--report", "Anna Nowak", "--from", "2026-12-31", "--to", "2026-12-01", "--out"}, "is after --to"},
        {{"--report", "Anna Nowak", "--csv-format", "excel", "--out"}, "--csv-format wants pl or rfc4180"},
    };
    const fs::path none = h.host.Root() / "brak.pdf";
    for (const auto& w : wrong) {
        std::vector<std::string> args = {"--data", h.data.string()};
        args.insert(args.end(), w.args.begin(), w.args.end());
        args.push_back(none.string());
        run = h.host.RunArgs(args);
        EXPECT_EQ(run.exit, 2) << w.message;
        EXPECT_NE(run.err.find(w.message), std::string::npos) << run.err;
        // All cases share this one path, so it is checked in each round. A file left by one case
        // would otherwise be blamed on a later one.
        EXPECT_FALSE(fs::exists(none)) << w.message;
    }
    run = h.host.RunArgs({"--data", h.data.string(), "--report", "Anna Nowak"});
    EXPECT_EQ(run.exit, 2);
    // A folder without a store gets none from a report.
    run = h.host.RunArgs(
        {"--data", (h.host.Root() / "pusto").string(), "--report", "Anna", "--out", none.string()});
    EXPECT_EQ(run.exit, 2);
    EXPECT_FALSE(fs::exists(h.host.Root() / "pusto"));
}

TEST(HostStore, WithoutDataTheHeadlessHostKeepsPatientsInMemoryAndWritesNothing) {
    StoreHost h;
    // HOME and XDG_DATA_HOME are pointed into this empty folder for the run, and the host inherits
    // them. If it stored patients in a default place under either, the folder would no longer be
    // empty at the end.
    ScratchFolder home;
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv is called, because the pointer from getenv may no longer hold the old
    // value once the variable has been changed.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.Path() / "share").c_str(), 1);
    // Goes through h.host.Run and not h.Run, since the latter would add --data. Anna is chosen,
    // then Jan, then Anna again, so that the third answer can only come from what the run itself
    // remembers.
    const HostRun run =
        h.host.Run("patient Anna\nstart\nkey Esc\nkey Esc\nend\npatient Jan\npatient Anna\nbackup " +
                       (h.host.Root() / "kopia.db").string() + "\n",
                   {"--clock", "2026-12-30T10:00:00"});
    ::setenv("HOME", savedHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(run.exit, 0) << run.err;
    const auto chosen = run.All("patient");
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[2]["created"], false);
    EXPECT_EQ(chosen[2]["sessions"], 1);
    EXPECT_TRUE(fs::is_empty(home.Path()));
    EXPECT_FALSE(fs::exists(h.data));
    // The backup line still copies what the run holds.
    EXPECT_EQ(SqliteQuery(h.host.Root() / "kopia.db", "SELECT count(*) FROM sessions"), "1");
}

TEST(HostStore, RecordLinesThatCannotRunFailTheScriptWithTheirLine) {
    StoreHost h;
    // An empty message marks a case that must succeed. The cases share one store, but the chosen
    // patient belongs to a single run: the plan line alone is still refused although Anna is
    // already in the store by then.
    const struct {
        std::string script, message;
    } cases[] = {
        {"patient\n", "usage: patient NAME"},
        {"patient  Anna\n", ""}, // blanks around a name are dropped: this one works
        {"patient Anna\x01\n", "control characters"},
        {"start\npatient Anna\nend\n", "patient runs outside a session"},
        {"plan 4 120\n", "no patient is chosen"},
        {"patient Anna\nplan 8 120\n", "1 to 7 practice days"},
        {"patient Anna\nplan 4\n", "usage: plan DAYS MINUTES"},
        {"patient Anna\nbackup " + (h.host.Root() / "brak" / "kopia.db").string() + "\n", "cannot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const HostRun run = h.Run(c.script, "2026-12-30T10:00:00");
        if (c.message.empty()) {
            EXPECT_EQ(run.exit, 0) << run.err;
            EXPECT_EQ(run.One("patient")["name"], "Anna");
            continue;
        }
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find("script line"), std::string::npos) << run.err;
        // Two parts are looked for in each failure: the words "script line", which place it, and
        // the text that belongs to this case. Exit code 2 alone would not tell one refusal from
        // another.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const HostRun plan = h.Run("patient Anna\nplan 3 90\n", "2026-12-30T10:00:00");
    ASSERT_EQ(plan.exit, 0) << plan.err;
    EXPECT_EQ(plan.One("plan"), json({{"patient", "Anna"}, {"days", 3}, {"minutes", 90}}));
    auto store = h.Open();
    // The plan was set with the clock two days earlier, so this also shows that a plan goes on
    // holding for later days and is not tied to the day it was entered.
    EXPECT_EQ(store->PlanOn(store->FindPatient("Anna")->id, At(2027, 1, 1)).minutes, 90);
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// The host's window as a therapist sees it with a store: the settings panel, and below it the
// chosen patient with the plan, the chart, the weeks against the plan and the history. The PNG
// stays among the test's artefacts, to be looked at.
TEST(HostStore, TheWindowShowsTheChosenPatientsHistoryChartAndPlan) {
    StoreHost h;
    {
        auto store = h.Open();
        const int64_t id = AddFixturePatient(*store);
        store->SetPlan(id, {3, 100}, At(2026, 10, 19));
        store->AddPatient("Jan Kowalski", "", At(2026, 10, 2));
    }
    const fs::path shots = h.host.Root() / "shots";
    fs::create_directories(shots);
    // The first shot is taken before any patient is chosen and the second after. Both come from
    // one run, so the choice of the patient is the only step between them.
    const HostRun run = h.host.Run(
        "shot empty\npatient Zofia Nowak\nshot patient\n",
        {"--data", h.data.string(), "--clock", "2026-10-25T18:00:00", "--screenshots", shots.string()});
    ASSERT_EQ(run.exit, 0) << run.err;
    // Copied before the comparisons below, so the pictures are there to look at when those fail.
    fs::create_directories(STORE_TEST_ARTIFACTS);
    for (const char* name : {"empty.png", "patient.png"}) {
        ASSERT_TRUE(fs::exists(shots / name)) << name;
        fs::copy_file(shots / name, fs::path(STORE_TEST_ARTIFACTS) / (std::string("window-") + name),
                      fs::copy_options::overwrite_existing);
    }
    // The chosen patient's overview is drawn: the two shots differ, and by more than a caption.
    const std::string empty = FileBytes(shots / "empty.png"), patient = FileBytes(shots / "patient.png");
    EXPECT_NE(empty, patient);
    // PNG size serves as a rough measure of how much is drawn: a changed caption adds little,
    // while a chart and a history table add a lot. The margin of 8000 bytes is a threshold and not
    // an exact size.
    EXPECT_GT(patient.size(), empty.size() + 8000);
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// A real session raises the level: the level the module writes back into the panel reaches the
// store with the record's settings, and the next run starts the patient at it.
TEST(HostStore, TheLevelTheModuleWritesBackComesBackInTheNextRun) {
    HostFolder host;
    // The first number on each line is the level: four sentences at level 1 and three at level 2.
    // Level 2 needs sentences of its own because the second run starts a session there.
    host.BuildArchive({{"Quimbel.txt", "DPOW 1 1 3 Mówić do ściany.\n"
                                       "DPOW 1 1 3 Rzucać grochem o ścianę.\n"
                                       "DPOW 1 1 3 Wiercić dziurę w brzuchu.\n"
                                       "DPOW 1 1 3 Mieć muchy w nosie.\n"
                                       "DPOW 2 1 3 Grać komuś na nosie.\n"
                                       "DPOW 2 1 3 Robić z igły widły.\n"
                                       "DPOW 2 1 3 Wodzić kogoś za nos.\n"}});
    const fs::path data = host.Root() / "dane";
    // Three times the script waits for state 3, lets two seconds pass and presses T, the answer
    // counted as right. State 9 is the end screen, so Esc comes only after all three tasks were
    // judged and the level was raised.
    const HostRun first = host.Run("patient Ewa\n"
                                   "set QuimbelCkPowiedzenia 1\n"
                                   "start\n"
                                   "until state 3\nwait 2\nkey T\n"
                                   "until state 3\nwait 2\nkey T\n"
                                   "until state 3\nwait 2\nkey T\n"
                                   "until state 9\nkey Esc\n"
                                   "end\n",
                                   {"--data", data.string(), "--clock", "2026-12-30T10:00:00"});
    ASSERT_EQ(first.exit, 0) << first.err;
    const json record = first.One("session")["record"];
    ASSERT_EQ(record["correct"], 3) << record.dump();
    // The record's levels are those played; three right of three raised the level after them,
    // and the panel (so `props`) holds the new one.
    EXPECT_EQ(record["levelStop"], 1);
    const std::string props = record["props"];
    ASSERT_NE(props.find("QuimbelVantrelEPoziomPow=2; "), std::string::npos) << props;

    // Nothing sets the level in this script. The dump reads it from the restored panel, and the
    // record's levelStart shows that the session really began with it, not only that the field
    // displays it.
    const HostRun second = host.Run("patient Ewa\ndump\nstart\nuntil state 3\nkey Esc\nend\n",
                                    {"--data", data.string(), "--clock", "2026-12-31T10:00:00"});
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(Control(second.One("dump"), "QuimbelVantrelEPoziomPow")["text"], "2");
    EXPECT_EQ(second.One("session")["record"]["levelStart"], 2);
    auto store = PatientStore::OpenFolder(data.string());
    const auto sessions = store->Sessions(store->FindPatient("Ewa")->id);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].correct, 3);
    EXPECT_EQ(sessions[0].props, props);
    EXPECT_GT(sessions[0].workTime, 0.0);
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// Levels 1 to 3 with four, three and three sentences. The test below raises the level twice, from
// 1 to 2 and then again, so the third level has to exist for the later sessions to find tasks.
const char* const kThreeLevels = "DPOW 1 1 3 Mówić do ściany.\n"
                                 "DPOW 1 1 3 Rzucać grochem o ścianę.\n"
                                 "DPOW 1 1 3 Wiercić dziurę w brzuchu.\n"
                                 "DPOW 1 1 3 Mieć muchy w nosie.\n"
                                 "DPOW 2 1 3 Grać komuś na nosie.\n"
                                 "DPOW 2 1 3 Robić z igły widły.\n"
                                 "DPOW 2 1 3 Wodzić kogoś za nos.\n"
                                 "DPOW 3 1 3 Owijać w bawełnę.\n"
                                 "DPOW 3 1 3 Chodzić jak w zegarku.\n"
                                 "DPOW 3 1 3 Mieć głowę na karku.\n";

// Gives the script lines for n tasks answered right. The wait of 20 is what makes the measured
// time predictable: three tasks take at least 60 seconds and two at least 40, about 0.67 minutes,
// hence the bound of 0.6 in the test that uses it.
std::string Tasks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "until state 3\nwait 20\nkey T\n";
    return s;
}

// One patient, three sessions of three kinds: supervised (three right: the level rises to 2
// during it), independent (the level rises again) and one broken off after two tasks, before
// its level was judged. Each is what it was in the store, the history, the CSV and the PDF.
TEST(HostStore, SupervisedIndependentAndBrokenOffSessionsAreEachShownAsWhatTheyWere) {
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", kThreeLevels}});
    const fs::path data = host.Root() / "dane";
    // All three sessions run in one host under one patient, with only the work mode changed in
    // between. The level carries over from each to the next, which is why the text of settings at
    // the start is compared with the one at the end further down.
    const HostRun run = host.Run("patient Ewa\n"
                                 "plan 3 10\n"
                                 "set QuimbelCkPowiedzenia 1\n"
                                 "start 1 0\n" +
                                     Tasks(3) + "until state 9\nkey Esc\nend\n" +
                                     "set QuimbelRBSamodzielny 1\n"
                                     "start 2 0\n" +
                                     Tasks(3) + "until state 9\nkey Esc\nend\n" +
                                     "set QuimbelRBNadzorowany 1\n"
                                     "start 3 0\n" +
                                     Tasks(2) + "key Esc\nkey Esc\nend\n",
                                 {"--data", data.string(), "--clock", "2026-12-30T10:00:00"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const auto records = run.All("session");
    ASSERT_EQ(records.size(), 3u);
    // These totals make sure that the script produced the three kinds it was meant to. If the
    // third session had been judged after all, the checks that follow would test something else,
    // so the test stops here.
    ASSERT_EQ(records[0]["record"]["total"], 3) << records[0].dump();
    ASSERT_GT(records[1]["record"]["total"], 0) << records[1].dump();
    ASSERT_EQ(records[2]["record"]["total"], 0) << "broken off before a judgement: " << records[2].dump();

    auto store = PatientStore::OpenFolder(data.string());
    const auto patient = *store->FindPatient("Ewa");
    const auto sessions = store->Sessions(patient.id);
    ASSERT_EQ(sessions.size(), 3u);
    // 0 stands for supervised and 1 for independent. The broken-off session counts as supervised
    // by its mode; that it was never judged is told by its total of 0, not by a third mode.
    EXPECT_EQ(std::vector<int>({sessions[0].workMode, sessions[1].workMode, sessions[2].workMode}),
              std::vector<int>({0, 1, 0}));
    for (const SessionRow& s : sessions) {
        // The host's clock ran through the tasks (three or two of at least 20 s each).
        EXPECT_GT(host::store::MeasuredMinutes(s), 0.6) << s.hostArg1;
        EXPECT_LT(s.hostStart, s.hostEnd);
        EXPECT_DOUBLE_EQ(s.hostEnd, s.endTime) << "the end is when the record came";
    }
    EXPECT_EQ(host::store::WorkMinutes(sessions[2]), 0.0) << "the module's record has no work time";
    // Settings at the start beside the record's own, which the level change had altered.
    EXPECT_NE(sessions[0].startProps.find("QuimbelVantrelEPoziomPow=1; "), std::string::npos);
    EXPECT_NE(sessions[0].props.find("QuimbelVantrelEPoziomPow=2; "), std::string::npos);
    EXPECT_NE(sessions[1].startProps.find("QuimbelRBSamodzielny=1; "), std::string::npos);

    // The plan counts all three sessions' minutes on the one day.
    const auto weeks = host::store::PracticeByWeek(
        sessions, [&](double d) { return store->PlanOn(patient.id, d); }, std::nullopt);
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks[0].sessions, 3);
    // The week's minutes must equal the sum of the same per-session figure. The small tolerance
    // allows for adding in another order.
    double all = 0;
    for (const SessionRow& s : sessions)
        all += host::store::SessionMinutes(s);
    EXPECT_NEAR(weeks[0].minutes, all, 1e-9);
    // WorkMinutes is 0 for this session, yet SessionMinutes is above 0.6. So the time measured by
    // the host stands in where the record has none, and two tasks of practice are not lost from
    // the week.
    EXPECT_GT(host::store::SessionMinutes(sessions[2]), 0.6);

    // CSV, the Polish form: read back with ';', each session's mode and judgement.
    const fs::path csv = host.Root() / "ewa.csv";
    HostRun report = host.RunArgs({"--data", data.string(), "--report", "Ewa", "--out", csv.string()});
    ASSERT_EQ(report.exit, 0) << report.err;
    const auto rows = ParseCsv(FileBytes(csv), ';');
    ASSERT_EQ(rows.size(), 4u);
    // Finds a column by its heading instead of a fixed number, so a new column in the middle of
    // the table does not upset the checks below.
    auto col = [&](const std::string& name) {
        auto it = std::find(rows[0].begin(), rows[0].end(), name);
        EXPECT_NE(it, rows[0].end()) << name;
        return static_cast<size_t>(it - rows[0].begin());
    };
    EXPECT_EQ(rows[1][col("Tryb pracy")], "nadzorowany");
    EXPECT_EQ(rows[2][col("Tryb pracy")], "samodzielny");
    EXPECT_EQ(rows[3][col("Tryb pracy")], "nadzorowany");
    EXPECT_EQ(rows[1][col("Oceniona")], "tak");
    EXPECT_EQ(rows[3][col("Oceniona")], "przerwana przed oceną");
    EXPECT_EQ(rows[3][col("Razem")], "0");
    EXPECT_NE(rows[3][col("Minuty zmierzone")], "0,00");
    EXPECT_NE(rows[3][col("Minuty zmierzone")].find(','), std::string::npos) << "a decimal comma";
    EXPECT_EQ(rows[1][col("Ustawienia na początku")], sessions[0].startProps);
    EXPECT_EQ(col("Ustawienia"), rows[0].size() - 1) << "the properties text stays last";

    // The PDF: averages of the supervised judged session only, each session as what it was,
    // and the settings the first one started with (level 1, though it ended on 2).
    const fs::path pdf = host.Root() / "ewa.pdf";
    report = host.RunArgs({"--data", data.string(), "--report", "Ewa", "--out", pdf.string()});
    ASSERT_EQ(report.exit, 0) << report.err;
    fs::create_directories(STORE_TEST_ARTIFACTS);
    // The PDF is copied before its text is examined, so it can be opened when one of the expected
    // phrases is missing.
    fs::copy_file(pdf, fs::path(STORE_TEST_ARTIFACTS) / "report-three-kinds.pdf",
                  fs::copy_options::overwrite_existing);
    const std::string text = PdfText(pdf);
    // Only one session is both supervised and judged, so the average is just that session's score.
    // It is printed with one decimal and the point turned into a comma, as a Polish report writes
    // it; the words before the number contain no other point.
    char average[32];
    std::snprintf(average, sizeof average, "średni wynik %.1f", sessions[0].score);
    std::string averageText = average;
    std::replace(averageText.begin(), averageText.end(), '.', ',');
    // The counts in the first phrase sum to the total, 1 + 1 + 1 = 3. The level is expected as 1
    // although the first session ended on 2, because the report describes the settings a session
    // began with.
    for (const std::string& want :
         {std::string("3 sesje (nadzorowane: 1, samodzielne: 1, przerwane przed oceną: 1)"), averageText,
          std::string("poprawne: 3 z 3 (100%)"), std::string("samodzielny"),
          std::string("przerwana przed oceną"), std::string("Materiał: Powiedzenia, poziom 1"),
          std::string("Tryb pracy: samodzielny"), std::string("100%")}) {
        EXPECT_NE(text.find(want), std::string::npos) << "missing: " << want << "\n" << text;
    }
    EXPECT_EQ(text.find("poziom 1 → 2"), std::string::npos) << "the level at the start, not a range";
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// Uses lstat, so a symbolic link would be judged itself and not by its target. The mask 0777 drops
// the file type bits and leaves the permissions, for example 0700 for a folder that only its owner
// may enter.
mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// The data folder is the user's alone from the host's first start; a folder someone widened is
// narrowed at the next start with one line on standard error. A backup restored by the script
// line takes back what came after it, and keeps the store it replaced.
TEST(HostStore, TheDataIsTheOwnersOnlyAndARestoreTakesBackWhatCameAfterTheBackup) {
    StoreHost h;
    const fs::path backup = h.host.Root() / "kopie" / "kopia.db";
    // The backup's folder must exist beforehand; the backup line fails for a path whose folder is
    // missing, as another test here checks.
    fs::create_directories(backup.parent_path());
    HostRun run = h.Run("patient Ewa\nstart\nkey Esc\nkey Esc\nend\nbackup " + backup.string() + "\n",
                        "2026-12-30T10:00:00");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ModeOf(h.data), 0700u);
    // SQLite's two side files may be gone after a clean close, so they are checked only if
    // present. The main file is checked once more without that condition, so that its absence
    // cannot pass unnoticed.
    for (const char* name : {"ostrelka.db", "ostrelka.db-wal", "ostrelka.db-shm"})
        if (fs::exists(h.data / name)) {
            EXPECT_EQ(ModeOf(h.data / name), 0600u) << name;
        }
    EXPECT_EQ(ModeOf(h.data / "ostrelka.db"), 0600u);
    EXPECT_EQ(ModeOf(backup), 0600u);

    ASSERT_EQ(::chmod(h.data.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((h.data / "ostrelka.db").c_str(), 0644), 0);
    // Adds the things the restore must take back later: a second session for Ewa and the patient
    // Jan. The backup was made before both and holds one session.
    run = h.Run("patient Ewa\nstart\nkey Esc\nkey Esc\nend\npatient Jan\n", "2026-12-31T10:00:00");
    ASSERT_EQ(run.exit, 0) << run.err;
    // Both the folder and the file inside it were widened, yet exactly one line is expected.
    // Counting line ends also catches any other message on standard error.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("narrowed to the owner"), std::string::npos) << run.err;
    EXPECT_EQ(ModeOf(h.data), 0700u);
    EXPECT_EQ(ModeOf(h.data / "ostrelka.db"), 0600u);

    // The patient is chosen on both sides of the restore in one run. The first answer counts two
    // sessions from the current store, the second counts one from the restored backup, so the
    // running host has really changed over to it.
    run = h.Run("patient Ewa\nrestore " + backup.string() + "\npatient Ewa\n", "2027-01-02T10:00:00");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.One("restore"),
              json({{"restore", {{"file", backup.string()}, {"sessions", 1}}}})["restore"]);
    const auto chosen = run.All("patient");
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]["sessions"], 2);
    EXPECT_EQ(chosen[1]["sessions"], 1) << "the session after the backup is gone";
    auto store = h.Open();
    EXPECT_FALSE(store->FindPatient("Jan"));
    // rfind with position 0 matches only at the start of the name, so it works as a test for the
    // prefix. The kept copy must hold two sessions, the state just before the restore, and have
    // the same narrow permissions as the store.
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(h.data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ostrelka-przed-przywroceniem-", 0) != 0) continue;
        ++kept;
        EXPECT_EQ(SqliteQuery(entry.path(), "SELECT count(*) FROM sessions"), "2");
        EXPECT_EQ(ModeOf(entry.path()), 0600u);
    }
    EXPECT_EQ(kept, 1u) << "the replaced store is kept beside it";

    const HostRun refused =
        h.Run("restore " + (h.host.Root() / "brak.db").string() + "\n", "2027-01-03T10:00:00");
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("script line 1"), std::string::npos) << refused.err;
}

} // namespace
} // namespace storetest

namespace storetest {
namespace {

// A host killed (SIGKILL) in the middle of a session, its two tasks judged and its end screen
// standing, blocked in a `shot` into a pipe nobody reads: every task it reported is in the store, as the
// same session run to its end reports them, and the store is sound.
TEST(HostStore, AHostKilledInTheMiddleOfASessionKeepsEveryTaskItReported) {
    HostFolder host;
    host.BuildArchive(hosttest::TwoItems());
    // Both tasks judged; the end screen stands, the session's record not made yet.
    const std::string played = "patient Anna\nstart\nuntil state 3\nwait 2\nkey T\nuntil state 3\nkey N\n"
                               "until state 9\n";
    const std::string clock = "2026-12-30T10:00:00";
    // The same session to its end, in a store of its own: what the host reports of it.
    const HostRun whole = host.Run(played + "key Esc\nkey Esc\nend\n",
                                   {"--data", (host.Root() / "whole").string(), "--clock", clock});
    ASSERT_EQ(whole.exit, 0) << whole.err;
    const json tasks = whole.One("session")["tasks"];
    // At least two, since the host reports tasks again at Esc. In the whole run these repeats are
    // stored too, while the killed run never gets as far as Esc.
    ASSERT_GE(tasks.size(), 2u) << whole.out;
    {
        auto store = PatientStore::OpenFolder((host.Root() / "whole").string());
        const auto stored = store->Tasks(store->FindPatient("Anna")->id);
        ASSERT_EQ(stored.size(), tasks.size()) << "every report, the repeats at Esc among them";
        // The id of the patient's only session. The tasks are written while it is still running,
        // so they can get this id only once its record arrives.
        const int64_t session = store->Sessions(stored[0].patientId).at(0).id;
        for (const auto& t : stored)
            EXPECT_EQ(t.sessionId, session) << "tied to the session when its record came";
    }

    const fs::path shots = host.Root() / "shots", data = host.Root() / "dane";
    fs::create_directories(shots);
    const fs::path fifo = shots / "mid.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read and write end at once, the pipe filled up: the host's open finds a reader and its
    // first write blocks, however small the picture. Not inherited: the host's own descriptor
    // of it says it is in the shot.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fcntl(fd, F_SETPIPE_SZ, 4096);
    // The pipe is filled in blocks of its full size. The descriptor does not block, so when there
    // is no more room write returns -1 and the loop ends.
    const std::string fill(4096, 'x');
    while (::write(fd, fill.data(), fill.size()) > 0) {
    }
    testsupport::WriteFile(host.Root() / "killed.txt", played + "shot mid\nkey Esc\nkey Esc\nend\n");
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string(), "--headless", "--script",
                                  (host.Root() / "killed.txt").string(), "--data", data.string(),
                                  "--screenshots", shots.string(), "--clock", clock},
                                 {}, host.Root() / "killed.err");
    ASSERT_TRUE(child.Started());
    // In the shot once the host holds the pipe open.
    auto inShot = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(child.Pid()) + "/fd", ec))
            if (fs::read_symlink(e.path(), ec) == fifo) return true;
        return false;
    };
    bool ready = false;
    // Three ways out: the host holds the pipe, the host has ended, or 60 seconds have passed. Only
    // the first sets ready, and the assertion on it waits until the host has been killed and the
    // pipe closed.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !ready && !child.Exited() && std::chrono::steady_clock::now() < end;) {
        ready = inShot();
        if (!ready) child.Read(20);
    }
    ::kill(child.Pid(), SIGKILL);
    int code = 0;
    child.WaitExit(10000, &code);
    ::close(fd);
    ASSERT_TRUE(ready) << "the host never reached the shot: " << FileBytes(host.Root() / "killed.err");
    EXPECT_EQ(code, -1) << "killed by the signal";
    // The opposite of the earlier kill test: there the session line had to be in the output, here
    // it must not be, or the kill would have come too late to test an unfinished session.
    EXPECT_EQ(child.Output().find("\"session\""), std::string::npos) << "killed before the session's end";

    const fs::path file = data / PatientStore::kFileName;
    EXPECT_EQ(SqliteQuery(file, "PRAGMA integrity_check"), "ok");
    // No session row exists, because one is made only when the session's record comes. The tasks
    // have to be found through the patient instead.
    EXPECT_EQ(SqliteQuery(file, "SELECT count(*) FROM sessions"), "0");
    auto store = PatientStore::OpenFolder(data.string());
    const auto kept = store->Tasks(store->FindPatient("Anna")->id);
    // A short list of the stored tasks for the failure message, such as "number:text:outcome; ",
    // with "repeat" added where it applies. It plays no part in the checks themselves.
    std::string seen;
    for (const auto& t : kept)
        seen += std::to_string(t.sequence) + ":" + t.textForm + ":" + std::to_string(t.outcome) +
                (t.repeat ? " repeat" : "") + "; ";
    // Exactly two, neither more nor fewer: the repeats belong to Esc, which was never pressed. The
    // first two reports of the whole run are therefore the right ones to compare with by index.
    ASSERT_EQ(kept.size(), 2u) << "the two judged tasks: " << seen << "\n" << whole.out;
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept[i].sequence, tasks[i]["sequence"].get<int>());
        EXPECT_EQ(kept[i].textForm, tasks[i]["textForm"].get<std::string>());
        EXPECT_EQ(kept[i].expected, tasks[i]["expected"].get<std::string>());
        EXPECT_EQ(kept[i].addedCorrect, tasks[i]["addedCorrect"].get<int>() == 1);
        EXPECT_EQ(kept[i].addedIncorrect, tasks[i]["addedIncorrect"].get<int>() == 1);
        EXPECT_NEAR(kept[i].time, tasks[i]["time"].get<double>(), 1e-9);
        // 0 means that the task is not tied to a session. Compare the whole run above, where each
        // stored task carries the id of its session.
        EXPECT_EQ(kept[i].sessionId, 0) << "its session's record never came";
    }
    EXPECT_EQ(kept[0].outcome, toRight);
    EXPECT_EQ(kept[1].outcome, toWrong);
}

// `--report NAME --out FILE.csv --items`: one row per task the host stored, in both forms;
// --items asks for a CSV and belongs to --report.
TEST(HostStore, ReportCommandWritesTheTasksOnePerRowInBothCsvForms) {
    HostFolder host;
    host.BuildArchive(hosttest::TwoItems());
    const fs::path data = host.Root() / "dane";
    const HostRun run = host.Run("patient Anna\nstart\nuntil state 3\nwait 2\nkey T\nuntil state 3\nkey N\n"
                                 "until state 9\nkey Esc\nkey Esc\nend\n",
                                 {"--data", data.string(), "--clock", "2026-12-30T10:00:00"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const json tasks = run.One("session")["tasks"];
    // As in the other report test, the empty format leaves the option out and tests the default.
    // It also goes into the file name, so each form gets its own file.
    for (const auto& [format, separator] : {std::pair{"", ';'}, {"rfc4180", ','}}) {
        SCOPED_TRACE(format);
        const fs::path csv = host.Root() / (std::string("zadania-") + format + ".csv");
        std::vector<std::string> args = {"--data", data.string(), "--report", "Anna",
                                         "--out",  csv.string(),  "--items"};
        if (*format) args.insert(args.end(), {"--csv-format", format});
        const HostRun report = host.RunArgs(args);
        ASSERT_EQ(report.exit, 0) << report.err;
        const auto rows = ParseCsv(FileBytes(csv), separator);
        // One row of headings, then one row per reported task, repeats included. That is why task
        // i is found in row i + 1.
        ASSERT_EQ(rows.size(), tasks.size() + 1);
        EXPECT_EQ(rows[0][8], "Zadanie");
        for (size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(rows[i + 1][3], std::to_string(tasks[i]["sequence"].get<int>()));
            EXPECT_EQ(rows[i + 1][8], tasks[i]["textForm"].get<std::string>());
        }
        // The first task was answered with T and the second with N, so the verdict column must
        // read right and then wrong, in the order in which they were played.
        EXPECT_EQ(rows[1][11], "dobrze");
        EXPECT_EQ(rows[2][11], "błąd");
    }
    // The same request with a .pdf name must be turned down before anything is written. A list of
    // tasks exists only as CSV, and the message has to say so.
    const HostRun pdf = host.RunArgs(
        {"--data", data.string(), "--report", "Anna", "--out", (host.Root() / "z.pdf").string(), "--items"});
    EXPECT_EQ(pdf.exit, 2);
    EXPECT_NE(pdf.err.find("CSV"), std::string::npos) << pdf.err;
    EXPECT_FALSE(fs::exists(host.Root() / "z.pdf"));
    const HostRun alone = host.RunArgs({"--data", data.string(), "--items"});
    EXPECT_EQ(alone.exit, 2);
    EXPECT_NE(alone.err.find("--items belong to --report"), std::string::npos) << alone.err;
}

} // namespace
} // namespace storetest
