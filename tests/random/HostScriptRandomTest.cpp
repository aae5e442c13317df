// Random scripts through the real host binary: well-formed lines of every kind (settings,
// clicks, typing, keys, dumps, waits, shots, sessions), malformed lines mixed in, and broken
// session structure. Whatever the script, the host exits 0 or 2 within its limits, prints only
// JSON lines of the documented kinds, fails exactly at the line that cannot run, and prints the
// same for the same script and clock.
#include "tests/support/DefaultProperties.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostProcess.h"
#include "Rng.h"
#include "TaskAgreement.h"
#include "platform/rtl/Cp1250.h"

namespace {

using nlohmann::json;
using randomtest::HostInstall;
using randomtest::HostRun;
using randomtest::Rng;

// Whether a line must run, may fail for a reason of the moment (a control that cannot take the
// focus just now, a state the window does not reach), or cannot run at all.
enum class Expect { Runs, MayFail, Fails };

struct Line {
    std::string text;
    Expect expect = Expect::Runs;
};

const char* const kClock = "2026-12-31T10:00:00";

// Four items, one prompt sound: enough for the module to get ready.
std::map<std::string, std::string> Material() {
    return {{"Quimbel.txt", "PDST 1 1 3 Ala ma kota.\n"
                            "DPOW 1 1 3 Mówić do ściany. $ściana\n"
                            "DPOR 1 1 3 Biały jak śnieg.\n"
                            "DPRZ 1 1 4 Darowanemu koniowi w zęby.\n"},
            {"wav/quimn/Mówić_do_ściany.wav", randomtest::SilentWav(441)}};
}

const std::vector<std::string> kBoxes = {
    "CkPoziom",
    "CkPorownania",
    "CkPowiedzenia",
    "CkPrzyslowia",
    "CkCzasReakcji",
    "CkInformacjaWzrokowa",
    "CkInformacjaSluchowa",
    "CkInformacjaZmianyPoziomu",
    "CkKlawiatura",
    "CkPanel",
    "CkMysz",
    "CkEkran",
    "CkPierwszaLitera",
    "CkPierwszaSylaba",
    "CkPrezDzw",
};
const std::vector<std::string> kRadios = {"RBNazywanie", "RBPowtarzanie", "RBNadzorowany", "RBSamodzielny"};
const std::vector<std::string> kEdits = {
    "EPoziom",           "ECzasTreningu",     "ECzasReakcji",      "ENazPrezSluch",
    "EPowPrezSluch",     "EPoziomWyzszy",     "EPoziomNizszy",     "EPoziomAktualny",
    "VantrelEPoziomPor", "VantrelEPoziomPow", "VantrelEPoziomPrz",
};
const std::vector<std::string> kUpDowns = {
    "UDPoziom",           "UDCzasTreningu",     "UDCzasReakcji",      "UDLiczbaPoprawek",
    "UDNazPrezSluch",     "UDPowPrezSluch",     "UDPoziomWyzszy",     "UDPoziomNizszy",
    "VantrelUDPoziomPor", "VantrelUDPoziomPow", "VantrelUDPoziomPrz",
};
// Captions that name one control, which is always on screen.
const std::vector<std::string> kCaptions = {
    "Porównania",  "Powiedzenia", "Przysłowia",     "Pierwsza litera", "Pierwsza sylaba", "Nazywanie",
    "Powtarzanie", "nadzorowany", "samodzielny",    "wzrokowa",        "słuchowa",        "zmiana poziomu",
    "klawiatura",  "mysz",        "ekran dotykowy", "Tempo zadania",   "Prez. słuch.",
};
const std::vector<std::string> kKeys = {"A",     "T",     "Z",       "0",          "7",  "Esc",
                                        "Enter", "Space", "Tab",     "Backspace",  "Up", "Down",
                                        "Pause", "Ctrl",  "NumPlus", "NumMultiply"};

class ScriptMaker {
public:
    ScriptMaker(Rng& rng, bool malformed, bool shots) : m_rng(rng), m_malformed(malformed), m_shots(shots) {}

    std::vector<Line> Make(int count) {
        // A comment first: a byte order mark is only a mark on the first line.
        m_lines = {{"# random script", Expect::Runs}};
        while (static_cast<int>(m_lines.size()) < count) {
            const int kind = m_rng.Between(0, 99);
            if (kind < 10)
                Session();
            else if (m_malformed && kind < 22)
                Add(Malformed(), Expect::Fails);
            else if (kind < 26)
                Add(Odd(), Expect::Runs);
            else
                Add(Outside());
        }
        return m_lines;
    }

private:
    void Add(Line line) { m_lines.push_back(std::move(line)); }
    void Add(std::string text, Expect e) { m_lines.push_back({std::move(text), e}); }

    // Names are found in any letter case.
    std::string Name(const std::string& bare) {
        std::string name = "Quimbel" + bare;
        if (m_rng.Chance(15))
            for (char& c : name)
                if (m_rng.Chance(50))
                    c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                                      : std::toupper(c));
        return name;
    }

    std::string Text() {
        static const std::vector<std::string> texts = {
            "1",  "5",   "30", "60",          "85", "100",  "120", "3",   "0",   "007",      " 45 ",
            "-5", "abc", "",   "12345678901", "ąę", "żółw", "☃",   "4:5", "1 2", "\xff\xfe",
        };
        if (m_rng.Chance(40)) return std::to_string(m_rng.Between(0, 130));
        return m_rng.Pick(texts);
    }

    std::string Seconds() {
        static const std::vector<std::string> s = {"0",   "0.05", "0.1",  "1",
                                                   "1.5", "30",   "3600", "1000000000"};
        return m_rng.Pick(s);
    }

    std::string ShortSeconds() {
        static const std::vector<std::string> s = {"0", "0.05", "0.1", "1", "1.5", "30"};
        return m_rng.Pick(s);
    }

