// The screen: its size from the backend, the cursor, the forms and the focus.
#include "platform/vcl/Desktop.h"
#include "platform/win/Backend.h"

using namespace platform::detail;

// Answers queries about the screen by asking the platform layer at the moment of the call. TScreen
// keeps no copy of the size, cursor, form list or focus here, so two calls in a row may give
// different answers.
TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

int TScreen::Width() const {
    return platform::CurrentBackend().ScreenSize().cx;
}

int TScreen::Height() const {
    return platform::CurrentBackend().ScreenSize().cy;
}

TCursor TScreen::Cursor() const {
    return D().cursor;
}

void TScreen::SetCursor(TCursor cursor) {
    SetCursorValue(cursor);
}

int TScreen::FormCount() const {
    return static_cast<int>(D().forms.size());
}

TCustomForm* TScreen::Forms(int index) const {
    auto& forms = D().forms;
    // Valid indices are 0 to FormCount() - 1; with no forms even 0 raises.
    if (index < 0 || index >= static_cast<int>(forms.size()))
        throw EInvalidOperation("List index out of bounds (" + IntToStr(index) + ")");
    return forms[static_cast<size_t>(index)];
}

TCustomForm* TScreen::ActiveForm() const {
    return platform::ActiveForm();
}

TWinControl* TScreen::ActiveControl() const {
    return platform::FocusedControl();
}
