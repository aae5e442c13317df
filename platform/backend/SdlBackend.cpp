// On-screen backend: SDL2 windows, input, audio (see the header).
#include "platform/backend/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/media/Wav.h"
#include "platform/render/PaintTarget.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/DialogForm.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MMSystem.h"
#include "platform/win/Windows.h"

namespace platform {

namespace {

// Gives shown forms borderless SDL windows of their own and turns SDL events into the queue of
// InputEvents that the event loop polls. Painting goes by damage: changes add rectangles to a
// form's window, and Wait paints what is pending before it sleeps, first into a cairo picture and
// from there to the window. The state of a window is found by its form, and CloseWindow also
// resets the hint, drag and focus wish that point to that form. Hints run on deadlines that
// shorten the sleep, and sounds go through SDL's audio queue, where a new one replaces the old.
constexpr int kHintPauseMs = 500;
constexpr int kHintHidePauseMs = 2500;
// The most separate rectangles a window collects; one more that touches none of them makes
// AddDamage fold all into one.
constexpr int kMaxDamageRects = 16;

// Goes by the symbol the keyboard layout gives, not by the place of the key. The ranges work
// because both sides number these keys in the same order: SDLK_c is 2 past SDLK_a and gives 'C'.
// For a result of 0 Translate queues no key event.
WORD KeyOf(const SDL_Keysym& k) {
    const SDL_Keycode sym = k.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<WORD>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<WORD>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<WORD>(VK_F1 + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LALT:
        return VK_MENU;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    default:
        // SDL numbers the pad keys from 1 to 9 and puts 0 after them, so 0 has its own case above
        // and only the others form a run: SDLK_KP_3 gives VK_NUMPAD3.
        if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<WORD>(VK_NUMPAD1 + (sym - SDLK_KP_1));
        return 0;
    }
}

// The characters Windows sends with these keys, for which SDL sends no text.
char ControlCharOf(WORD key) {
    // Printable characters must stay out of this list: they arrive as SDL_TEXTINPUT and would be
    // typed twice.
    switch (key) {
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 27;
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return 8;
    default:
        return 0;
    }
}

unsigned ShiftOf(Uint16 mod) {
    TShiftState s;
    // The KMOD masks for Shift and Ctrl cover the left and the right key alike.
    if (mod & KMOD_SHIFT) s << ssShift;
    if (mod & KMOD_CTRL) s << ssCtrl;
    // Right Alt is AltGr on Polish keyboards: it types letters, it is no Alt.
    if (mod & KMOD_LALT) s << ssAlt;
    return s.Bits();
}

TMouseButton ButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return mbRight;
    case SDL_BUTTON_MIDDLE:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// The smallest rectangle around both, which may take in area that belongs to neither: (0, 0, 10,
// 10) and (8, 8, 20, 20) give (0, 0, 20, 20).
TRect Union(const TRect& a, const TRect& b) {
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

// Right and Bottom lie just outside the rectangle, so equal edges already mean no pixels.
bool EmptyRect(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Strict comparisons: rectangles that only share an edge, such as 0 to 10 and 10 to 20, do not
// overlap.
bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A form that pops up from a control (a drop-down list): a click elsewhere closes it.
bool IsPopup(const TCustomForm* form) {
    // A maximised borderless form is ruled out because it stands as a window of its own, and a
    // form that is not modal because it does not hold the input.
    return form->BorderStyle() == bsNone && form->WindowState() != wsMaximized && form->Modal();
}

// A borderless form as large as the screen (the exercise window): full screen on the desktop,
// so that a window manager stacks it over everything else.
bool CoversScreen(const TCustomForm* form, TSize screen) {
    // A form that sticks out beyond the screen counts as covering it too: on 1024x768, one from
    // (-2, -2) to (1026, 770) does.
    const TRect b = form->BoundsRect();
    return form->BorderStyle() == bsNone && b.Left <= 0 && b.Top <= 0 && b.Right >= screen.cx &&
           b.Bottom >= screen.cy;
}

// How far inside a sizeable form's edges a press grabs the edge.
constexpr int kResizeGrip = 6;
// Bits that add up, so a corner is two of them: left and bottom make 5. A drag with no bit set
// moves the whole form.
constexpr int kLeftEdge = 1, kRightEdge = 2, kBottomEdge = 4;

} // namespace

// Class name and hints are set before SDL's video starts, since some of them are read only at that
// point. Without a display the constructor throws, so a finished SdlBackend has its video running.
SdlBackend::SdlBackend(const std::string& windowClass) {
    // The class a desktop entry names (StartupWMClass); an outside setting wins.
    if (!windowClass.empty()) setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    // SDL drops a press that comes within moments of the window getting the focus (a
    // window manager's click to focus): the first click on a window would do nothing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The exercise window stays when the focus goes to a dialog of its own.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL by itself holds the screen saver off while a program uses its video.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into SDL_QUIT events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Keeps SDL from asking the window manager to switch compositing off for these windows.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw EBackendUnavailable(AnsiString("No display for the windows: ") + SDL_GetError());
    // SDL_TEXTINPUT events, from which the printable characters are made, arrive only while text
    // input is on.
    SDL_StartTextInput();
    // A virtual clock moves only when something advances it. Wait here sleeps in real time and
    // does not, so timers and hints would not fall due.
    if (dynamic_cast<VirtualClock*>(&CurrentClock())) SetClock(nullptr);
}

SdlBackend::~SdlBackend() {
    // Taken down from the inside out: pictures and windows while the video still runs, the audio
    // device before its subsystem, and SDL itself last.
    for (auto& [form, w] : m_windows) {
        if (w.picture) cairo_surface_destroy(w.picture);
        if (w.window) SDL_DestroyWindow(w.window);
    }
    m_windows.clear();
    if (m_audioDevice) SDL_CloseAudioDevice(m_audioDevice);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_icon) SDL_FreeSurface(m_icon);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// ---- Windows ----------------------------------------------------------------------------------

SdlBackend::Window* SdlBackend::WindowOf(const TCustomForm* form) {
    // Null means that the form has no window open; Bring, PaintNow and InvalidateRect then leave
    // the form alone.
    auto it = m_windows.find(form);
    return it == m_windows.end() ? nullptr : &it->second;
}

TCustomForm* SdlBackend::FormOfWindow(uint32_t id) const {
    // Events may still be under way for a window that was destroyed. Its id matches nothing here,
    // and Translate drops an event whose form comes back null.
    for (const auto& [form, w] : m_windows)
        if (w.window && SDL_GetWindowID(w.window) == id) return const_cast<TCustomForm*>(form);
    return nullptr;
}

uint32_t SdlBackend::WindowId(const TCustomForm* form) const {
    auto it = m_windows.find(form);
    // SDL gives no window the id 0, so it can stand for a form without one.
    return it == m_windows.end() || !it->second.window ? 0 : SDL_GetWindowID(it->second.window);
}

void SdlBackend::OpenWindow(TCustomForm* form) {
    // Showing a form again keeps its window, with picture and damage as they are.
    if (WindowOf(form)) return;
    const TRect b = form->BoundsRect();
    // Mapped at its first paint: a form that takes its place as it shows (a maximised one)
    // appears where it ends up, and a window manager places and stacks it there.
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    // Only the first window stands for the program in a task bar.
    if (!m_windows.empty()) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (IsPopup(form) || form->BorderStyle() == bsNone) flags |= SDL_WINDOW_SKIP_TASKBAR;
    const std::string title = Cp1250ToUtf8(form->Caption());
    // A form without width or height still gets a window and a picture of one pixel, as neither
    // can be made with no size.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), b.Left, b.Top, std::max(1, b.Width()),
                                          std::max(1, b.Height()), flags);
    if (!window) throw EBackendUnavailable(AnsiString("Cannot open a window: ") + SDL_GetError());
    Window w;
    w.window = window;
    w.bounds = b;
    w.title = title;
    w.picture =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, b.Width()), std::max(1, b.Height()));
    // The whole form counts as damaged from the start, so its first paint draws all of it.
    w.damage.push_back(TRect{0, 0, b.Width(), b.Height()});
    if (m_icon) SDL_SetWindowIcon(window, m_icon);
    // A modal form stays over the window it was opened from (a window manager keeps a
    // transient window above its owner).
    if (form->Modal())
        if (TCustomForm* owner = OwnerWindowOf(form))
            if (Window* o = WindowOf(owner)) SDL_SetWindowModalFor(window, o->window);
    // Stored before Bring, which looks the form up in the map. As the window is not mapped yet,
    // Bring only notes the wish for the keyboard and asks for a paint; PaintWindow does the rest.
    m_windows[form] = std::move(w);
    Bring(form);
    m_paintPending = true;
}

