/*
 * Answers message boxes through an installed sink or, without one, through the current backend's
 * dialog. The style alone decides the buttons, the default answer and the answer on cancelling.
 * MessageBoxA passes its strings to RunMessageBox, which picks the route. The sink is a single
 * process-wide function, so replacing it must not overlap with a call that uses it.
 */
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

namespace {

// Created on first use and never deleted, so it stays usable while other statics are destroyed at
// exit.
platform::MessageBoxSink& Sink() {
    static auto* sink = new platform::MessageBoxSink;
    return *sink;
}

// The buttons of a message box style, in display order.
std::vector<int> Buttons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int CancelResult(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT; // no close box; Esc does nothing useful
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

namespace platform {

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

int DefaultMessageBoxResult(UINT type) {
    std::vector<int> buttons = Buttons(type);
    // The shift gives a zero-based index: MB_YESNO with MB_DEFBUTTON2 gives 0x100 >> 8 = 1, so
    // IDNO. An index past the last button falls back to the first.
    size_t index = (type & MB_DEFMASK) >> 8; // MB_DEFBUTTON1..3
    return buttons[index < buttons.size() ? index : 0];
}

int RunMessageBox(DialogKind kind, const AnsiString& text, const AnsiString& caption, unsigned style) {
    // The sink does not learn the dialog kind, and its return value becomes the result as it is.
    if (Sink()) return Sink()(text, caption, style);
    DialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.text = text;
    request.buttons = Buttons(style);
    request.defaultResult = DefaultMessageBoxResult(style);
    request.cancelResult = CancelResult(style);
    request.style = style;
    return CurrentBackend().ShowDialog(request);
}

} // namespace platform

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    // A null caption is the system's "Error"; a null text shows an empty box.
    return platform::RunMessageBox(platform::DialogKind::MessageBox, text ? text : "",
                                   caption ? caption : "Error", type);
}
