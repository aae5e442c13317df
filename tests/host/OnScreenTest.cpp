// The on-screen host under a private Xvfb display driven by real X events (xdotool). These are
// the suite's only tests on real time: they send their keys in a loop until what they wait for
// appears, and fail after 60 s. CTest runs them alone (RUN_SERIAL), so a loaded machine's other
// tests cannot starve the window between two keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include <signal.h>
#include <sqlite3.h>

#include "platform/media/RgbaImage.h"
#include "platform/render/Renderer.h"
#include "tests/host/HostHarness.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace hosttest;

constexpr int kScreenLimitMs = 60000;

// ---- on screen ----------------------------------------------------------------------------

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class OnScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(display.Name().empty()); }

    std::vector<std::string> Env() const {
        return {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                "SDL_DISKAUDIOFILE=" + (host.Root() / "audio.raw").string(), "SDL_DISKAUDIODELAY=10",
                // The patient store goes to the test's folder, not the user's.
                "XDG_DATA_HOME=" + (host.Root() / "data").string()};
    }
    int Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return testsupport::RunQuiet(args, Env());
    }
    // True when the window that has the keyboard is titled exactly `title`.
    bool Focused(const std::string& title) {
        const fs::path file = host.Root() / "focus.txt";
        const std::vector<std::string> argv{"sh", "-c", "xdotool getwindowfocus getwindowname > \"$0\"",
                                            file.string()};
        if (testsupport::RunQuiet(argv, Env()) != 0) return false;
        std::string name = ReadFile(file);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        return name == title;
    }
    // The screen rectangle of the window with this title, as x y width height.
    bool WindowGeometry(const std::string& title, int out[4]) {
        const fs::path file = host.Root() / "geometry.txt";
        const std::vector<std::string> argv{"sh", "-c",
                                            "xdotool search --name \"$0\" getwindowgeometry --shell > \"$1\"",
                                            title, file.string()};
        if (testsupport::RunQuiet(argv, Env()) != 0) return false;
        std::istringstream in(ReadFile(file));
        std::string line;
        int found = 0;
        while (std::getline(in, line)) {
            for (auto [key, index] : {std::pair{"X=", 0}, {"Y=", 1}, {"WIDTH=", 2}, {"HEIGHT=", 3}})
                if (line.rfind(key, 0) == 0) {
                    out[index] = std::stoi(line.substr(std::strlen(key)));
                    ++found;
                }
        }
        return found >= 4;
    }

    testsupport::XvfbDisplay display{1280, 1024};
    HostFolder host;
};

TEST_F(OnScreen, AMissingArchiveIsShownInAPolishMessageWindow) {
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(), host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    const int64_t end = NowMs() + kScreenLimitMs;
    int code = -1;
    bool sawWindow = false;
    while (!child.Exited(&code)) {
        ASSERT_LT(NowMs(), end) << "the host did not end; output: " << child.Output();
        int geometry[4];
        // The title is "Błąd"; xdotool's patterns do not take UTF-8.
        if (!sawWindow && WindowGeometry("^B.*d$", geometry)) sawWindow = true;
        // Enter answers the message window once it is there.
        if (sawWindow) Xdotool({"key", "Return"});
        child.Read(100);
    }
    child.Read(0);
    EXPECT_TRUE(sawWindow) << "no window titled \"Błąd\"";
    EXPECT_EQ(code, 1);
    EXPECT_NE(child.Output().find("{\"init\":-1}"), std::string::npos) << child.Output();
    EXPECT_NE(child.Output().find("{\"finalize\":"), std::string::npos) << child.Output();
}