    std::string Int() {
        static const std::vector<std::string> s = {"0", "1", "-1", "7", "42", "2147483647", "-2147483648"};
        return m_rng.Pick(s);
    }

    // A line that runs on the panel whatever its state.
    Line Outside() {
        switch (m_rng.Between(0, 11)) {
        case 0:
            return {"set " + Name(m_rng.Pick(kBoxes)) + " " + (m_rng.Chance(50) ? "1" : "0")};
        case 1:
            return {"set " + Name(m_rng.Pick(kRadios)) + " " + (m_rng.Chance(85) ? "1" : "0")};
        case 2: {
            static const std::vector<std::string> info = {"brak", "poziom", "wszystko"},
                                                  pace = {"wolne", "normalne", "szybkie"};
            return m_rng.Chance(50) ? Line{"set " + Name("CBInfoPanel") + " " + m_rng.Pick(info)}
                                    : Line{"set " + Name("CBSzybkosc") + " " + m_rng.Pick(pace)};
        }
        case 3:
            return {"set " + Name(m_rng.Pick(kEdits)) + " " + Text()};
        case 4:
            return {"set " + Name(m_rng.Pick(kUpDowns)) + " " + std::to_string(m_rng.Between(-5, 130))};
        case 5:
            if (m_rng.Chance(30)) return {"click " + m_rng.Pick(kCaptions)};
            return {"click " + Name(m_rng.Chance(75) ? m_rng.Pick(kBoxes) : m_rng.Pick(kRadios))};
        case 6:
            return {"click " + Name(m_rng.Pick(kUpDowns)) + (m_rng.Chance(50) ? " up" : " down")};
        case 7:
            return Edit();
        case 8:
            return {"key " + m_rng.Pick(kKeys)};
        case 9: {
            static const std::vector<std::string> which = {"dump", "dump panel", "dump exercise", "dump top"};
            return {m_rng.Pick(which)};
        }
        case 10:
            return {m_rng.Chance(50) ? "dialogs" : "sounds"};
        default:
            if (m_shots && m_rng.Chance(10)) return {"shot s" + std::to_string(m_lines.size())};
            return {"wait " + Seconds()};
        }
    }

    // Typing into an edit. The training time is always there to type into; the others may be
    // off just then (a hidden level pair, a disabled row).
    Line Edit() {
        if (m_rng.Chance(90)) return {"edit " + Name("ECzasTreningu") + " " + Text()};
        return {"edit " + Name(m_rng.Pick(kEdits)) + " " + Text(), Expect::MayFail};
    }

    // Lines of an unusual shape that still run.
    std::string Odd() {
        switch (m_rng.Between(0, 7)) {
        case 0:
            return "   set " + Name("CkMysz") + " 1";
        case 1:
            return "  # a comment";
        case 2:
            return m_rng.Chance(50) ? "" : "\t ";
        case 3:
            return "dump ";
        case 4:
            return "wait 1.";
        case 5:
            return "set " + Name("EPoziom") + " 1\r2";
        case 6:
            return "set " + Name("ECzasTreningu") + " " + std::string(20000, '9');
        default:
            return "dialogs";
        }
    }

    // A line that cannot run, whatever came before it.
    std::string Malformed() {
        static const std::vector<std::string> lines = {
            "frobnicate",
            "SET QuimbelCkMysz 1",
            "Dump",
            "set\tQuimbelCkMysz 1",
            "\xEF\xBB\xBF"
            "dump",
            "set",
            "set QuimbelCkMysz",
            "set QuimbelNope 1",
            "set QuimbelCkMysz 2",
            "set QuimbelCkMysz yes",
            "set QuimbelRBNazywanie 1 ",
            "set QuimbelCBSzybkosc bardzo",
            "set QuimbelUDPoziom x",
            "set QuimbelUDPoziom 99999999999",
            "set QuimbelLSzybkosc 1",
            "set Panel_Quimbel 1",
            "set  QuimbelCkMysz 1",
            "set Quimbel\xff 1",
            std::string("set QuimbelCk\0Mysz 1", 20),
            "set HostStart 1",
            "click",
            "click QuimbelNope",
            "click QuimbelCkMysz up",
            "click QuimbelCkCzasTreningu",
            "click QuimbelLCzasReakcji",
            "click Rozpocznij trening",
            "click QuimbelUDPoziom sideways",
            "edit",
            "edit QuimbelEPoziom",
            "edit QuimbelNope 5",
            "edit QuimbelCkMysz 1",
            "edit QuimbelELiczbaPoprawek 1",
            "dump nowhere",
            "dump exercise ",
            "wait",
            "wait -1",
            "wait abc",
            "wait 1e5",
            "wait 1000000001",
            "wait 1..2",
            "wait 5 ",
            "wait .",
            "until state 1",
            "until foo",
            "until state",
            "until state x",
            "until state 1 max",
            "key",
            "key a",
            "key F1",
            "key Enterr",
            "key  A",
            "key AB",
            "key Ą",
            "shot",
            "shot ../x",
            "shot a/b",
            "x" + std::string(30000, '\x80'),
        };
        return m_rng.Pick(lines);
    }

