// Timers on virtual time: first tick, enabling a running timer, restarts, ticks in nested modal
// loops and for hidden forms, no bursts.
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/Timer.h"

namespace {

// Runs the loop until virtual time has moved `ms` further, then stops.
void RunFor(platform::HeadlessBackend* backend, int64_t ms) {
    // Replaces whatever idle hook was set, so a test with its own hook must install it after
    // calling this. The hook answers Finished once the loop has nothing more to do, and that makes
    // LoopStep report Starved.
    backend->RequestAdvance(ms);
    backend->SetIdleHook([] { return platform::HeadlessBackend::IdleResult::Finished; });
    while (platform::LoopStep() != platform::StepResult::Starved) {
    }
}

} // namespace

class TimerTest : public HeadlessTest {
protected:
    // The base SetUp has to run first because it assigns `backend`.
    void SetUp() override {
        HeadlessTest::SetUp();
        start = backend->NowMs();
    }
    // Tick times relative to the test's start.
    std::vector<int64_t> ticks;
    // Reads `start` at each tick and not when the handler is made, so a test may move the origin
    // later.
    TNotifyEvent Recorder() {
        return [this](TObject*) { ticks.push_back(backend->NowMs() - start); };
    }
    int64_t start = 0;
};

TEST_F(TimerTest, DefaultsAndFirstTickOneIntervalAfterEnabling) {
    TTimer timer(nullptr);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    timer.OnTimer = Recorder();
    RunFor(backend, 3500);
    // The fourth tick would be due at 4000, past the 3500 ms run.
    EXPECT_EQ(ticks, (std::vector<int64_t>{1000, 2000, 3000}));
}

TEST_F(TimerTest, EnablingTableOnAHundredMsTimer) {
    struct Case {
        const char* what;
        // Times must not decrease, since the loop below only moves the clock forward.
        std::vector<std::pair<int64_t, std::function<void(TTimer&)>>> actions; // at time, do
        std::vector<int64_t> expected;                                         // ticks within 0..450
    };
    auto enable = [](TTimer& t) { t.SetEnabled(true); };
    auto disable = [](TTimer& t) { t.SetEnabled(false); };
    auto interval50 = [](TTimer& t) { t.SetInterval(50); };
    auto interval100 = [](TTimer& t) { t.SetInterval(100); };
    // Ticks are counted from the last restart. On again at 170 gives 270 and 370, with 470 past
    // the end. A change to 50 ms at 130 drops the tick due at 200 and gives 180, 230 and so on up
    // to 430.
    const Case cases[] = {
        {"enabled at 0, re-enabled at 50 changes nothing", {{0, enable}, {50, enable}}, {100, 200, 300, 400}},
        {"off at 150, on at 170 restarts", {{0, enable}, {150, disable}, {170, enable}}, {100, 270, 370}},
        {"same interval again changes nothing", {{0, enable}, {50, interval100}}, {100, 200, 300, 400}},
        {"interval change restarts the period",
         {{0, enable}, {130, interval50}},
         {100, 180, 230, 280, 330, 380, 430}},
        {"disabled at 0", {{0, disable}}, {}},
    };
    for (const Case& c : cases) {
        ticks.clear();
        // Virtual time runs on from case to case, so each one needs a new origin and an empty tick
        // list.
        start = backend->NowMs();
        TTimer timer(nullptr);
        // A new timer is already enabled; switching it off lets the case's first action decide
        // when the period starts.
        timer.SetEnabled(false);
        timer.SetInterval(100);
        timer.OnTimer = Recorder();
        int64_t at = 0;
        for (auto& [when, action] : c.actions) {
            if (when > at) RunFor(backend, when - at);
            at = when;
            action(timer);
        }
        // Fills up the rest of the 450 ms, so each case covers the same span whenever its last
        // action came.
        RunFor(backend, 450 - at);
        EXPECT_EQ(ticks, c.expected) << c.what;
    }
}