TEST_F(OnScreen, TheSettingsDialogEndsWithEscAndTheSoundCheckIsHeard) {
    host.BuildArchive(TwoItems());
    {
        testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string(), "--dialog"}, Env(),
                                     host.Root() / "err.txt");
        ASSERT_TRUE(child.Started());
        const int64_t end = NowMs() + kScreenLimitMs;
        int code = -1, geometry[4];
        while (!child.Exited(&code)) {
            ASSERT_LT(NowMs(), end) << "the dialog did not end; output: " << child.Output();
            if (WindowGeometry("^Ostrelka - Ekspresja: Ustawienia$", geometry)) Xdotool({"key", "Escape"});
            child.Read(100);
        }
        child.Read(0);
        EXPECT_EQ(code, 0) << ReadFile(host.Root() / "err.txt");
        EXPECT_NE(child.Output().find("{\"dialog\":2}"), std::string::npos) << child.Output();
    }

    // "Sprawdź dźwięk" sits left of the start button; what the audio device plays goes to the
    // disk driver's file, silent (zero) until the chime.
    const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024"});
    const json dump = layout.One("dump");
    const json* start = FindControl(dump, "HostStart");
    const json* panel = FindControl(dump, "Panel_Quimbel");
    ASSERT_TRUE(start && panel);
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(), host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    const int64_t end = NowMs() + kScreenLimitMs;
    const fs::path audio = host.Root() / "audio.raw";
    auto heard = [&] {
        const std::string bytes = fs::exists(audio) ? ReadFile(audio) : std::string();
        return std::count_if(bytes.begin(), bytes.end(), [](char c) { return c != 0; }) > 1000;
    };
    int window[4];
    while (!heard()) {
        ASSERT_LT(NowMs(), end) << "no sound reached the audio device";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        if (WindowGeometry("^Ostrelka - Ekspresja$", window)) {
            const int x = window[0] + 3 + 8 + (*start)["left"].get<int>() - 8 - 65;
            const int y = window[1] + 25 + 8 + (*start)["top"].get<int>() + 15;
            Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        }
        for (const int64_t wait = NowMs() + 2000; NowMs() < wait && !heard();)
            child.Read(100);
    }
}

