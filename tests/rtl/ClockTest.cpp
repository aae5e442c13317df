#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace {

// Every test leaves the real clock installed.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetClock(nullptr); }
};

TEST_F(ClockTest, VirtualClockDrivesNowDateAndTime) {
    const TDateTime start = EncodeDate(2026, 12, 31) + EncodeTime(10, 0, 0, 0);
    platform::VirtualClock& clock = platform::InstallVirtualClock(start);
    EXPECT_EQ(&platform::CurrentClock(), &clock);
    EXPECT_EQ(clock.ElapsedMs(), 0);
    EXPECT_DOUBLE_EQ(Now(), start);
    EXPECT_EQ(Date(), EncodeDate(2026, 12, 31));
    EXPECT_NEAR(Time(), EncodeTime(10, 0, 0, 0), 1e-9); // well under a millisecond
    EXPECT_EQ(TimeToStr(Now()), "10:00:00");

    clock.Advance(100);
    EXPECT_EQ(clock.ElapsedMs(), 100);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now()), "10:00:00.100");

    clock.Advance(14 * 3600 * 1000); // past midnight
    EXPECT_EQ(Date(), EncodeDate(2027, 1, 1));
    EXPECT_EQ(TimeToStr(Time()), "00:00:00");
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Time()), "00:00:00.100");
    EXPECT_EQ(DateToStr(Now()), "01.01.2027");
}

TEST_F(ClockTest, VirtualClockNeverRunsBackwards) {
    platform::VirtualClock clock(EncodeDate(2026, 6, 1));
    clock.Advance(500);
    clock.Advance(-200);
    clock.Advance(0);
    EXPECT_EQ(clock.ElapsedMs(), 500);
    clock.SetStart(EncodeDate(2026, 6, 2));
    EXPECT_EQ(clock.ElapsedMs(), 500);
    EXPECT_DOUBLE_EQ(clock.Now(), EncodeDate(2026, 6, 2) + 500 / MSecsPerDay);
}

TEST_F(ClockTest, ClockSecondsFollowTheCurrentClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    platform::VirtualClock& clock = platform::InstallVirtualClock(EncodeDate(1970, 1, 2));
    EXPECT_EQ(platform::ClockSeconds(), 86400);
    clock.Advance(1999);
    EXPECT_EQ(platform::ClockSeconds(), 86401);
    unsetenv("TZ");
    tzset();
}

TEST_F(ClockTest, SetClockHandsBackThePreviousOne) {
    auto first = std::make_unique<platform::VirtualClock>(1000.0);
    platform::Clock* firstPtr = first.get();
    std::unique_ptr<platform::Clock> real = platform::SetClock(std::move(first));
    ASSERT_NE(real, nullptr);
    EXPECT_NE(dynamic_cast<platform::RealClock*>(real.get()), nullptr) << "a real clock by default";
    EXPECT_DOUBLE_EQ(Now(), 1000.0);
    std::unique_ptr<platform::Clock> back = platform::SetClock(nullptr);
    EXPECT_EQ(back.get(), firstPtr);
    EXPECT_NE(dynamic_cast<platform::RealClock*>(&platform::CurrentClock()), nullptr);
}

TEST_F(ClockTest, RealClockReadsTheSystemTime) {
    // No waiting: only that the reading is today's local date and the monotonic count is sane.
    platform::RealClock clock;
    const time_t now = time(nullptr);
    const TDateTime expected = platform::UnixToLocalDateTime(now);
    EXPECT_NEAR(clock.Now(), expected, 5.0 / SecsPerDay);
    const int64_t a = clock.ElapsedMs();
    const int64_t b = clock.ElapsedMs();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}

} // namespace
