#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "platform/backend/Backend.h"
#include "platform/backend/EventLoop.h"
#include "platform/win/Windows.h"

// The process's window state: every form, which are shown and in what order, the modal stack,
// mouse capture and the key being typed. One instance for the process (it lives in the
// platform library), whichever image's Application or Screen is current. Never destroyed:
// images unload in any order at exit.
namespace {

struct Desktop {
    std::vector<TCustomForm*> forms;    // creation order
    std::vector<TCustomForm*> shown;    // shown top-level forms, bottom first
    std::vector<TCustomForm*> modal;    // outermost first
    std::vector<TCustomForm*> releases; // freed by the loop
    std::vector<TCustomForm*> mainForms;
    std::unordered_set<const TControl*> live;
    TCursor cursor = crDefault;
    int cursorChanges = 0;
    TControl* capture = nullptr;    // got the mouse-down; gets the mouse-up
    TControl* charTarget = nullptr; // got the key-down; gets its character
    bool suppressChar = false;      // the key-down was a dialog key: no character follows
};

Desktop& D() {
    static Desktop* desktop = new Desktop;
    return *desktop;
}

template <class T> void EraseValue(std::vector<T*>& list, const void* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool Contains(const std::vector<TCustomForm*>& list, const TCustomForm* f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// Whether `p` is `root` or lies inside it.
bool Within(const TControl* p, const TControl* root) {
    for (const TControl* c = p; c; c = c->Parent())
        if (c == root) return true;
    return false;
}

const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

void SetCursorValue(TCursor cursor) {
    auto& d = D();
    ++d.cursorChanges;
    if (cursor == d.cursor) return;
    d.cursor = cursor;
    platform::CurrentBackend().SetPointerVisible(cursor != crNone);
}

} // namespace

struct FormsInternal {
    static void Forget(TCustomForm* form, const TControl* control, bool subtree) {
        auto gone = [&](const TControl* p) { return p && (subtree ? Within(p, control) : p == control); };
        if (gone(form->m_activeControl)) form->m_activeControl = nullptr;
        if (gone(form->m_focusTarget)) form->m_focusTarget = nullptr;
        if (gone(form->m_defaultButton)) form->m_defaultButton = nullptr;
        if (gone(form->m_cancelButton)) form->m_cancelButton = nullptr;
    }
};

namespace platform {

std::vector<TCustomForm*> ShownForms() {
    return D().shown;
}

TCustomForm* ActiveForm() {
    auto& d = D();
    return d.shown.empty() ? nullptr : d.shown.back();
}

std::vector<TCustomForm*> ModalForms() {
    return D().modal;
}

TWinControl* FocusedControl() {
    TCustomForm* form = ActiveForm();
    return form ? form->ActiveControl() : nullptr;
}

bool ControlAlive(const TControl* control) {
    return control && D().live.count(control) != 0;
}

namespace detail {

void RegisterControl(TControl* control) {
    D().live.insert(control);
}

void UnregisterControl(TControl* control) {
    auto& d = D();
    d.live.erase(control);
    if (d.capture == control) d.capture = nullptr;
    if (d.charTarget == control) d.charTarget = nullptr;
    for (TCustomForm* f : d.forms)
        FormsInternal::Forget(f, control, false);
}

void ControlLeavingForm(TCustomForm* form, TControl* control) {
    if (ControlAlive(form)) FormsInternal::Forget(form, control, true);
}

void ProcessReleases() {
    auto& d = D();
    // A form still inside its ShowModal is freed once it has left it.
    std::vector<TCustomForm*> ready;
    for (TCustomForm* f : d.releases)
        if (!Contains(d.modal, f)) ready.push_back(f);
    for (TCustomForm* f : ready) {
        EraseValue(d.releases, f);
        if (ControlAlive(f)) f->Free();
    }
}

} // namespace detail
} // namespace platform

// ---- TCustomForm ------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), m_alive(std::make_shared<bool>(true)) {
    m_visible = false;
    D().forms.push_back(this);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    *m_alive = false;
    auto& d = D();
    EraseValue(d.forms, this);
    EraseValue(d.shown, this);
    EraseValue(d.modal, this);
    EraseValue(d.releases, this);
    EraseValue(d.mainForms, this);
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
    CheckClientResize();
    if (m_visible && m_windowState == wsMaximized) ApplyPlacement();
}

void TCustomForm::SetPosition(TPosition position) {
    m_position = position;
}

void TCustomForm::SetWindowState(TWindowState state) {
    if (state == m_windowState) return;
    TWindowState old = m_windowState;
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
    if (right < 0) return;
    m_fitting = true;
    try {
        SetBounds(Left(), Top(), Width() - ClientWidth() + right, Height() - ClientHeight() + bottom);
    } catch (...) {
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
        ApplyPlacement();
        TWinControl::SetVisible(true);
        if (!Parent()) {
            EraseValue(d.shown, this);
            d.shown.push_back(this);
        }
        auto alive = m_alive;
        DoShow();
        if (!*alive || !m_visible) return;
        // The first tab stop takes focus when the form shows with none.
        if (!m_activeControl || !m_activeControl->CanFocus()) {
            if (TWinControl* first = FindNextControl(nullptr, true, true)) SetActiveControl(first);
        }
        if (*alive && m_visible && Active() && OnActivate) OnActivate(this);
    } else {
        TWinControl::SetVisible(false);
        EraseValue(d.shown, this);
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
        ++f->m_modalDisabled;
        disabled.emplace_back(f, f->m_alive);
    }
    m_modal = true;
    d.modal.push_back(this);
    // The pointer shows during a modal run unless a handler sets it otherwise; what was set
    // before comes back afterwards, unless a handler changed it meanwhile.
    TCursor savedCursor = d.cursor;
    SetCursorValue(crDefault);
    int savedChanges = d.cursorChanges;

    auto endModal = [&] {
        for (auto& [f, fAlive] : disabled)
            if (*fAlive) --f->m_modalDisabled;
        EraseValue(d.modal, this);
        if (*alive) m_modal = false;
        if (d.cursorChanges == savedChanges)
            SetCursorValue(savedCursor);
        else
            SetCursorValue(crDefault);
    };

    TModalResult result = mrCancel;
    try {
        Show();
        platform::LoopScope scope;
        for (;;) {
            if (!*alive) break;
            if (platform::TerminateRequested()) m_modalResult = mrCancel;
            if (m_modalResult != mrNone) {
                CloseModal();
                if (!*alive) break;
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
        endModal();
        throw;
    }
    endModal();
    return result;
}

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
    if (Contains(D().mainForms, this)) platform::RequestTerminate();
    if (action == caHide || action == caMinimize)
        Hide();
    else if (action == caFree) {
        Hide();
        Release();
    }
}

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
        if (old && platform::ControlAlive(old)) old->DoExit();
        if (!*alive) return;
        // OnExit may have shown a dialog, asked for another control, or disabled the target.
        TWinControl* target = m_focusTarget;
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
    if (operation == opRemove) {
        if (component == m_defaultButton) m_defaultButton = nullptr;
        if (component == m_cancelButton) m_cancelButton = nullptr;
    }
}

// ---- Input dispatch ---------------------------------------------------------------------------

namespace {

// Where keys go: the focused control of the form, else the form itself.
TWinControl* KeyTarget(TCustomForm* form) {
    TWinControl* c = form->ActiveControl();
    if (c && c->CanFocus() && c->InputEnabled()) return c;
    return form;
}

TCustomForm* InputForm(TCustomForm* requested) {
    TCustomForm* form = requested ? requested : platform::ActiveForm();
    if (!form || !platform::ControlAlive(form) || !form->Showing() || !form->InputEnabled()) return nullptr;
    return form;
}

void Activate(TCustomForm* form) {
    auto& d = D();
    if (form->Parent() || !Contains(d.shown, form) || d.shown.back() == form) return;
    TCustomForm* old = d.shown.back();
    EraseValue(d.shown, form);
    d.shown.push_back(form);
    if (old->OnDeactivate) old->OnDeactivate(old);
    if (form->OnActivate) form->OnActivate(form);
}

TPoint ToControl(TCustomForm* form, TControl* control, TPoint formClient) {
    return control->ScreenToClient(form->ClientToScreen(formClient));
}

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
        form->KeyDown(key, e.shift);
        if (key == 0) return;
        if (!platform::ControlAlive(target)) return;
    }
    bool dialogKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    if (dialogKey && !target->WantsKey(key) && form->DialogKey(key, e.shift)) {
        d.suppressChar = true;
        return;
    }
    d.charTarget = target;
    target->KeyDown(key, e.shift);
}