TEST_F(OnScreen, ASupervisedSessionRunsWithRealKeysAndPrintsItsRecord) {
    host.BuildArchive(TwoItems());
    // Where the speed box and the start button lie inside the host's window, from a headless
    // dump of the same window.
    const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024"});
    ASSERT_EQ(layout.exit, 0) << layout.err;
    const json dump = layout.One("dump");
    auto inWindow = [&](const std::string& name) {
        // Frame and caption bar (3, 25) and the window's border of 8, then the control's place
        // in each parent up to the window.
        std::pair<int, int> p{3 + 8, 25 + 8};
        for (const json* c = FindControl(dump, name); c;) {
            p.first += (*c)["left"].get<int>();
            p.second += (*c)["top"].get<int>();
            const json& parent = (*c)["parent"];
            if (!parent.is_string() || parent == "HostWindow") break;
            c = FindControl(dump, parent.get<std::string>());
        }
        return p;
    };
    const json* speed = FindControl(dump, "QuimbelCBSzybkosc");
    const json* start = FindControl(dump, "HostStart");
    ASSERT_TRUE(speed && start);

    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(), host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    const int64_t end = NowMs() + kScreenLimitMs;
    int window[4] = {0, 0, 0, 0};
    while (!WindowGeometry("^Ostrelka - Ekspresja$", window)) {
        ASSERT_LT(NowMs(), end) << "no host window";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        child.Read(100);
    }
    // The centre of a control on the screen, from where its window is now (the window may
    // still be placed or sized again just after it appears).
    auto centre = [&](const std::string& name, const json& control) {
        WindowGeometry("^Ostrelka - Ekspresja$", window);
        const auto at = inWindow(name);
        return std::pair<std::string, std::string>{
            std::to_string(window[0] + at.first + control["width"].get<int>() / 2),
            std::to_string(window[1] + at.second + control["height"].get<int>() / 2)};
    };

    // A click, then up to 3 s for what it opens before the next click: a second click while
    // the first one's window is still coming would land outside it (and close a list).
    auto clickUntil = [&](const std::function<std::pair<std::string, std::string>()>& where,
                          const std::function<bool()> opened, const char* what) {
        while (!opened()) {
            ASSERT_LT(NowMs(), end) << what;
            ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
            const auto at = where();
            Xdotool({"mousemove", at.first, at.second, "click", "1"});
            for (const int64_t wait = NowMs() + 3000; NowMs() < wait && !opened();)
                child.Read(100);
        }
    };

    // The fastest pace: the box's list opens on a click, End and Enter pick its last item.
    int list[4];
    std::pair<std::string, std::string> speedAt;
    clickUntil([&] { return speedAt = centre("QuimbelCBSzybkosc", *speed); },
               [&] { return WindowGeometry("^ComboDropDown$", list); }, "the speed box opened no list");
    // Right below the box.
    EXPECT_EQ(list[1],
              std::stoi(speedAt.second) - (*speed)["height"].get<int>() / 2 + (*speed)["height"].get<int>());
    while (WindowGeometry("^ComboDropDown$", list)) {
        ASSERT_LT(NowMs(), end) << "the list did not close";
        Xdotool({"key", "End", "Return"});
        for (const int64_t wait = NowMs() + 1000; NowMs() < wait && WindowGeometry("^ComboDropDown$", list);)
            child.Read(100);
    }
    // The start button, until the exercise window is there.
    // No patient is chosen: the host asks first, "Nie" its default; Tak (one Tab back) goes on.
    int exercise[4] = {0, 0, 0, 0}, question[4];
    bool asked = false;
    clickUntil([&] { return centre("HostStart", *start); },
               [&] {
                   if (WindowGeometry("^Potwierdzenie$", question)) asked = true;
                   // Keys only once the question has the keyboard: before, they would reach the
                   // host's window (Tab and Space there would press another control).
                   if (asked && Focused("Potwierdzenie")) {
                       // Once per showing: keys sent after it closed would reach the window.
                       Xdotool({"key", "shift+Tab", "space"});
                       for (const int64_t wait = NowMs() + 3000;
                            NowMs() < wait && WindowGeometry("^Potwierdzenie$", question);)
                           child.Read(100);
                   }
                   return WindowGeometry("^QuimbelShowExer$", exercise) ||
                          child.Output().find("{\"session\":") != std::string::npos;
               },
               "no session started");
    EXPECT_TRUE(asked) << "a training without a patient starts only after the question";
    EXPECT_EQ(exercise[2], 1280) << "the exercise window covers the screen";

    // The therapist's verdict, again and again, until the session's record is out (Enter would
    // commit the patient's letters in the answer phase: a wrong answer).
    while (child.Read(50).find("{\"session\":") == std::string::npos) {
        ASSERT_LT(NowMs(), end) << "no session record; output: " << child.Output();
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        Xdotool({"key", "t"});
    }
    // The record's line is whole once its end of line is there.
    while (child.Output().find('\n', child.Output().find("{\"session\":")) == std::string::npos) {
        ASSERT_LT(NowMs(), end);
        child.Read(50);
    }
    const std::string out = child.Output();
    const size_t at = out.find("{\"session\":");
    const json session = json::parse(out.substr(at, out.find('\n', at) - at))["session"];
    ASSERT_TRUE(session["record"].is_object()) << session.dump();
    // Both items were judged. Under load an Enter may commit an item before its verdict key is
    // read, and the committed empty answer counts wrong; the first verdict always lands.
    const json& record = session["record"];
    EXPECT_EQ(record["total"], 2) << session.dump();
    EXPECT_EQ(record["correct"].get<int>() + record["incorrect"].get<int>(), 2) << session.dump();
    EXPECT_GE(record["correct"].get<int>(), 1) << session.dump();
    EXPECT_NE(session["record"]["props"].get<std::string>().find("QuimbelCBSzybkosc=szybkie"),
              std::string::npos)
        << "the pace picked from the list on screen";

    // The host ends when its window is closed with its close box.
    Xdotool({"mousemove", std::to_string(window[0] + window[2] - 10), std::to_string(window[1] + 12), "click",
             "1"});
    int code = -1;
    while (!child.Exited(&code)) {
        ASSERT_LT(NowMs(), end) << "the host did not end";
        child.Read(100);
        Xdotool({"mousemove", std::to_string(window[0] + window[2] - 10), std::to_string(window[1] + 12),
                 "click", "1"});
    }
    child.Read(0);
    EXPECT_EQ(code, 0) << ReadFile(host.Root() / "err.txt");
    EXPECT_NE(child.Output().find("{\"finalize\":0}"), std::string::npos);
}

