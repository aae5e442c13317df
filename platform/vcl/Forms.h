#pragma once
// Forms, data modules, the application and the screen.
//
// Forms and data modules are made with NewComponent<T>(owner) so that OnCreate runs after the
// whole constructor chain, and destroyed with Free() (or by their owner) so that OnDestroy runs
// before any destructor body.
//
// Frame: a bordered form (every style but bsNone) has a 3 px frame on each side and a 22 px
// caption bar (bsToolWindow/bsSizeToolWin: 16 px), so ClientWidth = Width - 6 - 2*BorderWidth
// and ClientHeight = Height - 28 - 2*BorderWidth; a bsNone form has no frame.
//
// Modal forms: ShowModal runs a nested event loop (platform/vcl/EventLoop.h) until
// ModalResult is set and the form agrees to close. All event loops of the process (the
// application's and every modal one) share one dispatcher inside the platform library, so
// which image's Application or Screen pointer is current never matters to them.
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImageGlobals.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TBorderIcons {
public:
    TBorderIcons() = default;
    TBorderIcons(std::initializer_list<TBorderIcon> icons) {
        for (auto i : icons)
            m_bits |= 1u << i;
    }
    bool Contains(TBorderIcon i) const { return m_bits & (1u << i); }
    TBorderIcons& operator<<(TBorderIcon i) {
        m_bits |= 1u << i;
        return *this;
    }
    TBorderIcons& operator>>(TBorderIcon i) {
        m_bits &= ~(1u << i);
        return *this;
    }
    bool operator==(const TBorderIcons&) const = default;

private:
    unsigned m_bits = 0;
};

class TCustomForm : public TWinControl {
public:
    // An empty, hidden form: 320x240 outside, bsSizeable, clBtnFace, MS Sans Serif -11.
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    void AfterConstruction() override; // OnCreate
    TCustomForm* AsCustomForm() override { return this; }
    void BeforeDestruction() override; // OnDestroy

    // ---- Window
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons) { m_borderIcons = icons; }
    // poScreenCenter centres the form on the screen at every showing.
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position);
    // wsMaximized: the form covers the screen (a bsNone form's client area is the screen).
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState state);
    // Client area fitted to the visible children's extent (their right and bottom edges);
    // re-fitted whenever a child moves, resizes or shows.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    TRect FrameInsets() const override;
    // With AutoSize on, the size is fitted again after every change.
    void SetBounds(int left, int top, int width, int height) override;

    // ---- Showing and closing
    void SetVisible(bool visible) override; // showing runs OnShow, hiding OnHide
    // Raises EInvalidOperation when visible; otherwise runs the form modally (see the head
    // comment) and returns its ModalResult. An exception from any handler during the modal
    // run hides the form, ends the modal state (the other forms are enabled again) and
    // propagates.
    int ShowModal();
    // Modal: only sets ModalResult to mrCancel. Otherwise OnCloseQuery, OnClose, then hide
    // (or free, for caFree) at once.
    void Close();
    // OnCloseQuery's answer (true without a handler).
    virtual bool CloseQuery();
    // Frees the form from the event loop, after the current handler has returned.
    void Release();

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    // True while the form runs ShowModal.
    bool Modal() const { return m_modal; }
    // Whether input reaches the form: false while another form runs modally above it.
    bool InputAllowed() const { return m_modalDisabled == 0; }

    // ---- Focus and keys
    // The control with focus inside this form (kept while another form is active).
    TWinControl* ActiveControl() const { return m_activeControl; }
    // Moves focus inside the form (OnExit of the old, OnEnter of the new control).
    void SetActiveControl(TWinControl* control);
    // Registration of the buttons Enter and Esc click (TButton's Default and Cancel).
    void SetDefaultButton(TControl* button);
    void SetCancelButton(TControl* button);
    TControl* DefaultButton() const { return m_defaultButton; }
    TControl* CancelButton() const { return m_cancelButton; }
    // Tab, Shift+Tab, Enter and Esc as the form handles them; true when handled.
    virtual bool DialogKey(WORD key, TShiftState shift);
    // True when this is the form the keyboard goes to.
    bool Active() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    void Notification(TComponent* component, TOperation operation) override;
    void ChildChanged(TControl* child) override;