TEST_F(TimerTest, DisablingInsideOnTimerStopsFurtherTicks) {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject* sender) {
        ticks.push_back(backend->NowMs() - start);
        // Disabled during the tick at 200, so the remaining 800 ms must add nothing.
        if (ticks.size() == 2) static_cast<TTimer*>(sender)->SetEnabled(false);
    };
    RunFor(backend, 1000);
    EXPECT_EQ(ticks, (std::vector<int64_t>{100, 200}));
}

TEST_F(TimerTest, TicksContinueInANestedModalLoopAndForHiddenForms) {
    auto window = Make<TForm>(nullptr); // never shown
    TTimer timer(window.get());
    timer.SetInterval(100);
    timer.OnTimer = Recorder();
    auto dialog = Make<TForm>(nullptr);
    std::vector<int64_t> modalSpan;
    // Leaves one tick, at 100, recorded before the dialog opens. The hook this call installs is
    // replaced just below.
    RunFor(backend, 150);
    backend->SetIdleHook([&] {
        // First call inside the dialog's loop: let 300 ms pass there, then close it.
        if (modalSpan.empty()) {
            modalSpan.push_back(backend->NowMs() - start);
            backend->RequestAdvance(300);
        } else {
            modalSpan.push_back(backend->NowMs() - start);
            dialog->Close();
        }
        return platform::HeadlessBackend::IdleResult::Continue;
    });
    // The dialog's loop runs from 150 to 450, so the ticks at 200, 300 and 400 come from inside
    // it.
    dialog->ShowModal();
    EXPECT_EQ(modalSpan, (std::vector<int64_t>{150, 450}));
    EXPECT_EQ(ticks, (std::vector<int64_t>{100, 200, 300, 400}));
}

TEST_F(TimerTest, TwoTimersInterleaveAtTheirExactTimes) {
    TTimer a(nullptr), b(nullptr);
    std::vector<std::string> log;
    a.SetInterval(100);
    b.SetInterval(250);
    a.OnTimer = [&](TObject*) { log.push_back("a" + std::to_string(backend->NowMs() - start)); };
    b.OnTimer = [&](TObject*) { log.push_back("b" + std::to_string(backend->NowMs() - start)); };
    RunFor(backend, 500);
    // Both timers are due at 500, and a's tick is logged before b's.
    EXPECT_EQ(log, (std::vector<std::string>{"a100", "a200", "b250", "a300", "a400", "a500", "b500"}));
}

TEST_F(TimerTest, LateTickIsOneTick) {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = Recorder();
    // The clock jumps 1000 ms with no loop running (a long handler, a busy host).
    backend->Clock().Advance(1000);
    // One pass handles the overdue timer: ten periods have gone by, but a single tick is recorded,
    // at 1000.
    platform::ProcessPending();
    EXPECT_EQ(ticks, (std::vector<int64_t>{1000}));
    RunFor(backend, 250);
    // The next period counts from the late tick, giving 1100 and 1200; 1300 lies past the end at
    // 1250.
    EXPECT_EQ(ticks, (std::vector<int64_t>{1000, 1100, 1200}));
}

TEST_F(TimerTest, TicksOnlyFromALoop) {
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = Recorder();
    // Moves the clock without running a loop step, so the tick stays pending and its due time
    // remains start + 100, already 400 ms past.
    backend->Clock().Advance(500);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(platform::NextTimerDue(), start + 100);
    // An interval of 0 leaves the timer with no due time, although Enabled was not changed.
    timer.SetInterval(0);
    EXPECT_FALSE(platform::NextTimerDue().has_value());
    EXPECT_FALSE(timer.DueMs().has_value());
}

TEST_F(TimerTest, TimerFreedInItsOwnHandler) {
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(100);
    int calls = 0;
    timer->OnTimer = [&](TObject* sender) {
        ++calls;
        // Deleting the timer also destroys the handler stored in it, so the count goes up first
        // and nothing captured is used afterwards.
        delete static_cast<TTimer*>(sender);
    };
    // Five periods fit in this run; one call shows that the freed timer is not ticked again.
    RunFor(backend, 500);
    EXPECT_EQ(calls, 1);
}