    // start ... end, with a few lines inside; inside, nothing is a must-fail. A supervised
    // session without a verdict never ends, so each is broken off (Esc, and Esc again on its end
    // screen; a third for a pace dialog that may be open) before its end; its waits are short.
    void Session() {
        const int shape = m_rng.Between(0, 9);
        std::string start = "start";
        Expect startExpect = Expect::Runs;
        if (shape < 4) {
            start += " " + Int() + " " + Int();
        } else if (m_malformed && shape == 9) {
            static const std::vector<std::string> bad = {"start 1", "start a b", "start 2147483648 0",
                                                         "start 1 2 3"};
            start = m_rng.Pick(bad);
            startExpect = Expect::Fails;
        }
        Add(start, startExpect);
        const int inner = m_rng.Between(0, 5);
        for (int i = 0; i < inner; ++i) {
            switch (m_rng.Between(0, 9)) {
            case 0:
                Add("set " + Name(m_rng.Pick(kBoxes)) + (m_rng.Chance(50) ? " 1" : " 0"), Expect::Runs);
                break;
            case 1:
                Add(Edit());
                break;
            case 2:
                Add("key " + m_rng.Pick(kKeys), Expect::Runs);
                break;
            case 3:
                Add("wait " + ShortSeconds(), Expect::Runs);
                break;
            case 4:
                Add(m_rng.Chance(50) ? "dump exercise" : "dump top", Expect::Runs);
                break;
            case 5:
                Add(m_rng.Chance(50) ? "dialogs" : "sounds", Expect::Runs);
                break;
            // The window's own states and controls are still in the making: these may fail.
            case 6:
                if (m_malformed)
                    Add("until state " + std::to_string(m_rng.Between(0, 12)) +
                            (m_rng.Chance(50) ? "" : " max 2"),
                        Expect::MayFail);
                else
                    Add("dump exercise", Expect::Runs);
                break;
            case 7:
                if (m_malformed)
                    Add("click EState", Expect::MayFail);
                else
                    Add("key Space", Expect::Runs);
                break;
            case 8:
                Add(m_malformed ? Malformed() : std::string("sounds"),
                    m_malformed ? Expect::MayFail : Expect::Runs);
                break;
            default:
                Add("set " + Name(m_rng.Pick(kEdits)) + " " + Text(), Expect::Runs);
                break;
            }
        }
        for (int i = 0; i < 3; ++i)
            Add("key Esc", Expect::Runs);
        if (m_rng.Chance(30))
            Add("end max " + std::string(m_rng.Chance(80) ? "60" : "0.05"), Expect::MayFail);
        else
            Add("end", Expect::Runs);
    }

    Rng& m_rng;
    bool m_malformed, m_shots;
    std::vector<Line> m_lines;
};

std::string Join(const std::vector<Line>& lines, bool crlf) {
    std::string text;
    for (const Line& l : lines)
        text += l.text + (crlf ? "\r\n" : "\n");
    return text;
}

// The verb as the host reads it: the first word after leading blanks and tabs; blank lines and
// comments have none.
std::optional<std::string> Verb(const std::string& text) {
    std::string t = text;
    if (!t.empty() && t.back() == '\r') t.pop_back();
    const size_t first = t.find_first_not_of(" \t");
    if (first == std::string::npos || t[first] == '#') return std::nullopt;
    const size_t blank = t.find(' ', first);
    return t.substr(first, blank == std::string::npos ? std::string::npos : blank - first);
}

// The line (1-based) the session structure check must stop at, if any.
std::optional<int> StructureFault(const std::vector<Line>& lines) {
    std::optional<int> open;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto verb = Verb(lines[i].text);
        if (!verb) continue;
        const int number = static_cast<int>(i) + 1;
        if (*verb == "start") {
            if (open) return number;
            open = number;
        } else if (*verb == "end") {
            if (!open) return number;
            open.reset();
        }
    }
    return open;
}

// "ostrelka-host: script line N (TEXT): REASON" and nothing else; the line's own text may be
// long and hold any bytes.
std::optional<int> FailedLine(const std::string& err) {
    const std::string head = "ostrelka-host: script line ";
    if (err.rfind(head, 0) != 0 || err.empty() || err.back() != '\n') return std::nullopt;
    if (err.find('\n') != err.size() - 1) return std::nullopt;
    size_t pos = head.size(), digits = 0;
    while (pos + digits < err.size() && std::isdigit(static_cast<unsigned char>(err[pos + digits])))
        ++digits;
    if (digits == 0 || digits > 9 || err.compare(pos + digits, 2, " (") != 0) return std::nullopt;
    const size_t close = err.rfind("): ");
    if (close == std::string::npos || close < pos + digits || close + 4 > err.size()) return std::nullopt;
    return std::stoi(err.substr(pos, digits));
}

const char* const kDefaultProps = testsupport::kDefaultProperties;

// The keys of a properties text; a value may hold anything but "; ", which the edits here
// never get.
std::vector<std::string> PropertyKeys(const std::string& props) {
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos < props.size()) {
        const size_t end = props.find("; ", pos);
        const std::string pair = props.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        keys.push_back(pair.substr(0, pair.find('=')));
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    return keys;
}

// One value of a properties text.
std::string PropertyValue(const std::string& props, const std::string& key) {
    const size_t at = props.find(key + "=");
    if (at == std::string::npos) return "(none)";
    const size_t from = at + key.size() + 1;
    return props.substr(from, props.find("; ", from) - from);
}

// Whatever lines ran, a dump that shows the panel shows it keeping its rules: one material
// choice, at most one hint, at least one input device, one expression form and one work mode
// once chosen.
void CheckPanelDump(const json& dump, const std::string& what) {
    std::map<std::string, bool> checked;
    for (const json& c : dump)
        if (c.contains("checked")) checked[c.value("name", "")] = c["checked"].get<bool>();
    if (!checked.count("QuimbelCkPoziom")) return; // not the panel
    auto on = [&](const char* bare) { return checked.at(std::string("Quimbel") + bare); };
    EXPECT_EQ(on("CkPoziom") + on("CkPorownania") + on("CkPowiedzenia") + on("CkPrzyslowia"), 1) << what;
    EXPECT_FALSE(on("CkPierwszaLitera") && on("CkPierwszaSylaba")) << what;
    EXPECT_TRUE(on("CkKlawiatura") || on("CkPanel") || on("CkMysz") || on("CkEkran")) << what;
    EXPECT_LE(on("RBNazywanie") + on("RBPowtarzanie"), 1) << what;
    EXPECT_LE(on("RBNadzorowany") + on("RBSamodzielny"), 1) << what;
}