TPoint SdlBackend::ScreenPoint(const TCustomForm* form, TPoint inWindow) {
    // From where the window was last placed; SDL's global pointer state may lag behind (on X11
    // it follows raw input events, which synthetic input does not send).
    const Window* w = WindowOf(form);
    // A window at (200, 100) and a point (15, 8) inside it give (215, 108). Without a window the
    // form's own position serves.
    const TPoint origin = w ? TPoint{w->bounds.Left, w->bounds.Top} : TPoint{form->Left(), form->Top()};
    return TPoint{origin.x + inWindow.x, origin.y + inWindow.y};
}

TCustomForm* SdlBackend::OwnerWindowOf(const TCustomForm* form) const {
    // The form shown last before this one: what it was opened over.
    const std::vector<TCustomForm*> shown = ShownForms();
    TCustomForm* below = nullptr;
    // Depends on ShownForms listing the forms in the order they were shown. Forms without a window
    // are passed over, because the caller needs one to attach to; null means nothing lies below.
    for (TCustomForm* f : shown) {
        if (f == form) break;
        if (m_windows.count(f)) below = f;
    }
    return below;
}

void SdlBackend::Bring(const TCustomForm* form) {
    const Window* w = WindowOf(form);
    if (!w) return;
    // Noted even when the window is not mapped: PaintWindow reads the wish when it maps the
    // window, and the focus event for this form clears it.
    m_focusWanted = form;
    m_paintPending = true;
    if (!w->mapped) return; // at its first paint
    // Raised (and, with a window manager, asked to be the active window) and given the
    // keyboard: without a window manager nobody else would give it. A window not yet on the
    // screen is brought at its first paint after the server exposed it.
    SDL_RaiseWindow(w->window);
    SDL_SetWindowInputFocus(w->window);
}