void DeliverChar(const platform::InputEvent& e) {
    auto& d = D();
    bool suppressed = d.suppressChar;
    d.suppressChar = false;
    if (suppressed) return;
    TControl* target = d.charTarget;
    TCustomForm* form = nullptr;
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
    TWinControl* target = KeyTarget(form);
    WORD key = e.key;
    if (form->KeyPreview() && target != form) {
        form->KeyUp(key, e.shift);
        if (key == 0 || !platform::ControlAlive(target)) return;
    }
    target->KeyUp(key, e.shift);
}

void DeliverMouseDown(const platform::InputEvent& e) {
    auto& d = D();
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
            if (!platform::ControlAlive(hit) || !platform::ControlAlive(form)) return;
        }
    }
    d.capture = hit;
    TPoint p = ToControl(form, hit, e.point);
    hit->MouseDown(e.button, e.shift, p.x, p.y);
}

void DeliverMouseUp(const platform::InputEvent& e) {
    auto& d = D();
    TControl* target = d.capture;
    d.capture = nullptr;
    TCustomForm* form = InputForm(e.form);
    if (!target || !platform::ControlAlive(target) || !form) return;
    if (!target->InputEnabled()) return;
    TControl* over = form->ControlAtPoint(e.point);
    TPoint p = ToControl(form, target, e.point);
    target->MouseUp(e.button, e.shift, p.x, p.y);
    if (e.button == mbLeft && over == target && platform::ControlAlive(target) && target->InputEnabled())
        target->Click();
}

