// The form: placement, showing and hiding, closing, the modal loop and focus within it.
#include "platform/vcl/Forms.h"

#include "platform/vcl/Desktop.h"
#include "platform/vcl/EventLoop.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

using namespace platform::detail;

namespace {
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";
} // namespace

// ---- TCustomForm ------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), m_alive(std::make_shared<bool>(true)) {
    // Written directly, because SetVisible would run the hide path and its events.
    m_visible = false;
    D().forms.push_back(this);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

// Functions that call handlers keep a copy of m_alive on their stack; once it is false they must
// not touch the form again. After that the form is taken out of every shared list, so that no loop
// or dispatcher finds a dead pointer.
TCustomForm::~TCustomForm() {
    *m_alive = false;
    auto& d = D();
    if (Contains(d.shown, this)) {
        EraseValue(d.shown, this);
        platform::CurrentBackend().FormHidden(this);
    }
    EraseValue(d.forms, this);
    EraseValue(d.shown, this);
    EraseValue(d.modal, this);
    EraseValue(d.releases, this);
    EraseValue(d.mainForms, this);
    // Either may point at a control inside the form, not just at the form itself.
    if (d.capture && Within(d.capture, this)) d.capture = nullptr;
    if (d.charTarget && Within(d.charTarget, this)) d.charTarget = nullptr;
    m_activeControl = m_focusTarget = nullptr;
    m_defaultButton = m_cancelButton = nullptr;
}

void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
    TWinControl::BeforeDestruction();
}

// Frame thickness as left, top, right, bottom. The caption adds to the 3 pixel frame, so the top
// is 19 for tool windows and 25 for the other bordered styles.
TRect TCustomForm::FrameInsets() const {
    switch (m_borderStyle) {
    case bsNone:
        return TRect{};
    case bsToolWindow:
    case bsSizeToolWin:
        return TRect{3, 3 + 16, 3, 3};
    default:
        return TRect{3, 3 + 22, 3, 3};
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == m_borderStyle) return;
    m_borderStyle = style;
    Invalidate();
    // The outer bounds stay the same, but other insets change the client area.
    CheckClientResize();
    if (m_visible && m_windowState == wsMaximized) ApplyPlacement();
}

void TCustomForm::SetPosition(TPosition position) {
    m_position = position;
}

void TCustomForm::SetWindowState(TWindowState state) {
    if (state == m_windowState) return;
    TWindowState old = m_windowState;
    // Must be saved before ApplyPlacement overwrites the bounds with the maximised ones.
    if (state == wsMaximized) m_restoreBounds = BoundsRect();
    m_windowState = state;
    if (old == wsMaximized && state == wsNormal)
        SetBoundsRect(m_restoreBounds);
    else if (m_visible)
        ApplyPlacement();
}

void TCustomForm::ApplyPlacement() {
    if (Parent()) return;
    TSize screen = platform::CurrentBackend().ScreenSize();
    if (m_windowState == wsMaximized) {
        // A borderless form covers the screen; a bordered one keeps its caption bar on it and
        // its side frames just off it, as a maximised window does.
        TRect in = FrameInsets();
        // With insets 3, 25, 3, 3 on a 1024 x 768 screen this gives left -3, top -3, width 1030
        // and height 774.
        SetBounds(-in.Left, -in.Bottom, screen.cx + in.Left + in.Right, screen.cy + 2 * in.Bottom);
    } else if (m_position == poScreenCenter || m_position == poDesktopCenter) {
        SetBounds((screen.cx - Width()) / 2, (screen.cy - Height()) / 2, Width(), Height());
    }
}

void TCustomForm::SetAutoSize(bool value) {
    if (value == m_autoSize) return;
    m_autoSize = value;
    FitToChildren();
}

