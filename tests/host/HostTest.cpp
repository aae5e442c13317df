// End-to-end tests of ostrelka-host: each test installs the host, the module and the platform
// library in a temporary folder with a fixture archive, runs a script on the virtual clock and
// reads what the host printed and what the module left on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <optional>
#include <set>
#include <utility>

#include "HostHarness.h"
#include "tests/host/Screenshot.h"
#include "tests/support/DefaultProperties.h"

namespace hosttest {
namespace {

// Four items, all with their only gap on the last word (prompt sounds from wav\quimn\). One
// prompt sound is present, so the list of missing media skips its number; one word holds the
// module's code word in capitals, which the log must drop.
const char* const kMaterialText = "PDST 1 1 3 Ala ma kota.\n"
                                  "PDST 1 1 3 Ala ma QUIMBELka.\n"
                                  "DPOW 1 1 3 Mówić do ściany. $ściana\n"
                                  "DPOR 1 1 3 Biały jak śnieg.\n";

Files Material() {
    return {{"Quimbel.txt", kMaterialText}, {"wav/quimn/Mówić_do_ściany.wav", SilentWav(441)}};
}

// The properties text of the panel with some values changed (keys without the prefix).
std::string PropsText(const std::map<std::string, std::string>& changed = {}) {
    return testsupport::PropertiesWith(changed);
}

// Splits a properties text into its pairs; every pair must end with "; ".
std::vector<std::pair<std::string, std::string>> SplitProps(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("; ", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated pair at " << pos << " in " << text;
            break;
        }
        const std::string pair = text.substr(pos, end - pos);
        const size_t eq = pair.find('=');
        EXPECT_NE(eq, std::string::npos) << pair;
        pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        pos = end + 2;
    }
    return pairs;
}

bool HasControl(const json& dump, const std::string& name) {
    return FindControl(dump, name) != nullptr;
}

// The local time of a civil date and time, as a file time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void SetModified(const fs::path& p, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

void ExpectCleanRun(const HostRun& run) {
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// ---- identity, return codes and the results record -------------------------------------

TEST(HostIdentity, InfoInitSessionsAndFinalize) {
    HostFolder host;
    host.BuildArchive(Material());
    // Level 1 of the base group has two items: one judged right, one wrong, and the level is
    // used up (too few tasks to judge it). Level 4 has none: that session ends on its end
    // screen before a task.
    const HostRun run = host.Run("start 7 42\n"
                                 "until state 3\n"
                                 "key T\n"
                                 "until state 3\n"
                                 "key N\n"
                                 "end\n"
                                 "edit QuimbelEPoziom 4\n"
                                 "start -5 2147483647\n"
                                 "end\n",
                                 {"--clock", "2026-12-31T10:00:00"});
    ExpectCleanRun(run);
    EXPECT_EQ(run.Kinds(), (std::vector<std::string>{"info", "init", "session", "session", "finalize"}));
    EXPECT_EQ(run.One("info"),
              json({{"category", "Ekspresja"}, {"title", "Ostrelka - Ekspresja"}, {"code", "Quimbel"}}));
    EXPECT_EQ(run.One("init"), 0);
    EXPECT_EQ(run.One("finalize"), 0);

    struct Case {
        int hostArg1, hostArg2, level;
        int correct, incorrect;
        double scale;
        float score;
        std::string props;
    };
    const Case cases[] = {
        {7, 42, 1, 1, 1, 100.0, 0.0f, PropsText()},
        {-5, 2147483647, 4, 0, 0, 0.0, 0.0f, PropsText({{"EPoziom", "4"}, {"UDPoziom", "4"}})},
    };
    const std::vector<json> sessions = run.All("session");
    ASSERT_EQ(sessions.size(), std::size(cases));
    double lastEnd = DateTimeValue(2026, 12, 31, 10, 0, 0);
    for (size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE("session " + std::to_string(i + 1));
        const json& s = sessions[i];
        const Case& c = cases[i];
        // Both sessions end by themselves: the cancel result.
        EXPECT_EQ(s["result"], 2);
        EXPECT_EQ(s["dialogs"], json::array());
        const json& r = s["record"];
        ASSERT_TRUE(r.is_object()) << s;
        EXPECT_EQ(r["hostArg1"], c.hostArg1);
        EXPECT_EQ(r["hostArg2"], c.hostArg2);
        EXPECT_EQ(r["levelStart"], c.level);
        EXPECT_EQ(r["levelStop"], c.level);
        EXPECT_EQ(r["correct"], c.correct);
        EXPECT_EQ(r["incorrect"], c.incorrect);
        EXPECT_EQ(r["total"], c.correct + c.incorrect);
        EXPECT_EQ(r["interrupted"], i == 0 ? 0 : 1);
        EXPECT_EQ(r["scale"], c.scale);
        for (const char* zero : {"timeExp", "pauses", "replays", "corrections"})
            EXPECT_EQ(r[zero], 0) << zero;
        EXPECT_EQ(r["score"], c.score);
        if (i == 0) {
            EXPECT_GE(r["reactionMin"].get<double>(), 0.0);
            EXPECT_GT(r["workTime"].get<double>(), 0.0);
        } else {
            EXPECT_EQ(r["reactionMin"], 100.0);
            EXPECT_EQ(r["reactionMax"], 0.0);
            EXPECT_EQ(r["reactionMean"], 0.0);
            EXPECT_EQ(r["workTime"], 0.0);
        }
        EXPECT_EQ(r["pauseTime"], 0.0);
        EXPECT_EQ(r["script"], "");
        // The virtual clock runs through the sessions.
        EXPECT_GT(r["endTime"].get<double>(), lastEnd);
        lastEnd = r["endTime"].get<double>();

        const std::string props = r["props"];
        EXPECT_EQ(props, c.props);
        if (i == 0) continue; // the level record makes the first session's props no different
        const auto pairs = SplitProps(props);
        ASSERT_EQ(pairs.size(), 46u);
        std::set<std::string> keys;
        for (const auto& [key, value] : pairs)
            keys.insert(key);
        EXPECT_EQ(keys.size(), 46u) << "keys repeat";
        EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
    }
}

// ---- no usable archive ------------------------------------------------------------------

TEST(HostMissingArchive, InitFailsSessionsReturnMinusOneFinalizeSucceeds) {
    struct Case {
        const char* what;
        std::optional<Files> material; // nullopt: no archive at all
        std::string junk;              // used instead when not empty
        const char* log;               // the log's whole text, UTF-8
    };
    const Case cases[] = {
        {"no archive", std::nullopt, "", ""},
        {"archive without material", Files{{"inne.txt", "nic"}}, "",
         "10:00:00 > Wystąpił błąd przy ładowaniu zasobów.\r\n"},
        {"a directory that runs past the file", std::nullopt,
         std::string("\x01\x00\x00\x00\x00\x00\x00\x00quimbel."
                     "txt\x00\x10\x00\x00\x00\xff\xff\x00\x00\x01\x00\x00\x00",
                     32),
         "10:00:00 > Wystąpił błąd przy ładowaniu zasobów.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostFolder host;
        if (c.material) host.BuildArchive(*c.material);
        if (!c.junk.empty()) WriteFile(host.Archive(), c.junk);
        const HostRun run =
            host.Run("start 3 4\nend\nstart\nend\ndialogs\n", {"--clock", "2026-03-15T10:00:00"});
        ExpectCleanRun(run);
        EXPECT_EQ(run.Kinds(),
                  (std::vector<std::string>{"info", "init", "session", "session", "dialogs", "finalize"}));
        EXPECT_EQ(run.One("init"), -1);
        for (const json& s : run.All("session"))
            EXPECT_EQ(s, json({{"result", -1},
                               {"record", nullptr},
                               {"tasks", json::array()},
                               {"dialogs", json::array()}}));
        EXPECT_EQ(run.One("dialogs"), json::array());
        EXPECT_EQ(run.One("finalize"), 0);
        // The log folder is prepared whatever the archive; a message lands in it only when
        // the archive could be opened.
        ASSERT_TRUE(fs::is_directory(host.LogFolder()));
        const fs::path log = host.LogFolder() / "15.03.2026.log";
        EXPECT_EQ(fs::exists(log), *c.log != '\0');
        if (fs::exists(log)) {
            EXPECT_EQ(Cp1250ToUtf8(ReadFile(log)), c.log);
        }

        // Without a settings panel there is nothing to dump.
        const HostRun dump = host.Run("dump\n");
        EXPECT_EQ(dump.exit, 2);
        EXPECT_NE(dump.err.find("there is no settings panel"), std::string::npos) << dump.err;
    }
}

// ---- log files --------------------------------------------------------------------------

TEST(HostLog, DailyFileInWindows1250WithCrLfAndTheCodeWordRemoved) {
    HostFolder host;
    host.BuildArchive(Material());
    const std::string script = "set QuimbelCkPrzyslowia 1\n"
                               "edit QuimbelECzasTreningu 12\n"
                               "start 1 1\n"
                               "end\n";
    ExpectCleanRun(host.Run(script, {"--clock", "2026-03-15T09:05:07"}));

    const fs::path log = host.LogFolder() / "15.03.2026.log";
    ASSERT_TRUE(fs::exists(log));
    const std::string first = ReadFile(log);
    // Sounds are listed in item order, prompt then sentence, numbered in their list; present
    // ones leave their number out (5). Pictures are numbered on their own.
    const std::string expected =
        "09:05:07 > Rozpoczęcie ładowania zasobów.\r\n"
        "09:05:07 > Ładowanie zasobów zakończone pomyślnie.\r\n"
        "09:05:07 > Lista brakujących zasobów:\r\n"
        "Nr: 1:\twav\\quimn\\Ala_ma_kota.wav\r\n"
        "Nr: 2:\twav\\quimp\\Ala_ma_kota.wav\r\n"
        "Nr: 3:\twav\\quimn\\Ala_ma_ka.wav\r\n"
        "Nr: 4:\twav\\quimp\\Ala_ma_ka.wav\r\n"
        "Nr: 6:\twav\\quimp\\Mówić_do_ściany.wav\r\n"
        "Nr: 7:\twav\\quimn\\Biały_jak_śnieg.wav\r\n"
        "Nr: 8:\twav\\quimp\\Biały_jak_śnieg.wav\r\n"
        "Nr: 1:\tpic\\kota.jpg\r\n"
        "Nr: 2:\tpic\\ka.jpg\r\n"
        "Nr: 3:\tpic\\ściana.jpg\r\n"
        "Nr: 4:\tpic\\śnieg.jpg\r\n"
        "09:05:07 > Właściwości: PoziomMat1=1;PoziomMat2=1;PoziomMat3=1;PoziomMat4=1;CzasTreningu=12;"
        "Analiza=0;Zestaw=3;PierwszaLit=1;PierwszaSyl=0;FormaEkspr=0;LPrezNaz=5;LPrezPow=5;PrezDzwiek=1;"
        "TrybCwicz=0;\r\n";
    EXPECT_EQ(Cp1250ToUtf8(first), expected);
    // Windows-1250 bytes, not UTF-8: "ł" is one byte 0xB3.
    EXPECT_NE(first.find("\xB3"
                         "adowania"),
              std::string::npos);
    EXPECT_EQ(first.find("\xC5\x82"), std::string::npos);
    // A session without a level record writes no summary lines.
    EXPECT_EQ(Cp1250ToUtf8(first).find("Ustawienia: "), std::string::npos);
    EXPECT_EQ(Cp1250ToUtf8(first).find("Zamknięcie: "), std::string::npos);

    // A second start on the same day appends to the same file.
    ExpectCleanRun(host.Run(script, {"--clock", "2026-03-15T09:05:07"}));
    EXPECT_EQ(ReadFile(log), first + first);

    // The next day gets a file of its own; the old one is left as it was.
    SetModified(log, LocalTime(2026, 3, 15, 9, 5, 7));
    ExpectCleanRun(host.Run("", {"--clock", "2026-03-16T23:59:59"}));
    EXPECT_EQ(ReadFile(log), first + first);
    const std::string next = Cp1250ToUtf8(ReadFile(host.LogFolder() / "16.03.2026.log"));
    EXPECT_EQ(next.rfind("23:59:59 > Rozpoczęcie ładowania zasobów.\r\n", 0), 0u) << next;
    EXPECT_EQ(next.find("Właściwości"), std::string::npos) << "no session ran";
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(host.LogFolder()))
        files.insert(entry.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"15.03.2026.log", "16.03.2026.log"}));
}

