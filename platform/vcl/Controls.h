#pragma once
// Controls: placement, visibility, enabling, parent/child trees, fonts and colours inherited
// from the parent, focus and keyboard, mouse routing by hit test.
//
// Coordinates: Left/Top are relative to the parent's client area; a top-level form's are
// screen coordinates. A control's client area starts ClientOrigin() inside its top-left corner
// (a form's frame and BorderWidth) and is ClientWidth x ClientHeight.
//
// Child order: Controls(i) lists the graphic (non-windowed) children in z-order, then the
// windowed ones in z-order; z-order is insertion order, changed by BringToFront/SendToBack.
// Painting follows that order, so windowed children are always above graphic siblings.
#include <memory>
#include <optional>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TCanvas;
class TWinControl;
class TCustomForm;

namespace platform {
// The renderer's one door to a control's Paint (platform/render/Renderer.cpp).
class ControlPainter;
} // namespace platform

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // ---- Placement
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
    void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
    // Every bounds change goes through here; sizes below 0 become 0.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect{m_left, m_top, m_left + m_width, m_top + m_height}; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

    // Client area: the control minus its frame (forms) and BorderWidth (windowed controls).
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }
    // Where client (0, 0) lies inside the control's own top-left corner.
    TPoint ClientOrigin() const;
    // Thickness of what is not client area, per side (forms: frame and caption bar).
    virtual TRect FrameInsets() const { return TRect{}; }
    // Client coordinates of this control <-> screen coordinates.
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);

    // ---- Visibility and input
    // The control's own flag: a visible child of a hidden panel reads true.
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and along the parent chain up to a visible top-level form.
    bool Showing() const;

    // The own flag; a disabled parent blocks its children's input without changing theirs.
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    // Enabled along the parent chain and not in a form disabled by a modal one.
    bool InputEnabled() const;

    // ---- Tree
    TWinControl* Parent() const { return m_parent; }
    // Moves the control (and its children with it) under another parent; the owner is
    // unchanged. Position is kept relative to the new parent.
    virtual void SetParent(TWinControl* parent);
    // The top-level form this control sits in, or null.
    TCustomForm* ParentForm() const;
    // True for controls with a window of their own (TWinControl).
    virtual bool IsWindowed() const { return false; }
    // This control as a form, or null: in place of a dynamic_cast on every repaint request,
    // which compares type names across the shared library and dominated moving labels.
    virtual TCustomForm* AsCustomForm() { return nullptr; }

    void BringToFront();
    void SendToBack();

    // ---- Look
    TColor Color() const { return m_color; }
    void SetColor(TColor color); // clears ParentColor
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);

    // The control's font; changing it from outside clears ParentFont.
    TFont* Font() { return &m_font; }
    const TFont* Font() const { return &m_font; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);

    // One text per control: Caption and Text are the same value.
    virtual AnsiString Text() const { return m_text; }
    virtual void SetText(const AnsiString& text);
    AnsiString Caption() const { return Text(); }
    void SetCaption(const AnsiString& caption) { SetText(caption); }

    const AnsiString& Hint() const { return m_hint; }
    void SetHint(const AnsiString& hint) { m_hint = hint; }
    bool ShowHint() const { return m_showHint; } // effective value (inherited when ParentShowHint)
    void SetShowHint(bool value);                // clears ParentShowHint
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool value);

    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor) { m_cursor = cursor; }

    // ---- Painting
    // Marks the control for painting (the renderer paints); Repaint asks the backend to show
    // it now.
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    bool NeedsPaint() const { return m_needsPaint; }
    void ClearNeedsPaint() { m_needsPaint = false; }
    // True when Paint sets every pixel of the control's rectangle to an opaque colour, whatever
    // lay below it: the renderer then skips what the control hides. Windowed controls' filled
    // backgrounds the renderer knows of itself.
    virtual bool PaintsOpaque() const { return false; }

    // ---- Introspection for dumps: the checked state, absent for controls without one.
    virtual std::optional<bool> CheckedState() const { return std::nullopt; }

    // ---- Actions and events
    // Runs OnClick whatever Enabled/Visible (buttons also set their form's ModalResult).
    virtual void Click();

    // Mouse input as the dispatcher delivers it, X/Y in client coordinates. The defaults fire
    // the events; controls with press state override and call the base.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize; // synchronously on every client-size change