void SdlBackend::SetWindowIcon(const RgbaImage& icon) {
    if (m_icon) SDL_FreeSurface(m_icon);
    // Cleared before the picture is checked, so an empty one, or one whose pixel count does not
    // match its size, leaves no icon and OpenWindow then sets none.
    m_icon = nullptr;
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
        return;
    m_icon = SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_icon) return;
    // Row by row, because SDL may pad its rows: pitch is a length in bytes and can be more than
    // width times 4.
    for (int y = 0; y < icon.height; ++y)
        std::memcpy(static_cast<uint8_t*>(m_icon->pixels) + static_cast<size_t>(y) * m_icon->pitch,
                    icon.pixels.data() + static_cast<size_t>(y) * icon.width,
                    static_cast<size_t>(icon.width) * 4);
    // For the windows already open; later ones take m_icon as they are opened.
    for (auto& [form, w] : m_windows)
        if (w.window) SDL_SetWindowIcon(w.window, m_icon);
}

void SdlBackend::CloseWindow(TCustomForm* form) {
    auto it = m_windows.find(form);
    if (it == m_windows.end()) return;
    if (it->second.picture) cairo_surface_destroy(it->second.picture);
    if (it->second.window) SDL_DestroyWindow(it->second.window);
    m_windows.erase(it);
    // Hint, drag and focus wish hold plain pointers to the form. They go together with the window,
    // so that no later event or deadline acts on a form that may be destroyed by then.
    if (m_hint.form == form) m_hint = Hint{};
    if (m_drag.form == form) m_drag = Drag{};
    if (m_focusWanted == form) m_focusWanted = nullptr;
    // The window below takes the keyboard again (without a window manager the focus would
    // go nowhere); what it shows again is covered by its system repaint.
    if (TCustomForm* top = ActiveForm()) Bring(top);
}

void SdlBackend::FormShown(TCustomForm* form) {
    OpenWindow(form);
}

void SdlBackend::FormHidden(TCustomForm* form) {
    CloseWindow(form);
}

void SdlBackend::ModalBegin(TCustomForm* form) {
    // Raises the form over the others and asks for the keyboard; without an open window this does
    // nothing.
    Bring(form);
}

void SdlBackend::ModalEnd(TCustomForm* form) {
    // The keyboard goes to the form that is active now, which need not be the one whose modal run
    // ended.
    if (TCustomForm* top = ActiveForm()) Bring(top);
}

// Carries the form's bounds and caption over to its window. It runs at the start of a paint, so a
// moved or resized form changes on the screen only then. The stored bounds and title are what the
// window was last given, and only differences reach SDL.
void SdlBackend::Sync(TCustomForm* form, Window& w) {
    const TRect b = form->BoundsRect();
    if (b.Left != w.bounds.Left || b.Top != w.bounds.Top) SDL_SetWindowPosition(w.window, b.Left, b.Top);
    if (b.Width() != w.bounds.Width() || b.Height() != w.bounds.Height()) {
        SDL_SetWindowSize(w.window, std::max(1, b.Width()), std::max(1, b.Height()));
        // The new picture starts empty and nothing is copied from the old one, so the damage list
        // is replaced by the whole form; old rectangles could also reach beyond the new size.
        cairo_surface_destroy(w.picture);
        w.picture =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, b.Width()), std::max(1, b.Height()));
        w.damage.assign(1, TRect{0, 0, b.Width(), b.Height()});
    }
    w.bounds = b;
    const bool covers = CoversScreen(form, ScreenSize());
    // An unmapped window is left to PaintWindow, which sets full screen as it maps it. Comparing
    // with the window's present flag avoids a switch at every paint.
    if (w.mapped && covers != ((SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) != 0))
        SDL_SetWindowFullscreen(w.window, covers ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const std::string title = Cp1250ToUtf8(form->Caption());
    if (title != w.title) {
        SDL_SetWindowTitle(w.window, title.c_str());
        w.title = title;
    }
}