TEST(HostLog, StartDeletesLogsWrittenMoreThan92DaysBeforeToday) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute, second;
        bool stays;
        bool folder = false;
    };
    // Today is 15 March 2026; 92 days before its midnight is 13 December 2025, 00:00:00.
    const Case cases[] = {
        {"01.01.2025.log", 2025, 1, 1, 10, 0, 0, false},
        {"12.12.2025.log", 2025, 12, 12, 12, 0, 0, false},         // 93 days
        {"ostatnia-sekunda.log", 2025, 12, 12, 23, 59, 59, false}, // 92 days and a second
        {"13.12.2025.log", 2025, 12, 13, 0, 0, 0, true},           // exactly 92 days
        {"14.03.2026.log", 2026, 3, 14, 18, 30, 0, true},
        {"jutro.log", 2026, 3, 16, 8, 0, 0, true},
        {"notatki.txt", 2025, 8, 27, 10, 0, 0, true},        // 200 days, not a log
        {"archiwum.log", 2025, 8, 27, 10, 0, 0, true, true}, // a folder, not a file
    };
    HostFolder host;
    host.BuildArchive(Material());
    for (const Case& c : cases) {
        const fs::path p = host.LogFolder() / c.name;
        if (c.folder)
            fs::create_directories(p);
        else
            WriteFile(p, "stary wpis\r\n");
        SetModified(p, LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
    }
    const HostRun run = host.Run("", {"--clock", "2026-03-15T10:00:00"});
    ExpectCleanRun(run);
    EXPECT_EQ(run.One("init"), 0);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(host.LogFolder() / c.name), c.stays) << c.name;
    EXPECT_TRUE(fs::exists(host.LogFolder() / "15.03.2026.log"));
}

