// The on-screen host under a private Xvfb display driven by real X events (xdotool), with
// openbox and with no window manager. These are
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
#include "tests/host/ScreenDesktop.h"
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

// Where a control lies in the host's window on the 1280 x 1024 test screen: there the window
// fits the screen with the patients' pane beside the settings panel (its left the panel's
// width and two gaps of 8, its top 0), where a headless dump puts it under the buttons.
std::pair<int, int> OnWideScreen(const json& dump, const std::string& name) {
    std::pair<int, int> p{3 + 8, 25 + 8};
    for (const json* c = FindControl(dump, name); c;) {
        if ((*c)["name"] == "HostPatients") {
            p.first += FindControl(dump, "Panel_Quimbel")
                           ? (*FindControl(dump, "Panel_Quimbel"))["width"].get<int>() + 16
                           : 0;
            break;
        }
        p.first += (*c)["left"].get<int>();
        p.second += (*c)["top"].get<int>();
        const json& parent = (*c)["parent"];
        if (!parent.is_string() || parent == "HostWindow") break;
        c = FindControl(dump, parent.get<std::string>());
    }
    return p;
}

// ---- on a desktop: with openbox and with no window manager --------------------------------

// Frame and caption bar (3, 25) and the window's border of 8, then the control's place in each
// parent up to the window, from a headless dump of the same window.
std::pair<int, int> InWindow(const json& dump, const std::string& name) {
    std::pair<int, int> p{3 + 8, 25 + 8};
    for (const json* c = FindControl(dump, name); c;) {
        p.first += (*c)["left"].get<int>();
        p.second += (*c)["top"].get<int>();
        const json& parent = (*c)["parent"];
        if (!parent.is_string() || parent == "HostWindow") break;
        c = FindControl(dump, parent.get<std::string>());
    }
    return p;
}

struct Size {
    int width, height;
};