struct Checked {
    int exit = -1;
    std::optional<int> failedLine;
    std::vector<json> lines;
};

// What every run must be, whatever the script.
Checked CheckRun(const HostRun& run, const std::string& what) {
    Checked c;
    c.exit = run.exit;
    EXPECT_EQ(run.signal, 0) << "the host was ended by signal " << run.signal << " (" << what << ")\n"
                             << run.err;
    EXPECT_TRUE(run.exit == 0 || run.exit == 2) << "exit " << run.exit << " (" << what << ")\n" << run.err;
    EXPECT_TRUE(run.out.empty() || run.out.back() == '\n') << what;

    static const std::set<std::string> kinds = {"info",   "init",    "dump",    "dialogs",
                                                "sounds", "session", "finalize"};
    size_t pos = 0;
    while (pos < run.out.size()) {
        const size_t end = run.out.find('\n', pos);
        const std::string text = run.out.substr(pos, end - pos);
        pos = end == std::string::npos ? run.out.size() : end + 1;
        json line;
        try {
            line = json::parse(text);
        } catch (const json::exception& e) {
            ADD_FAILURE() << "not JSON (" << what << "): " << text.substr(0, 200) << "\n" << e.what();
            continue;
        }
        if (!line.is_object() || line.size() != 1 || !kinds.count(line.begin().key())) {
            ADD_FAILURE() << "not an output line of a known kind (" << what << "): " << text.substr(0, 200);
            continue;
        }
        c.lines.push_back(line);
    }
    if (c.lines.size() < 2) {
        ADD_FAILURE() << "no identity and init lines (" << what << ")\n" << run.err;
        return c;
    }
    EXPECT_TRUE(c.lines[0].contains("info")) << what;
    EXPECT_EQ(c.lines[1].value("init", -99), 0) << what;
    for (size_t i = 2; i < c.lines.size(); ++i) {
        const std::string kind = c.lines[i].begin().key();
        const json& value = c.lines[i].begin().value();
        if (kind == "finalize") {
            EXPECT_EQ(i, c.lines.size() - 1) << "finalize before the end (" << what << ")";
            EXPECT_EQ(value, 0) << what;
        } else if (kind == "session") {
            const int result = value.value("result", -99);
            EXPECT_TRUE(result == 2 || result == -1 || result == -2) << value.dump() << " (" << what << ")";
            EXPECT_TRUE(value.contains("record") &&
                        (value["record"].is_null() || value["record"].is_object()));
            EXPECT_TRUE(value.contains("dialogs") && value["dialogs"].is_array());
            randomtest::ExpectTasksAgree(value, what);
            if (value["record"].is_object()) {
                EXPECT_EQ(value["record"].size(), 22u) << what;
                EXPECT_EQ(PropertyKeys(value["record"].value("props", "")), PropertyKeys(kDefaultProps))
                    << what;
            }
        } else if (kind == "dump") {
            EXPECT_TRUE(value.is_array() && !value.empty()) << what;
            for (size_t k = 0; k < value.size(); ++k)
                EXPECT_EQ(value[k].value("id", -1), static_cast<int>(k)) << what;
            CheckPanelDump(value, what);
        } else if (kind == "dialogs" || kind == "sounds") {
            EXPECT_TRUE(value.is_array()) << what;
        } else {
            ADD_FAILURE() << kind << " in the middle (" << what << ")";
        }
    }
    const bool finalized = c.lines.back().contains("finalize");
    if (run.exit == 0) {
        EXPECT_TRUE(finalized) << what;
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
    if (run.exit == 2) {
        EXPECT_FALSE(finalized) << what;
        c.failedLine = FailedLine(run.err);
        if (!c.failedLine)
            ADD_FAILURE() << "not one script failure line on standard error (" << what << "):\n"
                          << run.err.substr(0, 300);
    }
    return c;
}

// Where a script must stop: at its first line that cannot run, or earlier at a line that may
// fail; a script of lines that all run must run to its end.
void CheckOutcome(const Checked& c, const std::vector<Line>& lines, const std::string& what) {
    std::optional<int> firstFails;
    for (size_t i = 0; i < lines.size() && !firstFails; ++i)
        if (lines[i].expect == Expect::Fails) firstFails = static_cast<int>(i) + 1;
    if (firstFails) {
        ASSERT_EQ(c.exit, 2) << "line " << *firstFails
                             << " ran: " << lines[*firstFails - 1].text.substr(0, 80) << " (" << what << ")";
    }
    if (c.exit != 2) return;
    ASSERT_TRUE(c.failedLine) << what;
    const int n = *c.failedLine;
    ASSERT_TRUE(n >= 1 && n <= static_cast<int>(lines.size())) << n << " (" << what << ")";
    const Line& failed = lines[n - 1];
    EXPECT_NE(failed.expect, Expect::Runs)
        << "a line that must run failed at " << n << ": " << failed.text.substr(0, 80) << " (" << what << ")";
    if (firstFails) {
        EXPECT_LE(n, *firstFails) << what;
    }
}

int Count(const std::vector<json>& lines, const std::string& kind) {
    int n = 0;
    for (const json& l : lines)
        n += l.contains(kind);
    return n;
}

class HostScriptRandomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install = new HostInstall(Material()); }
    static void TearDownTestSuite() {
        delete install;
        install = nullptr;
    }

    Checked RunOnce(const std::string& script, const std::vector<std::string>& args,
                    const std::string& what) {
        return CheckRun(install->Run(script, args), what);
    }

    // Runs a script twice on the same clock: the two runs must print the same.
    Checked RunTwice(const std::string& script, const std::vector<std::string>& args,
                     const std::string& what) {
        const HostRun first = install->Run(script, args);
        const HostRun second = install->Run(script, args);
        EXPECT_EQ(first.out, second.out) << "two runs differ (" << what << ")";
        EXPECT_EQ(first.err, second.err) << what;
        EXPECT_EQ(first.exit, second.exit) << what;
        return CheckRun(first, what);
    }

    static HostInstall* install;
};