TEST(HostLog, AClockFarAheadKeepsTheLogsTheRealClockWroteAndItsDatesAreStoredRight) {
    HostFolder host;
    host.BuildArchive(Material());
    const std::time_t now = std::time(nullptr);
    const struct {
        const char* name;
        int realDaysAgo;
        bool stays;
    } logs[] = {{"wczoraj.log", 1, true}, {"kwartal.log", 91, true}, {"stary.log", 200, false}};
    // The far clock starts on the last day accepted, and runs past 9999-12-31 in one case;
    // the near one starts on the first day accepted, before every file's date, so it keeps them
    // all.
    const struct {
        const char* clock;
        const char* wait;
        const char* day;
        bool oldStays;
    } clocks[] = {{"9998-12-31T10:00:00", "31622400", "10000-01-01", false},
                  {"9998-12-31T12:00:00", "0", "9998-12-31", false},
                  {"1900-01-01T00:00:00", "0", "1900-01-01", true}};
    for (const auto& c : clocks) {
        SCOPED_TRACE(c.clock);
        for (const auto& l : logs) {
            WriteFile(host.LogFolder() / l.name, "wpis\r\n");
            SetModified(host.LogFolder() / l.name, now - l.realDaysAgo * 86400);
        }
        const fs::path data = host.Root() / ("data-" + std::string(c.day));
        const HostRun run =
            host.Run(std::string("patient Ala\nwait ") + c.wait + "\nstart\nwait 1\nkey Esc\nkey Esc\nend\n",
                     {"--clock", c.clock, "--data", data.string()});
        ExpectCleanRun(run);
        for (const auto& l : logs)
            EXPECT_EQ(fs::exists(host.LogFolder() / l.name), l.stays || c.oldStays) << l.name;
        ASSERT_FALSE(run.One("session")["record"].is_null());
        // The Polish spreadsheet form, the default: the day is the first cell, ";" after it.
        const fs::path csv = host.Root() / "sesje.csv";
        const HostRun report =
            host.RunArgs({"--data", data.string(), "--report", "Ala", "--out", csv.string()});
        ASSERT_EQ(report.exit, 0) << report.err;
        EXPECT_NE(ReadFile(csv).find(std::string("\n") + c.day + ";"), std::string::npos) << ReadFile(csv);
    }
}

// ---- the settings panel through the script -----------------------------------------------

