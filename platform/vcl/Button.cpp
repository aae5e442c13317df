// TButton.
#include "platform/vcl/Button.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

// Implements the push button and the lookup behind Alt+letter. Enter and accelerators both end in
// Click(), which hands the modal result to the parent form before the inherited click. The Default
// and Cancel flags belong to the button, and Register() passes them to the form whenever a flag or
// the parent changes.
TButton::TButton(TComponent* owner) : PressWinControl(owner, true) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

TButton::~TButton() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

void TButton::SetDefault(bool value) {
    if (value == m_default) return;
    m_default = value;
    Register();
    Invalidate();
}

void TButton::SetCancel(bool value) {
    if (value == m_cancel) return;
    m_cancel = value;
    Register();
}

// The form forgets a button by itself when the button leaves it or is destroyed; here the
// button only tells its current form what it is.
void TButton::Register() {
    // A button being destroyed counts as having no form, so it cannot register itself again on the
    // way out.
    TCustomForm* form = Destroying() ? nullptr : ParentForm();
    // Without a form the flags simply wait; ParentChanged registers them once there is one.
    if (!form) return;
    // The form's slot is cleared only when it holds this button, so switching one button off
    // leaves another's role alone.
    if (m_default)
        form->SetDefaultButton(this);
    else if (form->DefaultButton() == this)
        form->SetDefaultButton(nullptr);
    if (m_cancel)
        form->SetCancelButton(this);
    else if (form->CancelButton() == this)
        form->SetCancelButton(nullptr);
}

void TButton::ParentChanged() {
    TWinControl::ParentChanged();
    if (m_default || m_cancel) Register();
}

char TButton::Accelerator() const {
    return platform::AcceleratorKey(Caption());
}

void TButton::Click() {
    // Set before the inherited Click runs OnClick, so the handler sees the new result and can
    // still replace it.
    if (TCustomForm* form = ParentForm()) form->SetModalResult(m_modalResult);
    TWinControl::Click();
}

bool TButton::WantsKey(WORD key) const {
    return key == VK_RETURN;
}

void TButton::KeyDown(WORD& key, TShiftState shift) {
    PressWinControl::KeyDown(key, shift); // Space
    if (key == VK_RETURN && InputEnabled()) {
        // Enter clicks the focused button itself, default or not.
        key = 0;
        // The key is zeroed before this call, so Enter stays consumed even if the handler throws.
        Click();
    }
}

void TButton::Paint(TCanvas& canvas) {
    TRect rect{0, 0, Width(), Height()};
    const bool focused = Focused();
    if (m_default || focused) platform::Frame3D(canvas, rect, clBlack, clBlack, 1);
    const bool pressed = Pressed();
    platform::DrawButtonBorder(canvas, rect, pressed);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(rect);

    canvas.Font()->Assign(*Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    const TSize text = platform::MeasureCaption(*Font(), Caption(), true);
    const int shift = pressed ? 1 : 0;
    // Centred on the whole button, then moved one pixel right and down while pressed: width 75 and
    // text 31 give x = 22, or 23 pressed.
    const int x = (Width() - text.cx) / 2 + shift;
    const int y = (Height() - text.cy) / 2 + shift;
    platform::DrawCaption(canvas, x, y, Caption(), true);
    if (focused) {
        canvas.Brush()->SetColor(clGrayText);
        canvas.FrameRect(TRect{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
    }
}

namespace platform {

namespace {

TButton* FindAccelerator(TWinControl* parent, char key) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // Skipping a hidden or disabled container skips everything inside it as well.
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* button = dynamic_cast<TButton*>(c)) {
            // An exact comparison, so `key` must arrive upper-cased, as Accelerator() returns it.
            if (button->Accelerator() == key) return button;
        } else if (c->IsWindowed()) {
            if (TButton* found = FindAccelerator(static_cast<TWinControl*>(c), key)) return found;
        }
    }
    return nullptr;
}

} // namespace

bool ClickAccelerator(TWinControl* root, char key) {
    // A zero key must stop here: buttons without an accelerator report 0 and would match it.
    if (!root || key == 0) return false;
    TButton* button = FindAccelerator(root, AnsiUpperChar(key));
    if (!button || !button->Showing() || !button->InputEnabled()) return false;
    button->Click();
    return true;
}

} // namespace platform