private:
    void ApplyPlacement();
    void FitToChildren();
    void CloseModal();
    void MoveFocus(TWinControl* control);

    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition m_position = poDesigned;
    TWindowState m_windowState = wsNormal;
    TRect m_restoreBounds;
    bool m_autoSize = false;
    bool m_fitting = false;
    bool m_keyPreview = false;
    TModalResult m_modalResult = mrNone;
    bool m_modal = false;
    int m_modalDisabled = 0;
    TWinControl* m_activeControl = nullptr;
    TWinControl* m_focusTarget = nullptr; // latest request while OnExit runs
    bool m_inFocusMove = false;
    TControl* m_defaultButton = nullptr;
    TControl* m_cancelButton = nullptr;
    std::shared_ptr<bool> m_alive; // false once destroyed, for loops that outlive a handler
    friend struct FormsInternal;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// A non-visual container for components.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner);
    void AfterConstruction() override; // OnCreate
    void BeforeDestruction() override; // OnDestroy

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Caption of the application's message boxes; defaults to the program's name.
    const AnsiString& Title() const { return m_title; }
    void SetTitle(const AnsiString& title) { m_title = title; }

    // The first form created with CreateForm; closing it ends Run.
    TCustomForm* MainForm() const { return m_mainForm; }
    template <class T> T* CreateForm() {
        T* form = NewComponent<T>(this);
        AdoptMainForm(form);
        return form;
    }
    // Makes `form` the main form when there is none yet.
    void AdoptMainForm(TCustomForm* form);

    // Runs the event loop until Terminate, or until the main form is closed. An exception
    // from a handler is shown with ShowException and the loop goes on. Ends (no error) when
    // a headless script runs out.
    void Run();
    // Handles every pending input and due timer, without waiting; returns.
    void ProcessMessages();
    // One step of the event loop, waiting when nothing is pending.
    void HandleMessage();
    // Ends Run and every modal loop (each returns mrCancel). One flag for the process.
    void Terminate();
    bool Terminated() const;

    // Modal box: the message, with '.' appended when its last character sorts after '.',
    // caption Title, OK button, stop icon.
    void ShowException(const Exception& e);
    // The text ShowException shows.
    static AnsiString ExceptionText(const AnsiString& message);

    // Hints (no hint windows headless).
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int ms) { m_hintPause = ms; }
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int ms) { m_hintHidePause = ms; }
    TColor HintColor() const { return m_hintColor; }
    void SetHintColor(TColor color) { m_hintColor = color; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    AnsiString m_title;
    TCustomForm* m_mainForm = nullptr;
    bool m_showHint = true;
    int m_hintPause = 500;
    int m_hintHidePause = 2500;
    TColor m_hintColor = clInfoBk;
};

// The display. Every TScreen object shows the same display: size, cursor and forms are the
// process's.
class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* owner);

    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return ScreenPixelsPerInch; }
    // crNone hides the pointer over every window while set; crDefault gives the controls'
    // cursors back.
    TCursor Cursor() const;
    void SetCursor(TCursor cursor);

    // Every existing form, in creation order.
    int FormCount() const;
    TCustomForm* Forms(int index) const;
    // The form the keyboard goes to: the topmost modal form, else the last shown one.
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
};

namespace platform {

// Shown top-level forms, bottom first (the renderer paints them in this order).
std::vector<TCustomForm*> ShownForms();
// The form the keyboard goes to, or null.
TCustomForm* ActiveForm();
// Forms currently in ShowModal, outermost first.
std::vector<TCustomForm*> ModalForms();
// The control with focus: the active form's active control, or null.
TWinControl* FocusedControl();
// Whether `object` is a control or form that still exists (queued input uses this).
bool ControlAlive(const TControl* control);

namespace detail {
// Bookkeeping between controls and forms inside the platform library.
void RegisterControl(TControl* control);
void UnregisterControl(TControl* control);
// `control` (and what it contains) leaves `form`: focus, default and cancel buttons forget it.
void ControlLeavingForm(TCustomForm* form, TControl* control);
// Frees forms whose Release was called, outside every handler of theirs.
void ProcessReleases();
} // namespace detail

} // namespace platform