class OnDesktop : public ::testing::TestWithParam<bool> {
protected:
    bool Managed() const { return GetParam(); }
    std::string Tag(const Size& s) const {
        return std::string(Managed() ? "openbox-" : "bez-wm-") + std::to_string(s.width) + "x" +
               std::to_string(s.height);
    }
    std::vector<std::string> HostEnv(ScreenDesktop& desktop, const std::string& audio = "disk") const {
        std::vector<std::string> env = desktop.Env();
        env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=" + audio,
                               "SDL_DISKAUDIOFILE=" + (host.Root() / "audio.raw").string(),
                               "SDL_DISKAUDIODELAY=10", "XDG_DATA_HOME=" + (host.Root() / "data").string()});
        return env;
    }
    // The window of that title once it is on the screen and has the keyboard: only then is a
    // click sure to reach it (a window found by its title may not be mapped yet).
    unsigned long Ready(ScreenDesktop& desktop, testsupport::LiveChild& child, const std::string& title,
                        int64_t end) {
        for (;;) {
            if (NowMs() >= end) {
                ADD_FAILURE() << "no window " << title << " with the keyboard";
                return 0;
            }
            if (child.Exited()) {
                ADD_FAILURE() << "the host ended: " << ReadFile(host.Root() / "err.txt");
                return 0;
            }
            const unsigned long id = desktop.Window(title);
            if (id && desktop.Focus() == id) return id;
            child.Read(20);
        }
    }
    // Waits (at most until `end`) for the condition, reading the host's output meanwhile.
    // With no patient chosen the host asks before a training, "Nie" its default: Tak (one Tab
    // back) goes on. Keys only once the question has the keyboard, and once.
    bool PassTheNoPatientQuestion(ScreenDesktop& desktop, testsupport::LiveChild& child, int64_t end) {
        if (!Ready(desktop, child, "^Potwierdzenie$", end)) return false;
        desktop.Keys({"shift+Tab", "space"});
        return true;
    }
    // Also for asking the desktop: xdotool can miss a window's geometry for a moment while the
    // window is being mapped or configured.
    bool Until(testsupport::LiveChild& child, int64_t end, const std::function<bool()>& done) {
        while (!done()) {
            if (NowMs() >= end || child.Exited()) return false;
            child.Read(20);
        }
        return true;
    }
    size_t Records(testsupport::LiveChild& child) {
        size_t n = 0;
        for (size_t at = child.Output().find("{\"session\":"); at != std::string::npos;
             at = child.Output().find("{\"session\":", at + 1))
            if (child.Output().find('\n', at) != std::string::npos) ++n;
        return n;
    }
    // Esc until the session's line is out: the session ends early.
    bool EndSession(ScreenDesktop& desktop, testsupport::LiveChild& child, size_t records, int64_t end) {
        while (Records(child) < records) {
            if (NowMs() >= end || child.Exited()) return false;
            desktop.Keys({"Escape"});
            child.Read(100);
        }
        return true;
    }
    // The therapist's verdict until the next session record is out.
    bool JudgeUntilRecord(ScreenDesktop& desktop, testsupport::LiveChild& child, size_t records,
                          int64_t end) {
        auto count = [&] {
            size_t n = 0;
            for (size_t at = child.Output().find("{\"session\":"); at != std::string::npos;
                 at = child.Output().find("{\"session\":", at + 1))
                if (child.Output().find('\n', at) != std::string::npos) ++n;
            return n;
        };
        while (count() < records) {
            if (NowMs() >= end || child.Exited()) return false;
            desktop.Keys({"t"});
            child.Read(50);
        }
        return true;
    }
    // A screenshot once it shows what `ready` wants (the server may still be drawing what the
    // host sent), or the last one at `end`.
    Png ShotWhen(ScreenDesktop& desktop, testsupport::LiveChild& child, const fs::path& png, int64_t end,
                 const std::function<bool(const Png&)>& ready) {
        for (;;) {
            Png shot = desktop.Shot(png);
            if (ready(shot) || NowMs() >= end || child.Exited()) return shot;
            child.Read(50);
        }
    }
    json Layout() {
        const HostRun layout = host.Run("dump top\n", {"--screen", "1280x1024"});
        EXPECT_EQ(layout.exit, 0) << layout.err;
        return layout.One("dump");
    }
    fs::path Artifacts() const {
        const fs::path keep = fs::path(HOST_TEST_ARTIFACTS) / "na-ekranie";
        fs::create_directories(keep);
        return keep;
    }

    HostFolder host;
};