void SdlBackend::AddDamage(Window& w, const TRect& rect) {
    // Clipped to the window, so painting and copying stay inside the picture; a rectangle wholly
    // outside comes out empty and is dropped.
    const TRect r = IntersectRect(rect, TRect{0, 0, w.bounds.Width(), w.bounds.Height()});
    if (EmptyRect(r)) return;
    for (TRect& d : w.damage) {
        if (r.Left >= d.Left && r.Top >= d.Top && r.Right <= d.Right && r.Bottom <= d.Bottom) return;
        // The first rectangle it touches grows in place. That one may now reach over later
        // entries, in which case the shared part is painted twice.
        if (Overlap(d, r)) {
            d = Union(d, r);
            return;
        }
    }
    // Folding everything into one box keeps the list short, and with it the number of passes
    // through the control tree, at the price of painting some area that did not change.
    if (static_cast<int>(w.damage.size()) >= kMaxDamageRects) {
        TRect all = w.damage.front();
        for (const TRect& d : w.damage)
            all = Union(all, d);
        w.damage.assign(1, Union(all, r));
        return;
    }
    w.damage.push_back(r);
}

void SdlBackend::Invalidate(bool now) {
    // Something changed that no rectangle names (a control outside any shown form): nothing
    // on screen shows it yet.
}

void SdlBackend::InvalidateRect(TCustomForm* form, const TRect& rect, bool now) {
    Window* w = WindowOf(form);
    if (!w) return;
    // Only collects the damage and leaves the drawing to PaintNow, so many small changes between
    // two waits cost one paint.
    AddDamage(*w, rect);
    m_paintPending = true;
}

// Paints the damaged parts into the picture, copies them to the window and returns the number of
// pixels painted. Sync has to come first, since it may replace both the picture and the damage
// list.
int64_t SdlBackend::PaintWindow(TCustomForm* form, Window& w) {
    Sync(form, w);
    if (!w.mapped) {
        // Full screen is set before the window is shown, so that it need not appear at its plain
        // size first. The keyboard is only noted here and given at the end, once the window was
        // exposed.
        w.mapped = true;
        if (CoversScreen(form, ScreenSize()))
            SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(w.window);
        w.bringAfterPaint = m_focusWanted == form;
    }
    if (w.damage.empty() || !w.picture) return 0;
    int64_t pixels = 0;
    {
        // The inner block ends the life of the target before the picture is flushed and its pixels
        // are read.
        PaintTarget target(w.picture);
        for (const TRect& r : w.damage) {
            target.Push(TPoint{0, 0}, r);
            // The whole tree is painted once for each rectangle, and the hint after it, so that it
            // lies on top of the controls.
            PaintControlTree(target, form, TPoint{0, 0});
            if (m_hint.shown && m_hint.form == form && Overlap(m_hint.rect, r))
                PaintHint(target, m_hint.rect, m_hint.text);
            target.Pop();
            pixels += int64_t{r.Width()} * r.Height();
        }
        // Cairo has to finish its drawing before the pixels are read directly below.
        cairo_surface_flush(w.picture);
    }
    SDL_Surface* screen = SDL_GetWindowSurface(w.window);
    if (screen) {
        // Wraps cairo's pixels without copying them, so the picture must outlive `source`. Both
        // formats hold a pixel as one 32-bit word with alpha in the top byte, so no conversion is
        // needed.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(w.picture), cairo_image_surface_get_width(w.picture),
            cairo_image_surface_get_height(w.picture), 32, cairo_image_surface_get_stride(w.picture),
            SDL_PIXELFORMAT_ARGB8888);
        // A surface with alpha blends by default; here the pixels must replace what the window
        // showed.
        if (source) SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        std::vector<SDL_Rect> rects;
        for (const TRect& r : w.damage) {
            SDL_Rect sr{r.Left, r.Top, r.Width(), r.Height()};
            if (source) {
                // SDL writes the clipped result back into the target rectangle, so it gets a copy
                // and `sr` stays as it was for the update list.
                SDL_Rect dr = sr;
                SDL_BlitSurface(source, &sr, screen, &dr);
            }
            rects.push_back(sr);
        }
        if (source) SDL_FreeSurface(source);
        SDL_UpdateWindowSurfaceRects(w.window, rects.data(), static_cast<int>(rects.size()));
    }
    w.damage.clear();
    // Given the keyboard once its first picture is on the screen (painted after the server
    // exposed the mapped window): whoever sees the focus sees the window.
    if (w.bringAfterPaint && w.exposed) {
        w.bringAfterPaint = false;
        // The wish is compared again, since another form may have asked for the keyboard in the
        // meantime.
        if (m_focusWanted == form) Bring(form);
    }
    return pixels;
}

void SdlBackend::PaintNow() {
    // Cleared before the loop, because PaintWindow may call Bring, which sets it again for the
    // next round.
    m_paintPending = false;
    int64_t pixels = 0;
    // Bottom first, so a window raised later is painted after the ones below it.
    for (TCustomForm* form : ShownForms())
        if (Window* w = WindowOf(form)) pixels += PaintWindow(form, *w);
    m_lastPaintedPixels = pixels;
}