HostInstall* HostScriptRandomTest::install = nullptr;

} // namespace

TEST_F(HostScriptRandomTest, WellFormedScriptsRunToTheirEnd) {
    int completed = 0, sessions = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        Rng rng(seed);
        const std::vector<Line> lines = ScriptMaker(rng, false, true).Make(120);
        const std::string what = "well-formed seed " + std::to_string(seed);
        const std::string shots = (install->Root() / "shots").string();
        const Checked c =
            RunOnce(Join(lines, seed % 2 == 0), {"--clock", kClock, "--screenshots", shots}, what);
        CheckOutcome(c, lines, what);
        if (c.exit == 0) {
            ++completed;
            int starts = 0, dumpsOutside = 0, dumpsAll = 0;
            bool inside = false;
            for (const Line& l : lines) {
                const auto verb = Verb(l.text);
                if (!verb) continue;
                if (*verb == "start") ++starts, inside = true;
                if (*verb == "end") inside = false;
                if (*verb == "dump") ++dumpsAll, dumpsOutside += !inside;
            }
            EXPECT_EQ(Count(c.lines, "session"), starts) << what;
            EXPECT_GE(Count(c.lines, "dump"), dumpsOutside) << what;
            EXPECT_LE(Count(c.lines, "dump"), dumpsAll) << what;
            sessions += starts;
        }
    }
    // Most scripts get through: only a typed entry into a control that is off just then stops one.
    EXPECT_GE(completed, 2);
    EXPECT_GT(sessions, 0);
}

TEST_F(HostScriptRandomTest, MalformedLinesFailWhereTheyStand) {
    for (uint64_t seed = 11; seed <= 18; ++seed) {
        Rng rng(seed);
        const std::vector<Line> lines =
            ScriptMaker(rng, true, false).Make(30 + static_cast<int>(seed % 4) * 20);
        const std::string what = "malformed seed " + std::to_string(seed);
        const Checked c = RunOnce(Join(lines, seed % 3 == 0), {"--clock", kClock}, what);
        CheckOutcome(c, lines, what);
    }
}

TEST_F(HostScriptRandomTest, BrokenSessionStructureIsRefusedBeforeAnyLineRuns) {
    for (uint64_t seed = 21; seed <= 26; ++seed) {
        Rng rng(seed);
        std::vector<Line> lines = ScriptMaker(rng, false, false).Make(60);
        // Break the pairing: drop, duplicate or insert a start or an end somewhere.
        const size_t at = 1 + rng.Below(lines.size() - 1);
        switch (rng.Between(0, 3)) {
        case 0:
            lines.insert(lines.begin() + static_cast<long>(at), {"start", Expect::Runs});
            break;
        case 1:
            lines.insert(lines.begin() + static_cast<long>(at), {"end", Expect::Runs});
            break;
        case 2:
            lines.push_back({"  start 1 2", Expect::Runs});
            break;
        default:
            lines.insert(lines.begin() + 1, {"end max 5", Expect::Runs});
            break;
        }
        const std::string what = "structure seed " + std::to_string(seed);
        const std::optional<int> fault = StructureFault(lines);
        const Checked c = RunOnce(Join(lines, false), {"--clock", kClock}, what);
        if (!fault) {
            // The insertion happened to close a pair: an ordinary script then.
            CheckOutcome(c, lines, what);
            continue;
        }
        EXPECT_EQ(c.exit, 2) << what;
        EXPECT_EQ(c.failedLine, fault) << what;
        // Nothing ran: only the identity and init lines.
        EXPECT_EQ(c.lines.size(), 2u) << what;
    }
}

TEST_F(HostScriptRandomTest, AnyClockAndScreenRuns) {
    Rng rng(31);
    for (int run = 0; run < 3; ++run) {
        const std::vector<Line> lines = ScriptMaker(rng, false, false).Make(50);
        char clock[32];
        std::snprintf(clock, sizeof clock, "%04d-%02d-%02dT%02d:%02d:%02d", rng.Between(1900, 2199),
                      rng.Between(1, 12), rng.Between(1, 28), run == 0 ? 23 : rng.Between(0, 23),
                      run == 0 ? 59 : rng.Between(0, 59), run == 0 ? 59 : rng.Between(0, 59));
        const std::string screen =
            std::to_string(rng.Between(10, 3000)) + "x" + std::to_string(rng.Between(10, 3000));
        const std::string what = std::string("clock ") + clock + ", screen " + screen;
        const Checked c = RunOnce(Join(lines, false), {"--clock", clock, "--screen", screen}, what);
        CheckOutcome(c, lines, what);
    }
}

// The same script on the same clock prints the same, byte for byte, whatever it holds.
TEST_F(HostScriptRandomTest, TheSameScriptAndClockPrintTheSame) {
    struct Case {
        uint64_t seed;
        bool malformed;
        const char* clock;
        const char* screen;
    } cases[] = {
        {41, false, kClock, "1024x768"},
        {46, true, "2031-02-28T23:59:30", "1920x1080"},
    };
    for (const Case& k : cases) {
        Rng rng(k.seed);
        const std::vector<Line> lines = ScriptMaker(rng, k.malformed, true).Make(100);
        const std::string what = "seed " + std::to_string(k.seed);
        const std::string shots = (install->Root() / "shots").string();
        const Checked c = RunTwice(Join(lines, false),
                                   {"--clock", k.clock, "--screen", k.screen, "--screenshots", shots}, what);
        CheckOutcome(c, lines, what);
        EXPECT_GT(c.lines.size(), 3u) << what;
    }
}

