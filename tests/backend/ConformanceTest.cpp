// One suite, both backends: what the platform promises the module whichever backend runs it.
// The headless backend runs on virtual time; the SDL one on a private Xvfb display with SDL's
// disk audio driver, on real time (each wait ends on what it waits for, or fails after its
// limit).
#include <SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Timer.h"
#include "platform/win/MMSystem.h"
#include "platform/win/Windows.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;

// What a test does to a backend, as a user would.
class Driver {
public:
    // The fixture deletes its driver through a pointer to this base.
    virtual ~Driver() = default;
    virtual void Install() = 0;
    virtual void Uninstall() = 0;
    // Each driver uses one of the two forms of the key: the headless one takes the virtual key
    // code, the SDL one the keycode.
    virtual void Key(WORD key, SDL_Keycode sym) = 0;
    virtual void Type(const std::string& utf8) = 0;
    virtual void Click(TCustomForm* form, int x, int y) = 0; // client coordinates
    // The next dialog is answered as Esc answers it (else as Enter does).
    virtual void AnswerNextDialog(bool escape) = 0;
    virtual bool SoundPlaying() = 0;
    virtual uint64_t SoundHash() = 0; // the sound started last, 0 for the default tone
    // Counted on the current clock, so it is virtual time for the headless backend and real time
    // for SDL.
    virtual int64_t LimitMs() const = 0;

    // Runs the event loop until `done`, at most LimitMs of the clock.
    bool RunUntil(const std::function<bool()>& done) {
        // Taken from the same clock as the check in the loop, so the limit also holds when time is
        // virtual.
        const int64_t end = platform::CurrentClock().ElapsedMs() + LimitMs();
        // A short heartbeat bounds every wait of a real-time backend.
        TTimer beat(nullptr);
        // The timer has no handler. It is there to wake LoopStep about every 10 ms, so that a
        // condition no event announces, such as a sound running out, is still tested again.
        beat.SetInterval(10);
        while (!done()) {
            // Tested only after done() has said no, so a condition met at the last moment still
            // counts as success.
            if (platform::CurrentClock().ElapsedMs() > end) return false;
            // Must come before LoopStep: virtual time moves only when it is asked to, and the step
            // would otherwise have nothing to wait for.
            Advance();
            platform::LoopStep();
        }
        return true;
    }

protected:
    virtual void Advance() {}
};

class HeadlessDriver : public Driver {
public:
    void Install() override {
        m_backend = &platform::UseHeadlessBackend();
        m_backend->SetScreenSize(1280, 1024);
        // The answerer captures this driver, so the driver must live as long as the backend can
        // ask it. The flag is cleared as it is read, so one call to AnswerNextDialog changes one
        // dialog and the one after it gets the default result again.
        m_backend->SetDialogAnswerer([this](const platform::DialogRequest& r) {
            const bool escape = m_escapeNext;
            m_escapeNext = false;
            return escape ? r.cancelResult : r.defaultResult;
        });
    }
    void Uninstall() override {
        // The backend taken out is returned by SetBackend and dropped here, so the pointer kept in
        // the driver must be cleared with it.
        platform::SetBackend(nullptr);
        m_backend = nullptr;
    }
    void Key(WORD key, SDL_Keycode) override {
        // A queued key carries its character along with its code, as Enter carries '\r'. Keys not
        // listed here carry 0.
        const char ch = key == VK_RETURN   ? '\r'
                        : key == VK_ESCAPE ? 27
                        : key == VK_TAB    ? '\t'
                        : key == VK_BACK   ? 8
                                           : 0;
        m_backend->QueueKey(key, ch);
    }
    // The tests write UTF-8, and the queue is given Windows-1250 text.
    void Type(const std::string& utf8) override { m_backend->QueueText(platform::Utf8ToCp1250(utf8)); }
    void Click(TCustomForm* form, int x, int y) override { m_backend->QueueClick(form, x, y); }
    void AnswerNextDialog(bool escape) override { m_escapeNext = escape; }
    bool SoundPlaying() override { return m_backend->SoundPlaying(); }
    uint64_t SoundHash() override {
        const auto& s = m_backend->Sounds();
        // With no sound recorded, or when the last record is not a played wave, there is no hash
        // to report and the answer is 0.
        if (s.empty() || s.back().kind != platform::SoundRecord::Kind::Play) return 0;
        return s.back().hash;
    }
    int64_t LimitMs() const override { return 5000; }

protected:
    void Advance() override {
        // Time is asked for only when no advance is pending and no input is queued. Input is thus
        // handled before the clock moves on, and requests do not pile up. The 10 ms match the
        // heartbeat of RunUntil.
        if (!m_backend->AdvancePending() && m_backend->QueuedInput() == 0) m_backend->RequestAdvance(10);
    }

private:
    platform::HeadlessBackend* m_backend = nullptr;
    bool m_escapeNext = false;
};

