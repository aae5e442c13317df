// Headless backend: scripted input, virtual time, recorded dialogs and sounds (see the header).
#include "platform/backend/HeadlessBackend.h"

#include <cmath>

#include "platform/media/Wav.h"
#include "platform/rtl/Clock.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/MMSystem.h"
#include "platform/win/Windows.h"

namespace platform {

namespace {

// Runs forms without a window or an audio device. Script calls append input events to one queue,
// which the event loop empties through PollInput; once it is empty, Wait moves virtual time or
// asks the idle hook for more. Where a control lies is worked out when its event is queued, so the
// form must have its layout by then. Dialogs and sounds only leave records stamped with the
// clock's time. RequestAdvance, Wait and ShowDialog share one advance target, which a held dialog
// sets aside while it runs time on by itself.
WORD KeyForChar(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<WORD>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {
    case ' ':
        return VK_SPACE;
    case '\r':
    case '\n':
        return VK_RETURN;
    case 27:
        return VK_ESCAPE;
    case '\t':
        return VK_TAB;
    case 8:
        return VK_BACK;
    case '+':
        return VK_ADD;
    case '*':
        return VK_MULTIPLY;
    case '-':
        return VK_SUBTRACT;
    case '/':
        return VK_DIVIDE;
    default:
        return 0; // no key of its own: only the character is sent
    }
}

// Where a control's centre lies in its form's client coordinates.
std::pair<TCustomForm*, TPoint> CentreOf(TControl* control) {
    // Both checks throw while the event is being queued, so a script fails at the call that names
    // the wrong control and not later inside a loop.
    if (!control) throw EInvalidOperation("No control to press");
    TCustomForm* form = control->ParentForm();
    if (!form) throw EInvalidOperation("Control \"" + control->Name() + "\" is not on a form");
    TPoint corner{control->Left(), control->Top()};
    // Left and Top count from the parent, so the parent maps them to the screen; without a parent
    // they are taken as screen coordinates already.
    if (control->Parent()) corner = control->Parent()->ClientToScreen(corner);
    // Halves round down: a 75 by 25 control with its corner at (100, 50) has its centre at (137,
    // 62).
    TPoint centre{corner.x + control->Width() / 2, corner.y + control->Height() / 2};
    return {form, form->ScreenToClient(centre)};
}

// Without a screen backend installed, everything runs headless: tools and tests.
const bool kDefaultBackend = [] {
    // Registered by the initialiser of a constant, so nobody has to call it; the backend itself is
    // built only when the factory runs.
    SetDefaultBackendFactory([] { return std::make_unique<HeadlessBackend>(); });
    return true;
}();

} // namespace

HeadlessBackend::HeadlessBackend() {
    if (!dynamic_cast<VirtualClock*>(&CurrentClock())) {
        RealClock real;
        // Dates count in days: floor drops the time of day and 10/24 adds ten hours, so 45000.73
        // becomes about 45000.4167.
        InstallVirtualClock(std::floor(real.Now()) + 10.0 / 24.0);
    }
}

HeadlessBackend::~HeadlessBackend() = default;

VirtualClock& HeadlessBackend::Clock() const {
    // Looked up at each call, not kept, because the installed clock can be replaced at any time.
    auto* clock = dynamic_cast<VirtualClock*>(&CurrentClock());
    if (!clock) throw EInvalidOperation("Headless runs need the virtual clock");
    return *clock;
}

int64_t HeadlessBackend::NowMs() const {
    return CurrentClock().ElapsedMs();
}

// ---- Script input -----------------------------------------------------------------------------

void HeadlessBackend::QueueKey(WORD key, char ch, TShiftState shift, int repeats) {
    // At least one key-down is queued, even for `repeats` of 0 or less. With 3 repeats and a
    // character the queue gets three pairs of down and press and one up, seven events.
    for (int i = 0; i < std::max(1, repeats); ++i) {
        InputEvent down;
        down.kind = InputEvent::Kind::KeyDown;
        down.key = key;
        down.shift = shift.Bits();
        m_queue.push_back(down);
        if (ch != 0) {
            InputEvent press;
            press.kind = InputEvent::Kind::Char;
            press.ch = ch;
            press.shift = shift.Bits();
            m_queue.push_back(press);
        }
    }
    InputEvent up;
    up.kind = InputEvent::Kind::KeyUp;
    up.key = key;
    up.shift = shift.Bits();
    m_queue.push_back(up);
}

void HeadlessBackend::QueueChar(char ch, TShiftState shift) {
    // The key is derived before a line feed becomes a carriage return; both map to VK_RETURN, and
    // the press then carries the character Enter sends.
    WORD key = KeyForChar(ch);
    if (ch == '\n') ch = '\r';
    if (key != 0) {
        QueueKey(key, ch, shift);
        return;
    }
    // A character without a key, such as '.', goes in as a bare press with no key-down or key-up
    // around it.
    InputEvent press;
    press.kind = InputEvent::Kind::Char;
    press.ch = ch;
    press.shift = shift.Bits();
    m_queue.push_back(press);
}

void HeadlessBackend::QueueText(const AnsiString& text) {
    for (char ch : text)
        QueueChar(ch);
}

void HeadlessBackend::QueueKeyDown(WORD key, TShiftState shift) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    e.shift = shift.Bits();
    m_queue.push_back(e);
}