protected:
    // Called by the renderer alone, with a canvas targeted at the control's rectangle; other
    // code paints a control through the renderer (platform::RenderControl).
    virtual void Paint(TCanvas& canvas) {}

    // Hooks for derived controls, each run after the change is stored.
    virtual void Resize();        // client size changed: realigns children, fires OnResize
    virtual void FontChanged() {} // font values changed (own or inherited): re-measure
    virtual void TextChanged() {} // text changed
    virtual void ColorChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void ParentChanged() {}

    // Name->Caption: a caption equal to the old name follows a rename.
    void NameChanged(const AnsiString& oldName, const AnsiString& newName) override;
    bool m_setCaptionFromName = true;

    // Sets the stored text without TextChanged (controls that keep text elsewhere).
    void StoreText(const AnsiString& text) { m_text = text; }
    // Re-evaluates the client size and fires Resize when it changed (frame or border changes).
    void CheckClientResize();

private:
    friend class TWinControl;
    friend class TCustomForm;
    friend class platform::ControlPainter;
    void FontValuesChanged();
    void ReportDamage(bool now);
    void InheritFromParent(); // ParentFont/ParentColor/ParentShowHint from m_parent
    void ParentFontChanged(const TFont& font);
    void ParentColorChanged(TColor color);
    void ParentShowHintChanged(bool value);

    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    int m_lastClientWidth = 0, m_lastClientHeight = 0;
    TAlign m_align = alNone;
    bool m_visible = true;
    bool m_enabled = true;
    TWinControl* m_parent = nullptr;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    TFont m_font;
    bool m_parentFont = true;
    bool m_inheritingFont = false;
    AnsiString m_text;
    AnsiString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    TCursor m_cursor = crDefault;
    bool m_needsPaint = true;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    // Destroys every child control first (last first), whoever owns it.
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }

    // Graphic children in z-order, then windowed children in z-order.
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl* Controls(int index) const;
    // Called by TControl::SetParent.
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const; // child, grandchild ...

    // Margin inside the frame; children are placed inside it.
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    // Border look only (false = flat).
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value) {
        m_ctl3D = value;
        Invalidate();
    }

    // ---- Focus
    // Visible and enabled along the chain, in a showing form.
    virtual bool CanFocus() const;
    bool Focused() const;
    // Moves focus to this control within its form: old OnExit, then new OnEnter. Raises
    // EInvalidOperation when the control cannot take focus.
    virtual void SetFocus();
    // Whether a mouse press on the control gives it focus (edits, buttons, boxes override).
    virtual bool TakesFocusOnClick() const { return false; }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value) { m_tabStop = value; }
    // The focusable controls below this one in tab order (depth first).
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // Next (or previous) focusable tab stop after `current` within this control, wrapping.
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    // ---- Layout
    // Places alTop, alBottom, alLeft, alRight, then alClient children in the client area.
    void Realign();

    // ---- Hit test, in this control's client coordinates: the topmost visible windowed child
    // containing the point, else the topmost visible enabled graphic child, else this one.
    // Descends into windowed children.
    TControl* ControlAtPoint(TPoint clientPoint);

    // ---- Keyboard, as the dispatcher delivers it to the focused control (or the form).
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(WORD& key, TShiftState shift);
    // Keys the control handles itself instead of the form (Tab, Enter, Esc, arrows).
    virtual bool WantsKey(WORD key) const { return false; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    virtual void DoEnter();
    virtual void DoExit();
    // A child's bounds, visibility or alignment changed.
    virtual void ChildChanged(TControl* child);
    void Resize() override;

private:
    friend class TControl;
    friend class TCustomForm;
    void RaiseChild(TControl* child, bool toFront);
    void AttachChild(TControl* control);
    void DetachChild(TControl* control);

    std::vector<TControl*> m_controls;   // z-order, bottom first (graphic and windowed mixed)
    std::vector<TWinControl*> m_tabList; // windowed children in tab order
    int m_borderWidth = 0;
    bool m_ctl3D = true;
    bool m_tabStop = false;
    bool m_aligning = false;
};

// Controls without a window: labels, shapes, images, speed buttons. Not focusable. The canvas
// is the control's own; its font, brush and pen persist between paints and are not reset from
// the control's Font.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* Canvas();

private:
    std::unique_ptr<TCanvas> m_canvas;
};

// A windowed control that paints itself on its own persistent canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas();

private:
    std::unique_ptr<TCanvas> m_canvas;
};