class SdlDriver : public Driver {
public:
    void Install() override {
        Start();
        // Start makes the backend only once and may fail to; without one, the test ends here with
        // a message.
        ASSERT_TRUE(Kept()) << "no SDL backend";
        // Drops a clock set earlier, since this backend runs on real time.
        platform::SetClock(nullptr);
        // The plain pointer is taken before the move, which leaves Kept() empty while the backend
        // is installed.
        m_backend = Kept().get();
        platform::SetBackend(std::move(Kept()));
    }
    void Uninstall() override {
        std::unique_ptr<platform::Backend> back = platform::SetBackend(nullptr);
        // Ownership goes back to Kept() for the next test. If the returned pointer were dropped,
        // the backend would be destroyed, and Start would not make a second one. The cast holds
        // because Install put an SdlBackend there.
        Kept().reset(static_cast<platform::SdlBackend*>(back.release()));
        m_backend = nullptr;
    }
    void Key(WORD key, SDL_Keycode sym) override {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            // The scancode is derived from the keycode, so both fields of the event name the same
            // key.
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            SDL_PushEvent(&e);
        }
    }
    void Type(const std::string& utf8) override {
        // One event per character, as a keyboard sends them.
        for (size_t i = 0; i < utf8.size();) {
            size_t len = 1;
            // The first byte of a UTF-8 character tells its length. For example, ż is C5 BC: C5 is
            // below E0 but not below C0, so two bytes are taken. The tests go from the highest
            // bound down, because a four-byte lead passes the lower ones too.
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            // Zeroed, so the text copied in, at most 4 bytes, is followed by the zero SDL expects.
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::memcpy(e.text.text, utf8.data() + i, len);
            SDL_PushEvent(&e);
            i += len;
        }
    }
    void Click(TCustomForm* form, int x, int y) override {
        // The window includes the frame that the renderer draws, so SDL's coordinates count from
        // the frame's corner. The client origin is added to get there from client coordinates.
        const TPoint origin = form->ClientOrigin();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = m_backend->WindowId(form);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x + origin.x;
            e.button.y = y + origin.y;
            SDL_PushEvent(&e);
        }
    }
    void AnswerNextDialog(bool escape) override {
        // The key is pushed before the dialog exists. It waits in SDL's queue until the dialog's
        // own loop reads it.
        Key(escape ? VK_ESCAPE : VK_RETURN, escape ? SDLK_ESCAPE : SDLK_RETURN);
    }
    bool SoundPlaying() override { return m_backend->SoundPlaying(); }
    uint64_t SoundHash() override { return m_backend->SoundHash(); }
    int64_t LimitMs() const override { return 20000; }
    platform::SdlBackend& Backend() { return *m_backend; }

private:
    // One server and one backend for the whole run: SDL's video starts once.
    static std::unique_ptr<platform::SdlBackend>& Kept() {
        // The holder is allocated and never deleted, so no static destructor takes the backend
        // down while the program exits.
        static auto* kept = new std::unique_ptr<platform::SdlBackend>;
        return *kept;
    }
    static void Start() {
        static bool started = false;
        if (started) return;
        // Set before the attempt, so a failed start is not tried again for each test; later tests
        // fail at once in Install.
        started = true;
        static auto* display = new testsupport::XvfbDisplay(1280, 1024);
        // Without a display the backend is not made, and Install reports that.
        if (display->Name().empty()) return;
        // The process id in the name keeps runs side by side from writing to one file.
        static const fs::path audio =
            fs::temp_directory_path() / ("conformance-audio-" + std::to_string(getpid()));
        // The variables must be set before the backend is made, since SDL reads them when it
        // starts its video and audio.
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "10", 1);
        Kept() = std::make_unique<platform::SdlBackend>();
        // The handler needs no captures, as both variables are static. It is registered after the
        // path was built, so it runs before that path is destroyed.
        std::atexit([] {
            fs::remove(audio);
            delete display; // ends the server with the run
        });
    }
    platform::SdlBackend* m_backend = nullptr;
};