void HeadlessBackend::QueueKeyUp(WORD key, TShiftState shift) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.key = key;
    e.shift = shift.Bits();
    m_queue.push_back(e);
}

void HeadlessBackend::QueueMouseDown(TCustomForm* form, int x, int y, TMouseButton button,
                                     TShiftState shift) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseDown;
    e.form = form;
    e.point = TPoint{x, y};
    e.button = button;
    e.shift = shift.Bits();
    m_queue.push_back(e);
}

void HeadlessBackend::QueueMouseUp(TCustomForm* form, int x, int y, TMouseButton button, TShiftState shift) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseUp;
    e.form = form;
    e.point = TPoint{x, y};
    e.button = button;
    e.shift = shift.Bits();
    m_queue.push_back(e);
}

void HeadlessBackend::QueueClick(TCustomForm* form, int x, int y, TMouseButton button) {
    QueueMouseDown(form, x, y, button);
    QueueMouseUp(form, x, y, button);
}

void HeadlessBackend::QueueMouseDownOn(TControl* control, TMouseButton button) {
    auto [form, p] = CentreOf(control);
    QueueMouseDown(form, p.x, p.y, button);
}

void HeadlessBackend::QueueMouseUpOn(TControl* control, TMouseButton button) {
    auto [form, p] = CentreOf(control);
    QueueMouseUp(form, p.x, p.y, button);
}

void HeadlessBackend::QueueClickOn(TControl* control, TMouseButton button) {
    // Worked out once, so press and release are sure to name the same point.
    auto [form, p] = CentreOf(control);
    QueueClick(form, p.x, p.y, button);
}

void HeadlessBackend::QueueFocus(TWinControl* control) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.control = control;
    m_queue.push_back(e);
}

void HeadlessBackend::QueueCloseBox(TCustomForm* form) {
    InputEvent e;
    e.kind = InputEvent::Kind::CloseBox;
    e.form = form;
    m_queue.push_back(e);
}

// ---- Time -------------------------------------------------------------------------------------

void HeadlessBackend::RequestAdvance(int64_t ms) {
    if (ms <= 0) return;
    // Counts on from a target still pending: at 1000 ms, requests of 200 and 300 set it to 1200
    // and then 1500.
    int64_t from = m_advanceTarget ? *m_advanceTarget : NowMs();
    m_advanceTarget = from + ms;
}

// ---- Backend ----------------------------------------------------------------------------------

bool HeadlessBackend::PollInput(InputEvent& event) {
    if (m_queue.empty()) return false;
    event = m_queue.front();
    m_queue.pop_front();
    m_idleCalls = 0;
    return true;
}

WaitOutcome HeadlessBackend::Wait(std::optional<int64_t> nextTimerDueMs) {
    // A pending advance comes before the idle hook, so the hook is not asked for more until the
    // requested time has passed.
    if (m_advanceTarget) {
        m_idleCalls = 0;
        int64_t target = *m_advanceTarget;
        VirtualClock& clock = Clock();
        int64_t now = clock.ElapsedMs();
        // At 1000 with target 1500 and a timer due at 1200, the clock moves 200 and the target
        // stays; with no further timer the next call moves the other 300. A timer due exactly at
        // the target ends the advance.
        if (nextTimerDueMs && *nextTimerDueMs <= target) {
            // Stop at the tick; the loop fires it next and comes back for the rest.
            clock.Advance(*nextTimerDueMs - now);
            if (*nextTimerDueMs >= target) m_advanceTarget.reset();
        } else {
            clock.Advance(target - now);
            m_advanceTarget.reset();
        }
        return WaitOutcome::Progress;
    }
    if (!m_idleHook) return WaitOutcome::Starved;
    // Counted before the call, so the hook may run m_idleLimit times in a row and the next attempt
    // throws. The count is cleared first, so a caller that catches the exception starts afresh.
    if (++m_idleCalls > m_idleLimit) {
        m_idleCalls = 0;
        throw ELoopStarved("The script's idle hook ran " + std::to_string(m_idleLimit) +
                           " times with no input, time advance or timer tick in between");
    }
    const IdleResult result = m_idleHook();
    if (result == IdleResult::Progress) m_idleCalls = 0;
    // Continue sends the loop round again just as Progress does, but leaves the count standing.
    return result == IdleResult::Finished ? WaitOutcome::Starved : WaitOutcome::Progress;
}