RgbaImage SdlBackend::WindowPicture(const TCustomForm* form) const {
    auto it = m_windows.find(form);
    if (it == m_windows.end() || !it->second.picture) return RgbaImage{};
    cairo_surface_t* s = it->second.picture;
    // Finishes pending drawing, so that the bytes read below are complete.
    cairo_surface_flush(s);
    RgbaImage image;
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Cairo's rows may be longer than width times 4, while the returned image has its rows packed
    // without gaps.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * image.width,
                    data + static_cast<size_t>(y) * stride, static_cast<size_t>(image.width) * 4);
    return image;
}

TSize SdlBackend::ScreenSize() const {
    SDL_Rect r{};
    // Only the first display counts. If it cannot be read, a fixed size stands in, so callers get
    // positive numbers in either case.
    if (SDL_GetDisplayBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return TSize{1024, 768};
    return TSize{r.w, r.h};
}

void SdlBackend::SetPointerVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---- Input ------------------------------------------------------------------------------------

void SdlBackend::Translate(const SDL_Event& e) {
    // One SDL event may give no input, one event or several. Drags, hints, focus changes and
    // repaints are dealt with here and do not reach the forms as input.
    switch (e.type) {
    case SDL_QUIT:
        // The session's desktop asks the program to end: as the close box of the active form.
        {
            InputEvent close;
            close.kind = InputEvent::Kind::CloseBox;
            Queue(close);
        }
        break;
    case SDL_WINDOWEVENT: {
        TCustomForm* form = FormOfWindow(e.window.windowID);
        Window* w = form ? WindowOf(form) : nullptr;
        if (!w) break;
        // Only the awaited form clears the wish; when another window gains the focus it stays
        // open.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && form == m_focusWanted) m_focusWanted = nullptr;
        // PaintWindow holds the keyboard back until this is set.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) w->exposed = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // What the window showed may be gone after either event, so all of it is copied again
            // and not just what changed in the form.
            AddDamage(*w, TRect{0, 0, w->bounds.Width(), w->bounds.Height()});
            m_paintPending = true;
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            InputEvent close;
            close.kind = InputEvent::Kind::CloseBox;
            close.form = form;
            Queue(close);
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
            // Once the pointer is outside, no motion event comes that would end the hint.
            HideHint();
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HideHint();
        const WORD key = KeyOf(e.key.keysym);
        // Only the key event is left out; if the key types something, that still comes as
        // SDL_TEXTINPUT.
        if (key == 0) break;
        InputEvent k;
        k.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        k.key = key;
        k.shift = ShiftOf(e.key.keysym.mod);
        Queue(k);
        // Queued straight after its key-down, so the form sees key, then character. A held key
        // brings further key-downs from SDL, and each sends its character again.
        if (e.type == SDL_KEYDOWN)
            if (char ch = ControlCharOf(key)) {
                InputEvent c;
                c.kind = InputEvent::Kind::Char;
                c.ch = ch;
                c.shift = k.shift;
                Queue(c);
            }
        break;
    }
    case SDL_TEXTINPUT: {
        // One event may carry several characters, and one character several bytes. After the
        // conversion each byte is a character: the two UTF-8 bytes of 'ż' become a single Char
        // event.
        const AnsiString text = Utf8ToCp1250(e.text.text);
        for (char ch : text) {
            InputEvent c;
            c.kind = InputEvent::Kind::Char;
            c.ch = ch;
            Queue(c);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HideHint();
        TCustomForm* form = FormOfWindow(e.button.windowID);
        if (!form) break;
        const TPoint at{e.button.x, e.button.y};
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A press outside an open drop-down list closes the list and does nothing else.
        const std::vector<TCustomForm*> modal = ModalForms();
        if (down && !modal.empty() && modal.back() != form && IsPopup(modal.back())) {
            InputEvent close;
            close.kind = InputEvent::Kind::CloseBox;
            close.form = modal.back();
            Queue(close);
            break;
        }
        // The press that began the drag was not queued, so its release is swallowed too; the form
        // would otherwise get a release without a press.
        if (!down && m_drag.form) {
            m_drag = Drag{};
            break;
        }
        // A press on a window the keyboard is not on gives it the keyboard (without a window
        // manager nothing else would), or back to the modal form that holds the input; the
        // press itself still acts.
        if (down && SDL_GetKeyboardFocus() != WindowOf(form)->window) {
            if (form->InputAllowed())
                SDL_SetWindowInputFocus(WindowOf(form)->window);
            else if (!modal.empty())
                Bring(modal.back());
        }
        const TRect in = form->FrameInsets();
        if (down && e.button.button == SDL_BUTTON_LEFT && form->InputAllowed() &&
            (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin)) {
            // The left, right and bottom edges of a sizeable form, and its lower corners.
            int edges = 0;
            if (at.x < in.Left + kResizeGrip) edges |= kLeftEdge;
            // For a form 400 wide with a right inset of 4, this grabs from x = 390 on.
            if (at.x >= form->Width() - in.Right - kResizeGrip) edges |= kRightEdge;
            if (at.y >= form->Height() - in.Bottom - kResizeGrip) edges |= kBottomEdge;
            // The caption bar lies above in.Top; there a press moves the form or closes it, even
            // close to a side edge.
            if (edges && at.y >= in.Top) {
                // Holds pointer, position and size as they were at the press. Each motion is
                // worked out from these and not from the step before, so a width held at its
                // minimum does not throw later motions off.
                m_drag = Drag{form, ScreenPoint(form, at), TPoint{form->Left(), form->Top()}, edges,
                              TSize{form->Width(), form->Height()}};
                break;
            }
        }
        const TPoint origin = form->ClientOrigin();
        const TPoint client{at.x - origin.x, at.y - origin.y};
        const bool inClient = at.x >= origin.x && at.y >= origin.y && at.x < form->Width() - in.Right &&
                              at.y < form->Height() - in.Bottom;
        // On a form with a top inset, presses on the frame do not reach the controls: they hit the
        // close box, start a move or are dropped. Without that inset they go on as ordinary
        // presses, even outside the client area.
        if (!inClient && in.Top > 0) {
            if (!down || e.button.button != SDL_BUTTON_LEFT) break;
            if (CloseBoxRect(*form).Contains(at)) {
                InputEvent close;
                close.kind = InputEvent::Kind::CloseBox;
                close.form = form;
                Queue(close);
            } else if (at.y < in.Top && form->InputAllowed()) {
                m_drag = Drag{form, ScreenPoint(form, at), TPoint{form->Left(), form->Top()}, 0, TSize{}};
            }
            break;
        }
        InputEvent m;
        m.kind = down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        m.form = form;
        m.point = client;
        m.button = ButtonOf(e.button.button);
        // SDL's button and motion events carry no modifier keys, so these come from the keyboard
        // state at this moment.
        m.shift = ShiftOf(SDL_GetModState());
        Queue(m);
        break;
    }
    case SDL_MOUSEMOTION: {
        TCustomForm* form = FormOfWindow(e.motion.windowID);
        if (!form) break;
        if (m_drag.form) {
            // The form may have been destroyed during the drag, so this is asked before anything
            // in it is touched.
            if (ControlAlive(m_drag.form)) {
                // The motion may come from another window than the dragged one; screen coordinates
                // make both points comparable.
                const TPoint now = ScreenPoint(form, TPoint{e.motion.x, e.motion.y});
                const int dx = now.x - m_drag.grab.x, dy = now.y - m_drag.grab.y;
                if (m_drag.edges == 0) {
                    m_drag.form->SetBounds(m_drag.formAt.x + dx, m_drag.formAt.y + dy, m_drag.form->Width(),
                                           m_drag.form->Height());
                } else {
                    // No smaller than its frame and caption bar with a little room.
                    const TRect in = m_drag.form->FrameInsets();
                    const int minW = in.Left + in.Right + 120, minH = in.Top + in.Bottom + 80;
                    int left = m_drag.formAt.x, width = m_drag.formSize.cx, height = m_drag.formSize.cy;
                    if (m_drag.edges & kRightEdge) width = std::max(minW, width + dx);
                    if (m_drag.edges & kLeftEdge) {
                        // The right side stays where it was: a form at 100 and 300 wide, pulled 40
                        // to the right, becomes 260 wide at 140, still ending at 400. Taking
                        // `left` from the limited width stops the form from sliding on once it is
                        // at its smallest.
                        width = std::max(minW, m_drag.formSize.cx - dx);
                        left = m_drag.formAt.x + m_drag.formSize.cx - width;
                    }
                    if (m_drag.edges & kBottomEdge) height = std::max(minH, height + dy);
                    m_drag.form->SetBounds(left, m_drag.formAt.y, width, height);
                }
                // The window follows its form only in Sync, so a move needs a paint round even
                // when it damages nothing.
                m_paintPending = true;
            } else {
                m_drag = Drag{};
            }
            break;
        }
        const TPoint origin = form->ClientOrigin();
        const TPoint client{e.motion.x - origin.x, e.motion.y - origin.y};
        InputEvent m;
        m.kind = InputEvent::Kind::MouseMove;
        m.form = form;
        m.point = client;
        m.shift = ShiftOf(SDL_GetModState());
        Queue(m);
        PointerMoved(form, client);
        break;
    }
    default:
        break;
    }
}

bool SdlBackend::PollInput(InputEvent& event) {
    // Events are read through m_queueHead, and the list is emptied only when all of them were
    // handed out.
    if (m_queueHead >= m_queue.size()) {
        m_queue.clear();
        m_queueHead = 0;
        SDL_Event e;
        // Stops at the first SDL event that gives input and leaves the rest with SDL; those that
        // give none, such as exposures, are worked off on the way.
        while (m_queue.empty() && SDL_PollEvent(&e))
            Translate(e);
    }
    if (m_queueHead >= m_queue.size()) return false;
    event = m_queue[m_queueHead++];
    return true;
}

WaitOutcome SdlBackend::Wait(std::optional<int64_t> nextTimerDueMs) {
    // Hints run before the paint, so that one appearing or ending now is on the screen before the
    // sleep.
    RunHintTimers();
    if (m_paintPending) PaintNow();
    std::optional<int64_t> due = nextTimerDueMs;
    // The sleep ends at the earlier of the two: a timer due at 5000 and a hint at 4200 give 4200.
    if (auto hint = NextHintMs()) due = due ? std::min(*due, *hint) : *hint;
    const std::optional<int64_t> budget = WaitBudgetMs(due);
    SDL_Event e;
    int got = 0;
    // No budget means nothing is due, so only an event ends the wait. At 0 or less there is no
    // wait at all, and the loop can get to its due timer at once. The upper limit keeps the value
    // within an int.
    if (!budget)
        got = SDL_WaitEvent(&e);
    else if (*budget > 0)
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(*budget, 1 << 30)));
    if (got) Translate(e);
    // The sleep may have ended because a hint's deadline came.
    RunHintTimers();
    // Starved is not reported here, since a user can still act at any later time.
    return WaitOutcome::Progress;
}