TEST(HostSettings, DumpShowsEveryGroupInPlace) {
    HostFolder host;
    host.BuildArchive(Material());
    const HostRun run = host.Run("dump\ndump panel\n");
    ExpectCleanRun(run);
    const std::vector<json> dumps = run.All("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0], dumps[1]) << "dump and dump panel show the same tree";
    const json& dump = dumps[0];

    struct Expected {
        const char* name;
        const char* parent;
        int left, top, width, height;
        json more; // further fields that must hold these values
    };
    const Expected table[] = {
        {"Panel_Quimbel", "HostWindow", 0, 0, 608, 335, {{"color", 14264716}}},
        // basic settings: rows at P + 5 = 29, 2P + 5 = 53, ...; edits and up-downs centred on them
        {"Quimbel0", "Panel_Quimbel", 15, 15, 200, 177, {{"hint", "Ustawienia podstawowe."}}},
        {"QuimbelCkPoziom",
         "Quimbel0",
         16,
         29,
         133,
         17,
         {{"caption", "Poziom trudności"}, {"checked", true}, {"hint", "Początkowy poziom trudności."}}},
        {"QuimbelEPoziom", "Quimbel0", 153, 27, 25, 21, {{"text", "1"}, {"enabled", true}}},
        {"QuimbelUDPoziom", "Quimbel0", 178, 26, 17, 24, json::object()},
        {"QuimbelLCzasTreningu",
         "Quimbel0",
         16,
         53,
         -1,
         -1,
         {{"caption", "Czas treningu [min]"}, {"visible", true}}},
        {"QuimbelCkCzasTreningu", "Quimbel0", 16, 53, 133, 17, {{"visible", false}, {"checked", true}}},
        {"QuimbelCkCzasReakcji",
         "Quimbel0",
         16,
         77,
         133,
         17,
         {{"caption", "Czas reakcji [s]"}, {"checked", false}}},
        {"QuimbelECzasReakcji", "Quimbel0", 153, 75, 25, 21, {{"text", "30"}, {"enabled", false}}},
        {"QuimbelLLiczbaPoprawek",
         "Quimbel0",
         16,
         101,
         -1,
         -1,
         {{"caption", "Liczba poprawień"}, {"enabled", false}}},
        {"QuimbelELiczbaPoprawek", "Quimbel0", 153, 99, 25, 21, {{"text", "0"}, {"enabled", false}}},
        {"QuimbelCBInfoPanel", "Quimbel0", 116, 122, 80, 24, {{"text", "poziom"}}},
        {"QuimbelLSzybkosc", "Quimbel0", 16, 150, -1, -1, {{"caption", "Tempo zadania"}}},
        {"QuimbelCBSzybkosc", "Quimbel0", 116, 148, 80, 24, {{"text", "normalne"}}},
        // difficulty thresholds, at H - 135
        {"QuimbelPRegulacjaPoziomuTrudnosci",
         "Panel_Quimbel",
         225,
         200,
         185,
         120,
         {{"hint", "Progi poziomu trudności"}}},
        {"QuimbelEPoziomWyzszy", "QuimbelPRegulacjaPoziomuTrudnosci", 111, 32, 25, 21, {{"text", "80"}}},
        {"QuimbelUDPoziomWyzszy", "QuimbelPRegulacjaPoziomuTrudnosci", 136, 31, 17, 24, json::object()},
        {"QuimbelEPoziomNizszy", "QuimbelPRegulacjaPoziomuTrudnosci", 111, 57, 25, 21, {{"text", "60"}}},
        {"QuimbelEPoziomAktualny", "QuimbelPRegulacjaPoziomuTrudnosci", 111, 83, 42, 21, {{"text", "60-80"}}},
        // execution feedback and peripheral devices
        {"QuimbelCkInformacjaWzrokowa",
         "Quimbel15",
         21,
         25,
         140,
         17,
         {{"caption", "wzrokowa"}, {"checked", true}}},
        {"QuimbelCkInformacjaZmianyPoziomu", "Quimbel15", 21, 60, 140, 17, {{"caption", "zmiana poziomu"}}},
        {"QuimbelCkEkran", "Quimbel18", 35, 90, 110, 17, {{"caption", "ekran dotykowy"}, {"checked", false}}},
        // the module's groups
        {"QuimbelPPodpowiedzi", "Panel_Quimbel", 225, 117, 185, 71, {{"hint", ""}}},
        {"QuimbelCkPierwszaLitera",
         "QuimbelPPodpowiedzi",
         16,
         24,
         145,
         17,
         {{"caption", "Pierwsza litera"}, {"checked", true}}},
        {"QuimbelCkPierwszaSylaba",
         "QuimbelPPodpowiedzi",
         16,
         44,
         153,
         17,
         {{"caption", "Pierwsza sylaba"}, {"checked", false}}},
        {"QuimbelPZestaw", "Panel_Quimbel", 15, 200, 200, 120, json::object()},
        {"QuimbelLTitleZestaw", "QuimbelPZestaw", -1, 2, -1, -1, {{"caption", "Materiał ćwiczeniowy"}}},
        {"QuimbelCkPrzyslowia", "QuimbelPZestaw", 16, 64, 97, 17, {{"caption", "Przysłowia"}}},
        {"QuimbelLPoziomMaterial",
         "QuimbelPZestaw",
         16,
         87,
         -1,
         -1,
         {{"caption", "Poziom trudn."}, {"enabled", false}}},
        {"QuimbelPForma", "Panel_Quimbel", 225, 15, 185, 92, json::object()},
        {"QuimbelCkPrezDzw",
         "QuimbelPForma",
         32,
         42,
         137,
         17,
         {{"caption", "Prez. słuch."}, {"checked", true}}},
        {"QuimbelENazPrezSluch", "QuimbelPForma", 130, 40, 25, 21, {{"text", "5"}, {"enabled", true}}},
        {"QuimbelEPowPrezSluch", "QuimbelPForma", 130, 65, 25, 21, {{"text", "5"}, {"enabled", false}}},
        {"QuimbelPTryb", "Panel_Quimbel", 420, 117, 175, 71, json::object()},
        {"QuimbelRBNadzorowany",
         "QuimbelPTryb",
         25,
         24,
         113,
         17,
         {{"caption", "nadzorowany"}, {"checked", true}}},
        {"QuimbelRBSamodzielny", "QuimbelPTryb", 25, 44, 113, 17, {{"checked", false}}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const json c = Control(dump, e.name);
        if (c.empty()) continue;
        EXPECT_EQ(c["parent"], e.parent);
        const std::pair<const char*, int> box[] = {
            {"left", e.left}, {"top", e.top}, {"width", e.width}, {"height", e.height}};
        for (const auto& [field, value] : box)
            if (value >= 0) {
                EXPECT_EQ(c[field], value) << field;
            }
        for (const auto& [field, value] : e.more.items())
            EXPECT_EQ(c[field], value) << field;
    }
    // The title label of a group is centred: (185 - width) / 2.
    const json title = Control(dump, "QuimbelLTitlePodpowiedzi");
    EXPECT_EQ(title["left"], (185 - title["width"].get<int>()) / 2);
    // The error information group is gone, and every control under the panel has the prefix.
    EXPECT_FALSE(HasControl(dump, "QuimbelRBDetekcja"));
    EXPECT_FALSE(HasControl(dump, "QuimbelRBAnaliza"));
    for (const json& c : dump)
        if (c["parentId"] != -1) {
            EXPECT_EQ(c["name"].get<std::string>().rfind("Quimbel", 0), 0u) << c["name"];
        }
}

TEST(HostSettings, StartingASessionLeavesTheFieldBeingTypedIn) {
    HostFolder host;
    host.BuildArchive(Material());
    // Typed into and never left: the start leaves it, its validation refuses the text.
    const HostRun run = host.Run("click QuimbelECzasTreningu\n"
                                 "key A\n"
                                 "start 1 2\n"
                                 "key Esc\n"
                                 "key Esc\n"
                                 "end\n");
    ExpectCleanRun(run);
    const json session = run.One("session");
    EXPECT_EQ(session["result"], 2);
    ASSERT_EQ(session["dialogs"].size(), 1u);
    EXPECT_EQ(session["dialogs"][0]["text"].get<std::string>().rfind("Nieprawidłowa wartość: ", 0), 0u);
    EXPECT_NE(session["record"]["props"].get<std::string>().find("QuimbelECzasTreningu=30; "),
              std::string::npos);
}

TEST(HostSettings, SetClickAndEditReachThePanelAndTheSession) {
    HostFolder host;
    host.BuildArchive(Material());
    const HostRun run = host.Run("set QuimbelCkPowiedzenia 1\n"
                                 "dump\n"
                                 "click Przysłowia\n" // by its caption
                                 "dump\n"
                                 "set QuimbelCkPowiedzenia 1\n"
                                 "edit QuimbelECzasTreningu 70\n"
                                 "dialogs\n"
                                 "dump\n"
                                 "edit QuimbelECzasTreningu 10\n"
                                 "dialogs\n"
                                 "click QuimbelUDPoziomWyzszy down\n"
                                 "dump\n"
                                 "start 1 2\n"
                                 "key Esc\n"
                                 "key Esc\n"
                                 "end\n");
    ExpectCleanRun(run);
    const std::vector<json> dumps = run.All("dump");
    ASSERT_EQ(dumps.size(), 4u);

    // State of a few controls after each step: name -> {field: value}.
    using States = std::vector<std::pair<const char*, json>>;
    const States afterSayings = {
        {"QuimbelCkPowiedzenia", {{"checked", true}}},
        {"QuimbelCkPoziom", {{"checked", false}}},
        {"QuimbelEPoziom", {{"enabled", false}}},
        {"QuimbelVantrelEPoziomPow", {{"visible", true}, {"enabled", true}}},
        {"QuimbelVantrelUDPoziomPow", {{"visible", true}, {"enabled", true}}},
        {"QuimbelVantrelEPoziomPor", {{"visible", false}}},
        {"QuimbelVantrelEPoziomPrz", {{"visible", false}}},
        {"QuimbelLPoziomMaterial", {{"enabled", true}}},
    };
    const States afterProverbs = {
        {"QuimbelCkPrzyslowia", {{"checked", true}}},
        {"QuimbelCkPowiedzenia", {{"checked", false}}},
        {"QuimbelCkPoziom", {{"checked", false}}},
        {"QuimbelVantrelEPoziomPrz", {{"visible", true}, {"enabled", true}}},
        {"QuimbelVantrelEPoziomPow", {{"visible", false}}},
    };
    const States afterOutOfRange = {
        {"QuimbelECzasTreningu", {{"text", "30"}}}, // the text it had on entry
        {"QuimbelCkPowiedzenia", {{"checked", true}}},
        {"QuimbelCkPrzyslowia", {{"checked", false}}},
    };
    const States afterArrow = {
        {"QuimbelECzasTreningu", {{"text", "10"}}},
        {"QuimbelEPoziomWyzszy", {{"text", "79"}}},
        {"QuimbelEPoziomNizszy", {{"text", "60"}}},
        {"QuimbelEPoziomAktualny", {{"text", "61-78"}}},
    };
    const States* steps[] = {&afterSayings, &afterProverbs, &afterOutOfRange, &afterArrow};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("dump " + std::to_string(i + 1));
        for (const auto& [name, fields] : *steps[i]) {
            const json c = Control(dumps[i], name);
            for (const auto& [field, value] : fields.items())
                EXPECT_EQ(c[field], value) << name << "." << field;
        }
    }

    const std::vector<json> dialogs = run.All("dialogs");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], json::parse(R"([{"caption": "Błąd",
        "text": "Wartość poza zakresem: 70.\nDopuszczalny zakres to: 5 - 60."}])"));
    EXPECT_EQ(dialogs[1], json::array()) << "an accepted value shows nothing, and dialogs are not repeated";

    const json session = run.One("session");
    EXPECT_EQ(session["result"], 2);
    EXPECT_EQ(session["record"]["props"], PropsText({{"CkPowiedzenia", "1"},
                                                     {"CkPoziom", "0"},
                                                     {"ECzasTreningu", "10"},
                                                     {"UDCzasTreningu", "10"},
                                                     {"EPoziomWyzszy", "79"},
                                                     {"UDPoziomWyzszy", "79"},
                                                     {"EPoziomAktualny", "61-78"}}));
}

