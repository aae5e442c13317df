// Input dispatch: where a key, a character or a mouse event from the backend goes.
#include "platform/vcl/Desktop.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Windows.h"

using namespace platform::detail;

namespace {

// Where keys go: the focused control of the form, else the form itself.
TWinControl* KeyTarget(TCustomForm* form) {
    // An active control that can no longer take focus or input is passed over, so its keys reach
    // the form instead.
    TWinControl* c = form->ActiveControl();
    if (c && c->CanFocus() && c->InputEnabled()) return c;
    return form;
}

// Takes the form named by the event, or the active form when it names none. A null result means
// the event is dropped, so callers test it before going on. ControlAlive comes before Showing and
// InputEnabled because those would read a deleted form.
TCustomForm* InputForm(TCustomForm* requested) {
    TCustomForm* form = requested ? requested : platform::ActiveForm();
    if (!form || !platform::ControlAlive(form) || !form->Showing() || !form->InputEnabled()) return nullptr;
    return form;
}

// The last entry of d.shown counts as the active form. With A, B, C shown, activating A gives B,
// C, A; then C gets OnDeactivate and A gets OnActivate, both with the new order already in place.
// Forms with a parent are never reordered.
void Activate(TCustomForm* form) {
    auto& d = D();
    if (form->Parent() || !Contains(d.shown, form) || d.shown.back() == form) return;
    TCustomForm* old = d.shown.back();
    EraseValue(d.shown, form);
    d.shown.push_back(form);
    if (old->OnDeactivate) old->OnDeactivate(old);
    if (form->OnActivate) form->OnActivate(form);
}

// Goes through screen coordinates, so the nesting depth of the control does not matter. With the
// form's client origin at screen (100, 100) and the control's at (130, 150), (40, 60) becomes
// (140, 160) and then (10, 10).
TPoint ToControl(TCustomForm* form, TControl* control, TPoint formClient) {
    return control->ScreenToClient(form->ClientToScreen(formClient));
}

// Besides delivering the key, this leaves word for DeliverChar: charTarget says who gets the
// character that follows, suppressChar that it must be dropped.
void DeliverKeyDown(const platform::InputEvent& e) {
    auto& d = D();
    d.charTarget = nullptr;
    d.suppressChar = false;
    TCustomForm* form = InputForm(e.form);
    if (!form) {
        d.suppressChar = true;
        return;
    }
    TWinControl* target = KeyTarget(form);
    WORD key = e.key;
    if (form->KeyPreview() && target != form) {
        form->KeyDown(key, TShiftState::FromBits(e.shift));
        // The preview handler consumes the key by setting it to 0. charTarget is still null then,
        // so a following character looks up its target afresh.
        if (key == 0) return;
        if (!platform::ControlAlive(target)) return;
    }
    // The target may claim these keys through WantsKey. Otherwise the form tries them first, and
    // only a key it does not handle goes on to the target.
    bool dialogKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    if (dialogKey && !target->WantsKey(key) && form->DialogKey(key, TShiftState::FromBits(e.shift))) {
        d.suppressChar = true;
        return;
    }
    // Stored before the handler runs: if KeyDown moves the focus, the character still goes to the
    // control that got the key.
    d.charTarget = target;
    target->KeyDown(key, TShiftState::FromBits(e.shift));
}

void DeliverChar(const platform::InputEvent& e) {
    auto& d = D();
    bool suppressed = d.suppressChar;
    // The flag is good for one character only, so it is cleared before it is acted on.
    d.suppressChar = false;
    if (suppressed) return;
    TControl* target = d.charTarget;
    TCustomForm* form = nullptr;
    // A target deleted since the key-down is treated like a character without a key-down: the form
    // and its key target are looked up again.
    if (target && platform::ControlAlive(target)) {
        form = target->ParentForm();
        if (!form || !form->InputAllowed()) return;
    } else {
        form = InputForm(e.form);
        if (!form) return;
        target = KeyTarget(form);
    }
    auto* win = static_cast<TWinControl*>(target);
    char ch = e.ch;
    if (form->KeyPreview() && win != form) {
        form->KeyPress(ch);
        if (ch == 0 || !platform::ControlAlive(win)) return;
    }
    win->KeyPress(ch);
}

void DeliverKeyUp(const platform::InputEvent& e) {
    // The stroke is over: a character typed on its own after it is not the key-down's.
    D().suppressChar = false;
    D().charTarget = nullptr;
    TCustomForm* form = InputForm(e.form);
    if (!form) return;
    // Found anew, so the release can reach another control than the key-down did if the focus
    // moved in between.
    TWinControl* target = KeyTarget(form);
    WORD key = e.key;
    if (form->KeyPreview() && target != form) {
        form->KeyUp(key, TShiftState::FromBits(e.shift));
        if (key == 0 || !platform::ControlAlive(target)) return;
    }
    target->KeyUp(key, TShiftState::FromBits(e.shift));
}

void DeliverMouseDown(const platform::InputEvent& e) {
    auto& d = D();
    // Dropped before any early return, so that a press which goes nowhere does not leave later
    // moves and the release with the previous control.
    d.capture = nullptr;
    TCustomForm* form = InputForm(e.form);
    if (!form) return;
    TControl* hit = form->ControlAtPoint(e.point);
    if (!hit->InputEnabled()) return;
    Activate(form);
    if (hit->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(hit);
        if (w->TakesFocusOnClick() && w->CanFocus() && !w->Focused()) {
            w->SetFocus();
            // Focus handlers may delete controls or the form; nothing is captured or sent in that
            // case.
            if (!platform::ControlAlive(hit) || !platform::ControlAlive(form)) return;
        }
    }
    d.capture = hit;
    TPoint p = ToControl(form, hit, e.point);
    hit->MouseDown(static_cast<TMouseButton>(e.button), TShiftState::FromBits(e.shift), p.x, p.y);
}

void DeliverMouseUp(const platform::InputEvent& e) {
    auto& d = D();
    TControl* target = d.capture;
    // Cleared before MouseUp and Click run, so their handlers no longer find this press captured.
    d.capture = nullptr;
    TCustomForm* form = InputForm(e.form);
    if (!target || !platform::ControlAlive(target) || !form) return;
    if (!target->InputEnabled()) return;
    // Looked up before MouseUp, whose handler may move or delete controls. A press on one control
    // released over another gives MouseUp but no Click.
    TControl* over = form->ControlAtPoint(e.point);
    TPoint p = ToControl(form, target, e.point);
    target->MouseUp(static_cast<TMouseButton>(e.button), TShiftState::FromBits(e.shift), p.x, p.y);
    if (static_cast<TMouseButton>(e.button) == mbLeft && over == target && platform::ControlAlive(target) &&
        target->InputEnabled())
        target->Click();
}

void DeliverMouseMove(const platform::InputEvent& e) {
    auto& d = D();
    TCustomForm* form = InputForm(e.form);
    if (!form) return;
    // A captured control gets the moves even outside its bounds, where its coordinates may be
    // negative or exceed its size.
    TControl* target =
        d.capture && platform::ControlAlive(d.capture) ? d.capture : form->ControlAtPoint(e.point);
    if (!target->InputEnabled()) return;
    TPoint p = ToControl(form, target, e.point);
    target->MouseMove(TShiftState::FromBits(e.shift), p.x, p.y);
}

} // namespace

namespace platform {

void DispatchInput(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
        DeliverKeyDown(e);
        break;
    case InputEvent::Kind::Char:
        DeliverChar(e);
        break;
    case InputEvent::Kind::KeyUp:
        DeliverKeyUp(e);
        break;
    case InputEvent::Kind::MouseDown:
        DeliverMouseDown(e);
        break;
    case InputEvent::Kind::MouseUp:
        DeliverMouseUp(e);
        break;
    case InputEvent::Kind::MouseMove:
        DeliverMouseMove(e);
        break;
    case InputEvent::Kind::Focus: {
        if (!ControlAlive(e.control) || !e.control->IsWindowed()) break;
        auto* w = static_cast<TWinControl*>(e.control);
        TCustomForm* form = w->ParentForm();
        if (!form || !form->InputAllowed() || !w->CanFocus()) break;
        // The form becomes the active one before its control takes the focus, the same order as in
        // DeliverMouseDown.
        Activate(form);
        w->SetFocus();
        break;
    }
    case InputEvent::Kind::CloseBox: {
        TCustomForm* form = InputForm(e.form);
        if (form) form->Close();
        break;
    }
    }
}

} // namespace platform
