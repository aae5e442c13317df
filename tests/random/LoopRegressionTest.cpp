// The idle limit of the headless loop tells a hook that waits for nothing from one that works.
#include <gtest/gtest.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/vcl/EventLoop.h"

using platform::HeadlessBackend;

TEST(LoopRegressionTest, AHookThatWorksIsNeverTakenForAStuckOne) {
    struct Case {
        HeadlessBackend::IdleResult answer;
        bool starves;
    } cases[] = {
        {HeadlessBackend::IdleResult::Progress, false},
        {HeadlessBackend::IdleResult::Continue, true},
    };
    for (const Case& c : cases) {
        HeadlessBackend& backend = platform::UseHeadlessBackend();
        backend.SetIdleLimit(50);
        int calls = 0;
        // Three times the limit without input or time in between, then done.
        backend.SetIdleHook([&] { return ++calls > 150 ? HeadlessBackend::IdleResult::Finished : c.answer; });
        auto run = [] {
            while (platform::LoopStep() != platform::StepResult::Starved) {
            }
        };
        if (c.starves) {
            EXPECT_THROW(run(), platform::ELoopStarved);
            EXPECT_EQ(calls, 50);
        } else {
            EXPECT_NO_THROW(run());
            EXPECT_EQ(calls, 151);
        }
        backend.SetIdleHook(nullptr);
    }
}
