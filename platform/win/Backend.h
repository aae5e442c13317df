#pragma once
// The event source and output of the platform: where input comes from, how the event loop
// waits, and where dialogs, sounds and the pointer go. One implementation per backend, each in
// one small file pair: HeadlessBackend (virtual time, scripted input, recorded output) and
// SdlBackend (windows on screen, real time). Module code never names a backend.
//
// The event loop (EventLoop.h) asks the backend for input, fires due timers itself, and hands
// the rest of a step to Wait(): a real-time backend blocks until input or the next timer, the
// headless one moves its virtual clock or runs the host's idle hook.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <functional>

#include "platform/rtl/AnsiString.h"
#include "platform/win/WinGeometry.h"
#include "platform/win/WinTypes.h"

// The backend carries these as opaque pointers for the dispatcher (platform/vcl).
class TControl;
class TCustomForm;

namespace platform {

struct InputEvent {
    enum class Kind {
        KeyDown,   // key (virtual-key code) to the focused control, else the active form
        Char,      // character to the control that got the key-down before it
        KeyUp,     // key to the focused control, else the active form
        MouseDown, // button at point, routed by the hit test
        MouseUp,   // to the control that got the mouse-down; a left release over it clicks
        MouseMove,
        Focus,    // the user focuses `control`
        CloseBox, // the close box of `form`
    };
    Kind kind = Kind::KeyDown;
    WORD key = 0;
    char ch = 0;
    unsigned shift = 0;          // TShiftState bits
    int button = 0;              // a TMouseButton
    TCustomForm* form = nullptr; // MouseDown/Up/Move, CloseBox; null = the active form
    TPoint point;                // client coordinates of `form`
    TControl* control = nullptr; // Focus
};

enum class DialogKind { MessageDlg, ShowMessage, MessageBox, Exception };

struct DialogRequest {
    DialogKind kind = DialogKind::MessageDlg;
    AnsiString caption;       // Windows-1250
    AnsiString text;          // Windows-1250, "\n" breaks lines
    std::vector<int> buttons; // results (mr* for dialogs, ID* for boxes), in display order
    int defaultResult = 0;    // what Enter or a headless run answers
    int cancelResult = 0;     // what Esc and the close box answer
    unsigned style = 0;       // MessageBox style bits, or the TMsgDlgType
};

struct DialogRecord {
    int64_t timeMs = 0; // clock time when shown
    DialogKind kind = DialogKind::MessageDlg;
    AnsiString caption;
    AnsiString text;
    int result = 0;
};

struct SoundRecord {
    enum class Kind {
        Play,    // a playable wave started
        Stop,    // stopped by PlaySound(nullptr, ...)
        Invalid, // bytes not a playable wave: the default sound instead
    };
    int64_t timeMs = 0;
    Kind kind = Kind::Play;
    size_t bytes = 0;       // size of the wave image (Play, Invalid)
    uint64_t hash = 0;      // HashBytes of the image (Play, Invalid)
    int64_t durationMs = 0; // length of the samples (Play)
};

enum class WaitOutcome {
    Progress, // something happened or may now be pending: run the next step
    Starved,  // nothing will ever come (headless input ended)
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Removes and returns the next queued input event.
    virtual bool PollInput(InputEvent& event) = 0;
    // Runs when no input is queued and no timer is due. nextTimerDueMs is the clock time of
    // the next timer tick, absent when no timer runs.
    virtual WaitOutcome Wait(std::optional<int64_t> nextTimerDueMs) = 0;

    // Modal dialog or message box; returns the result of the button chosen.
    virtual int ShowDialog(const DialogRequest& request) = 0;

    // One sound at a time: StartSound ends the previous one. The bytes are a copy, already
    // checked to be a playable wave.
    virtual void StartSound(std::vector<uint8_t> waveImage) = 0;
    // Complete when it returns.
    virtual void StopSound() = 0;
    // The system's default sound, for bytes that are not a playable wave; ends the one playing.
    virtual void DefaultSound(size_t bytes, uint64_t hash) = 0;

    virtual TSize ScreenSize() const = 0;
    virtual void SetPointerVisible(bool visible) {}
    // Something needs painting; `now` asks for it before the next wait (Repaint).
    virtual void Invalidate(bool now) {}
    // A rectangle of a shown top-level form needs painting: form coordinates (the frame's
    // top-left is (0, 0)), possibly reaching outside the form. Backends that keep a picture
    // of each window repaint only what is damaged.
    virtual void InvalidateRect(TCustomForm* form, const TRect& rect, bool now) { Invalidate(now); }

    // ---- Forms, as the platform shows, hides and runs them modally (each call comes once
    // per change, with the form already in its new state). A screen backend keeps one window
    // per shown top-level form; the headless one has nothing to keep.
    virtual void FormShown(TCustomForm* form) {}
    virtual void FormHidden(TCustomForm* form) {}
    virtual void ModalBegin(TCustomForm* form) {}
    virtual void ModalEnd(TCustomForm* form) {}

    // Whether a user sees and points: combo boxes then open a drop-down list on a click (the
    // headless backend steps to the next item instead, so scripts stay deterministic).
    virtual bool PopupLists() const { return false; }
};

// A modal message box through the message box sink (platform/win/Windows.h) when one is set,
// else the backend. Returns the ID* chosen.
int RunMessageBox(DialogKind kind, const AnsiString& text, const AnsiString& caption, unsigned style);

// The backend of the process. When none was installed, the default one is made on first use
// (the headless backend, which registers itself as the default: tools and tests run without a
// screen).
Backend& CurrentBackend();
// Installs a backend (null: back to a fresh default one on next use). Returns the old one.
std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend);

using BackendFactory = std::function<std::unique_ptr<Backend>()>;
// What CurrentBackend makes when none is installed.
void SetDefaultBackendFactory(BackendFactory factory);
// Called after every change of backend (a new backend may bring a new clock: the timers
// restart their periods from its time).
void AddBackendChangeObserver(std::function<void()> observer);

} // namespace platform