// Shrinks or grows the form to the right and bottom edges of its children. SetBounds calls back
// into this method, and m_fitting stops that recursion.
void TCustomForm::FitToChildren() {
    if (!m_autoSize || m_fitting || Destroying()) return;
    int right = -1, bottom = -1;
    for (TControl* c : m_controls) {
        // Controls whose place follows the client size cannot decide it.
        if (!c->Visible() || c->Align() == alClient || c->Align() == alRight || c->Align() == alBottom)
            continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    // No child counted, so the size is left alone.
    if (right < 0) return;
    m_fitting = true;
    try {
        // Width minus client width is the frame. A form 320 wide with a client width of 314 and
        // children reaching to 200 becomes 206 wide.
        SetBounds(Left(), Top(), Width() - ClientWidth() + right, Height() - ClientHeight() + bottom);
    } catch (...) {
        // Left set, the flag would switch off AutoSize for good.
        m_fitting = false;
        throw;
    }
    m_fitting = false;
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    FitToChildren();
}

void TCustomForm::ChildChanged(TControl* child) {
    TWinControl::ChildChanged(child);
    FitToChildren();
}

void TCustomForm::SetVisible(bool visible) {
    if (visible == m_visible) return;
    auto& d = D();
    if (visible) {
        // Placed before it becomes visible, so that it first appears where it belongs.
        ApplyPlacement();
        TWinControl::SetVisible(true);
        if (!Parent()) {
            // Erasing first keeps the form in the list once and moves it to the end.
            EraseValue(d.shown, this);
            d.shown.push_back(this);
            platform::CurrentBackend().FormShown(this);
        }
        auto alive = m_alive;
        DoShow();
        // OnShow may have hidden or destroyed the form; nothing below may run then.
        if (!*alive || !m_visible) return;
        // The first tab stop takes focus when the form shows with none.
        if (!m_activeControl || !m_activeControl->CanFocus()) {
            if (TWinControl* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
        }
        if (*alive && m_visible && Active() && OnActivate) OnActivate(this);
    } else {
        TWinControl::SetVisible(false);
        if (Contains(d.shown, this)) {
            EraseValue(d.shown, this);
            platform::CurrentBackend().FormHidden(this);
        }
        // A control on a hidden form must not keep the capture.
        if (d.capture && Within(d.capture, this)) d.capture = nullptr;
        DoHide();
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// Called by ShowModal's loop once a result is set. If CloseQuery refuses or OnClose sets caNone,
// the result goes back to mrNone and the loop carries on; with caFree the form is also queued for
// release.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        m_modalResult = mrNone;
    else if (action == caFree)
        Release();
}

// Runs a nested loop until m_modalResult is set and CloseModal accepts it, then hides the form.
// The form must be hidden on entry and not already modal.
int TCustomForm::ShowModal() {
    if (m_visible || m_modal) throw EInvalidOperation("Cannot make a visible window modal");
    auto& d = D();
    auto alive = m_alive;
    m_modalResult = mrNone;

    // Every other shown top-level form stops taking input until this one is done; one shown
    // meanwhile (from a handler) takes input as usual.
    std::vector<std::pair<TCustomForm*, std::shared_ptr<bool>>> disabled;
    for (TCustomForm* f : d.forms) {
        if (f == this || f->Parent() || !f->Visible()) continue;
        // A count rather than a flag, because modal runs nest: a form beneath two dialogs stands
        // at 2 and takes input again only when both have ended.
        ++f->m_modalDisabled;
        disabled.emplace_back(f, f->m_alive);
    }
    m_modal = true;
    d.modal.push_back(this);
    // The pointer shows during a modal run unless a handler sets it otherwise; what was set
    // before comes back afterwards, unless a handler changed it meanwhile.
    TCursor savedCursor = d.cursor;
    SetCursorValue(crDefault);
    // Read after the pointer was reset above, so that only changes made during the run count.
    int savedChanges = d.cursorChanges;

    bool modalBegun = false;
    // Undoes the setup on the normal and the exception path alike. Forms destroyed during the run
    // are skipped through their own alive flags.
    auto endModal = [&] {
        for (auto& [f, fAlive] : disabled)
            if (*fAlive) --f->m_modalDisabled;
        EraseValue(d.modal, this);
        // ModalBegin is not reached when OnShow hides or destroys the form or an exception comes
        // first, and then there is nothing to end.
        if (modalBegun) platform::CurrentBackend().ModalEnd(this);
        if (*alive) m_modal = false;
        if (d.cursorChanges == savedChanges)
            SetCursorValue(savedCursor);
        else
            SetCursorValue(crDefault);
    };

    // Stays the answer if the form is destroyed while it waits, since its own result can no longer
    // be read.
    TModalResult result = mrCancel;
    try {
        Show();
        if (*alive && m_visible) {
            modalBegun = true;
            platform::CurrentBackend().ModalBegin(this);
        }
        platform::LoopScope scope;
        for (;;) {
            if (!*alive) break;
            // Repeated each round, so a terminate request ends nested dialogs one after the other,
            // each as if cancelled.
            if (platform::TerminateRequested()) m_modalResult = mrCancel;
            if (m_modalResult != mrNone) {
                CloseModal();
                if (!*alive) break;
                // Still set means the close was accepted; mrNone means it was refused and the form
                // goes on waiting.
                if (m_modalResult != mrNone) break;
            }
            if (platform::LoopStep() == platform::StepResult::Starved)
                throw platform::ELoopStarved("No more input while \"" + Name() + "\" (" + ClassName() +
                                             ") waits in ShowModal");
        }
        if (*alive) {
            result = m_modalResult;
            Hide();
        }
    } catch (...) {
        if (*alive) {
            try {
                Hide();
            } catch (...) {
                // The first exception is the one that tells what went wrong.
            }
        }
        // Without this the other forms would stay disabled after the exception.
        endModal();
        throw;
    }
    endModal();
    return result;
}

// For a modal form this only sets the result; ShowModal's loop then asks CloseQuery and OnClose.
// Otherwise both are asked here, and either can keep the form open.
void TCustomForm::Close() {
    if (m_modal) {
        m_modalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    auto alive = m_alive;
    DoClose(action);
    if (!*alive || action == caNone) return;
    // Comes after the caNone check, so a main form that refuses to close does not end the
    // application.
    if (Contains(D().mainForms, this)) platform::RequestTerminate();
    if (action == caHide || action == caMinimize)
        Hide();
    else if (action == caFree) {
        Hide();
        Release();
    }
}

// Only queues the form, so a handler of the form itself can call this and still return into it.
// Asking twice queues it once.
void TCustomForm::Release() {
    auto& d = D();
    if (!Contains(d.releases, this)) d.releases.push_back(this);
}

bool TCustomForm::Active() const {
    return platform::ActiveForm() == this;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control && control->ParentForm() != this) throw EInvalidOperation(kCannotFocus);
    if (!Showing()) {
        // Remembered for the next showing; focus events come when focus really moves.
        m_activeControl = control;
        return;
    }
    if (control && !control->CanFocus()) throw EInvalidOperation(kCannotFocus);
    MoveFocus(control);
}

// Runs OnExit on the old control and OnEnter on the new one. Both can call back in here, so a
// nested request is only noted in m_focusTarget and carried out at the end.
void TCustomForm::MoveFocus(TWinControl* control) {
    if (m_inFocusMove) {
        // Asked from inside OnExit or OnEnter: the latest request wins once they return.
        m_focusTarget = control;
        return;
    }
    if (control == m_activeControl) return;
    auto alive = m_alive;
    m_inFocusMove = true;
    m_focusTarget = control;
    try {
        TWinControl* old = m_activeControl;
        // The old control may have been destroyed since it got focus.
        if (old && platform::ControlAlive(old)) old->DoExit();
        if (!*alive) return;
        // OnExit may have shown a dialog, asked for another control, or disabled the target.
        TWinControl* target = m_focusTarget;
        // If OnExit disabled or hid the target, focus falls back to the old control, or to none if
        // that is gone. The old control then gets no DoEnter, though its DoExit has run.
        if (target && !target->CanFocus()) target = old && platform::ControlAlive(old) ? old : nullptr;
        m_activeControl = target;
        m_focusTarget = target;
        if (target && target != old) target->DoEnter();
    } catch (...) {
        if (*alive) m_inFocusMove = false;
        throw;
    }
    if (!*alive) return;
    m_inFocusMove = false;
    // A request made during OnEnter.
    if (m_focusTarget != m_activeControl && (!m_focusTarget || m_focusTarget->CanFocus()))
        MoveFocus(m_focusTarget);
}

void TCustomForm::SetDefaultButton(TControl* button) {
    if (m_defaultButton == button) return;
    m_defaultButton = button;
}

void TCustomForm::SetCancelButton(TControl* button) {
    if (m_cancelButton == button) return;
    m_cancelButton = button;
}

// Returns true when the key is used up. Enter and Esc return false when their button is absent,
// hidden or disabled, so the caller can still treat them as ordinary keys.
bool TCustomForm::DialogKey(WORD key, TShiftState shift) {
    if (shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return false;
    auto clickable = [](TControl* b) { return b && b->Showing() && b->InputEnabled(); };
    switch (key) {
    case VK_TAB:
        SelectNext(m_activeControl, !shift.Contains(ssShift), true);
        return true;
    case VK_RETURN:
        if (!clickable(m_defaultButton)) return false;
        m_defaultButton->Click();
        return true;
    case VK_ESCAPE:
        if (!clickable(m_cancelButton)) return false;
        m_cancelButton->Click();
        return true;
    default:
        return false;
    }
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // DialogKey would otherwise call a button that no longer exists.
    if (operation == opRemove) {
        if (component == m_defaultButton) m_defaultButton = nullptr;
        if (component == m_cancelButton) m_cancelButton = nullptr;
    }
}

// ---- TDataModule ------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

// Fired here rather than in the constructor, where the parts of derived classes would not exist
// yet.
void TDataModule::AfterConstruction() {
    TComponent::AfterConstruction();
    if (OnCreate) OnCreate(this);
}

// The handler goes first, while the module is still whole.
void TDataModule::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
    TComponent::BeforeDestruction();
}