// ---- Hints ------------------------------------------------------------------------------------

void SdlBackend::PointerMoved(TCustomForm* form, TPoint client) {
    if (!form->InputAllowed()) return;
    TControl* over = form->ControlAtPoint(client);
    // Moving about on the same control does not restart the pause, nor does it bring back a hint
    // that has had its time.
    if (over == m_hint.control && m_hint.form == form) return;
    HideHint();
    if (!over || !over->ShowHint() || over->Hint().empty()) return;
    m_hint.form = form;
    m_hint.control = over;
    m_hint.text = over->Hint();
    const TPoint origin = form->ClientOrigin();
    const TSize size = HintSize(m_hint.text);
    // Placed 20 pixels below the pointer and pushed left to fit: in a form 300 wide, a hint 80
    // wide wanted at x = 260 starts at 220. If it would pass the bottom edge it goes 4 pixels
    // above the pointer.
    int x = client.x + origin.x, y = client.y + origin.y + 20;
    x = std::clamp(x, 0, std::max(0, form->Width() - size.cx));
    if (y + size.cy > form->Height()) y = std::max(0, client.y + origin.y - size.cy - 4);
    m_hint.rect = TRect{x, y, x + size.cx, y + size.cy};
    m_hint.showAtMs = CurrentClock().ElapsedMs() + kHintPauseMs;
}

