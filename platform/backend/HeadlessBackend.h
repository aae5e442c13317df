#pragma once
// Headless backend: no window, no audio. Supports scripted keys, mouse presses and focus
// moves; virtual time advanced on request; dialogs and message boxes answered at once with
// their default button and recorded; sounds recorded as {time, bytes, hash}; a settable screen
// size (1024x768 by default).
//
// The host feeds its script through the idle hook: every event loop (the application's and
// each modal one) calls it when no input is queued and no time advance is pending. The hook
// may queue input, request an advance, inspect forms and print; it must cope with being called
// again from a loop nested inside something it triggered. When it returns Finished (or when
// there is no hook), a loop that would wait ends with ELoopStarved instead of spinning;
// Application->Run returns quietly instead.
#include <deque>
#include <functional>

#include "platform/vcl/Classes.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Backend.h"

class TWinControl;

namespace platform {

class VirtualClock;

class HeadlessBackend : public Backend {
public:
    enum class IdleResult {
        Continue, // the hook did something (or will, on a later call)
        Progress, // the hook did work of its own (a script line ran): it is not waiting
        Finished, // no more input will come
    };
    using IdleHook = std::function<IdleResult()>;

    // Runs on the installed process clock (platform/rtl/Clock.h) when that is a virtual one;
    // otherwise installs a virtual clock starting at 10:00 of the real date.
    HeadlessBackend();
    ~HeadlessBackend() override;
    const char* Name() const override { return "headless"; }

    // ---- Script input
    // A key stroke: key-down, the character's key-press when `ch` is not 0, key-up.
    // `repeats` > 1 sends further key-downs (and key-presses) before the key-up, as a held key.
    // `key` is a virtual-key code: letters are their upper-case codes, QueueKey('T', 't') for a
    // small t ('a'..'z' as codes are the numeric pad and function keys: 'k' is VK_ADD).
    void QueueKey(WORD key, char ch = 0, TShiftState shift = {}, int repeats = 1);
    // A character typed: the key code derived from it (letters upper-cased, digits, space,
    // Enter #13, Esc #27, Tab #9, Backspace #8, '+' and '*' of the numeric pad).
    void QueueChar(char ch, TShiftState shift = {});
    void QueueText(const AnsiString& text);
    void QueueKeyDown(WORD key, TShiftState shift = {});
    void QueueKeyUp(WORD key, TShiftState shift = {});

    // Mouse at a point of a form's client area (null form: the active form).
    void QueueMouseDown(TCustomForm* form, int x, int y, TMouseButton button = mbLeft,
                        TShiftState shift = {});
    void QueueMouseUp(TCustomForm* form, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
    void QueueClick(TCustomForm* form, int x, int y, TMouseButton button = mbLeft);
    // Mouse at the centre of a control, routed by the hit test like any press there.
    void QueueMouseDownOn(TControl* control, TMouseButton button = mbLeft);
    void QueueMouseUpOn(TControl* control, TMouseButton button = mbLeft);
    void QueueClickOn(TControl* control, TMouseButton button = mbLeft);
    // The user focuses a control (as by clicking it): OnExit/OnEnter as for any focus move.
    void QueueFocus(TWinControl* control);
    void QueueCloseBox(TCustomForm* form);
    void QueueEvent(const InputEvent& event) { m_queue.push_back(event); }
    size_t QueuedInput() const { return m_queue.size(); }
    void ClearInput() { m_queue.clear(); }

    // ---- Time
    // Moves virtual time forward by `ms` as the loops run: timers fire at their exact times on
    // the way, one per loop step. Requests add up.
    void RequestAdvance(int64_t ms);
    bool AdvancePending() const { return m_advanceTarget.has_value(); }
    // Drops what is left of the requested advances (a session that ended before its wait did).
    void CancelAdvance() { m_advanceTarget.reset(); }
    std::optional<int64_t> AdvanceTarget() const { return m_advanceTarget; }
    int64_t NowMs() const;
    // The installed virtual clock; EInvalidOperation when another clock was installed since.
    VirtualClock& Clock() const;

    void SetIdleHook(IdleHook hook) { m_idleHook = std::move(hook); }
    // A loop spinning on the idle hook without any input, advance, tick or Progress in
    // between ends with ELoopStarved after this many calls (a script waiting for something
    // that never happens).
    void SetIdleLimit(int calls) { m_idleLimit = calls; }

    // ---- Recorded output
    const std::vector<DialogRecord>& Dialogs() const { return m_dialogs; }
    void ClearDialogs() { m_dialogs.clear(); }
    const std::vector<SoundRecord>& Sounds() const { return m_sounds; }
    void ClearSounds() { m_sounds.clear(); }
    // Answers of dialogs instead of their default buttons; return 0 to keep the default.
    // Keeps every dialog and message box open for `ms` of virtual time before it is answered,
    // as a user who takes a while to read it: timers fire meanwhile, as in the dialog's own
    // loop (input waits until it is closed). 0, the default, answers at once.
    void SetDialogHold(int64_t ms) { m_dialogHoldMs = ms > 0 ? ms : 0; }
    int64_t DialogHold() const { return m_dialogHoldMs; }
    void SetDialogAnswerer(std::function<int(const DialogRequest&)> answerer) {
        m_answerer = std::move(answerer);
    }
    // Whether a started sound is still playing at the current virtual time.
    bool SoundPlaying() const;
    bool PointerVisible() const { return m_pointerVisible; }
    // Set by Invalidate, cleared by the renderer.
    bool PaintPending() const { return m_paintPending; }
    void ClearPaintPending() { m_paintPending = false; }

    void SetScreenSize(int width, int height);

    // ---- Backend
    bool PollInput(InputEvent& event) override;
    WaitOutcome Wait(std::optional<int64_t> nextTimerDueMs) override;
    int ShowDialog(const DialogRequest& request) override;
    void StartSound(std::vector<uint8_t> waveImage) override;
    void StopSound() override;
    void DefaultSound(size_t bytes, uint64_t hash) override;
    TSize ScreenSize() const override { return m_screen; }
    void SetPointerVisible(bool visible) override { m_pointerVisible = visible; }
    void Invalidate(bool now) override { m_paintPending = true; }

private:
    std::deque<InputEvent> m_queue;
    std::optional<int64_t> m_advanceTarget;
    IdleHook m_idleHook;
    int m_idleLimit = 100000;
    int m_idleCalls = 0;
    std::vector<DialogRecord> m_dialogs;
    std::vector<SoundRecord> m_sounds;
    std::function<int(const DialogRequest&)> m_answerer;
    int64_t m_dialogHoldMs = 0;
    int64_t m_soundEndMs = -1;
    bool m_pointerVisible = true;
    bool m_paintPending = false;
    TSize m_screen{1024, 768};
};

// Installs a fresh headless backend as the process's backend and returns it.
HeadlessBackend& UseHeadlessBackend();

} // namespace platform