// The host's window wholly on every common screen with room for a task bar; one click on
// "Rozpocznij trening" brings the exercise window over it, on top and with the keyboard; when
// the session ends the host's window has the keyboard again, and one click starts the next;
// the window is resized by its edges.
TEST_P(OnDesktop, TheHostsWindowFitsTheScreenAndEachSessionComesUpOnTopWithTheKeyboard) {
    host.BuildArchive(TwoItems());
    const json dump = Layout();
    const json* start = FindControl(dump, "HostStart");
    ASSERT_TRUE(start);
    const auto startAt = InWindow(dump, "HostStart");
    for (const Size size : {Size{1024, 768}, Size{1280, 800}, Size{1366, 768}, Size{1920, 1080}}) {
        SCOPED_TRACE(Tag(size));
        const bool shots = size.height == 768;
        ScreenDesktop desktop(size.width, size.height, Managed(), host.Root() / ("desktop-" + Tag(size)));
        ASSERT_FALSE(desktop.Name().empty());
        testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, HostEnv(desktop),
                                     host.Root() / "err.txt");
        ASSERT_TRUE(child.Started());
        const int64_t end = NowMs() + kScreenLimitMs;
        unsigned long window = Ready(desktop, child, "^Ostrelka - Ekspresja$", end);
        ASSERT_NE(window, 0u);
        int w[4];
        ASSERT_TRUE(Until(child, end, [&] {
            // Found again by its title when the id no longer answers.
            if (desktop.Geometry(window, w)) return true;
            window = desktop.Window("^Ostrelka - Ekspresja$");
            return false;
        }));
        EXPECT_GE(w[0], 0);
        EXPECT_GE(w[1], 0) << "the caption bar is on the screen";
        EXPECT_LE(w[0] + w[2], size.width);
        EXPECT_LE(w[1] + w[3], size.height - 40) << "room for a task bar";
        // The caption bar's face (shades of blue, a gradient while the window is active) along
        // a row above its title, as the screen shows it.
        auto captionPixels = [&](const Png& shot) {
            int n = 0;
            for (int x = w[0] + 3; x < w[0] + w[2] - 27; ++x) {
                const uint32_t p = shot.Pixel(x, w[1] + 4);
                const int r = p >> 16, g = (p >> 8) & 255, b = p & 255;
                n += r < g && g < b && b >= 0xc0;
            }
            return n;
        };
        auto captionShown = [&](const Png& shot) { return captionPixels(shot) == w[2] - 30; };
        auto captionHidden = [&](const Png& shot) { return captionPixels(shot) == 0; };
        if (shots) {
            const Png shot =
                ShotWhen(desktop, child, Artifacts() / ("okno-" + Tag(size) + ".png"), end, captionShown);
            EXPECT_TRUE(captionShown(shot)) << "the caption bar on the screen";
            EXPECT_NE(shot.Pixel(w[0] + w[2] / 2, w[1] + w[3] - 1), 0u)
                << "the bottom frame above the task bar";
        }
        // Sessions where the pictures are kept; two in a row on the smallest screen.
        if (!shots) continue;
        const int sessions = size.width == 1024 ? 2 : 1;
        for (int session = 1; session <= sessions; ++session) {
            // One click, no second one: it must act on its own.
            desktop.Click(w[0] + startAt.first + (*start)["width"].get<int>() / 2,
                          w[1] + startAt.second + (*start)["height"].get<int>() / 2);
            ASSERT_TRUE(PassTheNoPatientQuestion(desktop, child, end));
            const unsigned long exercise = Ready(desktop, child, "^QuimbelShowExer$", end);
            ASSERT_NE(exercise, 0u) << "session " << session;
            int e[4];
            ASSERT_TRUE(Until(child, end, [&] { return desktop.Geometry(exercise, e); }));
            EXPECT_EQ(e[2], size.width);
            EXPECT_EQ(e[3], size.height);
            EXPECT_TRUE(desktop.TopmostAt(exercise, w[0] + w[2] / 2, w[1] + 10)) << "over the host's window";
            if (shots && session == 1) {
                const Png shot = ShotWhen(desktop, child, Artifacts() / ("trening-" + Tag(size) + ".png"),
                                          end, captionHidden);
                EXPECT_TRUE(captionHidden(shot)) << "the host's caption bar is hidden under the session";
            }
            ASSERT_TRUE(EndSession(desktop, child, static_cast<size_t>(session), end))
                << "the session did not end; output: " << child.Output();
            ASSERT_TRUE(Until(child, end, [&] { return desktop.Focus() == window; }))
                << "the host's window has the keyboard again";
        }
        if (size.width != 1024) continue;
        // Resized by its right and bottom edges (without a window manager too: the window
        // draws its own frame).
        auto drag = [&](int x, int y, int dx, int dy) {
            desktop.Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown",
                         "1", "mousemove", std::to_string(x + dx / 2), std::to_string(y + dy / 2),
                         "mousemove", std::to_string(x + dx), std::to_string(y + dy), "mouseup", "1"});
        };
        drag(w[0] + w[2] - 2, w[1] + w[3] / 2, -60, 0);
        drag(w[0] + w[2] / 2, w[1] + w[3] - 2, 0, -60);
        int r[4];
        ASSERT_TRUE(Until(child, end, [&] { return desktop.Geometry(window, r) && r[3] == w[3] - 60; }))
            << "the window was not resized";
        EXPECT_EQ(r[2], w[2] - 60);
        EXPECT_EQ(r[0], w[0]);
        EXPECT_EQ(r[1], w[1]);
    }
}

