#pragma once
// On-screen backend (SDL2). Supports:
//  - one borderless SDL window per shown top-level form, at the form's bounds and titled with
//    its caption; the renderer paints frame, caption bar and controls into a picture kept per
//    window, and only damaged rectangles are painted again; modal forms are raised on top;
//  - keyboard as virtual-key codes, typed text converted to Windows-1250 characters (and the
//    characters of Enter, Esc, Tab and Backspace, which SDL sends no text for); mouse down,
//    up and move in client coordinates, the close box and dragging by the caption bar;
//  - the real clock: Wait blocks in SDL_WaitEventTimeout until input or the next timer tick,
//    so an idle window uses no CPU;
//  - sound through SDL audio: one wave at a time, converted from its own rate, channels and
//    sample size; a short tone for bytes that are no wave; silence, said once on standard
//    error, when there is no audio device;
//  - message dialogs and boxes as modal forms of the platform (platform/vcl/DialogForm.h),
//    drop-down lists of combo boxes, and a hint after the pointer rests on a control;
//  - the desktop's window manager, or none: a window is raised and given the keyboard when it
//    opens and when the one over it closes, a press gives its window the keyboard and still
//    acts, a modal form is transient for the window below it, a borderless form as large as
//    the screen is full screen, a sizeable form is resized by its left, right and bottom edges.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/RgbaImage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Backend.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// SDL could not open a display.
class EBackendUnavailable : public Exception {
public:
    using Exception::Exception;
};

class SdlBackend : public Backend {
public:
    // Starts SDL's video (raises EBackendUnavailable without a display) and puts the real clock
    // in place of a virtual one. `windowClass` names the windows' class for the desktop (the
    // X11 WM_CLASS a desktop entry's StartupWMClass names); empty: SDL's default.
    explicit SdlBackend(const std::string& windowClass = std::string());
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    const char* Name() const override { return "sdl"; }

    bool PollInput(InputEvent& event) override;
    WaitOutcome Wait(std::optional<int64_t> nextTimerDueMs) override;
    int ShowDialog(const DialogRequest& request) override;
    void StartSound(std::vector<uint8_t> waveImage) override;
    void StopSound() override;
    void DefaultSound(size_t bytes, uint64_t hash) override;
    TSize ScreenSize() const override;
    void SetPointerVisible(bool visible) override;
    void Invalidate(bool now) override;
    void InvalidateRect(TCustomForm* form, const TRect& rect, bool now) override;
    void FormShown(TCustomForm* form) override;
    void FormHidden(TCustomForm* form) override;
    void ModalBegin(TCustomForm* form) override;
    void ModalEnd(TCustomForm* form) override;
    bool PopupLists() const override { return true; }

    // ---- For the host and tests
    // The program's icon on every window, shown and still to come.
    void SetWindowIcon(const RgbaImage& icon);
    // Paints every window with damage now (Wait does it before it blocks).
    void PaintNow();
    // Pixels painted by the last PaintNow, all windows together.
    int64_t LastPaintedPixels() const { return m_lastPaintedPixels; }
    // The SDL window of a shown form (0 when it has none): tests aim synthetic events at it.
    uint32_t WindowId(const TCustomForm* form) const;
    // What the window of `form` shows, from its kept picture; empty when it has no window.
    RgbaImage WindowPicture(const TCustomForm* form) const;
    // Whether samples of a sound are still waiting to be played, and which sound it is
    // (HashBytes of its wave image; 0 for the tone).
    bool SoundPlaying() const;
    uint64_t SoundHash() const { return m_soundHash; }
    // Bytes of 16-bit stereo samples at 44,100 Hz still queued.
    uint32_t QueuedSoundBytes() const;
    // False once opening the audio device failed: sounds are silent.
    bool AudioAvailable() const { return !m_audioFailed; }
    // Dialogs shown so far, with the answers the user gave.
    const std::vector<DialogRecord>& Dialogs() const { return m_dialogs; }
    // The hint shown now, empty when none.
    AnsiString HintText() const { return m_hint.shown ? m_hint.text : AnsiString(); }

private:
    struct Window {
        SDL_Window* window = nullptr;
        cairo_surface_t* picture = nullptr;
        TRect bounds; // screen rectangle the window was placed at
        std::string title;
        std::vector<TRect> damage; // window coordinates
        bool mapped = false;       // shown on the screen (at its first paint)
        bool exposed = false;      // the server has shown it (its first Expose)
        bool bringAfterPaint = false;
    };
    struct Hint {
        TCustomForm* form = nullptr;
        const TControl* control = nullptr;
        AnsiString text;
        TRect rect; // form coordinates
        bool shown = false;
        int64_t showAtMs = -1;
        int64_t hideAtMs = -1;
    };
    struct Drag {
        TCustomForm* form = nullptr;
        TPoint grab; // pointer, screen coordinates
        TPoint formAt;
        int edges = 0; // 0: moved by its caption bar; else the edges being dragged
        TSize formSize;
    };

    void Translate(const SDL_Event& event);
    TCustomForm* FormOfWindow(uint32_t id) const;
    Window* WindowOf(const TCustomForm* form);
    void OpenWindow(TCustomForm* form);
    void CloseWindow(TCustomForm* form);
    // Raises the window of `form` and gives it the keyboard.
    void Bring(const TCustomForm* form);
    // A point of the window of `form` on the screen.
    TPoint ScreenPoint(const TCustomForm* form, TPoint inWindow);
    // The shown window a modal form was opened over.
    TCustomForm* OwnerWindowOf(const TCustomForm* form) const;
    void Sync(TCustomForm* form, Window& w);
    void AddDamage(Window& w, const TRect& rect);
    int64_t PaintWindow(TCustomForm* form, Window& w);
    void Queue(const InputEvent& event) { m_queue.push_back(event); }
    void PointerMoved(TCustomForm* form, TPoint client);
    void HideHint();
    std::optional<int64_t> NextHintMs() const;
    void RunHintTimers();
    bool OpenAudio();
    void QueueSamples(const std::vector<uint8_t>& s16Stereo);

    std::vector<InputEvent> m_queue;
    size_t m_queueHead = 0;
    std::map<const TCustomForm*, Window> m_windows;
    bool m_paintPending = false;
    int64_t m_lastPaintedPixels = 0;
    Hint m_hint;
    Drag m_drag;
    uint32_t m_audioDevice = 0;
    bool m_audioFailed = false;
    int m_audioRate = 44100;
    uint64_t m_soundHash = 0;
    std::vector<DialogRecord> m_dialogs;
    SDL_Surface* m_icon = nullptr;
    // The form given the keyboard last, until its window has it.
    const TCustomForm* m_focusWanted = nullptr;
};

} // namespace platform