int HeadlessBackend::ShowDialog(const DialogRequest& request) {
    if (m_dialogHoldMs > 0) {
        // The dialog stands open: virtual time runs on to its end, and the timers that fall due
        // meanwhile fire, each at its own time. A requested advance resumes after it.
        VirtualClock& clock = Clock();
        const int64_t until = clock.ElapsedMs() + m_dialogHoldMs;
        const std::optional<int64_t> resume = m_advanceTarget;
        m_advanceTarget.reset();
        while (clock.ElapsedMs() < until) {
            // Fires one timer per pass and moves the clock only when none is left to fire.
            if (FireDueTimer()) continue;
            const std::optional<int64_t> next = NextTimerDue();
            // With `until` at 1500, a timer due at 1200 stops the clock there. The max keeps an
            // overdue timer from giving a time before now.
            const int64_t to = next && *next < until ? std::max(*next, clock.ElapsedMs()) : until;
            if (to <= clock.ElapsedMs()) {
                // A timer stands due yet did not fire (it was stopped meanwhile): move on.
                clock.Advance(1);
                continue;
            }
            clock.Advance(to - clock.ElapsedMs());
        }
        // The target is an absolute time, so the hold counts towards it: target 1500 and a hold
        // ending at 1300 leave 200 ms, one ending at 1600 leaves nothing.
        if (resume && *resume > clock.ElapsedMs()) m_advanceTarget = resume;
    }
    int result = request.defaultResult;
    if (m_answerer) {
        int answer = m_answerer(request);
        if (answer != 0) result = answer;
    }
    // Recorded after the hold, so the time is that of the answer, not of the opening.
    m_dialogs.push_back(DialogRecord{NowMs(), request.kind, request.caption, request.text, result});
    return result;
}

void HeadlessBackend::StartSound(std::vector<uint8_t> waveImage) {
    int64_t duration = 0;
    if (auto info = ParseWav(waveImage.data(), waveImage.size())) {
        // At 44100 Hz, stereo and 16 bits this is 176400, so 88200 sample bytes last 500 ms. An
        // image that cannot be parsed is recorded with duration 0.
        int64_t bytesPerSecond =
            static_cast<int64_t>(info->sampleRate) * info->channels * (info->bitsPerSample / 8);
        if (bytesPerSecond > 0) duration = static_cast<int64_t>(info->sampleBytes) * 1000 / bytesPerSecond;
    }
    int64_t now = NowMs();
    m_sounds.push_back(SoundRecord{now, SoundRecord::Kind::Play, waveImage.size(),
                                   HashBytes(waveImage.data(), waveImage.size()), duration});
    // Replaces the end of the sound before it; with duration 0 SoundPlaying is false at once.
    m_soundEndMs = now + duration;
}

void HeadlessBackend::StopSound() {
    m_sounds.push_back(SoundRecord{NowMs(), SoundRecord::Kind::Stop, 0, 0, 0});
    m_soundEndMs = -1;
}

void HeadlessBackend::DefaultSound(size_t bytes, uint64_t hash) {
    m_sounds.push_back(SoundRecord{NowMs(), SoundRecord::Kind::Invalid, bytes, hash, 0});
    m_soundEndMs = -1;
}

bool HeadlessBackend::SoundPlaying() const {
    return m_soundEndMs >= 0 && NowMs() < m_soundEndMs;
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) throw EInvalidOperation("Screen size must be positive");
    m_screen = TSize{width, height};
}

HeadlessBackend& UseHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& ref = *backend;
    // Moving the pointer leaves the object where it is, so `ref` stays good as long as this
    // backend is kept. The one it replaces is destroyed here, as the returned pointer is dropped.
    SetBackend(std::move(backend));
    return ref;
}

} // namespace platform
