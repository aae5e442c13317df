// The headless backend and the loop step: order of work, virtual time, starvation, scripted
// input, recorded sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/MMSystem.h"
#include "platform/win/Windows.h"

namespace {

using platform::HeadlessBackend;
using platform::SoundRecord;
using platform::StepResult;

// Gives the tests a headless backend plus a zero point for its virtual clock. The clock does not
// begin at zero, so expected times are written relative to `start` through Rel(), while recorded
// absolute times have `start` added or subtracted by hand.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        platform::ClearTerminate();
        // Read after the backend is installed, since the reading has to come from the same clock
        // that Rel() later subtracts it from.
        start = backend->NowMs();
    }
    int64_t Rel() const { return backend->NowMs() - start; }
    HeadlessBackend* backend = nullptr;
    int64_t start = 0;
};

// A little-endian 16-bit mono PCM wave image with `frames` silent frames at `rate`.
std::vector<uint8_t> Wave(int frames, int rate = 44100) {
    // Least significant byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00.
    auto le32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    auto le16 = [](std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    };
    std::vector<uint8_t> w;
    // One channel of 16-bit samples makes two bytes a frame, so 1000 frames give 2000 data bytes.
    uint32_t data = static_cast<uint32_t>(frames) * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight leading bytes: the 44-byte header counts as 36, plus
    // the samples.
    le32(w, 36 + data);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le32(w, 16);
    // Two separate fields that happen to share a value: the PCM format tag, then the channel
    // count.
    le16(w, 1);
    le16(w, 1);
    le32(w, static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per frame and bits per sample. All three must agree with
    // the two-byte mono frame, because play length is derived from such fields.
    le32(w, static_cast<uint32_t>(rate) * 2);
    le16(w, 2);
    le16(w, 16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    le32(w, data);
    // The payload steps by 7 modulo 256 (0, 7, 14 up to 252, then 3), so the data is not uniform
    // and a cleared or altered buffer hashes differently.
    for (uint32_t i = 0; i < data; ++i)
        w.push_back(static_cast<uint8_t>(i * 7));
    return w;
}

} // namespace

// Traced step by step: with nothing queued, the idle hook runs at 0 (Waited); the key is handled
// at 0 (Input); the clock jumps to 100 (Waited) and the tick fires (Timer); the same pair repeats
// at 200; the clock then goes on to 250 (Waited). The second idle call there answers Finished,
// which gives Starved and ends the loop.
TEST_F(BackendTest, StepOrderInputThenTimersThenAdvanceThenIdle) {
    TForm* form = NewComponent<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->Show();
    std::vector<std::string> log;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("key@" + std::to_string(Rel()));
    };
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { log.push_back("tick@" + std::to_string(Rel())); };
    int idleCalls = 0;
    backend->SetIdleHook([&] {
        log.push_back("idle@" + std::to_string(Rel()));
        if (++idleCalls == 1) {
            // The advance is requested before the key is queued, yet the key is logged at 0:
            // waiting input is handled before virtual time moves.
            backend->RequestAdvance(250);
            backend->QueueKeyDown('A');
            return HeadlessBackend::IdleResult::Continue;
        }
        return HeadlessBackend::IdleResult::Finished;
    });
    std::vector<StepResult> steps;
    // The final Starved ends the loop without being stored, so the expected list holds just the
    // seven steps before it.
    for (StepResult r; (r = platform::LoopStep()) != StepResult::Starved;)
        steps.push_back(r);
    EXPECT_EQ(log, (std::vector<std::string>{"idle@0", "key@0", "tick@100", "tick@200", "idle@250"}));
    EXPECT_EQ(steps, (std::vector<StepResult>{StepResult::Waited, StepResult::Input, StepResult::Waited,
                                              StepResult::Timer, StepResult::Waited, StepResult::Timer,
                                              StepResult::Waited}));
    EXPECT_FALSE(backend->AdvancePending());
    // The form was created without an owner, so the test has to free it itself.
    form->Free();
}