// ---- script failures --------------------------------------------------------------------

TEST(HostScript, EveryFailureExitsTwoWithItsLineOnStandardError) {
    struct Case {
        const char* script;
        const char* message; // part of the message on standard error
        size_t linesBefore;  // output lines printed before the failure
    };
    const Case cases[] = {
        {"bogus line\n", "script line 1 (bogus line): unknown script line 'bogus'", 2},
        {"dump\nclick QuimbelNieMa\n",
         "script line 2 (click QuimbelNieMa): no control named or captioned QuimbelNieMa", 3},
        {"start 1 2\nwait 1\n", "script line 1 (start 1 2): start without a matching end", 2},
        {"start 1 2\nstart 3 4\nend\n", "a session cannot start inside another", 2},
        {"end\n", "end without start", 2},
        {"# the instruction alone lasts 5 s\nstart 1 2\nuntil state 5 max 1\nend\n",
         "script line 3 (until state 5 max 1): state 5 not reached", 2},
        {"until state 1\n", "until state runs inside a session", 2},
        {"set QuimbelCkPoziom 2\n", "a check box takes 0 or 1", 2},
        {"set QuimbelCBSzybkosc bardzo\n", "has no item 'bardzo'", 2},
        {"edit QuimbelCkPoziom 5\n", "is not an edit", 2},
        {"click QuimbelCkPoziom up\n", "is not an up-down", 2},
        {"start 1\nend\n", "usage: start [A B]", 2},
        {"wait wkrótce\n", "wait needs a number of seconds", 2},
        {"wait 99999999999999999999\n", "at most 1000000000 seconds in one line", 2},
        {"start 1 2\nuntil state 1 max 1000000001\nend\n", "at most 1000000000 seconds in one line", 2},
        {"key F13\n", "unknown key F13", 2},
        {"dump bokiem\n", "usage: dump [panel|exercise|top]", 2},
        {"shot panel\n", "shot needs --screenshots DIR", 2},
    };
    HostFolder host;
    host.BuildArchive(Material());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HostRun run = host.Run(c.script);
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("ostrelka-host: ", 0), 0u) << run.err;
        EXPECT_EQ(run.lines.size(), c.linesBefore) << run.out;
        EXPECT_TRUE(run.All("finalize").empty());
    }
}