// Lines that take no time run one after another in the idle hook; that is progress, however
// many there are, not a script stuck waiting.
TEST_F(HostScriptRandomTest, ALongScriptOfLinesThatTakeNoTimeRunsToItsEnd) {
    std::string script;
    for (int i = 0; i < 100001; ++i)
        script += "wait 0\n";
    script += "dialogs\n";
    const Checked c = CheckRun(install->Run(script, {"--clock", kClock}), "100001 lines");
    EXPECT_EQ(c.exit, 0);
    ASSERT_EQ(c.lines.size(), 4u);
    EXPECT_EQ(c.lines[2], json::parse(R"({"dialogs": []})"));
}

// The host shows the panel in its own window; the clamp before a session must reach it there.
TEST_F(HostScriptRandomTest, ValuesOutOfRangeAreClampedBeforeASessionReadsThem) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"set QuimbelVantrelEPoziomPrz 9", "QuimbelVantrelEPoziomPrz", "3"},
        {"set QuimbelENazPrezSluch 50", "QuimbelENazPrezSluch", "10"},
        {"set QuimbelEPowPrezSluch 0", "QuimbelEPowPrezSluch", "1"},
        {"set QuimbelECzasReakcji 3", "QuimbelECzasReakcji", "10"},
        {"set QuimbelECzasTreningu 61", "QuimbelECzasTreningu", "60"},
    };
    std::string script = "set QuimbelCkPrzyslowia 1\n";
    for (const Case& c : cases)
        script += std::string(c.line) + "\n";
    script += "start\nkey Esc\nkey Esc\nend\n";
    const Checked c = CheckRun(install->Run(script, {"--clock", kClock}), "clamp");
    ASSERT_EQ(c.exit, 0);
    const json session = c.lines.at(2).at("session");
    ASSERT_TRUE(session.at("record").is_object()) << session.dump();
    const std::string props = session["record"].value("props", "");
    for (const Case& k : cases)
        EXPECT_EQ(PropertyValue(props, k.key), k.value) << k.line;
    // The proverbs are trained at their highest level, 3, not at 9.
    EXPECT_EQ(session["record"].value("levelStart", -1), 3);
}

// A wrong command line exits 2 with its reason and prints nothing, never an abort.
TEST_F(HostScriptRandomTest, WrongCommandLinesExitTwo) {
    const std::string folder = install->Root().string();
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--clock", kClock, "--screen", "00x10"}, "--screen wants a width and a height above 0"},
        {{"--clock", kClock, "--screen", "1024x000"}, "--screen wants a width and a height above 0"},
        {{"--clock", kClock, "--screen", "1024"}, "--screen wants WIDTHxHEIGHT"},
        {{"--clock", "2026-02-30T10:00:00"}, "--clock wants"},
    };
    for (const Case& c : cases) {
        const HostRun run = install->Run("dump\n", c.args);
        EXPECT_EQ(run.signal, 0) << c.args.back();
        EXPECT_EQ(run.exit, 2) << c.args.back();
        EXPECT_EQ(run.out, "") << c.args.back();
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // A folder given as the script is no empty script.
    const HostRun run = install->RunArgs({"--headless", "--script", folder});
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot read the script file"), std::string::npos) << run.err;
}