// The fastest pace picked with one click on the box and one on the list's last item; the
// session's record carries it.
TEST_P(OnDesktop, OneClickOpensTheListAndOneClickPicksFromIt) {
    host.BuildArchive(TwoItems());
    const json dump = Layout();
    const json* speed = FindControl(dump, "QuimbelCBSzybkosc");
    const json* start = FindControl(dump, "HostStart");
    ASSERT_TRUE(speed && start);
    const auto speedAt = InWindow(dump, "QuimbelCBSzybkosc"), startAt = InWindow(dump, "HostStart");
    ScreenDesktop desktop(1366, 768, Managed(), host.Root() / "desktop");
    ASSERT_FALSE(desktop.Name().empty());
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, HostEnv(desktop),
                                 host.Root() / "err.txt");
    const int64_t end = NowMs() + kScreenLimitMs;
    unsigned long window = Ready(desktop, child, "^Ostrelka - Ekspresja$", end);
    ASSERT_NE(window, 0u);
    int w[4];
    ASSERT_TRUE(Until(child, end, [&] {
        // Found again by its title when the id no longer answers.
        if (desktop.Geometry(window, w)) return true;
        window = desktop.Window("^Ostrelka - Ekspresja$");
        return false;
    }));
    const int boxX = w[0] + speedAt.first + (*speed)["width"].get<int>() / 2;
    const int boxY = w[1] + speedAt.second + (*speed)["height"].get<int>() / 2;
    desktop.Click(boxX, boxY);
    const unsigned long list = Ready(desktop, child, "^ComboDropDown$", end);
    ASSERT_NE(list, 0u) << "the speed box opened no list";
    int l[4];
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Geometry(list, l); }));
    EXPECT_EQ(l[1], w[1] + speedAt.second + (*speed)["height"].get<int>()) << "right below the box";
    // The last row of the list.
    desktop.Click(l[0] + l[2] / 2, l[1] + l[3] - 6);
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Window("^ComboDropDown$") == 0; }))
        << "one click on an item closes the list";
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Focus() == window; }));
    desktop.Click(w[0] + startAt.first + (*start)["width"].get<int>() / 2,
                  w[1] + startAt.second + (*start)["height"].get<int>() / 2);
    ASSERT_TRUE(PassTheNoPatientQuestion(desktop, child, end));
    ASSERT_NE(Ready(desktop, child, "^QuimbelShowExer$", end), 0u);
    ASSERT_TRUE(JudgeUntilRecord(desktop, child, 1, end)) << child.Output();
    const std::string out = child.Output();
    const size_t at = out.find("{\"session\":");
    const json session = json::parse(out.substr(at, out.find('\n', at) - at))["session"];
    ASSERT_TRUE(session["record"].is_object()) << session.dump();
    const json& record = session["record"];
    EXPECT_EQ(record["total"], 2) << session.dump();
    // Both items were judged; the first verdict always lands (under load a later key may come
    // after its item's time and count wrong).
    EXPECT_EQ(record["correct"].get<int>() + record["incorrect"].get<int>(), 2) << session.dump();
    EXPECT_GE(record["correct"].get<int>(), 1) << session.dump();
    EXPECT_NE(session["record"]["props"].get<std::string>().find("QuimbelCBSzybkosc=szybkie"),
              std::string::npos)
        << "the pace picked with one click";

    // The host ends when its window is closed with its close box.
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Focus() == window; }));
    desktop.Click(w[0] + w[2] - 10, w[1] + 12);
    int code = -1;
    ASSERT_TRUE(child.WaitExit(kScreenLimitMs, &code)) << "one click on the close box ends the host";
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
        auto inWindow = [&](const std::string& name) { return OnWideScreen(dump, name); };
        ASSERT_TRUE(FindControl(dump, "HostPatientList") && FindControl(dump, "QuimbelCkPorownania"));

        testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()}, Env(),
                                     host.Root() / "err.txt");
        ASSERT_TRUE(child.Started());
        const int64_t end = NowMs() + kScreenLimitMs;
        int window[4] = {0, 0, 0, 0};
        auto click = [&](const std::string& name, int dx, int dy) {
            WindowGeometry("^Ostrelka - Ekspresja$", window);
            auto at = inWindow(name);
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
    auto inWindow = [&](const std::string& name) { return OnWideScreen(dump, name); };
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

// Without an audio device the host says so once, in a message over its window when the sound
// check is pressed; the message has the keyboard, and once it is answered the host's window has
// it again; a second sound check brings no second message.
TEST_P(OnDesktop, WithoutAudioAMessageComesOnceAndTheKeyboardGoesBackToTheWindowBelow) {
    host.BuildArchive(TwoItems());
    const json dump = Layout();
    const json* start = FindControl(dump, "HostStart");
    ASSERT_TRUE(start);
    const auto startAt = InWindow(dump, "HostStart");
    ScreenDesktop desktop(1024, 768, Managed(), host.Root() / "desktop");
    ASSERT_FALSE(desktop.Name().empty());
    testsupport::LiveChild child({(host.Bin() / "ostrelka-host").string()},
                                 HostEnv(desktop, "no-such-device"), host.Root() / "err.txt");
    const int64_t end = NowMs() + kScreenLimitMs;
    unsigned long window = Ready(desktop, child, "^Ostrelka - Ekspresja$", end);
    ASSERT_NE(window, 0u);
    int w[4];
    ASSERT_TRUE(Until(child, end, [&] {
        // Found again by its title when the id no longer answers.
        if (desktop.Geometry(window, w)) return true;
        window = desktop.Window("^Ostrelka - Ekspresja$");
        return false;
    }));
    // "Sprawdź dźwięk" sits left of the start button.
    const int soundX = w[0] + startAt.first - 8 - 65, soundY = w[1] + startAt.second + 15;
    desktop.Click(soundX, soundY);
    unsigned long message = 0;
    ASSERT_TRUE(Until(child, end,
                      [&] {
                          message = desktop.Focus();
                          return message != 0 && message != window;
                      }))
        << "no message has the keyboard; " << ReadFile(host.Root() / "err.txt");
    int m[4];
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Geometry(message, m); }));
    EXPECT_TRUE(desktop.TopmostAt(message, m[0] + m[2] / 2, m[1] + 10)) << "the message is on top";
    desktop.Keys({"Return"});
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Focus() == window; }))
        << "the host's window has the keyboard again";
    EXPECT_NE(ReadFile(host.Root() / "err.txt").find("no audio device"), std::string::npos);
    // Once: the second sound check, by Space on the focused button, brings no message (one
    // would hold the input, and the click below would start no session).
    desktop.Keys({"space"});
    desktop.Click(w[0] + startAt.first + (*start)["width"].get<int>() / 2,
                  w[1] + startAt.second + (*start)["height"].get<int>() / 2);
    ASSERT_TRUE(PassTheNoPatientQuestion(desktop, child, end));
    ASSERT_NE(Ready(desktop, child, "^QuimbelShowExer$", end), 0u) << "no second message";
    ASSERT_TRUE(EndSession(desktop, child, 1, end)) << child.Output();
    ASSERT_TRUE(Until(child, end, [&] { return desktop.Focus() == window; })) << "no second message";
    const std::string out = child.Output();
    const size_t at = out.find("{\"session\":");
    EXPECT_EQ(json::parse(out.substr(at, out.find('\n', at) - at))["session"]["dialogs"].size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, OnDesktop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("NoWindowManager");
                         });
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
    auto inWindow = [&](const std::string& name) { return OnWideScreen(dump, name); };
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