void SdlBackend::HideHint() {
    // The damage must be added before the reset, which loses the rectangle. A hint still waiting
    // to be shown left nothing on the screen and is just dropped.
    if (m_hint.shown)
        if (Window* w = WindowOf(m_hint.form)) {
            AddDamage(*w, m_hint.rect);
            m_paintPending = true;
        }
    m_hint = Hint{};
}

std::optional<int64_t> SdlBackend::NextHintMs() const {
    if (!m_hint.form) return std::nullopt;
    // The next moment at which RunHintTimers has work, taken into account by Wait.
    return m_hint.shown ? m_hint.hideAtMs : m_hint.showAtMs;
}

void SdlBackend::RunHintTimers() {
    if (!m_hint.form) return;
    const int64_t now = CurrentClock().ElapsedMs();
    // The order matters: Showing may be asked only of a control known to be alive.
    if (!ControlAlive(m_hint.control) || !ControlAlive(m_hint.form) || !m_hint.control->Showing()) {
        HideHint();
        return;
    }
    if (!m_hint.shown && now >= m_hint.showAtMs) {
        m_hint.shown = true;
        m_hint.hideAtMs = now + kHintHidePauseMs;
        if (Window* w = WindowOf(m_hint.form)) AddDamage(*w, m_hint.rect);
        m_paintPending = true;
    } else if (m_hint.shown && now >= m_hint.hideAtMs) {
        // Hidden until the pointer moves on to another control.
        if (Window* w = WindowOf(m_hint.form)) AddDamage(*w, m_hint.rect);
        m_paintPending = true;
        m_hint.shown = false;
        // A deadline that does not come. Form and control stay in m_hint, which is how
        // PointerMoved knows not to begin again on the same control.
        m_hint.showAtMs = INT64_MAX;
    }
}

// ---- Dialogs ----------------------------------------------------------------------------------