TEST_F(BackendTest, AdvancesAddUpAndTimersFireExactlyOnVirtualTime) {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    std::vector<int64_t> ticks;
    timer.OnTimer = [&](TObject*) { ticks.push_back(Rel()); };
    backend->RequestAdvance(30 * 60 * 1000); // a half-hour session
    backend->RequestAdvance(50);
    // Requests accumulate into one absolute target instead of replacing each other.
    EXPECT_EQ(backend->AdvanceTarget(), start + 30 * 60 * 1000 + 50);
    // Finished makes the loop report Starved once the advance is used up; that is the one exit of
    // the loop below.
    backend->SetIdleHook([] { return HeadlessBackend::IdleResult::Finished; });
    while (platform::LoopStep() != StepResult::Starved) {
    }
    // 1,800,000 ms at 100 ms a tick gives 18000 ticks. The extra 50 ms move the clock but do not
    // reach the next one.
    ASSERT_EQ(ticks.size(), 18000u);
    for (size_t i = 0; i < ticks.size(); ++i)
        ASSERT_EQ(ticks[i], int64_t(i + 1) * 100);
    EXPECT_EQ(Rel(), 30 * 60 * 1000 + 50);
    // Zero and negative requests are accepted quietly and leave nothing pending.
    backend->RequestAdvance(0);
    backend->RequestAdvance(-5);
    EXPECT_FALSE(backend->AdvancePending());
}

// A held dialog stands open for its virtual time: the timers fire meanwhile at their own times,
// a pending advance resumes afterwards, and the answer comes when the time is over.
TEST_F(BackendTest, AHeldDialogLetsTimeAndTimersRunUntilItIsAnswered) {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    std::vector<int64_t> ticks;
    timer.OnTimer = [&](TObject*) { ticks.push_back(Rel()); };
    backend->RequestAdvance(5000);
    backend->SetDialogHold(1050);
    int64_t answeredAt = -1;
    backend->SetDialogAnswerer([&](const platform::DialogRequest&) {
        answeredAt = Rel();
        return 0;
    });
    // No LoopStep is called here: the message box itself runs virtual time until the hold is over,
    // then asks the answerer, whose 0 comes back as IDOK.
    EXPECT_EQ(MessageBoxA(nullptr, "tekst", "tytuł", MB_OK), IDOK);
    EXPECT_EQ(answeredAt, 1050);
    // Ticks fall at 100, 200 and so on to 1000; the one due at 1100 lies beyond the 1050 ms hold.
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front(), 100);
    EXPECT_EQ(ticks.back(), 1000);
    // The target is absolute, so the 1050 ms spent in the dialog count towards the 5000 and do not
    // push it back.
    EXPECT_EQ(backend->AdvanceTarget(), start + 5000) << "the advance asked for before goes on";
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].timeMs, start + 1050);

    // Held back to 0: answered at once.
    backend->SetDialogHold(0);
    MessageBoxA(nullptr, "drugi", "tytuł", MB_OK);
    EXPECT_EQ(Rel(), 1050);
    EXPECT_EQ(ticks.size(), 10u);
}

TEST_F(BackendTest, StarvationIsAStepResultOrAnErrorNeverASpin) {
    backend->SetIdleHook(nullptr);
    EXPECT_EQ(platform::LoopStep(), StepResult::Starved);
    // A hook that keeps saying "more" but never queues anything.
    int calls = 0;
    // Bounds how often the hook may answer Continue without producing work. With 50, the endless
    // loop below ends in ELoopStarved after exactly 50 calls.
    backend->SetIdleLimit(50);
    backend->SetIdleHook([&] {
        ++calls;
        return HeadlessBackend::IdleResult::Continue;
    });
    EXPECT_THROW(
        {
            for (;;)
                platform::LoopStep();
        },
        platform::ELoopStarved);
    EXPECT_EQ(calls, 50);
    // HandleMessage reports starvation as the error, Run ends quietly.
    backend->SetIdleHook(nullptr);
    EXPECT_THROW(Application->HandleMessage(), platform::ELoopStarved);
    EXPECT_NO_THROW(Application->Run());
}

TEST_F(BackendTest, WaitBudgetForRealTimeBackends) {
    EXPECT_FALSE(platform::WaitBudgetMs(std::nullopt).has_value());
    EXPECT_EQ(platform::WaitBudgetMs(backend->NowMs() + 70), 70);
    EXPECT_EQ(platform::WaitBudgetMs(backend->NowMs()), 0);
    EXPECT_EQ(platform::WaitBudgetMs(backend->NowMs() - 30), 0) << "late: no waiting";
    TTimer timer(nullptr);
    timer.SetInterval(100);
    // Moves the clock directly, without a loop step, so the timer set for 100 ms stays due and 60
    // ms remain.
    backend->Clock().Advance(40);
    EXPECT_EQ(platform::WaitBudgetMs(platform::NextTimerDue()), 60);
}