// Whole exercise sessions through the host: every setting the panel allows, at many screen
// sizes, over a crafted material (long sentences with three gaps, long words, digraphs,
// punctuation, alternatives, the highest level, missing, empty and broken pictures and sounds),
// with random keys, clicks and waits inside. Every session must end by itself within its limit
// and hand over a record that agrees with itself. QUIMBEL_SOAK_SESSIONS=N runs N sessions (a
// long local soak); CI runs a few.
namespace {

namespace fs = std::filesystem;
using randomtest::SilentWav;

std::string Cp1250(const std::string& utf8) {
    return platform::Utf8ToCp1250(utf8);
}

std::map<std::string, std::string> SoakMaterial() {
    const std::string text =
        "PDST 1 3 2 5 11 Dziś rano przed szkołą dziewczynka zjadła szybko trzy słodkie drożdżowe "
        "bułeczki.\n"
        "PDST 1 1 1 Nieprawdopodobnieskomplikowany wyraz tutaj.\n"
        "PDST 1 2 1 2 chrząszcz brzmi w trzcinie $chrząszcz $brzmieć\n"
        "PDST 14 1 2 Dżdżysty dzień nadszedł.\n"
        "PDST 14 1 3 Źdźbło trawy rośnie.\n"
        "PDST 14 1 1 Ćma leci nocą.\n"
        "DPOR 1 1 3 Głupi jak but.\n"
        "DPOR 1 1 3 Zdrów jak ryba!\n"
        "DPOR 1 2 1 3 Cichy jak myszka, $cichy $mysz\n"
        "DPOR 1 1 3 Szczęśliwy jak dziecko???\n"
        "DPOW 1 1 3 Rzucać grochem o ścianę.\n"
        "DPOW 1 1 3 Mówić do ściany. $ściana\n"
        "DPOW 1 3 1 2 3 Ala ma kota\n"
        "DPRZ 1 1 2 Co nagle, to po diable.\n"
        "DPRZ 1 1 1 Kto rano wstaje, temu Pan Bóg daje. $kto_rano_wstaje\n"
        "DPRZ 1 2 1 2 Gdzie kucharek sześć, tam nie ma co jeść.\n"
        "DPRZ 3 1 2 Darowanemu koniowi w zęby się nie zagląda.\n"
        "DPRZ 3 1 1 Nie chwal dnia przed zachodem słońca.\n"
        "DPRZ 3 1 4 Lepszy wróbel w garści niż gołąb na dachu.\n"
        "DPOW 1 1 99 Poza zdaniem.\n"
        "FOO 1 1 1 Nieznana grupa.\n"
        "\n";
    std::string hugeWav = SilentWav(100);
    hugeWav.replace(40, 4, "\xf0\xff\xff\xff"); // a data chunk claiming 4 GB
    return {
        {"Quimbel.txt", Cp1250(text)},
        {"pic/rano.jpg", ""},
        {"pic/but.jpg", std::string("\xff\xd8\xff\xe0garbage", 12)},
        {"pic/ryba.jpg", "\x0dXABCDEFGH"},
        {"pic/ściana.jpg", std::string("\xff\xd8\xff", 3)},
        {"wav/quimp/Głupi_jak_but.wav", "RIFF\x10\x00\x00\x00WAVEfmt "},
        {"wav/quimn/Zdrów_jak_ryba.wav", ""},
        {"wav/quimp/Co_nagle,_to_po_diable.wav", hugeWav},
        {"wav/quimn/Mówić_do_ściany.wav", SilentWav(4410)},
        {"wav/quimp/Ala_ma_kota.wav", SilentWav(441)},
    };
}

// Settings, then one session of random input that ends as a user ends one: Esc (and Esc on the
// end screen, a third for a dialog that may be open), then the session's own end.
std::string SessionScript(Rng& rng) {
    // The check boxes of the other random scripts, and the training-time and corrections boxes.
    static const std::vector<std::string> boxes = [] {
        std::vector<std::string> all = kBoxes;
        all.insert(all.end(), {"CkCzasTreningu", "CkLiczbaPoprawek"});
        return all;
    }();
    const std::vector<std::string>& radios = kRadios;
    static const std::vector<std::string> ups = {
        "UDPoziom",           "UDCzasTreningu",     "UDCzasReakcji",     "UDLiczbaPoprawek",
        "UDNazPrezSluch",     "UDPowPrezSluch",     "UDPoziomWyzszy",    "UDPoziomNizszy",
        "VantrelUDPoziomPor", "VantrelUDPoziomPow", "VantrelUDPoziomPrz"};
    static const std::vector<std::string> verdicts = {"T", "D", "N", "Z", "M", "C", "Enter", "Ctrl"};
    static const std::vector<std::string> keys = {
        "A",    "T",    "Z",     "0",    "7",   "Esc",    "Enter", "Space", "Tab",     "Backspace",  "Up",
        "Down", "Left", "Right", "Home", "End", "Delete", "Pause", "Ctrl",  "NumPlus", "NumMultiply"};
    static const std::vector<std::string> waits = {"0", "0.1", "0.3", "1", "2.5", "5", "11", "30", "60"};
    static const std::vector<std::string> info = {"brak", "poziom", "wszystko"},
                                          pace = {"wolne", "normalne", "szybkie"};
    std::string s;
    for (int i = rng.Between(0, 25); i > 0; --i) {
        switch (rng.Between(0, 5)) {
        case 0:
            s += "set Quimbel" + rng.Pick(boxes) + (rng.Chance(50) ? " 1\n" : " 0\n");
            break;
        case 1:
            s += "set Quimbel" + rng.Pick(radios) + " 1\n";
            break;
        case 2:
            s += "set Quimbel" + rng.Pick(ups) + " " + std::to_string(rng.Between(-2, 120)) + "\n";
            break;
        case 3:
            s += "click Quimbel" + rng.Pick(ups) + (rng.Chance(50) ? " up\n" : " down\n");
            break;
        case 4:
            s += rng.Chance(50) ? "set QuimbelCBInfoPanel " + rng.Pick(info) + "\n"
                                : "set QuimbelCBSzybkosc " + rng.Pick(pace) + "\n";
            break;
        default:
            s += "set QuimbelECzasTreningu " + std::to_string(rng.Between(5, 8)) + "\n";
            break;
        }
    }
    const bool escapes = rng.Chance(30);
    s += "start " + std::to_string(rng.Between(0, 9)) + " " + std::to_string(rng.Between(0, 9)) + "\n";
    for (int i = rng.Between(5, 300); i > 0; --i) {
        const int k = rng.Between(0, 99);
        if (k < 35)
            s += "key " + rng.Pick(verdicts) + "\n";
        else if (k < 50) {
            const std::string& key = rng.Pick(keys);
            s += "key " + (key == "Esc" && !escapes ? std::string("Space") : key) + "\n";
        } else if (k < 80)
            s += "wait " + rng.Pick(waits) + "\n";
        else if (k < 92)
            s += "click " + std::to_string(rng.Between(-5, 2600)) + " " +
                 std::to_string(rng.Between(-5, 1500)) + "\n";
        else if (k < 96)
            s += escapes ? "close\n" : "wait 1\n";
        else
            s += rng.Chance(50) ? "dialogs\n" : "sounds\n";
    }
    return s + "key Esc\nkey Esc\nkey Esc\nend max 7200\n";
}

// A record that agrees with itself and with the material's levels.
void CheckSessionRecord(const json& session, const std::string& what) {
    EXPECT_EQ(session.value("result", -99), 2) << session.dump().substr(0, 400) << " (" << what << ")";
    ASSERT_TRUE(session.contains("record") && session["record"].is_object()) << what;
    const json& r = session["record"];
    for (const char* field : {"correct", "incorrect", "timeExp", "total", "replays", "pauses", "corrections"})
        EXPECT_GE(r.value(field, -1), 0) << field << " (" << what << ")";
    EXPECT_EQ(r.value("total", -1), r.value("correct", 0) + r.value("incorrect", 0) + r.value("timeExp", 0))
        << r.dump().substr(0, 400) << " (" << what << ")";
    for (const char* field : {"levelStart", "levelStop"}) {
        EXPECT_GE(r.value(field, 0), 1) << field << " (" << what << ")";
        EXPECT_LE(r.value(field, 99), 14) << field << " (" << what << ")";
    }
    const double score = r.value("score", 1000.0);
    EXPECT_TRUE(score >= -100.0 && score <= 100.0) << score << " (" << what << ")";
    EXPECT_GE(r.value("workTime", -1.0), 0.0) << what;
    EXPECT_GE(r.value("pauseTime", -1.0), 0.0) << what;
    if (r.value("total", 0) > r.value("timeExp", 0)) {
        EXPECT_LE(r.value("reactionMin", 1e9), r.value("reactionMax", -1e9)) << what;
    }
}

int SoakSessions(int ciBudget) {
    const char* env = std::getenv("QUIMBEL_SOAK_SESSIONS");
    if (env == nullptr || *env == '\0') return ciBudget;
    return std::max(1, std::atoi(env));
}

class HostExerciseSoakTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install = new HostInstall(SoakMaterial(), {"--raw"}); }
    static void TearDownTestSuite() {
        delete install;
        install = nullptr;
    }
    static HostInstall* install;
};

