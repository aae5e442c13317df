/*
 * Keeps one process-wide clock behind an owning pointer that the free functions read and SetClock
 * swaps. Elapsed time comes from the system's monotonic clock and the date from its realtime one,
 * so a jump in system time shows only in the date.
 */
#include "platform/rtl/Clock.h"

#include <cmath>
#include <ctime>

namespace platform {
namespace {

int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::unique_ptr<Clock>& Installed() {
    static std::unique_ptr<Clock> clock = std::make_unique<RealClock>();
    return clock;
}

} // namespace

Clock::~Clock() = default;

RealClock::RealClock() : m_startNs(MonotonicNs()) {}

int64_t RealClock::ElapsedMs() const {
    return (MonotonicNs() - m_startNs) / 1000000;
}

TDateTime RealClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return UnixToLocalDateTime(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

VirtualClock::VirtualClock(TDateTime start) : m_start(start) {}

TDateTime VirtualClock::Now() const {
    // Elapsed milliseconds become a fraction of a day: 43200000 ms adds 0.5.
    return m_start + static_cast<double>(m_elapsedMs) / MSecsPerDay;
}

void VirtualClock::Advance(int64_t ms) {
    if (ms > 0) m_elapsedMs += ms;
}

Clock& CurrentClock() {
    return *Installed();
}

std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock) {
    if (!clock) clock = std::make_unique<RealClock>();
    // The caller now owns the old clock; references obtained from CurrentClock die with it.
    std::unique_ptr<Clock> previous = std::move(Installed());
    Installed() = std::move(clock);
    return previous;
}

VirtualClock& InstallVirtualClock(TDateTime start) {
    auto clock = std::make_unique<VirtualClock>(start);
    // Taken before the move: ownership changes hands, but the heap object stays where it is.
    VirtualClock& ref = *clock;
    SetClock(std::move(clock));
    return ref;
}

int64_t ClockSeconds() {
    return LocalDateTimeToUnix(CurrentClock().Now());
}

} // namespace platform