// The lines that drive the exercise window as a user does: its close box (refused before the
// end screen), a click at a point of it (which ends the correct-sentence screen), a click by
// caption that passes over the hidden verdict label to reach the button of the same caption,
// and a click by the id of the last dump.
TEST(HostScript, CloseClickAtAPointByCaptionAndById) {
    HostFolder host;
    host.BuildArchive(Material());
    const HostRun run = host.Run("start 1 2\n"
                                 "close\n"
                                 "until state 3\n"
                                 // LResultWord, hidden, is captioned "DOBRZE" as the button is.
                                 "click DOBRZE\n"
                                 "until state 8\n"
                                 "click 5 5\n"
                                 "until state 9 max 0.5\n"
                                 "until state 3\n"
                                 "key N\n"
                                 "until state 11\n"
                                 "close\n"
                                 "end max 0.5\n",
                                 {"--clock", "2026-12-31T10:00:00"});
    ExpectCleanRun(run);
    const json record = run.One("session")["record"];
    EXPECT_EQ(record["correct"], 1);
    EXPECT_EQ(record["incorrect"], 1);
    // The end screen would stand 10 s; its close box closed it at once.
    const std::string shown =
        Cp1250ToUtf8(host.Run("start 1 2\nuntil state 3\nclick LResultWord\nend\n").err);
    EXPECT_NE(shown.find("LResultWord is not on screen"), std::string::npos) << shown;

    // By id: the id of the proverbs box in a dump of the panel, then a click by that id.
    const HostRun first = host.Run("dump\n");
    ExpectCleanRun(first);
    int id = -1;
    for (const json& c : first.One("dump"))
        if (c["name"] == "QuimbelCkPrzyslowia") id = c["id"];
    ASSERT_GE(id, 0);
    const HostRun byId = host.Run("dump\nclick #" + std::to_string(id) + "\nwait 0\ndump\n");
    ExpectCleanRun(byId);
    const std::vector<json> dumps = byId.All("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Control(dumps[0], "QuimbelCkPrzyslowia")["checked"], false);
    EXPECT_EQ(Control(dumps[1], "QuimbelCkPrzyslowia")["checked"], true);
    for (const auto& [script, message] : std::vector<std::pair<std::string, std::string>>{
             {"click #3\n", "the last dump has no control #3"},
             {"dump\nclick #x\n", "click #ID needs the number"},
             {"dump\nclick #99999\n", "the last dump has no control"},
             {"close x\n", "usage: close"},
             {"hold soon\n", "usage: hold SECONDS"}}) {
        const HostRun bad = host.Run(script);
        EXPECT_EQ(bad.exit, 2) << script;
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
}

// `hold` keeps the module's message boxes open on the virtual clock: the syllable splitter's
// message while a task is loaded stands a second, and the session goes on after it.
TEST(HostScript, HoldKeepsADialogOpenForVirtualTime) {
    HostFolder host;
    host.BuildArchive({{"Quimbel.txt", "PDST 1 1 2 Mam 3 koty.\nPDST 1 1 2 Mam 4 koty.\n"}});
    auto run = [&](const std::string& hold) {
        return host.Run("set QuimbelCkPierwszaSylaba 1\n" + hold +
                            "start 1 2\n"
                            "until state 3\n"
                            "key Esc\n"
                            "key Esc\n"
                            "end\n",
                        {"--clock", "2026-12-31T10:00:00"});
    };
    const HostRun held = run("hold 1\n");
    const HostRun plain = run("");
    ExpectCleanRun(held);
    ExpectCleanRun(plain);
    const json a = held.One("session"), b = plain.One("session");
    ASSERT_EQ(a["dialogs"].size(), 1u);
    EXPECT_EQ(a["dialogs"][0]["caption"], "nieznana głoska...");
    EXPECT_EQ(a["dialogs"], b["dialogs"]);
    // The ticks that fall due while the box stands (nine; the tenth comes as it closes) are
    // dropped, not run inside the tick that opened it: the session ends 0.9 s later.
    const double later = a["record"]["endTime"].get<double>() - b["record"]["endTime"].get<double>();
    EXPECT_NEAR(later * 86400, 0.9, 1e-3);
}

TEST(HostScript, ByteOrderMarkCrLfCommentsAndBlankLinesChangeNothing) {
    HostFolder host;
    host.BuildArchive(Material());
    const HostRun plain =
        host.Run("set QuimbelCkPrzyslowia 1\nstart 5 6\nend\ndialogs\n", {"--clock", "2026-06-01T12:00:00"});
    const HostRun dressed = host.Run(std::string("\xEF\xBB\xBF# ustawienia\r\n"
                                                 "set QuimbelCkPrzyslowia 1\r\n"
                                                 "\r\n"
                                                 "   # sesja\r\n") +
                                         // A comment as long as a line may be (its CR aside).
                                         "#" + std::string((64u << 10) - 1, '-') + "\r\n" +
                                         "start 5 6\r\n"
                                         "end\r\n"
                                         "dialogs",
                                     {"--clock", "2026-06-01T12:00:00"});
    ExpectCleanRun(plain);
    ExpectCleanRun(dressed);
    EXPECT_EQ(plain.Kinds(), (std::vector<std::string>{"info", "init", "session", "dialogs", "finalize"}));
    EXPECT_EQ(dressed.out, plain.out);
}

TEST(HostScript, WrongCommandLinesExitTwoBeforeLoadingTheModule) {
    HostFolder host;
    host.BuildArchive(Material());
    WriteFile(host.Root() / "ok.txt", "dump\n");
    const std::string ok = (host.Root() / "ok.txt").string();
    // Scripts over the caps: one byte too many in all, one line a byte too long.
    const std::string line(1000, '#');
    std::string big;
    while (big.size() <= (16u << 20))
        big += line + "\n";
    WriteFile(host.Root() / "big.txt", big);
    WriteFile(host.Root() / "long.txt", "dump\r\n# " + std::string((64u << 10) - 1, 'x') + "\r\ndump\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless", "--script", ok, "--bogus"}, "--bogus"},
        {{"--script", ok}, "--headless --script FILE"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--headless", "--script", (host.Root() / "brak.txt").string()}, "cannot read the script file"},
        {{"--headless", "--script", "/dev/zero"}, "is larger than 16777216 bytes"},
        {{"--headless", "--script", (host.Root() / "big.txt").string()}, "is larger than 16777216 bytes"},
        {{"--headless", "--script", (host.Root() / "long.txt").string()},
         "line 2 of the script file " + (host.Root() / "long.txt").string() + " is longer than 65536 bytes"},
        {{"--headless", "--script", ok, "--clock", "2026-02-30T10:00:00"},
         "--clock wants YYYY-MM-DDTHH:MM:SS"},
        {{"--headless", "--script", ok, "--clock", "jutro"}, "--clock wants YYYY-MM-DDTHH:MM:SS"},
        {{"--headless", "--script", ok, "--clock", "1899-12-31T23:59:59"}, "from 1900-01-01 to 9998-12-31"},
        {{"--headless", "--script", ok, "--clock", "0001-01-01T10:00:00"}, "from 1900-01-01 to 9998-12-31"},
        {{"--headless", "--script", ok, "--clock", "9999-01-01T00:00:00"}, "from 1900-01-01 to 9998-12-31"},
        {{"--headless", "--script", ok, "--clock", "9999-12-31T10:00:00"}, "from 1900-01-01 to 9998-12-31"},
        {{"--headless", "--script", ok, "--screen", "1024"}, "--screen wants WIDTHxHEIGHT"},
        {{"--headless", "--script", ok, "--module", (host.Root() / "brak.so").string()},
         "cannot load the module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const HostRun run = host.RunArgs(c.args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(host.Bin() / "Log")) << "the module was never loaded";
}

// ---- determinism on the virtual clock -----------------------------------------------------

TEST(HostDeterminism, SameClockSameOutputAndWaitsMoveTheVirtualClock) {
    HostFolder host;
    host.BuildArchive(Material());
    const std::string script = "dump\n"
                               "set QuimbelCkPorownania 1\n"
                               "wait 90\n"
                               "start 1 2\n"
                               "dump exercise\n"
                               "until state 3\n"
                               "key T\n"
                               "end\n"
                               "wait 0.5\n"
                               "start 3 4\n"
                               "key Esc\n"
                               "key Esc\n"
                               "end\n";
    const HostRun first = host.Run(script, {"--clock", "2026-12-31T23:58:00"});
    const HostRun second = host.Run(script, {"--clock", "2026-12-31T23:58:00"});
    ExpectCleanRun(first);
    ASSERT_GT(first.out.size(), 1000u);
    EXPECT_EQ(first.out, second.out);

    // The first session plays its one task to the end screen; the second is broken off at
    // once, its end 0.5 s after the first; waits between them add up.
    const double start = DateTimeValue(2026, 12, 31, 23, 58, 0);
    const std::vector<json> sessions = first.All("session");
    ASSERT_EQ(sessions.size(), 2u);
    const double firstEnd = sessions[0]["record"]["endTime"].get<double>();
    EXPECT_GT(firstEnd, start + 100.0 / 86400);
    EXPECT_LT(firstEnd, start + 150.0 / 86400);
    EXPECT_NEAR(sessions[1]["record"]["endTime"].get<double>(), firstEnd + 0.5 / 86400, 1e-9);
    EXPECT_EQ(sessions[0]["record"]["total"], 1);

    // Another start time changes the times and nothing else.
    const HostRun later = host.Run(script, {"--clock", "2027-01-01T00:00:30"});
    ExpectCleanRun(later);
    ASSERT_EQ(later.lines.size(), first.lines.size());
    for (size_t i = 0; i < first.lines.size(); ++i) {
        json a = first.lines[i], b = later.lines[i];
        if (a.contains("session")) {
            EXPECT_NEAR(b["session"]["record"]["endTime"].get<double>() -
                            a["session"]["record"]["endTime"].get<double>(),
                        150.0 / 86400, 1e-9);
            a["session"]["record"].erase("endTime");
            b["session"]["record"].erase("endTime");
            ASSERT_EQ(a["session"]["tasks"].size(), b["session"]["tasks"].size());
            for (size_t t = 0; t < a["session"]["tasks"].size(); ++t) {
                json &ta = a["session"]["tasks"][t], &tb = b["session"]["tasks"][t];
                EXPECT_NEAR(tb["time"].get<double>() - ta["time"].get<double>(), 150.0 / 86400, 1e-9);
                ta.erase("time");
                tb.erase("time");
            }
        }
        EXPECT_EQ(a, b) << "line " << i + 1;
    }
}

// ---- screenshots ------------------------------------------------------------------------

TEST(HostScreenshots, ShotWritesThePngOfTheTopmostFormAtItsSize) {
    HostFolder host;
    host.BuildArchive(Material());
    const fs::path shots = host.Root() / "zrzuty";
    fs::create_directories(shots);
    const HostRun run = host.Run("dump top\n"
                                 "shot ustawienia\n"
                                 "start 1 2\n"
                                 "dump top\n"
                                 "shot ćwiczenie.png\n"
                                 "key Esc\n"
                                 "key Esc\n"
                                 "end\n",
                                 {"--screen", "800x600", "--screenshots", shots.string()});
    ExpectCleanRun(run);
    const std::vector<json> tops = run.All("dump");
    ASSERT_EQ(tops.size(), 2u);
    const json hostWindow = tops[0][0], exercise = tops[1][0];
    EXPECT_EQ(hostWindow["name"], "HostWindow");
    EXPECT_EQ(exercise["name"], "QuimbelShowExer");
    // The exercise window covers the screen it was given.
    EXPECT_EQ(exercise["width"], 800);
    EXPECT_EQ(exercise["height"], 600);

    const Png settings = ReadPng(shots / "ustawienia.png");
    const Png window = ReadPng(shots / fs::u8path("ćwiczenie.png"));
    EXPECT_EQ(settings.width, hostWindow["width"].get<unsigned>());
    EXPECT_EQ(settings.height, hostWindow["height"].get<unsigned>());
    EXPECT_EQ(window.width, 800u);
    EXPECT_EQ(window.height, 600u);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(shots))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"ustawienia.png", "ćwiczenie.png"}));

    if (settings.width > 0) {
        // The panel's own colour and the group colour (clSkyBlue) both fill large areas.
        size_t panelPixels = 0, groupPixels = 0;
        for (unsigned y = 0; y < settings.height; ++y)
            for (unsigned x = 0; x < settings.width; ++x) {
                panelPixels += settings.Pixel(x, y) == Rgb(14264716);
                groupPixels += settings.Pixel(x, y) == 0xA6CAF0;
            }
        EXPECT_GT(panelPixels, 10000u);
        EXPECT_GT(groupPixels, 50000u);
    }
    if (window.width > 0) {
        // The instruction screen: the window's background above and below the instruction, the
        // control bar across the bottom eighth (600 / 8 = 75 px), empty but for its colour.
        const uint32_t background = Rgb(exercise["color"].get<int>());
        for (auto [x, y] : {std::pair{0u, 0u}, {799u, 0u}, {400u, 300u}, {0u, 520u}, {799u, 520u}})
            EXPECT_EQ(window.Pixel(x, y), background) << x << "," << y;
        for (auto [x, y] : {std::pair{400u, 560u}, {700u, 590u}})
            EXPECT_EQ(window.Pixel(x, y), 0x85AAD3u) << x << "," << y;
    }

    // Kept as test artefacts.
    const fs::path keep = HOST_TEST_ARTIFACTS;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(shots))
        fs::copy_file(entry.path(), keep / entry.path().filename(), fs::copy_options::overwrite_existing);
}

} // namespace
} // namespace hosttest