// With no display at all (a display that does not exist, no driver named) the host must not
// fall back to an invisible window that nobody can end: it says so and exits 2.
TEST(OnScreenWithoutDisplay, ExitsTwoWithAClearMessage) {
    HostFolder host;
    host.BuildArchive(TwoItems());
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()},
                                 {"DISPLAY=:9876", "XDG_DATA_HOME=" + (host.Root() / "data").string()},
                                 host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    int code = -1;
    ASSERT_TRUE(child.WaitExit(kScreenLimitMs, &code)) << "the host runs on without a display";
    EXPECT_EQ(code, 2);
    const std::string err = ReadFile(host.Root() / "err.txt");
    EXPECT_NE(err.find("there is no display to show the window on"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless --script FILE"), std::string::npos) << err;
    EXPECT_EQ(child.Read(0), "") << "nothing runs: no module output";
}

// The settings of the chosen patient as the store holds them.
std::string StoredSetting(const fs::path& store, const std::string& patient, const std::string& name) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT value FROM settings JOIN patients ON patients.id = settings.patient_id "
                           "WHERE patients.name = ?1 AND settings.name = ?2",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, patient.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        if (s && sqlite3_step(s) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// SIGTERM (and SIGINT) end the host as its close box does: the chosen patient's settings,
// changed after the choice, are saved, the store is closed, the module finalized, exit 0.
TEST_F(OnScreen, SigtermAndSigintSaveTheChosenPatientsSettingsAsTheCloseBoxDoes) {
    host.BuildArchive(TwoItems());
    const fs::path data = host.Root() / "data" / "ostrelka";
    const fs::path store = data / "ostrelka.db";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(data);
        // The patient exists without a stored Porównania; the list on screen holds only her.
        ASSERT_EQ(host.Run("patient Ala\n", {"--data", data.string()}).exit, 0);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "DELETE FROM settings WHERE name = 'QuimbelCkPorownania'", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        ASSERT_EQ(StoredSetting(store, "Ala", "QuimbelCkPorownania"), "");
        const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024", "--data", data.string()});
        ASSERT_EQ(layout.exit, 0) << layout.err;
        const json dump = layout.One("dump");
        auto inWindow = [&](const std::string& name) {
            std::pair<int, int> p{3 + 8, 25 + 8};
            for (const json* c = FindControl(dump, name); c;) {
                p.first += (*c)["left"].get<int>();
                p.second += (*c)["top"].get<int>();
                const json& parent = (*c)["parent"];
                if (!parent.is_string() || parent == "HostWindow") break;
                c = FindControl(dump, parent.get<std::string>());
            }
            return p;
        };
        ASSERT_TRUE(FindControl(dump, "HostPatientList") && FindControl(dump, "QuimbelCkPorownania"));

        testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(),
                                     host.Root() / "err.txt");
        ASSERT_TRUE(child.Started());
        const int64_t end = NowMs() + kScreenLimitMs;
        int window[4] = {0, 0, 0, 0};
        // The patients' pane lies below the results line, which the headless window lacks: it
        // is placed from the window's bottom.
        auto click = [&](const std::string& name, int dx, int dy) {
            WindowGeometry("^Ostrelka - Ekspresja$", window);
            auto at = inWindow(name);
            if (name.rfind("HostPatient", 0) == 0)
                at.second += window[3] - Control(dump, "HostWindow")["height"].get<int>();
            Xdotool({"mousemove", std::to_string(window[0] + at.first + dx),
                     std::to_string(window[1] + at.second + dy), "click", "1"});
        };
        // Until the window stands still: it may be placed or sized again just after it appears,
        // and a click meant for the list would land on a button that opens a dialog.
        for (int last[4] = {-1, -1, -1, -1};;) {
            ASSERT_LT(NowMs(), end) << "no host window";
            ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
            child.Read(500);
            if (WindowGeometry("^Ostrelka - Ekspresja$", window) && std::equal(window, window + 4, last))
                break;
            std::copy(window, window + 4, last);
        }
        // Choosing her from the list (a drop-down: opened by a click, End and Enter pick its last
        // and only item) saves the panel at once, Porównania (off) with it.
        while (StoredSetting(store, "Ala", "QuimbelCkPorownania").empty()) {
            ASSERT_LT(NowMs(), end) << "the patient was not chosen from the list";
            ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
            int list[4];
            if (WindowGeometry("^ComboDropDown$", list))
                Xdotool({"key", "End", "Return"});
            else
                click("HostPatientList", 60, 12);
            for (const int64_t wait = NowMs() + 1000;
                 NowMs() < wait && StoredSetting(store, "Ala", "QuimbelCkPorownania").empty();)
                child.Read(100);
        }
        // Porównania on, after the choice: only the close can save it.
        // Not while the list is still open: a click outside it only closes it.
        for (int list[4]; WindowGeometry("^ComboDropDown$", list);) {
            ASSERT_LT(NowMs(), end) << "the list did not close";
            Xdotool({"key", "Escape"});
            child.Read(200);
        }
        child.Read(500);
        click("QuimbelCkPorownania", 8, 8);
        child.Read(1000);
        ASSERT_EQ(StoredSetting(store, "Ala", "QuimbelCkPorownania"), "0");
        ASSERT_EQ(::kill(child.Pid(), signal), 0);
        int code = -1;
        ASSERT_TRUE(child.WaitExit(kScreenLimitMs, &code)) << "the signal did not end the host";
        child.Read(0);
        EXPECT_EQ(code, 0) << ReadFile(host.Root() / "err.txt");
        EXPECT_NE(child.Output().find("{\"finalize\":0}"), std::string::npos) << child.Output();
        EXPECT_EQ(StoredSetting(store, "Ala", "QuimbelCkPorownania"), "1") << "the close-time save ran";
    }
}

