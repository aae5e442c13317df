/*
 * Checks the log functions against real files in a temporary folder, with time supplied by a
 * virtual clock. The LogTest fixture redirects the base folder, the sink and the clock, which
 * outlast a single test, and TearDown resets them. File tests that expect output call
 * CreateLogFolder first, since WriteLog makes no folder, then write or purge and look at the files
 * left. RewriteTest covers the changes made to a message before it is written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestFolder.h"
#include "util/Log.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a test that expects some text to be
// absent must first make sure the file exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(e.path(), root).string());
    return names;
}

// A temporary base folder, a virtual clock on a fixed day, and the file sink.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base = testsupport::FreshTestFolder("quimbel-log");
        SetLogBaseFolder(m_base.string());
        // A null sink selects writing to files; the previous sink is kept for TearDown.
        m_previousSink = SetLogSink(nullptr);
        // 5 March 2026, 10:15:30
        m_clock = &platform::InstallVirtualClock(EncodeDate(2026, 3, 5) + EncodeTime(10, 15, 30, 0));
    }
    void TearDown() override {
        platform::SetClock(nullptr);
        SetLogSink(m_previousSink);
        SetLogBaseFolder("");
        fs::remove_all(m_base);
    }

    fs::path LogDir() const { return m_base / "Log" / "kyr_Quimbel"; }

    // Sets a file's last write to local midnight `daysBefore` days before the virtual today,
    // plus `secondsAfter`.
    void SetWriteTime(const fs::path& p, int daysBefore, int secondsAfter) const {
        // Example: 92 and -1 on the virtual 5 March 2026 give 23:59:59 on 2 December 2025.
        const TDateTime at = Date() - daysBefore + secondsAfter / SecsPerDay;
        const int64_t unixSeconds = platform::LocalDateTimeToUnix(at);
        struct utimbuf times {
            static_cast<time_t>(unixSeconds), static_cast<time_t>(unixSeconds)
        };
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(::utime(p.c_str(), &times), 0);
    }

    fs::path m_base;
    CLogSink* m_previousSink = nullptr;
    platform::VirtualClock* m_clock = nullptr;
};

TEST_F(LogTest, CreateLogFolderMakesRootAndNameFolder) {
    CreateLogFolder("kyr_Quimbel");
    EXPECT_TRUE(fs::is_directory(LogDir()));
    CreateLogFolder("kyr_Quimbel"); // present already: nothing changes, nothing fails
    EXPECT_EQ(Tree(m_base), (std::set<std::string>{"Log", "Log/kyr_Quimbel"}));
}

TEST_F(LogTest, FirstMessageOfTheDayCreatesTheDatedFileLaterOnesAppend) {
    CreateLogFolder("kyr_Quimbel");
    WriteLog("kyr_Quimbel", "Rozpoczęcie ładowania zasobów."_pl);
    // 65,000 ms are 1 minute 5 seconds: 10:15:30 becomes 10:16:35, the stamp of the second line.
    m_clock->Advance(65'000);
    WriteLog("kyr_Quimbel", "drugi");
    const fs::path file = LogDir() / "05.03.2026.log";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadAll(file),
              "10:15:30 > " + AnsiString("Rozpoczęcie ładowania zasobów."_pl) + "\r\n10:16:35 > drugi\r\n");

    // the next day opens a file of its own
    m_clock->Advance(24 * 3600 * 1000LL);
    // Exactly one day later the time is still 10:16:35; the date, and with it the file name,
    // differs.
    WriteLog("kyr_Quimbel", "jutro");
    EXPECT_EQ(ReadAll(LogDir() / "06.03.2026.log"), "10:16:35 > jutro\r\n");
    EXPECT_EQ(ReadAll(file).find("jutro"), std::string::npos);
}

// The second line gets no time stamp, so LogRecordTexts would leave it out.
TEST_F(LogTest, LineBreaksInsideAMessageBecomeCrLf) {
    CreateLogFolder("kyr_Quimbel");
    WriteLog("kyr_Quimbel", "Lista brakujących zasobów:\nNr: 1:\tpic\\kot.jpg"_pl);
    EXPECT_EQ(ReadAll(LogDir() / "05.03.2026.log"),
              "10:15:30 > " + AnsiString("Lista brakujących zasobów:"_pl) + "\r\nNr: 1:\tpic\\kot.jpg\r\n");
}

TEST_F(LogTest, WithoutTheFolderNothingIsWrittenAndNoFolderIsMade) {
    WriteLog("kyr_Quimbel", "nic");
    EXPECT_TRUE(Tree(m_base).empty());
}

struct RewriteCase {
    const char* message;
    const char* written;
};

// Readable test names: the message, not the bytes of two pointers.
void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << '"' << c.message << '"';
}

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// The first rewrite turns "; " into ";", the second removes "Quimbel" in any letter case.
TEST_P(RewriteTest, AppliesBothRewritesInOrder) {
    EXPECT_EQ(RewriteLogMessage("kyr_Quimbel", GetParam().message), GetParam().written);
}

// "a;  b" shows that the text is scanned once: one space goes, and the "; " formed with the other
// is not taken again.
INSTANTIATE_TEST_SUITE_P(Messages, RewriteTest,
                         ::testing::Values(RewriteCase{"a=1; b=2; ", "a=1;b=2;"},
                                           RewriteCase{"Script=QUIMBEL.txt", "Script=.txt"},
                                           RewriteCase{"quimbelQuimbel qUiMbEl!", " !"},
                                           // removal comes second, so it can make a new "; " that stays
                                           RewriteCase{";Quimbel x", "; x"}, RewriteCase{"a;  b", "a; b"},
                                           RewriteCase{"Quimbe l", "Quimbe l"}, RewriteCase{"", ""}));

// Neither name leaves a part to remove, yet the space after ';' still goes.
TEST(RewriteLogMessage, ShortNamesRemoveNothing) {
    EXPECT_EQ(RewriteLogMessage("kyr_", "kyr_ a; b"), "kyr_ a;b");
    EXPECT_EQ(RewriteLogMessage("ab", "ab; ab"), "ab;ab");
}

TEST_F(LogTest, PurgeDeletesLogsOlderThan92DaysOnly) {
    CreateLogFolder("kyr_Quimbel");
    struct FileCase {
        const char* name;
        int daysBefore;
        int secondsAfter;
        bool kept;
    };
    // Ages count from the virtual midnight, not from 10:15:30; by the time of day a.log would be
    // about 92.43 days old and would go.
    const FileCase files[] = {
        {"a.log", 92, 0, true},        // age exactly 92.0 days: stays
        {"b.log", 92, -1, false},      // one second more: goes
        {"c.log", 93, 43200, false},   // noon of the day 93 days before
        {"d.log", 0, 3600, true},      // today
        {"e.txt", 400, 0, true},       // other extensions are left alone
        {"F.LOG", 200, 0, false},      // the mask ignores letter case
        {".hidden.log", 200, 0, true}, // hidden files are not considered
    };
    for (const FileCase& f : files) {
        // The temporary stream closes at the end of this statement, before SetWriteTime; a later
        // flush would set the modification time back to now.
        std::ofstream(LogDir() / f.name) << "x";
        SetWriteTime(LogDir() / f.name, f.daysBefore, f.secondsAfter);
    }
    // a read-only file cannot be deleted: it stays, and the purge goes on past it
    std::ofstream(LogDir() / "ro.log") << "x";
    SetWriteTime(LogDir() / "ro.log", 100, 0);
    // On Linux unlink needs rights on the folder, not on the file, so ro.log stays only if the
    // purge itself heeds the missing write permission.
    fs::permissions(LogDir() / "ro.log", fs::perms::owner_read);

    PurgeOldLogs("kyr_Quimbel");

    for (const FileCase& f : files)
        EXPECT_EQ(fs::exists(LogDir() / f.name), f.kept) << f.name;
    EXPECT_TRUE(fs::exists(LogDir() / "ro.log"));
}

// A file goes only when both clocks find it too old: the far-ahead virtual clock alone would
// remove now.log, and the real clock alone would remove d400.log in the last part.
TEST_F(LogTest, AClockFarAheadOrBehindKeepsWhatTheRealClockWroteInTheLast92Days) {
    CreateLogFolder("kyr_Quimbel");
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Real ages in days; the real midnight cuts as the virtual one does.
    const struct {
        const char* name;
        // Ages of 92 and 93 are left out, as the real time of day or a clock change could tip
        // them; 91 and 94 are clear of the limit.
        int64_t daysAgo;
        bool keptFarAhead;
    } files[] = {
        {"now.log", 0, true}, {"d91.log", 91, true}, {"d94.log", 94, false}, {"d400.log", 400, false}};
    for (const TDateTime virtualStart : {EncodeDate(9998, 12, 31) + 0.5, EncodeDate(9999, 12, 31) + 0.99}) {
        // The second start is 23:45:36 on the last day a four-digit year can name.
        m_clock->SetStart(virtualStart);
        // A pass deletes the two oldest files, so each pass makes the files anew.
        for (const auto& f : files) {
            std::ofstream(LogDir() / f.name) << "x";
            const time_t at = static_cast<time_t>(now - f.daysAgo * 86400);
            struct utimbuf times {
                at, at
            };
            ASSERT_EQ(::utime((LogDir() / f.name).c_str(), &times), 0);
        }
        PurgeOldLogs("kyr_Quimbel");
        for (const auto& f : files)
            EXPECT_EQ(fs::exists(LogDir() / f.name), f.keptFarAhead) << f.name << " at " << virtualStart;
    }
    // A virtual clock behind the real one keeps what is recent by its own date too.
    m_clock->SetStart(EncodeDate(1900, 1, 1) + 0.5);
    std::ofstream(LogDir() / "d400.log") << "x";
    const time_t old = static_cast<time_t>(now - 400 * 86400);
    struct utimbuf oldTimes {
        old, old
    };
    ASSERT_EQ(::utime((LogDir() / "d400.log").c_str(), &oldTimes), 0);
    PurgeOldLogs("kyr_Quimbel");
    EXPECT_TRUE(fs::exists(LogDir() / "d400.log")) << "written after the virtual today";
    EXPECT_TRUE(fs::exists(LogDir() / "now.log"));
}

TEST_F(LogTest, PurgeWithoutFolderDoesNothing) {
    PurgeOldLogs("kyr_Quimbel");
    EXPECT_TRUE(Tree(m_base).empty());
}

TEST_F(LogTest, MemorySinkKeepsRewrittenMessagesAndTouchesNoFile) {
    CMemoryLogSink memory;
    SetLogSink(&memory);
    CreateLogFolder("kyr_Quimbel");
    PurgeOldLogs("kyr_Quimbel");
    WriteLog("kyr_Quimbel", "Ustawienia: a=1; Quimbel=2; "_pl);
    WriteLog("kyr_Quimbel", "drugi");
    // memory is a local object, so the sink must stop pointing to it before the test body ends.
    SetLogSink(nullptr);
    // The first rewrite gives "a=1;Quimbel=2;", and removing the name then leaves "a=1;=2;".
    EXPECT_EQ(memory.lines, (std::vector<AnsiString>{"Ustawienia: a=1;=2;", "drugi"}));
    EXPECT_TRUE(Tree(m_base).empty());
}

TEST(LogPaths, DefaultBaseIsTheExecutablesFolder) {
    SetLogBaseFolder("");
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(LogBaseFolder(), platform::FromOsPath(exe.parent_path().string()));
    EXPECT_EQ(LogFilePath("kyr_Quimbel", EncodeDate(2026, 12, 31)),
              LogBaseFolder() + "/Log/kyr_Quimbel/31.12.2026.log");
    // A closing slash in the base folder must not be doubled in the paths.
    SetLogBaseFolder("/tmp/x/");
    EXPECT_EQ(LogFolderPath("n"), "/tmp/x/Log/n");
    // No fixture cleans up here, so the test resets the base folder itself for those that follow.
    SetLogBaseFolder("");
}

} // namespace