void DeliverMouseMove(const platform::InputEvent& e) {
    auto& d = D();
    TCustomForm* form = InputForm(e.form);
    if (!form) return;
    TControl* target =
        d.capture && platform::ControlAlive(d.capture) ? d.capture : form->ControlAtPoint(e.point);
    if (!target->InputEnabled()) return;
    TPoint p = ToControl(form, target, e.point);
    target->MouseMove(e.shift, p.x, p.y);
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

// ---- TDataModule ------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

void TDataModule::AfterConstruction() {
    TComponent::AfterConstruction();
    if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
    TComponent::BeforeDestruction();
}

// ---- TApplication -----------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner), m_title(program_invocation_short_name) {}

TApplication::~TApplication() {
    EraseValue(D().mainForms, m_mainForm);
}

void TApplication::AdoptMainForm(TCustomForm* form) {
    if (m_mainForm || !form) return;
    m_mainForm = form;
    FreeNotification(form);
    D().mainForms.push_back(form);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_mainForm) {
        EraseValue(D().mainForms, m_mainForm);
        m_mainForm = nullptr;
    }
}

void TApplication::Run() {
    platform::LoopScope scope;
    if (m_mainForm && !m_mainForm->Visible()) m_mainForm->Show();
    while (!platform::TerminateRequested()) {
        try {
            if (platform::LoopStep() == platform::StepResult::Starved) break;
        } catch (const platform::ELoopStarved&) {
            throw;
        } catch (const Exception& e) {
            ShowException(e);
        } catch (const std::exception& e) {
            ShowException(Exception(e.what()));
        }
    }
}

void TApplication::ProcessMessages() {
    platform::ProcessPending();
}

void TApplication::HandleMessage() {
    if (platform::LoopStep() == platform::StepResult::Starved)
        throw platform::ELoopStarved("No more input for HandleMessage");
}

void TApplication::Terminate() {
    platform::RequestTerminate();
}

bool TApplication::Terminated() const {
    return platform::TerminateRequested();
}

AnsiString TApplication::ExceptionText(const AnsiString& message) {
    AnsiString text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

void TApplication::ShowException(const Exception& e) {
    platform::RunMessageBox(platform::DialogKind::Exception, ExceptionText(e.Message()), m_title,
                            MB_OK | MB_ICONSTOP);
}

// ---- TScreen ----------------------------------------------------------------------------------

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
