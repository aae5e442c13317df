#pragma once
// Timer component: OnTimer every Interval ms of the platform clock while Enabled.
//
// The first tick comes one Interval after the timer was enabled (or its Interval changed);
// enabling a running timer changes nothing. Ticks are dispatched only by an event loop (the
// application's or a modal one, nested ones included), also for timers of hidden forms. A late
// tick is one tick: the next one is due one Interval after it fired, never in a burst. On
// virtual time every tick is exactly Interval ms after the previous one.
#include <cstdint>
#include <optional>

#include "platform/vcl/Classes.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return m_interval; }
    // 0 stops the timer (it stays Enabled).
    void SetInterval(unsigned ms);

    TNotifyEvent OnTimer;

    // Clock time (ms) of the next tick, absent while stopped.
    std::optional<int64_t> DueMs() const;

private:
    friend struct TimerQueueAccess;
    void Restart();

    bool m_enabled = true;
    unsigned m_interval = 1000;
    int64_t m_dueMs = 0;
    bool m_running = false;
};

namespace platform {

// Clock time of the earliest tick of any running timer.
std::optional<int64_t> NextTimerDue();
// Fires the earliest timer due at or before the clock's time; false when none is due.
bool FireDueTimer();
// Starts the period of every running timer anew from the clock's time (after a new clock).
void RestartTimers();

} // namespace platform