// The patients part on screen: a training without a patient is not started when the question
// is answered with Enter ("Nie" is the default), the delete confirmation's Enter keeps the
// patient, and "Kopia zapasowa" writes where the therapist types, and remembers it.
TEST_F(OnScreen, WithEnterNothingIsLostAndTheBackupGoesWhereTheTherapistSays) {
    host.BuildArchive(TwoItems());
    const fs::path data = host.Root() / "data" / "ostrelka";
    ASSERT_EQ(host.Run("patient Ewa\n", {"--data", data.string()}).exit, 0);
    const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024", "--data", data.string()});
    ASSERT_EQ(layout.exit, 0) << layout.err;
    const json dump = layout.One("dump");
    // On screen the results line (Arial 13 px, its row 8 px below the buttons) pushes the
    // patients part down by its height; a click aims at a control's centre, so a pixel or two
    // off is no matter.
    const int resultsRow = 8 + 15;
    auto inWindow = [&](const std::string& name) {
        std::pair<int, int> p{3 + 8, 25 + 8};
        for (const json* c = FindControl(dump, name); c;) {
            p.first += (*c)["left"].get<int>();
            p.second += (*c)["top"].get<int>();
            if ((*c)["name"] == "HostPatients") p.second += resultsRow;
            const json& parent = (*c)["parent"];
            if (!parent.is_string() || parent == "HostWindow") break;
            c = FindControl(dump, parent.get<std::string>());
        }
        return p;
    };
    for (const char* name : {"HostStart", "HostPatientList", "HostPatientDelete", "HostBackup"})
        ASSERT_TRUE(FindControl(dump, name)) << name;

    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(), host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    const int64_t end = NowMs() + kScreenLimitMs;
    int window[4] = {0, 0, 0, 0}, box[4];
    while (!WindowGeometry("^Ostrelka - Ekspresja$", window)) {
        ASSERT_LT(NowMs(), end) << "no host window";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        child.Read(100);
    }
    auto centre = [&](const std::string& name) {
        WindowGeometry("^Ostrelka - Ekspresja$", window);
        const json& c = *FindControl(dump, name);
        const auto at = inWindow(name);
        return std::pair<std::string, std::string>{
            std::to_string(window[0] + at.first + c["width"].get<int>() / 2),
            std::to_string(window[1] + at.second + c["height"].get<int>() / 2)};
    };
    auto clickUntil = [&](const std::string& name, const std::function<bool()>& opened, const char* what) {
        while (!opened()) {
            ASSERT_LT(NowMs(), end) << what;
            ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
            const auto at = centre(name);
            Xdotool({"mousemove", at.first, at.second, "click", "1"});
            for (const int64_t wait = NowMs() + 3000; NowMs() < wait && !opened();)
                child.Read(100);
        }
    };
    auto answerWithEnter = [&](const char* title) {
        while (WindowGeometry(title, box)) {
            ASSERT_LT(NowMs(), end) << title << " did not close";
            const std::string exact = std::string(title).substr(1, std::strlen(title) - 2);
            if (Focused(exact)) Xdotool({"key", "Return"});
            for (const int64_t wait = NowMs() + 1000; NowMs() < wait && WindowGeometry(title, box);)
                child.Read(100);
        }
    };

    // No patient chosen: the question comes, Enter says no, and no training starts.
    clickUntil(
        "HostStart", [&] { return WindowGeometry("^Potwierdzenie$", box); }, "no question before a training");
    answerWithEnter("^Potwierdzenie$");
    for (const int64_t wait = NowMs() + 1500; NowMs() < wait;)
        child.Read(100);
    EXPECT_EQ(child.Output().find("{\"session\":"), std::string::npos) << child.Output();
    EXPECT_FALSE(WindowGeometry("^QuimbelShowExer$", box));

    // Ewa from the list; her delete confirmation answered with Enter keeps her.
    int list[4];
    clickUntil(
        "HostPatientList", [&] { return WindowGeometry("^ComboDropDown$", list); }, "no patient list");
    while (WindowGeometry("^ComboDropDown$", list)) {
        ASSERT_LT(NowMs(), end) << "the list did not close";
        Xdotool({"key", "End", "Return"});
        for (const int64_t wait = NowMs() + 1000; NowMs() < wait && WindowGeometry("^ComboDropDown$", list);)
            child.Read(100);
    }
    clickUntil(
        "HostPatientDelete", [&] { return WindowGeometry("^Potwierdzenie$", box); },
        "no delete confirmation (was Ewa chosen?)");
    answerWithEnter("^Potwierdzenie$");

    // The backup: the folder typed into the path field, then the same again from memory.
    const fs::path chosen = host.Root() / "pendrive";
    auto backups = [&] {
        size_t n = 0;
        if (fs::exists(chosen))
            for (const auto& e : fs::directory_iterator(chosen))
                n += e.path().filename().string().rfind("ostrelka-kopia-", 0) == 0;
        return n;
    };
    clickUntil(
        "HostBackup", [&] { return WindowGeometry("^Kopia zapasowa$", box); }, "no backup folder field");
    while (!Focused("Kopia zapasowa")) {
        ASSERT_LT(NowMs(), end) << "the backup folder field never had the keyboard";
        child.Read(100);
    }
    Xdotool({"key", "End"});
    Xdotool({"key", "--repeat", "200", "--delay", "2", "BackSpace"});
    Xdotool({"type", "--delay", "5", chosen.string()});
    answerWithEnter("^Kopia zapasowa$");
    while (backups() < 1) {
        ASSERT_LT(NowMs(), end) << "no backup in " << chosen;
        child.Read(100);
    }
    answerWithEnter("^Ostrelka$"); // the message where it went
    // One second later at the least: the next backup's name (to the second) is another.
    for (const int64_t wait = NowMs() + 1100; NowMs() < wait;)
        child.Read(100);
    clickUntil(
        "HostBackup", [&] { return WindowGeometry("^Kopia zapasowa$", box); }, "no second field");
    answerWithEnter("^Kopia zapasowa$");
    while (backups() < 2) {
        ASSERT_LT(NowMs(), end) << "the second backup did not go to the remembered folder";
        child.Read(100);
    }
    answerWithEnter("^Ostrelka$");

    Xdotool({"mousemove", std::to_string(window[0] + window[2] - 10), std::to_string(window[1] + 12), "click",
             "1"});
    int code = -1;
    while (!child.Exited(&code)) {
        ASSERT_LT(NowMs(), end) << "the host did not end";
        child.Read(100);
        Xdotool({"mousemove", std::to_string(window[0] + window[2] - 10), std::to_string(window[1] + 12),
                 "click", "1"});
    }
    EXPECT_EQ(code, 0) << ReadFile(host.Root() / "err.txt");
    const HostRun after = host.Run("patient Ewa\n", {"--data", data.string()});
    EXPECT_EQ(after.One("patient")["created"], false) << "Ewa was kept";
}