TEST_F(BackendTest, VirtualClockStartsAtTenOnTheRealDate) {
    platform::RealClock real;
    TDateTime now = platform::CurrentClock().Now();
    // The whole part of a TDateTime is the day and the fraction is the time of day, so the cast
    // compares dates alone.
    EXPECT_EQ(static_cast<int>(now), static_cast<int>(real.Now()));
    double hours = (now - static_cast<int>(now)) * 24.0;
    EXPECT_GE(hours, 10.0 - 1e-6); // 10:00 as a day fraction is not exact in binary
    EXPECT_LT(hours, 11.0);
}

TEST_F(BackendTest, ScreenSizeDefaultsAndIsSettable) {
    EXPECT_EQ(backend->ScreenSize(), (TSize{1024, 768}));
    EXPECT_EQ(Screen->Width(), 1024);
    backend->SetScreenSize(1280, 1024);
    EXPECT_EQ(Screen->Height(), 1024);
    EXPECT_THROW(backend->SetScreenSize(0, 10), EInvalidOperation);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

// Queued strokes are drained with PollInput directly, so no window or loop step is involved. Key
// codes and characters are separate events: 'a' presses key 65 but carries the character 'a', a
// held key repeats its down before a single up, and a character with no key arrives as a lone char
// event.
TEST_F(BackendTest, QueuedKeyStrokeShapes) {
    struct Case {
        const char* what;
        std::function<void()> queue;
        std::vector<std::string> events;
    } cases[] = {
        {"letter", [&] { backend->QueueKey('T', 't'); }, {"down 84", "char t", "up 84"}},
        {"held", [&] { backend->QueueKey('D', 0, {}, 2); }, {"down 68", "down 68", "up 68"}},
        {"typed text",
         [&] { backend->QueueText("a1 "); },
         {"down 65", "char a", "up 65", "down 49", "char 1", "up 49", "down 32", "char  ", "up 32"}},
        {"typed Enter", [&] { backend->QueueChar('\n'); }, {"down 13", "char \r", "up 13"}},
        {"typed plus is the pad key", [&] { backend->QueueChar('+'); }, {"down 107", "char +", "up 107"}},
        {"letter without a key", [&] { backend->QueueChar('\xB9'); }, {"char \xB9"}},
    };
    for (const Case& c : cases) {
        // Starts the case from an empty queue, so its list cannot pick up events from the one
        // before.
        backend->ClearInput();
        c.queue();
        std::vector<std::string> got;
        platform::InputEvent e;
        while (backend->PollInput(e)) {
            switch (e.kind) {
            case platform::InputEvent::Kind::KeyDown:
                got.push_back("down " + std::to_string(e.key));
                break;
            case platform::InputEvent::Kind::KeyUp:
                got.push_back("up " + std::to_string(e.key));
                break;
            case platform::InputEvent::Kind::Char:
                got.push_back(std::string("char ") + e.ch);
                break;
            default:
                got.push_back("other");
            }
        }
        EXPECT_EQ(got, c.events) << c.what;
    }
}

TEST_F(BackendTest, PressOnAControlThatIsOnNoFormIsAScriptError) {
    TForm orphanOwner(nullptr);
    // The constructor argument sets the owner, which will destroy the control. Its parent is never
    // set, so it sits on no form and has no place to click.
    auto* c = new TWinControl(&orphanOwner);
    EXPECT_THROW(backend->QueueClickOn(c), EInvalidOperation);
    EXPECT_THROW(backend->QueueClickOn(nullptr), EInvalidOperation);
    // A refused click must leave nothing half queued.
    EXPECT_EQ(backend->QueuedInput(), 0u);
}

using SoundTest = BackendTest;

// Six calls give six records in call order, including the refused ones, which return 0 but are
// logged as Invalid. The second sound starts at 300 and lasts 500 ms, so it ends at 800 and is
// over when the clock reads 900.
TEST_F(SoundTest, PlayStopAndInvalidAreRecordedWithTimeSizeAndHash) {
    std::vector<uint8_t> a = Wave(44100); // one second
    std::vector<uint8_t> b = Wave(22050); // half a second
    // Hashes the whole image, header included, matching the byte count expected in the record.
    uint64_t hashA = platform::HashBytes(a.data(), a.size());

    EXPECT_NE(PlaySound(a.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    EXPECT_TRUE(backend->SoundPlaying());
    backend->Clock().Advance(300);
    EXPECT_NE(PlaySound(b.data(), nullptr, SND_ASYNC | SND_MEMORY), 0); // ends a
    backend->Clock().Advance(600);
    EXPECT_FALSE(backend->SoundPlaying()) << "b has run out";
    EXPECT_NE(PlaySound(nullptr, nullptr, SND_SYNC), 0);
    std::vector<uint8_t> junk(100, 0x55);
    EXPECT_EQ(PlaySound(junk.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    // Twelve bytes that announce a 40-byte body. Registering the block tells the platform its real
    // length, which a bare pointer cannot.
    std::vector<uint8_t> truncatedHeader = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E'};
    platform::RegisterMemoryBlock(truncatedHeader.data(), truncatedHeader.size());
    EXPECT_EQ(PlaySound(truncatedHeader.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    platform::UnregisterMemoryBlock(truncatedHeader.data());
    EXPECT_EQ(PlaySound("name.wav", nullptr, SND_ASYNC | SND_FILENAME), 0);

    const auto& s = backend->Sounds();
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].kind, SoundRecord::Kind::Play);
    EXPECT_EQ(s[0].timeMs - start, 0);
    EXPECT_EQ(s[0].bytes, a.size());
    EXPECT_EQ(s[0].hash, hashA);
    EXPECT_EQ(s[0].durationMs, 1000);
    EXPECT_EQ(s[1].kind, SoundRecord::Kind::Play);
    EXPECT_EQ(s[1].timeMs - start, 300);
    EXPECT_EQ(s[1].durationMs, 500);
    EXPECT_NE(s[1].hash, hashA);
    EXPECT_EQ(s[2].kind, SoundRecord::Kind::Stop);
    // The stop is recorded although the second sound had already run out.
    EXPECT_EQ(s[2].timeMs - start, 900);
    EXPECT_EQ(s[3].kind, SoundRecord::Kind::Invalid) << "junk plays the default sound";
    EXPECT_EQ(s[3].bytes, 0u) << "not a RIFF WAVE image: nothing of it is read as one";
    EXPECT_EQ(s[4].kind, SoundRecord::Kind::Invalid);
    EXPECT_EQ(s[5].kind, SoundRecord::Kind::Invalid);
}

TEST_F(SoundTest, BytesAreCopiedAtTheCall) {
    std::vector<uint8_t> a = Wave(441);
    uint64_t hash = platform::HashBytes(a.data(), a.size());
    ASSERT_NE(PlaySound(a.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    PlaySound(nullptr, nullptr, SND_SYNC);
    // Clearing the buffer after the calls must not affect the record, whose hash still has to
    // match the original bytes.
    std::fill(a.begin(), a.end(), 0); // the archive reader reuses its buffer after a stop
    EXPECT_EQ(backend->Sounds()[0].hash, hash);
}

TEST_F(SoundTest, RegisteredBlockBoundsAHeaderThatClaimsTooMuch) {
    std::vector<uint8_t> w = Wave(1000);
    // Claim a RIFF size far beyond the block, and make the data chunk claim more than exists.
    w[4] = 0xFF;
    w[5] = 0xFF;
    w[6] = 0xFF;
    w[7] = 0x0F;
    // The copy keeps the 44-byte header and 400 sample bytes, while its data chunk still announces
    // 2000.
    std::vector<uint8_t> block(w.begin(), w.begin() + 44 + 400); // 200 frames really there
    platform::RegisterMemoryBlock(block.data(), block.size());
    EXPECT_NE(PlaySound(block.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    platform::UnregisterMemoryBlock(block.data());
    ASSERT_EQ(backend->Sounds().size(), 1u);
    EXPECT_EQ(backend->Sounds()[0].bytes, block.size());
    // Length follows the frames present, not those announced: 200 * 1000 / 44100 is 4 ms in
    // integer division.
    EXPECT_EQ(backend->Sounds()[0].durationMs, 200 * 1000 / 44100);

    // A block too short for a header is not a wave at all.
    std::vector<uint8_t> tiny = {'R', 'I', 'F', 'F'};
    platform::RegisterMemoryBlock(tiny.data(), tiny.size());
    EXPECT_EQ(PlaySound(tiny.data(), nullptr, SND_ASYNC | SND_MEMORY), 0);
    platform::UnregisterMemoryBlock(tiny.data());
}

// FNV-1a XORs a byte in before multiplying. The FNV-1 order gives another value even for a single
// "a", so these cases pin down the variant as well as the constants.
TEST_F(SoundTest, HashIsFnv1a64) {
    EXPECT_EQ(platform::HashBytes("", 0), 14695981039346656037ull);
    EXPECT_EQ(platform::HashBytes("a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(platform::HashBytes("foobar", 6), 0x85944171f73967e8ull);
}