int SdlBackend::ShowDialog(const DialogRequest& request) {
    // Taken before the form runs, so the record carries the time of opening, although it is
    // written once the result is known.
    const int64_t shownMs = CurrentClock().ElapsedMs();
    const int result = RunDialogForm(request);
    m_dialogs.push_back(DialogRecord{shownMs, request.kind, request.caption, request.text, result});
    return result;
}

// ---- Sound ------------------------------------------------------------------------------------

bool SdlBackend::OpenAudio() {
    if (m_audioDevice) return true;
    // The device is opened at the first sound. A failure is remembered, so the message is printed
    // once and later sounds do not try again.
    if (m_audioFailed) return false;
    const char* why = nullptr;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
    if (!why) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        // SDL converts to whatever the device takes; we always queue 16-bit stereo at 44.1 kHz.
        m_audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!m_audioDevice) why = SDL_GetError();
    }
    if (why) {
        m_audioFailed = true;
        std::fprintf(stderr, "ostrelka: no audio device (%s); sounds stay silent\n", why);
        std::fflush(stderr);
        return false;
    }
    // SDL opens a device paused, and queued samples would wait unheard.
    SDL_PauseAudioDevice(m_audioDevice, 0);
    return true;
}

void SdlBackend::QueueSamples(const std::vector<uint8_t>& s16Stereo) {
    // Clearing and queuing under one lock keeps the audio thread from running between the two. An
    // empty list only clears, which is how a sound is stopped.
    SDL_LockAudioDevice(m_audioDevice);
    SDL_ClearQueuedAudio(m_audioDevice);
    if (!s16Stereo.empty())
        SDL_QueueAudio(m_audioDevice, s16Stereo.data(), static_cast<Uint32>(s16Stereo.size()));
    SDL_UnlockAudioDevice(m_audioDevice);
}

void SdlBackend::StartSound(std::vector<uint8_t> waveImage) {
    m_soundHash = HashBytes(waveImage.data(), waveImage.size());
    if (!OpenAudio()) return;
    const auto info = ParseWav(waveImage.data(), waveImage.size());
    if (!info) {
        // An image that cannot be parsed still ends the sound before it.
        QueueSamples({});
        return;
    }
    // WAV holds 8-bit samples unsigned and 16-bit samples signed, low byte first.
    const SDL_AudioFormat format = info->bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(info->channels), info->sampleRate,
                                                 AUDIO_S16SYS, 2, m_audioRate);
    std::vector<uint8_t> out;
    if (stream) {
        // Without the flush the converter may hold back its last samples, and the available length
        // would come out short. With output at 44100 Hz, one second of 22050 Hz mono in 8 bits
        // grows from 22050 to about 176400 bytes.
        if (SDL_AudioStreamPut(stream, info->samples, static_cast<int>(info->sampleBytes)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0) {
            out.resize(static_cast<size_t>(std::max(0, SDL_AudioStreamAvailable(stream))));
            const int got =
                out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
            // A failed read returns a negative number, which becomes an empty buffer and so
            // silence.
            out.resize(static_cast<size_t>(std::max(0, got)));
        }
        SDL_FreeAudioStream(stream);
    }
    QueueSamples(out);
}

void SdlBackend::StopSound() {
    m_soundHash = 0;
    if (!m_audioDevice) return;
    // Under the device lock: once it returns, the audio thread takes no more of the old samples.
    QueueSamples({});
}

void SdlBackend::DefaultSound(size_t bytes, uint64_t hash) {
    m_soundHash = 0;
    if (!OpenAudio()) return;
    // A short two-tone signal, faded in and out so that it does not click.
    const int frames = m_audioRate * 180 / 1000;
    // At 44100 Hz the signal has 7938 frames, and the first and last 441 of them are faded. A
    // frame takes four bytes, two channels of 16 bits.
    const int fade = m_audioRate * 10 / 1000;
    std::vector<uint8_t> out(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const double freq = i < frames / 2 ? 880.0 : 660.0;
        double amp = 0.3;
        // Rises from 0 at the first frame to the full 0.3 after `fade` frames; the next line
        // brings the end down in the same way. The peak is about 9830, well within 16 bits.
        if (i < fade) amp *= double(i) / fade;
        if (frames - i < fade) amp *= double(frames - i) / fade;
        const auto v =
            static_cast<int16_t>(std::lround(amp * 32767.0 * std::sin(2 * M_PI * freq * i / m_audioRate)));
        for (int c = 0; c < 2; ++c)
            std::memcpy(&out[static_cast<size_t>(i) * 4 + c * 2], &v, 2);
    }
    QueueSamples(out);
}

bool SdlBackend::SoundPlaying() const {
    // Counts what SDL has not yet handed to the device, so this can turn false shortly before the
    // last samples are heard.
    return QueuedSoundBytes() > 0;
}

uint32_t SdlBackend::QueuedSoundBytes() const {
    return m_audioDevice ? SDL_GetQueuedAudioSize(m_audioDevice) : 0;
}

} // namespace platform