// A screen dump of xwd (ZPixmap, 24 or 32 bits a pixel, true colour) as 0xFFRRGGBB pixels;
// empty when it is anything else.
platform::RgbaImage ReadXwd(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    auto card = [&bytes](size_t at) -> uint32_t {
        if (at + 4 > bytes.size()) return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    };
    platform::RgbaImage image;
    const uint32_t headerSize = card(0), format = card(8), width = card(16), height = card(20);
    const uint32_t byteOrder = card(28), bitsPerPixel = card(44), bytesPerLine = card(48), colours = card(76);
    if (card(4) != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width > 8192 ||
        height > 8192)
        return image;
    const size_t data = size_t{headerSize} + size_t{colours} * 12;
    if (data + size_t{bytesPerLine} * height > bytes.size()) return image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(size_t{width} * height);
    const size_t step = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + data +
                                                                   size_t{y} * bytesPerLine + x * step);
            // LSBFirst: blue, green, red in the lowest bytes.
            const uint32_t rgb =
                byteOrder == 0 ? (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]
                               : (uint32_t{p[step - 3]} << 16) | (uint32_t{p[step - 2]} << 8) | p[step - 1];
            image.pixels[size_t{y} * width + x] = 0xFF000000u | rgb;
        }
    return image;
}