std::unique_ptr<Driver> MakeDriver(const std::string& name) {
    // A name other than "sdl" gives the headless driver.
    if (name == "sdl") return std::make_unique<SdlDriver>();
    return std::make_unique<HeadlessDriver>();
}

class Conformance : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        driver = MakeDriver(GetParam());
        driver->Install();
    }
    void TearDown() override {
        // The order matters: the sound is stopped and the form freed while the backend that serves
        // them is still installed.
        PlaySound(nullptr, nullptr, 0);
        if (form) form->Free();
        form = nullptr;
        driver->Uninstall();
    }
    TForm* MakeForm() {
        // The form has no owner, so the fixture keeps it and frees it in TearDown. There is room
        // for one form per test; a second call would lose the first.
        form = NewComponent<TForm>(nullptr);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(100, 100, 400, 300);
        return form;
    }
    // A wave image of `ms` milliseconds of a quiet tone (22,050 Hz, 8-bit mono).
    static std::string Wave(int ms, int level) {
        // One byte per frame, so this is also the size of the data: 400 ms give 22050 * 400 / 1000
        // = 8820.
        const unsigned frames = 22050u * ms / 1000;
        std::string data;
        // The level changes sides every 25 frames, a square wave of 22050 / 50 = 441 Hz. 8-bit
        // samples are unsigned with silence at 128, so a level of 40 swings between 88 and 168.
        for (unsigned i = 0; i < frames; ++i)
            data += static_cast<char>(128 + ((i / 25) % 2 ? level : -level));
        std::string h = "RIFF";
        // Writes the lowest n bytes of v, the least significant first, as RIFF requires.
        auto put = [&h](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                h += static_cast<char>(v >> (8 * i));
        };
        // The RIFF size leaves out its own first 8 bytes. What follows is "WAVE" (4), the format
        // chunk (8 + 16) and the head of the data chunk (8), together 36, and then the samples.
        put(36 + frames, 4);
        h += "WAVEfmt ";
        put(16, 4);
        // Format 1 is plain PCM; the next field is the number of channels.
        put(1, 2);
        put(1, 2);
        put(22050, 4);
        put(22050, 4);
        put(1, 2);
        put(8, 2);
        h += "data";
        put(frames, 4);
        return h + data;
    }

    std::unique_ptr<Driver> driver;
    TForm* form = nullptr;
};

TEST_P(Conformance, ATimerWakesAtItsDueTimeWithoutSpinning) {
    TTimer timer(nullptr);
    int64_t firedAt = -1;
    timer.OnTimer = [&](TObject*) {
        // Keeps the first firing only, should the timer fire again before the loop ends.
        if (firedAt < 0) firedAt = platform::CurrentClock().ElapsedMs();
    };
    const int64_t start = platform::CurrentClock().ElapsedMs();
    // Set after the start was read, so the measured time cannot come out shorter than the interval
    // because of the order.
    timer.SetInterval(300);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    // No heartbeat here: the loop may only wake for the timer itself.
    while (firedAt < 0 && platform::CurrentClock().ElapsedMs() - start < driver->LimitMs()) {
        // Virtual time moves in steps of 50 ms, and 300 is a whole number of them, so the exact
        // time can be demanded below.
        if (GetParam() == "headless")
            static_cast<platform::HeadlessBackend&>(platform::CurrentBackend()).RequestAdvance(50);
        platform::LoopStep();
    }
    getrusage(RUSAGE_SELF, &after);
    ASSERT_GE(firedAt, 0) << "the timer never fired";
    EXPECT_GE(firedAt - start, 300);
    if (GetParam() == "headless") {
        EXPECT_EQ(firedAt - start, 300);
    } else {
        EXPECT_LT(firedAt - start, 300 + 100) << "woke late";
        // Adds user and system time in microseconds. A loop that spun through the wait would use
        // about 300,000 of them, well over the 60,000 allowed.
        const auto cpuUs = [](const rusage& r) {
            return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec +
                   r.ru_stime.tv_usec;
        };
        EXPECT_LT(cpuUs(after) - cpuUs(before), 60000) << "the wait used the processor";
    }
}