HostInstall* HostExerciseSoakTest::install = nullptr;

} // namespace

TEST_F(HostExerciseSoakTest, RandomSessionsEndAndReportConsistentRecords) {
    static const std::vector<std::string> screens = {"640x480",  "800x600",   "1024x768",  "1280x720",
                                                     "1366x768", "1920x1080", "2560x1440", "1080x1920"};
    const int sessions = SoakSessions(8);
    int tasks = 0;
    for (int n = 0; n < sessions; ++n) {
        const uint64_t seed = 1000 + static_cast<uint64_t>(n);
        Rng rng(seed);
        const std::string screen = screens[static_cast<size_t>(n) % screens.size()];
        const std::string what = "soak seed " + std::to_string(seed) + ", screen " + screen;
        const Checked c =
            CheckRun(install->Run(SessionScript(rng), {"--clock", kClock, "--screen", screen}), what);
        ASSERT_EQ(c.exit, 0) << what;
        ASSERT_EQ(Count(c.lines, "session"), 1) << what;
        for (const json& line : c.lines)
            if (line.contains("session")) {
                CheckSessionRecord(line["session"], what);
                tasks += line["session"]["record"].value("total", 0);
            }
        if (HasFatalFailure() || HasFailure()) return;
    }
    // The sessions did work: tasks were answered and counted, not only broken off.
    RecordProperty("tasks", tasks);
    EXPECT_GT(tasks, 0);
}

// Broken pictures used to end the session with -2 at the task that showed one (before the first
// answer with no record at all); each is now shown as a missing picture and the log says so.
TEST_F(HostExerciseSoakTest, BrokenPicturesLeaveTheSessionRunning) {
    // Each material's first level, answered right task by task until none is left: every
    // picture of the level is shown once.
    struct Case {
        const char* box;
        int tasks;
        std::vector<std::string> broken;
    } cases[] = {
        {"CkPorownania", 4, {"pic\\but.jpg", "pic\\ryba.jpg"}}, // a JPEG marker then garbage; no JPEG
        {"CkPoziom", 3, {"pic\\rano.jpg"}},                     // an empty entry
        {"CkPowiedzenia", 3, {"pic\\ściana.jpg"}},              // cut after its first marker
    };
    for (const Case& k : cases) {
        std::string script = std::string("set Quimbel") + k.box + " 1\nstart\n";
        for (int i = 0; i < k.tasks; ++i)
            script += "until state 3\nkey T\n";
        script += "end max 600\n";
        const fs::path log = install->Root() / "host" / "Log" / "kyr_Quimbel" / "31.12.2026.log";
        std::error_code ec;
        fs::remove(log, ec);
        const Checked c = CheckRun(install->Run(script, {"--clock", kClock}), k.box);
        ASSERT_EQ(c.exit, 0) << k.box;
        ASSERT_EQ(c.lines.size(), 4u) << k.box;
        const json& session = c.lines[2].at("session");
        CheckSessionRecord(session, k.box);
        EXPECT_EQ(session["record"].value("total", 0), k.tasks) << k.box;
        EXPECT_EQ(session["record"].value("correct", 0), k.tasks) << k.box;
        // Only the loader's box about the gap outside its sentence, none of a picture.
        for (const json& d : session["dialogs"])
            EXPECT_EQ(d.value("caption", ""), "!") << d.dump();
        const std::string text = testsupport::ReadFile(log);
        for (const std::string& entry : k.broken)
            EXPECT_NE(text.find(Cp1250(entry)), std::string::npos) << entry;
    }
}

// The control bar's work time counts from the session's start in date and time: past midnight
// it used to subtract times of day and show nearly a day ("23:59:44"). The same session, begun
// at 10:00 and 10 s before midnight (and the new year), shows the same times.
TEST_F(HostExerciseSoakTest, WorkTimeShownAcrossMidnightIsTheSessionsOwn) {
    const std::string script = "set QuimbelCBInfoPanel wszystko\nstart\nuntil state 3\nwait 1\nkey T\n"
                               "until state 3\nwait 1\ndump exercise\nkey Esc\nkey Esc\nend\n";
    std::map<std::string, std::pair<std::string, std::string>> shown;
    for (const char* clock : {"2026-12-31T10:00:00", "2026-12-31T23:59:50", "2027-03-28T01:59:55"}) {
        const Checked c = CheckRun(install->Run(script, {"--clock", clock}), clock);
        ASSERT_EQ(c.exit, 0) << clock;
        for (const json& line : c.lines)
            if (line.contains("dump"))
                for (const json& control : line["dump"]) {
                    if (control.value("name", "") == "LabelTimeExpired")
                        shown[clock].first = control.value("caption", "");
                    if (control.value("name", "") == "LabelTimeLeft")
                        shown[clock].second = control.value("caption", "");
                }
    }
    const auto& day = shown["2026-12-31T10:00:00"];
    EXPECT_EQ(day.first.substr(0, 6), "00:00:") << day.first;
    EXPECT_EQ(day.second.substr(0, 6), "00:29:") << day.second;
    for (const auto& [clock, times] : shown)
        EXPECT_EQ(times, day) << clock;
}
