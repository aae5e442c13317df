#pragma once
// The one clock service: Now, Date, Time, the generator's seed and every timer read it.
// On screen it is the real clock; headless runs and tests install a VirtualClock, which
// moves only when told to.
#include <cstdint>
#include <memory>

#include "platform/rtl/SysUtils.h"

namespace platform {

class Clock {
public:
    virtual ~Clock();
    // Monotonic milliseconds since the clock started.
    virtual int64_t ElapsedMs() const = 0;
    // Local date-time.
    virtual TDateTime Now() const = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    int64_t ElapsedMs() const override;
    TDateTime Now() const override;

private:
    int64_t m_startNs;
};

class VirtualClock : public Clock {
public:
    // Start away from midnight (work time uses the time of day) and on the real date when
    // files on disk are compared with today.
    explicit VirtualClock(TDateTime start);
    int64_t ElapsedMs() const override { return m_elapsedMs; }
    // start + elapsed.
    TDateTime Now() const override;

    // Negative steps are ignored: the clock never runs backwards.
    void Advance(int64_t ms);
    // Moves the wall-clock reading only; ElapsedMs is unchanged.
    void SetStart(TDateTime start) { m_start = start; }
    TDateTime Start() const { return m_start; }

private:
    TDateTime m_start;
    int64_t m_elapsedMs = 0;
};

// The installed clock; a RealClock until something else is installed.
Clock& CurrentClock();
// Installs `clock` (null puts a fresh RealClock back) and returns the one it replaces.
std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock);
// Convenience for headless runs and tests: installs a VirtualClock and returns it
// (owned by the clock service).
VirtualClock& InstallVirtualClock(TDateTime start);
// Seconds since the Unix epoch by the current clock: the seed that replaces time().
int64_t ClockSeconds();

} // namespace platform