TEST_P(Conformance, StopSoundIsCompleteWhenItReturnsAndANewSoundEndsTheOld) {
    // The waves differ in length and level, so their hashes tell which one is playing. With
    // SND_MEMORY the bytes must stay in place while they play, so the strings live for the whole
    // test.
    const std::string longWave = Wave(3000, 40), shortWave = Wave(400, 20);
    ASSERT_TRUE(PlaySound(longWave.data(), nullptr, SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(driver->SoundPlaying());
    EXPECT_EQ(driver->SoundHash(), platform::HashBytes(longWave.data(), longWave.size()));

    ASSERT_TRUE(PlaySound(shortWave.data(), nullptr, SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(driver->SoundPlaying());
    EXPECT_EQ(driver->SoundHash(), platform::HashBytes(shortWave.data(), shortWave.size()));
    if (GetParam() == "sdl") {
        // What is queued is the short sound only: 400 ms at 44,100 Hz, 16-bit stereo.
        auto* sdl = static_cast<SdlDriver*>(driver.get());
        // 410 ms make 72,324 bytes, the short sound with 10 ms to spare. What remained of the
        // 3-second wave would be far over that.
        EXPECT_LE(sdl->Backend().QueuedSoundBytes(), 44100u * 4 * 410 / 1000);
    }

    PlaySound(nullptr, nullptr, 0);
    EXPECT_FALSE(driver->SoundPlaying()) << "samples were still queued after the stop returned";

    // A short sound ends by itself.
    ASSERT_TRUE(PlaySound(shortWave.data(), nullptr, SND_ASYNC | SND_MEMORY));
    // Nothing stops this one; the queue must run empty within the driver's limit.
    EXPECT_TRUE(driver->RunUntil([&] { return !driver->SoundPlaying(); }));
}

TEST_P(Conformance, BytesThatAreNoWaveGiveTheShortToneAndThenSilence) {
    const std::string junk = "RIFF\x04\x00\x00\x00WAVEjunk";
    // The call reports failure even though the default tone is sounded in place of the wave.
    EXPECT_FALSE(PlaySound(junk.data(), nullptr, SND_ASYNC | SND_MEMORY));
    EXPECT_EQ(driver->SoundHash(), 0u);
    if (GetParam() == "sdl") {
        EXPECT_TRUE(driver->SoundPlaying()) << "no tone queued";
        EXPECT_TRUE(driver->RunUntil([&] { return !driver->SoundPlaying(); })) << "the tone never ended";
    }
}

TEST_P(Conformance, DialogsAnswerEnterWithTheDefaultAndEscWithTheCancelResult) {
    struct Case {
        bool escape;
        TMsgDlgButtons buttons;
        TModalResult expected;
    };
    // Enter takes the first button here. Esc depends on the set: Cancel where there is one, No
    // where there are just Yes and No, and OK where it stands alone.
    const Case cases[] = {
        {false, mbYesNoCancel(), mrYes},
        {true, mbYesNoCancel(), mrCancel},
        {false, TMsgDlgButtons{mbYes, mbNo}, mrYes},
        {true, TMsgDlgButtons{mbYes, mbNo}, mrNo},
        {true, TMsgDlgButtons{mbOK}, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escape ? "Esc" : "Enter");
        // Arranged beforehand, because MessageDlg does not return until it has been answered.
        driver->AnswerNextDialog(c.escape);
        EXPECT_EQ(MessageDlg("Czy zapisać zmiany?"_pl, mtConfirmation, c.buttons, 0), c.expected);
    }
    driver->AnswerNextDialog(true);
    EXPECT_EQ(MessageBoxA(nullptr, "Usunąć?"_pl, "Pytanie", MB_YESNO | MB_ICONQUESTION), IDNO);
    driver->AnswerNextDialog(false);
    // MB_DEFBUTTON2 makes the second button the default, so Enter now answers No.
    EXPECT_EQ(MessageBoxA(nullptr, "Usunąć?"_pl, "Pytanie", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The dialog's window is gone once it has answered.
    EXPECT_TRUE(platform::ShownForms().empty());
}

TEST_P(Conformance, FocusFollowsTabOrderAndClicksReachTheControlUnderThePointer) {
    TForm* f = MakeForm();
    auto* first = new TEdit(f);
    first->SetParent(f);
    first->SetBounds(10, 10, 120, 24);
    auto* second = new TEdit(f);
    second->SetParent(f);
    second->SetBounds(10, 50, 120, 24);
    auto* button = new TButton(f);
    button->SetParent(f);
    button->SetBounds(10, 90, 100, 30);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    f->Show();
    // Showing the form gives the focus to the first control in tab order; the steps below count
    // from there.
    ASSERT_EQ(f->ActiveControl(), first);

    driver->Key(VK_TAB, SDLK_TAB);
    EXPECT_TRUE(driver->RunUntil([&] { return f->ActiveControl() == second; }));
    driver->Key(VK_TAB, SDLK_TAB);
    EXPECT_TRUE(driver->RunUntil([&] { return f->ActiveControl() == button; }));

    // The point lies in the first edit, which spans 10 to 130 across and 10 to 34 down.
    driver->Click(f, 20, 20);
    EXPECT_TRUE(driver->RunUntil([&] { return f->ActiveControl() == first; }));
    // The point lies in the button, which spans 10 to 110 across and 90 to 120 down.
    driver->Click(f, 50, 100);
    EXPECT_TRUE(driver->RunUntil([&] { return clicks == 1; }));
    EXPECT_EQ(f->ActiveControl(), button);
    // A click on the bare form reaches no control.
    driver->Click(f, 300, 200);
    // Queued behind the click on the bare form, to show that the button still answers after it.
    driver->Click(f, 50, 100);
    EXPECT_TRUE(driver->RunUntil([&] { return clicks == 2; }));
}

TEST_P(Conformance, TypedPolishLettersArriveAsWindows1250) {
    TForm* f = MakeForm();
    auto* edit = new TEdit(f);
    edit->SetParent(f);
    edit->SetBounds(10, 10, 300, 24);
    f->Show();
    ASSERT_EQ(f->ActiveControl(), edit);
    driver->Type("Zażółć gęślą jaźń");
    // The 17 characters are 26 bytes in UTF-8, because nine letters take two each, but 17 bytes in
    // the edit. The comparison fails if the text arrives unconverted.
    const AnsiString expected = "Zażółć gęślą jaźń"_pl;
    EXPECT_TRUE(driver->RunUntil([&] { return edit->Text() == expected; }))
        << platform::Cp1250ToUtf8(edit->Text());
    // Backspace must take away exactly one letter, the final ń.
    driver->Key(VK_BACK, SDLK_BACKSPACE);
    EXPECT_TRUE(driver->RunUntil([&] { return edit->Text() == "Zażółć gęślą jaź"_pl; }));
}

// The values name the tests and are also what GetParam() is compared with, so a change here must
// be made in those comparisons and in MakeDriver too.
INSTANTIATE_TEST_SUITE_P(Backends, Conformance, ::testing::Values("headless", "sdl"),
                         [](const auto& info) { return info.param; });

// ---- What only a screen has ------------------------------------------------------------------

class SdlScreen : public ::testing::Test {
protected:
    void SetUp() override { driver.Install(); }
    void TearDown() override {
        if (form) form->Free();
        form = nullptr;
        driver.Uninstall();
    }
    TForm* MakeForm(TFormBorderStyle style = bsSingle) {
        form = NewComponent<TForm>(nullptr);
        form->SetBorderStyle(style);
        form->SetBounds(100, 100, 400, 300);
        return form;
    }
    bool Painted() {
        driver.Backend().PaintNow();
        return true;
    }
    // Held by its own type and not as a Driver, because these tests need Backend(), which the base
    // does not have.
    SdlDriver driver;
    TForm* form = nullptr;
};

TEST_F(SdlScreen, AWindowFollowsItsFormAndATickRepaintsOnlyWhatChanged) {
    TForm* f = MakeForm();
    f->SetCaption("Ćwiczenie – ustawienia"_pl);
    auto* label = new TLabel(f);
    label->SetParent(f);
    label->SetBounds(20, 20, 0, 0);
    label->SetCaption("00:00");
    // This label never changes. It is there so that the form holds something a tick has no cause
    // to repaint.
    auto* other = new TLabel(f);
    other->SetParent(f);
    other->SetBounds(20, 120, 0, 0);
    other->SetCaption("stałe"_pl);
    f->Show();
    // Kept for the end of the test, when the form has no window to ask for; 0 means no window.
    const uint32_t id = driver.Backend().WindowId(f);
    ASSERT_NE(id, 0u);
    SDL_Window* window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Ćwiczenie – ustawienia");
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) << "the renderer draws the frame";
    driver.Backend().PaintNow();
    EXPECT_EQ(driver.Backend().LastPaintedPixels(), 400 * 300) << "a new window is painted whole";

    // One label changes: only its rectangle is painted again.
    label->SetCaption("00:01");
    driver.Backend().PaintNow();
    EXPECT_EQ(driver.Backend().LastPaintedPixels(), int64_t{label->Width()} * label->Height());
    driver.Backend().PaintNow();
    EXPECT_EQ(driver.Backend().LastPaintedPixels(), 0) << "nothing changed, nothing painted";

    // The picture kept for the window is the renderer's picture of the form.
    const platform::RgbaImage shown = driver.Backend().WindowPicture(f);
    const platform::RgbaImage rendered = platform::RenderForm(f);
    ASSERT_EQ(shown.width, rendered.width);
    ASSERT_EQ(shown.height, rendered.height);
    EXPECT_TRUE(shown.pixels == rendered.pixels);

    // Moving and resizing the form moves and resizes its window; hiding it closes it.
    f->SetBounds(150, 120, 420, 310);
    // Painting brings the window up to date with the form before its position and size are read.
    driver.Backend().PaintNow();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(w, 420);
    EXPECT_EQ(h, 310);
    f->Hide();
    EXPECT_EQ(driver.Backend().WindowId(f), 0u);
    // Asked by the number kept from before, since the window pointer may no longer be used once
    // the form is hidden.
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(SdlScreen, AModalFormIsRaisedAboveTheWindowThatShowedIt) {
    TForm* f = MakeForm();
    f->Show();
    TForm* dialog = NewComponent<TForm>(nullptr);
    dialog->SetBounds(150, 150, 200, 120);
    auto* ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetModalResult(mrOk);
    ok->SetBounds(10, 10, 80, 25);
    // Filled in during the modal run, because the dialog's window is gone when ShowModal returns.
    uint32_t dialogWindow = 0;
    // ShowModal blocks, so the checks are made by a timer that its own loop fires.
    TTimer check(nullptr);
    check.SetInterval(20);
    check.OnTimer = [&](TObject*) {
        // Inside the modal run: the dialog has a window and the form below takes no input.
        dialogWindow = driver.Backend().WindowId(dialog);
        EXPECT_FALSE(f->InputAllowed());
        // Switched off before the click, so that only one click is sent.
        check.SetEnabled(false);
        // Hits the button at 10, 10 of 80 by 25, whose modal result closes the dialog with mrOk.
        driver.Click(dialog, 20, 20);
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_NE(dialogWindow, 0u);
    EXPECT_EQ(driver.Backend().WindowId(dialog), 0u) << "closed with the dialog";
    EXPECT_TRUE(f->InputAllowed());
    // It has no owner and the fixture does not know it, so it is freed here.
    dialog->Free();
}

TEST_F(SdlScreen, AComboBoxOpensItsListAndAPickSelects) {
    TForm* f = MakeForm();
    auto* combo = new TComboBox(f);
    combo->SetParent(f);
    combo->SetBounds(20, 20, 150, 24);
    combo->SetStyle(csDropDownList);
    for (const char* item : {"wolne", "normalne", "szybkie"})
        combo->Items()->Add(item);
    combo->SetItemIndex(0);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    f->Show();
    TCustomForm* list = nullptr;
    TTimer pick(nullptr);
    pick.SetInterval(20);
    // The list opens some time after the click, so the timer looks for its form by name at each
    // tick and acts only once it is there.
    pick.OnTimer = [&](TObject*) {
        for (TCustomForm* shown : platform::ShownForms())
            if (shown->Name() == "ComboDropDown") list = shown;
        if (!list) return;
        pick.SetEnabled(false);
        // Right below the box, as wide as it.
        EXPECT_EQ(list->Left(), f->ClientToScreen(TPoint{20, 20}).x);
        // 44 is the top of the box, 20, plus its height, 24.
        EXPECT_EQ(list->Top(), f->ClientToScreen(TPoint{20, 44}).y);
        EXPECT_EQ(list->Width(), 150);
        // The selection starts at index 0, so two steps down reach "szybkie", index 2, and Enter
        // takes it.
        driver.Key(VK_DOWN, SDLK_DOWN);
        driver.Key(VK_DOWN, SDLK_DOWN);
        driver.Key(VK_RETURN, SDLK_RETURN);
    };
    driver.Click(f, 60, 30);
    EXPECT_TRUE(driver.RunUntil([&] { return combo->ItemIndex() == 2; }));
    // One pick counts as one change; passing over "normalne" must not count.
    EXPECT_EQ(changes, 1);
    ASSERT_NE(list, nullptr) << "no list opened";

    // A click outside the open list closes it and changes nothing.
    list = nullptr;
    pick.OnTimer = [&](TObject*) {
        for (TCustomForm* shown : platform::ShownForms())
            if (shown->Name() == "ComboDropDown") list = shown;
        if (!list) return;
        pick.SetEnabled(false);
        driver.Click(f, 300, 250);
    };
    pick.SetEnabled(true);
    driver.Click(f, 60, 30);
    // The list must have been seen first. Before it opens the form is also the only one shown, and
    // the wait would end too early.
    EXPECT_TRUE(driver.RunUntil([&] { return list && platform::ShownForms().size() == 1; }));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(SdlScreen, AHintShowsWhileThePointerRestsOnAControl) {
    TForm* f = MakeForm();
    auto* button = new TButton(f);
    button->SetParent(f);
    button->SetBounds(20, 20, 100, 30);
    button->SetHint("Rozpoczyna trening"_pl);
    button->SetShowHint(true);
    f->Show();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = driver.Backend().WindowId(f);
    // The point is 40, 30 in client coordinates, inside the button, moved by the frame as in
    // Click.
    e.motion.x = 40 + f->ClientOrigin().x;
    e.motion.y = 30 + f->ClientOrigin().y;
    SDL_PushEvent(&e);
    EXPECT_TRUE(driver.RunUntil([&] { return !driver.Backend().HintText().empty(); }));
    EXPECT_EQ(driver.Backend().HintText(), "Rozpoczyna trening"_pl);
    driver.Backend().PaintNow();
    // The hint's colour lies below the pointer.
    const platform::RgbaImage shown = driver.Backend().WindowPicture(f);
    const TColor bk = ColorToRGB(clInfoBk);
    // TColor keeps red in its lowest byte, the picture in its third, so the parts are put together
    // anew under full alpha. For example, 0x00112233 becomes 0xFF332211.
    const uint32_t hintColour =
        0xFF000000u | uint32_t(GetRValue(bk)) << 16 | uint32_t(GetGValue(bk)) << 8 | GetBValue(bk);
    size_t hintPixels = 0;
    for (uint32_t p : shown.pixels)
        hintPixels += p == hintColour;
    // Asks for an area of the colour and not just a few stray pixels.
    EXPECT_GT(hintPixels, 200u);
    const fs::path keep = BACKEND_TEST_ARTIFACTS;
    fs::create_directories(keep);
    platform::WritePng(shown, (keep / "hint.png").string());
    // A key hides it.
    driver.Key(VK_SHIFT, SDLK_LSHIFT);
    EXPECT_TRUE(driver.RunUntil([&] { return driver.Backend().HintText().empty(); }));
}

TEST_F(SdlScreen, TheCloseBoxAndTheKeysOfAMessageDialog) {
    // The close box of a dialog gives its cancel result.
    uint32_t dialogWindow = 0;
    // MessageBoxA blocks until it is answered, so the click has to come from a timer inside its
    // loop.
    TTimer closer(nullptr);
    closer.SetInterval(20);
    closer.OnTimer = [&](TObject*) {
        TCustomForm* top = platform::ActiveForm();
        // Keeps waiting until the message dialog is the active form.
        if (!top || top->Name() != "MessageDialog") return;
        closer.SetEnabled(false);
        dialogWindow = driver.Backend().WindowId(top);
        const TRect in = top->FrameInsets();
        SDL_Event e{};
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e.type = type;
            e.button.windowID = dialogWindow;
            e.button.button = SDL_BUTTON_LEFT;
            // Counted from the window's corner, so no client origin is added. The point is 8
            // pixels in from the right frame and about halfway down the top inset, where the close
            // box is drawn.
            e.button.x = top->Width() - in.Right - 8;
            e.button.y = in.Top / 2 + 1;
            SDL_PushEvent(&e);
        }
    };
    EXPECT_EQ(MessageBoxA(nullptr, "Zakończyć?"_pl, "Pytanie", MB_YESNO), IDNO);
    EXPECT_NE(dialogWindow, 0u);
    const auto& dialogs = driver.Backend().Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().text, "Zakończyć?"_pl);
    // The log of dialogs must hold the same answer that the caller received.
    EXPECT_EQ(dialogs.back().result, IDNO);
}

} // namespace

namespace {

TEST_F(SdlScreen, ThePointerHidesWhileTheModuleSetsNoneAndACaptionDragMovesTheForm) {
    TScreen screen(nullptr);
    screen.SetCursor(crNone);
    // SDL_QUERY only reads the state and does not change it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    screen.SetCursor(crDefault);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    TForm* f = MakeForm();
    f->Show();
    const uint32_t id = driver.Backend().WindowId(f);
    // Press on the caption bar, move, release: the form (and so its window) follows the pointer.
    SDL_WarpMouseGlobal(f->Left() + 100, f->Top() + 10);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 10;
    SDL_PushEvent(&e);
    // With no array given, the peek returns the number of waiting events. The press must have been
    // taken from the queue before the pointer moves on.
    EXPECT_TRUE(driver.RunUntil(
        [&] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0; }));
    SDL_WarpMouseGlobal(f->Left() + 100 + 40, f->Top() + 10 + 30);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = id;
    // Relative to the window, which has not moved yet: 100 + 40 and 10 + 30.
    m.motion.x = 140;
    m.motion.y = 40;
    SDL_PushEvent(&m);
    // Ends at the first change of either coordinate, so both must be right after that one motion:
    // 100 + 40 and 100 + 30.
    EXPECT_TRUE(driver.RunUntil([&] { return f->Left() != 100 || f->Top() != 100; }));
    EXPECT_EQ(f->Left(), 140);
    EXPECT_EQ(f->Top(), 130);
    driver.Backend().PaintNow();
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &x, &y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 130);
}

} // namespace

namespace {

// A wave of `ms` milliseconds in any format, a square tone.
std::string AnyWave(int rate, int channels, int bits, int ms) {
    const unsigned frames = unsigned(rate) * unsigned(ms) / 1000;
    // Bytes of one frame over all channels, for example 2 * 16 / 8 = 4 for 16-bit stereo.
    const unsigned block = unsigned(channels * bits / 8);
    std::string h = "RIFF";
    auto put = [&h](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            h += static_cast<char>(v >> (8 * i));
    };
    put(36 + frames * block, 4);
    h += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * block, 4);
    put(block, 2);
    put(uint32_t(bits), 2);
    h += "data";
    put(frames * block, 4);
    for (unsigned i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The level changes every 20 frames, so the pitch goes with the rate: 8000 Hz gives
            // 8000 / 40 = 200 Hz.
            const bool high = (i / 20) % 2;
            // 8-bit samples are unsigned, 32 to either side of 128; 16-bit ones are signed, and
            // the cast keeps the bit pattern of -4000 for put to write.
            if (bits == 8)
                h += static_cast<char>(high ? 160 : 96);
            else
                put(uint16_t(high ? 4000 : -4000), 2);
        }
    return h;
}

TEST_F(SdlScreen, EveryWaveFormatPlaysForItsOwnLength) {
    struct Case {
        int rate, channels, bits;
    };
    for (const Case c : {Case{22050, 1, 8}, Case{48000, 2, 16}, Case{8000, 1, 16}, Case{44100, 2, 8}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch, " +
                     std::to_string(c.bits) + " bit");
        const std::string wave = AnyWave(c.rate, c.channels, c.bits, 500);
        ASSERT_TRUE(PlaySound(wave.data(), nullptr, SND_ASYNC | SND_MEMORY));
        // Half a second at the device's 44,100 Hz, 16-bit stereo, less what it has played so far.
        const uint32_t queued = driver.Backend().QueuedSoundBytes();
        // Half a second is 88,200 bytes; the 64 more leave room for rounding when the rate is
        // converted.
        EXPECT_LE(queued, 44100u * 4 / 2 + 64);
        // The lower bound is 70,560 bytes, so up to 100 ms may have been played between the start
        // and the reading.
        EXPECT_GE(queued, 44100u * 4 / 2 * 8 / 10);
        PlaySound(nullptr, nullptr, 0);
        // Each round must end with an empty queue, or its rest would be counted with the next
        // format.
        EXPECT_EQ(driver.Backend().QueuedSoundBytes(), 0u);
    }
}

} // namespace
