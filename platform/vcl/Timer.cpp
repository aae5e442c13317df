#include "platform/vcl/Timer.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/win/Backend.h"

namespace {

// Every timer of the process, in creation order (ties fire in this order). Never destroyed:
// images unload in any order at exit.
std::vector<TTimer*>& Timers() {
    static auto* timers = new std::vector<TTimer*>;
    return *timers;
}

int64_t NowMs() {
    return platform::CurrentClock().ElapsedMs();
}

// A new backend may bring a new clock: periods start again from its time.
const bool kRestartOnNewBackend = [] {
    platform::AddBackendChangeObserver([] { platform::RestartTimers(); });
    return true;
}();

} // namespace

struct TimerQueueAccess {
    static bool Running(const TTimer* t) { return t->m_running; }
    static int64_t Due(const TTimer* t) { return t->m_dueMs; }
    static void Fired(TTimer* t, int64_t now) { t->m_dueMs = now + t->m_interval; }
};

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    Timers().push_back(this);
    Restart();
}

TTimer::~TTimer() {
    auto& list = Timers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TTimer::SetEnabled(bool enabled) {
    // Enabling a running timer keeps its period; only a stopped one starts anew.
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    Restart();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == m_interval) return;
    m_interval = ms;
    Restart();
}

void TTimer::Restart() {
    m_running = m_enabled && m_interval > 0;
    m_dueMs = NowMs() + m_interval;
}

std::optional<int64_t> TTimer::DueMs() const {
    if (!m_running) return std::nullopt;
    return m_dueMs;
}

namespace platform {

std::optional<int64_t> NextTimerDue() {
    std::optional<int64_t> next;
    for (TTimer* t : Timers())
        if (TimerQueueAccess::Running(t) && (!next || TimerQueueAccess::Due(t) < *next))
            next = TimerQueueAccess::Due(t);
    return next;
}

bool FireDueTimer() {
    int64_t now = NowMs();
    TTimer* due = nullptr;
    for (TTimer* t : Timers())
        if (TimerQueueAccess::Running(t) && TimerQueueAccess::Due(t) <= now &&
            (!due || TimerQueueAccess::Due(t) < TimerQueueAccess::Due(due)))
            due = t;
    if (!due) return false;
    // The next tick is one period after this one fired: a late tick never comes in a burst.
    // Set before the handler runs, which may stop, re-time or destroy the timer.
    TimerQueueAccess::Fired(due, now);
    if (due->OnTimer) due->OnTimer(due);
    return true;
}

void RestartTimers() {
    for (TTimer* t : Timers())
        if (TimerQueueAccess::Running(t)) TimerQueueAccess::Fired(t, NowMs());
}

} // namespace platform
