/*
 * Implements the base of the control tree: geometry, inherited colour, font and hint settings,
 * focus order, alignment and repaint requests. A control points to its parent, and a windowed
 * parent keeps its children in m_controls in z-order and the windowed ones also in m_tabList. A
 * typical setter returns on an unchanged value, stores the new one, calls a change hook,
 * invalidates, and then informs the parent or the children. Changes to an aligned child reach the
 * parent's Realign through ChildChanged, while a changed client area reaches a control's own
 * Realign through Resize. SetParent links a control into the tree, and the destructors unlink it.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

namespace {

const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

// Compares plain addresses, so a control can be removed even while its destructor runs. This
// relies on the TControl and TWinControl pointers to one object being the same address. A value
// not in the list changes nothing.
template <class T> void EraseValue(std::vector<T*>& list, const void* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

// ---- TControl ---------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Any change to the font's values arrives in FontValuesChanged, whether made by the control's
    // user or by inheriting from the parent.
    m_font.OnChange = [this](TObject*) { FontValuesChanged(); };
    platform::detail::RegisterControl(this);
}

TControl::~TControl() {
    // The handler captures this, so it is cut before the members are torn down.
    m_font.OnChange = nullptr;
    if (m_parent) m_parent->RemoveControl(this);
    platform::detail::UnregisterControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // Besides saving work, this ends the exchange between SetBounds and Realign once a child
    // already has its place.
    if (left == m_left && top == m_top && width == m_width && height == m_height) return;
    // Invalidated twice: here with the old rectangle, so that the area left behind is repainted,
    // and below with the new one.
    Invalidate();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    Invalidate();
    // The control settles its own children first, then the parent may realign its siblings around
    // the new size.
    CheckClientResize();
    if (m_parent) m_parent->ChildChanged(this);
}

int TControl::ClientWidth() const {
    TRect in = FrameInsets();
    // Only windowed controls have a border width, and IsWindowed is what permits the cast. A width
    // of 100 with insets of 2 and 2 and a border of 3 leaves 90.
    int bw = IsWindowed() ? static_cast<const TWinControl*>(this)->BorderWidth() : 0;
    return std::max(0, m_width - in.Left - in.Right - 2 * bw);
}

int TControl::ClientHeight() const {
    TRect in = FrameInsets();
    int bw = IsWindowed() ? static_cast<const TWinControl*>(this)->BorderWidth() : 0;
    return std::max(0, m_height - in.Top - in.Bottom - 2 * bw);
}

void TControl::SetClientWidth(int width) {
    // Keeps the frame's share: with an outer width of 100 and a client width of 90, asking for 200
    // sets 210.
    SetWidth(m_width - ClientWidth() + std::max(0, width));
}

void TControl::SetClientHeight(int height) {
    SetHeight(m_height - ClientHeight() + std::max(0, height));
}

TPoint TControl::ClientOrigin() const {
    TRect in = FrameInsets();
    int bw = IsWindowed() ? static_cast<const TWinControl*>(this)->BorderWidth() : 0;
    return TPoint{in.Left + bw, in.Top + bw};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    // Left and Top count from the parent's client area, so the parent converts them, and so on up
    // the chain. For a control without a parent they are taken as screen coordinates.
    TPoint corner{m_left, m_top};
    if (m_parent) corner = m_parent->ClientToScreen(corner);
    TPoint origin = ClientOrigin();
    return TPoint{corner.x + origin.x + p.x, corner.y + origin.y + p.y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint zero = ClientToScreen(TPoint{0, 0});
    return TPoint{p.x - zero.x, p.y - zero.y};
}

void TControl::CheckClientResize() {
    int cw = ClientWidth(), ch = ClientHeight();
    if (cw == m_lastClientWidth && ch == m_lastClientHeight) return;
    // Stored before Resize runs, so a nested call with the same size returns above and does not
    // raise the event again.
    m_lastClientWidth = cw;
    m_lastClientHeight = ch;
    if (!Destroying()) Resize();
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign align) {
    if (align == m_align) return;
    m_align = align;
    if (m_parent) m_parent->ChildChanged(this);
}

void TControl::SetVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    Invalidate();
    VisibleChanged();
    // Realign skips hidden controls, so an aligned control gives up its space when hidden and gets
    // it back when shown.
    if (m_parent) m_parent->ChildChanged(this);
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->m_parent) {
        if (!c->m_visible) return false;
        // A tree whose root is not a form does not count as showing, even with every control in it
        // visible.
        if (!c->m_parent) return dynamic_cast<const TCustomForm*>(c) != nullptr;
    }
    return false;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    Invalidate();
    EnabledChanged();
}

bool TControl::InputEnabled() const {
    for (const TControl* c = this; c; c = c->m_parent) {
        if (!c->m_enabled) return false;
        if (!c->m_parent) {
            auto* form = dynamic_cast<const TCustomForm*>(c);
            // At the root the form has its own say through InputAllowed; a root that is no form
            // adds no condition.
            return !form || form->InputAllowed();
        }
    }
    return true;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == m_parent) return;
    // Walks up from the new parent; meeting this control there would close a loop. The check runs
    // before anything changes, so the exception leaves the tree as it was.
    for (const TControl* p = parent; p; p = p->m_parent)
        if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
    TWinControl* old = m_parent;
    if (old) old->DetachChild(this);
    m_parent = parent;
    if (parent) {
        parent->AttachChild(this);
        // Needs m_parent already set, since the inherited values are read from it.
        InheritFromParent();
    }
    Invalidate();
    ParentChanged();
    // The old parent closes the gap only if the control was aligned; the new parent makes the same
    // test in ChildChanged.
    if (old && m_align != alNone) old->Realign();
    if (parent) parent->ChildChanged(this);
}

TCustomForm* TControl::ParentForm() const {
    // A control without a parent is its own top, so a form gets itself back.
    const TControl* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return const_cast<TControl*>(top)->AsCustomForm();
}

void TControl::BringToFront() {
    if (m_parent) m_parent->RaiseChild(this, true);
}

void TControl::SendToBack() {
    if (m_parent) m_parent->RaiseChild(this, false);
}

void TControl::SetColor(TColor color) {
    // As the class library: an unchanged colour leaves ParentColor as it is.
    if (color == m_color) return;
    m_color = color;
    // A colour set directly ends the link to the parent; ParentColorChanged sets inherited colours
    // without touching the flag.
    m_parentColor = false;
    ColorChanged();
    Invalidate();
    if (IsWindowed())
        for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
            c->ParentColorChanged(m_color);
}

void TControl::SetParentColor(bool value) {
    if (value == m_parentColor) return;
    m_parentColor = value;
    // Switching on takes the parent's colour at once; switching off keeps the present one.
    if (value && m_parent) ParentColorChanged(m_parent->m_color);
}

void TControl::ParentColorChanged(TColor color) {
    // A control with its own colour also shields its children, because the recursion stops here.
    if (!m_parentColor || color == m_color) return;
    m_color = color;
    ColorChanged();
    Invalidate();
    if (IsWindowed())
        for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
            c->ParentColorChanged(m_color);
}

void TControl::SetParentFont(bool value) {
    if (value == m_parentFont) return;
    m_parentFont = value;
    if (value && m_parent) ParentFontChanged(m_parent->m_font);
}

void TControl::ParentFontChanged(const TFont& font) {
    if (!m_parentFont) return;
    // The assignment below ends in FontValuesChanged, which would take it for a change of the
    // control's own and clear m_parentFont. The flag is also reset on an exception, or later
    // changes would pass as inherited.
    m_inheritingFont = true;
    try {
        m_font = font; // fires OnChange once: re-measure and pass on to the children
    } catch (...) {
        m_inheritingFont = false;
        throw;
    }
    m_inheritingFont = false;
}

void TControl::FontValuesChanged() {
    if (!m_inheritingFont) m_parentFont = false;
    FontChanged();
    Invalidate();
    // Children that follow the parent font are updated here, and their own font event carries the
    // change further down.
    if (IsWindowed())
        for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
            c->ParentFontChanged(m_font);
}

void TControl::InheritFromParent() {
    if (!m_parent) return;
    // Does not invalidate for the colour: SetParent does so right after this call.
    if (m_parentColor && m_color != m_parent->m_color) {
        m_color = m_parent->m_color;
        ColorChanged();
        if (IsWindowed())
            for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
                c->ParentColorChanged(m_color);
    }
    if (m_parentFont) ParentFontChanged(m_parent->m_font);
    if (m_parentShowHint) ParentShowHintChanged(m_parent->m_showHint);
}

void TControl::SetText(const AnsiString& text) {
    if (text == m_text) return;
    m_text = text;
    TextChanged();
    Invalidate();
}

void TControl::SetShowHint(bool value) {
    // Cleared before the comparison, so setting the value it already has still ends the link to
    // the parent, unlike SetColor.
    m_parentShowHint = false;
    if (value == m_showHint) return;
    m_showHint = value;
    if (IsWindowed())
        for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
            c->ParentShowHintChanged(m_showHint);
}

void TControl::SetParentShowHint(bool value) {
    m_parentShowHint = value;
    if (value && m_parent) ParentShowHintChanged(m_parent->m_showHint);
}

void TControl::ParentShowHintChanged(bool value) {
    if (!m_parentShowHint || value == m_showHint) return;
    m_showHint = value;
    if (IsWindowed())
        for (TControl* c : static_cast<TWinControl*>(this)->m_controls)
            c->ParentShowHintChanged(m_showHint);
}

void TControl::Invalidate() {
    m_needsPaint = true;
    // Differs from Repaint only in the flag handed to the backend, which is true there.
    ReportDamage(false);
}

void TControl::Repaint() {
    m_needsPaint = true;
    ReportDamage(true);
}

void TControl::ReportDamage(bool now) {
    // The control's rectangle in its top-level form's coordinates, whether the control itself
    // is visible or not: one just hidden leaves its area to be painted over.
    int x = 0, y = 0;
    const TControl* c = this;
    bool parentsShowing = true;
    // Adds up offsets to the root, leaving out the root's own position. A control at 10, 20 in a
    // panel at 5, 5 with client origin 2, 2, on a form with origin 0, 0, ends at 17, 27.
    while (c->m_parent) {
        const TPoint origin = c->m_parent->ClientOrigin();
        x += c->m_left + origin.x;
        y += c->m_top + origin.y;
        c = c->m_parent;
        // Tested after c has moved up, so it covers the ancestors and not the control itself.
        if (!c->m_visible) parentsShowing = false;
    }
    platform::Backend& backend = platform::CurrentBackend();
    TCustomForm* form = const_cast<TControl*>(c)->AsCustomForm();
    // Without a form, or under a hidden ancestor, there is no rectangle to report, so the call
    // without one is used. A form reporting for itself still gives its rectangle, even when just
    // hidden.
    if (!form || !parentsShowing || (form != this && !form->Visible())) {
        backend.Invalidate(now);
        return;
    }
    backend.InvalidateRect(form, TRect{x, y, x + m_width, y + m_height}, now);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::NameChanged(const AnsiString& oldName, const AnsiString& newName) {
    // The caption follows the name only as long as it still equals the old name; a text set by
    // hand stays.
    if (m_setCaptionFromName && Text() == oldName) SetText(newName);
}

// ---- TWinControl ------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each Free runs the child's destructor, which takes the child out of m_controls through
// RemoveControl; that is what ends the loop.
TWinControl::~TWinControl() {
    // Children go first, whoever owns them: they must never outlive the surface they sit on.
    while (!m_controls.empty())
        m_controls.back()->Free();
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EInvalidOperation("List index out of bounds (" + IntToStr(index) + ")");
    return m_controls[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
    // Goes through SetParent, so the loop check and the inheritance apply here too.
    if (control) control->SetParent(this);
}

void TWinControl::RemoveControl(TControl* control) {
    // A control that belongs to another parent is left alone.
    if (control && control->m_parent == this) {
        DetachChild(control);
        control->m_parent = nullptr;
        // A dying control gets no ParentChanged, since this is called from its destructor and its
        // derived parts are already gone.
        if (!control->Destroying()) control->ParentChanged();
        if (control->m_align != alNone && !Destroying()) Realign();
        Invalidate();
    }
}

void TWinControl::AttachChild(TControl* control) {
    // Graphic children first, then windowed, each kind in z-order.
    if (control->IsWindowed()) {
        m_controls.push_back(control);
        m_tabList.push_back(static_cast<TWinControl*>(control));
    } else {
        // Places a new graphic child on top of the graphic ones but below the windowed: adding g3
        // to g1, g2, w1 gives g1, g2, g3, w1.
        auto firstWindowed =
            std::find_if(m_controls.begin(), m_controls.end(), [](TControl* c) { return c->IsWindowed(); });
        m_controls.insert(firstWindowed, control);
    }
}

void TWinControl::DetachChild(TControl* control) {
    // The form is told first, while the control is still in both lists.
    if (TCustomForm* form = ParentForm()) platform::detail::ControlLeavingForm(form, control);
    EraseValue(m_controls, control);
    // Unconditionally: from a destructor the child no longer reports itself windowed.
    EraseValue(m_tabList, control);
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // Starts at the control's parent, so a control does not contain itself, and null gives false.
    for (const TControl* c = control ? control->m_parent : nullptr; c; c = c->m_parent)
        if (c == this) return true;
    return false;
}

void TWinControl::SetBorderWidth(int width) {
    width = std::max(0, width);
    if (width == m_borderWidth) return;
    m_borderWidth = width;
    Invalidate();
    // The outer size is unchanged, but the client area shrinks or grows, so aligned children may
    // need new places.
    CheckClientResize();
}

bool TWinControl::CanFocus() const {
    if (Destroying()) return false;
    TCustomForm* form = ParentForm();
    if (!form || !Showing()) return false;
    // A single disabled ancestor, the form included, is enough to refuse the focus.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    return platform::FocusedControl() == this;
}

void TWinControl::SetFocus() {
    TCustomForm* form = ParentForm();
    // Throws rather than ignoring the request, so callers that are not sure test CanFocus first,
    // as FindNextControl does.
    if (!form || !CanFocus()) throw EInvalidOperation(kCannotFocus);
    form->SetActiveControl(this);
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    auto& list = Parent()->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->m_tabList;
    EraseValue(list, this);
    // The limit is the size after removal, so a number too large means last. Moving A to 1 in A,
    // B, C gives B, A, C.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : m_tabList) {
        list.push_back(c);
        // Depth first: a container is followed by its own children before its next sibling.
        c->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start is chosen so that the first step lands on an end:
    // with 4 entries, forward starts at 3 and tries 0, backward starts at 0 and tries 3.
    int start = it == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    // Wraps round and tries each place once; the last step returns to the start.
    for (int step = 1; step <= n; ++step) {
        int i = forward ? (start + step) % n : (start - step + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c == current) continue;
        if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void TWinControl::Realign() {
    // Moving a child calls ChildChanged on this control, which would start another Realign in the
    // middle of this one.
    if (m_aligning || Destroying()) return;
    m_aligning = true;
    try {
        // The space still free; every strip placed is cut off it, and the following controls share
        // what remains.
        TRect r = ClientRect();
        auto place = [&](TAlign kind) {
            std::vector<TControl*> list;
            for (TControl* c : m_controls)
                if (c->m_align == kind && c->m_visible) list.push_back(c);
            // Earlier placement first: the order they stand in, insertion order for ties.
            std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
                switch (kind) {
                case alTop:
                    return a->m_top < b->m_top;
                case alBottom:
                    return a->m_top + a->m_height > b->m_top + b->m_height;
                case alLeft:
                    return a->m_left < b->m_left;
                case alRight:
                    return a->m_left + a->m_width > b->m_left + b->m_width;
                default:
                    return false;
                }
            });
            for (TControl* c : list) {
                switch (kind) {
                case alTop:
                    c->SetBounds(r.Left, r.Top, r.Width(), c->m_height);
                    // Read after SetBounds, so the strip cut off is the height the child really
                    // ended up with.
                    r.Top += c->m_height;
                    break;
                case alBottom:
                    c->SetBounds(r.Left, r.Bottom - c->m_height, r.Width(), c->m_height);
                    r.Bottom -= c->m_height;
                    break;
                case alLeft:
                    c->SetBounds(r.Left, r.Top, c->m_width, std::max(0, r.Height()));
                    r.Left += c->m_width;
                    break;
                case alRight:
                    c->SetBounds(r.Right - c->m_width, r.Top, c->m_width, std::max(0, r.Height()));
                    r.Right -= c->m_width;
                    break;
                case alClient:
                    // Takes all that is left without reducing it, so several such children lie on
                    // top of each other.
                    c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
                    break;
                default:
                    break;
                }
            }
        };
        // The order decides who gets the corners: top and bottom take the full width first. In a
        // 200 by 100 area with a top strip of 20 and a left one of 50, the client child gets 150
        // by 80 at 50, 20.
        for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient})
            place(kind);
    } catch (...) {
        // Left set, the flag would make every later Realign return at once.
        m_aligning = false;
        throw;
    }
    m_aligning = false;
}

void TWinControl::ChildChanged(TControl* child) {
    if (child->m_align != alNone) Realign();
}

void TWinControl::Resize() {
    // Children are placed before the event fires, so an OnResize handler sees their new bounds.
    Realign();
    TControl::Resize();
}

void TWinControl::RaiseChild(TControl* child, bool toFront) {
    auto it = std::find(m_controls.begin(), m_controls.end(), child);
    if (it == m_controls.end()) return;
    m_controls.erase(it);
    // Looked up after the erase, which would have invalidated an earlier iterator. It is the
    // border between the two kinds, and neither kind may cross it: a graphic child brought to
    // front still lies below the windowed ones.
    auto firstWindowed =
        std::find_if(m_controls.begin(), m_controls.end(), [](TControl* c) { return c->IsWindowed(); });
    if (child->IsWindowed())
        m_controls.insert(toFront ? m_controls.end() : firstWindowed, child);
    else
        m_controls.insert(toFront ? firstWindowed : m_controls.begin(), child);
    Invalidate();
}

TControl* TWinControl::ControlAtPoint(TPoint p) {
    // Windowed children lie above every graphic sibling.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        if (!c->IsWindowed() || !c->m_visible || !c->BoundsRect().Contains(p)) continue;
        auto* w = static_cast<TWinControl*>(c);
        TPoint origin = w->ClientOrigin();
        // Converts to the child's client area: p at 30, 30 over a child at 10, 10 with origin 2, 2
        // becomes 18, 18.
        TPoint inner{p.x - w->m_left - origin.x, p.y - w->m_top - origin.y};
        // A point on the child's frame or border belongs to the child itself, not to anything
        // inside it.
        if (!w->ClientRect().Contains(inner)) return w;
        return w->ControlAtPoint(inner);
    }
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        // Disabled graphic children let the point through to what lies beneath, whereas a disabled
        // windowed child above is still returned.
        if (c->IsWindowed() || !c->m_visible || !c->m_enabled) continue;
        if (c->BoundsRect().Contains(p)) return c;
    }
    return this;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    // The key is passed by reference, so a handler can change it or set it to 0 for the caller to
    // see.
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// ---- TGraphicControl, TCustomControl ----------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}
TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() {
    // Created on first use and kept, so settings made on the canvas last as long as the control.
    if (!m_canvas) m_canvas = std::make_unique<TCanvas>();
    return m_canvas.get();
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() {
    if (!m_canvas) m_canvas = std::make_unique<TCanvas>();
    return m_canvas.get();
}