// A click on a row of the patient's history on screen opens that session's task list: the row
// is marked and the list stands where the chart was (the screen read back by xwd).
TEST_F(OnScreen, AClickOnAHistoryRowShowsThatSessionsTasks) {
    host.BuildArchive(TwoItems());
    const fs::path data = host.Root() / "data" / "ostrelka";
    const fs::path store = data / "ostrelka.db";
    const HostRun played = host.Run("patient Ala\nstart\nuntil state 3\nwait 2\nkey T\nuntil state 3\nkey N\n"
                                    "until state 9\nkey Esc\nkey Esc\nend\n",
                                    {"--data", data.string()});
    ASSERT_EQ(played.exit, 0) << played.err;
    ASSERT_GE(played.One("session")["tasks"].size(), 2u);
    {
        // A setting the choice on screen writes again: it tells when she is chosen.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM settings WHERE name = 'QuimbelCkPorownania'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024", "--data", data.string()});
    ASSERT_EQ(layout.exit, 0) << layout.err;
    const json dump = layout.One("dump");
    ASSERT_TRUE(FindControl(dump, "HostOverview"));
    const int resultsRow = 8 + 15;
    auto inWindow = [&](const std::string& name) {
        std::pair<int, int> p{3 + 8, 25 + 8};
        for (const json* c = FindControl(dump, name); c;) {
            p.first += (*c)["left"].get<int>();
            p.second += (*c)["top"].get<int>();
            if ((*c)["name"] == "HostPatients") p.second += resultsRow;
            const json& parent = (*c)["parent"];
            if (!parent.is_string() || parent == "HostWindow") break;
            c = FindControl(dump, parent.get<std::string>());
        }
        return p;
    };
    const fs::path xwd = host.Root() / "screen.xwd";
    platform::RgbaImage screen;
    // The pixels of the open row's colour on the whole screen.
    auto marked = [&] {
        if (testsupport::RunQuiet({"xwd", "-root", "-silent", "-out", xwd.string()}, Env()) != 0) return -1;
        screen = ReadXwd(xwd);
        int n = 0;
        for (uint32_t p : screen.pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            n += std::abs(r - 0xFF) <= 3 && std::abs(g - 0xED) <= 3 && std::abs(b - 0xB2) <= 3;
        }
        return screen.width > 0 ? n : -1;
    };

    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(), host.Root() / "err.txt");
    ASSERT_TRUE(child.Started());
    const int64_t end = NowMs() + kScreenLimitMs;
    int window[4] = {0, 0, 0, 0};
    for (int last[4] = {-1, -1, -1, -1};;) {
        ASSERT_LT(NowMs(), end) << "no host window";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        child.Read(500);
        if (WindowGeometry("^Ostrelka - Ekspresja$", window) && std::equal(window, window + 4, last)) break;
        std::copy(window, window + 4, last);
    }
    auto click = [&](const std::string& name, int dx, int dy) {
        WindowGeometry("^Ostrelka - Ekspresja$", window);
        const auto at = inWindow(name);
        Xdotool({"mousemove", std::to_string(window[0] + at.first + dx),
                 std::to_string(window[1] + at.second + dy), "click", "1"});
    };
    while (StoredSetting(store, "Ala", "QuimbelCkPorownania").empty()) {
        ASSERT_LT(NowMs(), end) << "the patient was not chosen from the list";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        int list[4];
        if (WindowGeometry("^ComboDropDown$", list))
            Xdotool({"key", "End", "Return"});
        else
            click("HostPatientList", 60, 12);
        for (const int64_t wait = NowMs() + 1000;
             NowMs() < wait && StoredSetting(store, "Ala", "QuimbelCkPorownania").empty();)
            child.Read(100);
    }
    for (int list[4]; WindowGeometry("^ComboDropDown$", list);) {
        ASSERT_LT(NowMs(), end) << "the list did not close";
        Xdotool({"key", "Escape"});
        child.Read(200);
    }
    child.Read(500);
    ASSERT_EQ(marked(), 0) << "no row open yet";
    // The history's only row, right of the chart, under its header.
    int seen = 0;
    while ((seen = marked()) < 2000) {
        ASSERT_LT(NowMs(), end) << "the row was never opened: " << seen << " marked pixels";
        ASSERT_FALSE(child.Exited()) << ReadFile(host.Root() / "err.txt");
        click("HostOverview", 430, 60);
        for (const int64_t wait = NowMs() + 1500; NowMs() < wait;)
            child.Read(100);
    }
    fs::create_directories(fs::path(HOST_TEST_ARTIFACTS));
    EXPECT_TRUE(
        platform::WritePng(screen, (fs::path(HOST_TEST_ARTIFACTS) / "historia-zadania-sesji.png").string()));
    ::kill(child.Pid(), SIGTERM);
    int code = -1;
    EXPECT_TRUE(child.WaitExit(kScreenLimitMs, &code));
    EXPECT_EQ(code, 0) << ReadFile(host.Root() / "err.txt");
}

} // namespace
