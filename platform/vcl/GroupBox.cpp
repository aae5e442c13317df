// TGroupBox and TRadioGroup.
#include "platform/vcl/GroupBox.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/RadioGroup.h"

// ---- TGroupBox ----

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

TGroupBox::~TGroupBox() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

// Paints back to front: the background first, the etched lines over it, then the caption, whose
// patch must come after the lines to cut a gap into the top one. The caption line's height is
// returned for an empty caption too.
int TGroupBox::PaintFrame(TCanvas& canvas) {
    const int w = Width(), h = Height();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(TRect{0, 0, w, h});

    canvas.Font()->Assign(*Font());
    const TSize text = platform::MeasureCaption(*Font(), Caption(), true);
    // The frame runs through the middle of the caption line; an etched line: shadow, then
    // highlight one pixel further in.
    const int top = text.cy / 2;
    // With a 13 px caption line and the default 185 x 105 size, top is 6, so outer is
    // (0,6)-(184,104) and inner (1,7)-(185,105): the same size, shifted by one pixel.
    TRect outer{0, top, w - 1, h - 1};
    platform::Frame3D(canvas, outer, clBtnShadow, clBtnShadow, 1);
    TRect inner{1, top + 1, w, h};
    platform::Frame3D(canvas, inner, clBtnHighlight, clBtnHighlight, 1);

    if (!Caption().empty()) {
        const int x = 8;
        canvas.Brush()->SetColor(Color());
        // The patch leaves one pixel beside the text on each side: a 40 px caption clears x from 7
        // up to 49, cut off at the control's width.
        canvas.FillRect(TRect{x - 1, 0, std::min(w, x + text.cx + 1), text.cy});
        // Greys only the canvas's copy; the control's own font keeps its colour.
        if (!Enabled()) canvas.Font()->SetColor(clGrayText);
        platform::DrawCaption(canvas, x, 0, Caption(), true);
    }
    return text.cy;
}

void TGroupBox::Paint(TCanvas& canvas) {
    PaintFrame(canvas);
}

// ---- TRadioGroup ----

class TRadioGroup::ItemList : public TStringList {
public:
    explicit ItemList(TRadioGroup& group) : m_group(group) {}
    // Keeps the selection on the same text: with item 2 selected, inserting at 1 or 2 moves it to
    // 3, while inserting at 3 leaves it. The index is changed directly, not through SetItemIndex,
    // so OnClick stays silent.
    void Insert(int index, const AnsiString& text) override {
        TStringList::Insert(index, text);
        if (m_group.m_itemIndex >= index) ++m_group.m_itemIndex;
    }
    // With item 2 selected, deleting 2 clears the selection, deleting 0 moves it to 1 and deleting
    // 3 changes nothing.
    void Delete(int index) override {
        TStringList::Delete(index);
        if (m_group.m_itemIndex == index)
            m_group.m_itemIndex = -1;
        else if (m_group.m_itemIndex > index)
            --m_group.m_itemIndex;
    }
    void Clear() override {
        TStringList::Clear();
        m_group.m_itemIndex = -1;
    }

protected:
    void DoChanged() override {
        TStringList::DoChanged();
        m_group.Invalidate();
    }

private:
    TRadioGroup& m_group;
};

// The list gets the group while it is still being constructed, which works because the list's
// constructor only stores the reference.
TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner), m_items(std::make_unique<ItemList>(*this)) {}

TRadioGroup::~TRadioGroup() = default;

TStrings* TRadioGroup::Items() const {
    return m_items.get();
}

// An index outside the list becomes -1, no selection. OnClick runs for a selection made by code as
// well as by mouse, but not for clearing or for choosing the current item again. It comes last, so
// the handler sees the new index.
void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= m_items->Count()) index = -1;
    if (index == m_itemIndex) return;
    m_itemIndex = index;
    Invalidate();
    if (index >= 0 && OnClick) OnClick(this);
}

TRect TRadioGroup::ItemRect(int index) const {
    const int count = m_items->Count();
    // Also keeps a count of zero away from the divisions below.
    if (index < 0 || index >= count) return TRect{};
    // Rows share the space below the caption line evenly.
    const int top = platform::MeasureCaption(*Font(), Caption(), true).cy;
    const int space = std::max(0, Height() - top - 4);
    // Multiplying before dividing spreads the remainder and leaves no gaps between rows: at height
    // 105 with a 13 px caption line, space is 88 and three rows span 13-42, 42-71 and 71-101.
    const int rowTop = top + space * index / count;
    const int rowBottom = top + space * (index + 1) / count;
    return TRect{8, rowTop, std::max(8, Width() - 8), rowBottom};
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGroupBox::MouseDown(button, shift, x, y);
    if (button != mbLeft || !InputEnabled()) return;
    for (int i = 0; i < m_items->Count(); ++i)
        if (ItemRect(i).Contains(TPoint{x, y})) {
            // OnClick may change the list, so the search stops here.
            SetItemIndex(i);
            return;
        }
}

void TRadioGroup::Paint(TCanvas& canvas) {
    PaintFrame(canvas);
    const int count = m_items->Count();
    const bool enabled = Enabled();
    for (int i = 0; i < count; ++i) {
        const TRect row = ItemRect(i);
        constexpr int kCircle = 13;
        // Centres the circle in its row: in a row from 13 to 42 it starts at 13 + (29 - 13) / 2 =
        // 21.
        const int cy = row.Top + (row.Height() - kCircle) / 2;
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetWidth(1);
        canvas.Pen()->SetColor(clBtnShadow);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(enabled ? clWindow : clBtnFace);
        canvas.Ellipse(row.Left, cy, row.Left + kCircle, cy + kCircle);
        if (i == m_itemIndex) {
            const TColor mark = enabled ? clWindowText : clGrayText;
            canvas.Pen()->SetColor(mark);
            canvas.Brush()->SetColor(mark);
            // An inset of 4 on each side leaves a 5 px mark in the 13 px circle.
            canvas.Ellipse(row.Left + 4, cy + 4, row.Left + kCircle - 4, cy + kCircle - 4);
        }
        canvas.Font()->Assign(*Font());
        if (!enabled) canvas.Font()->SetColor(clGrayText);
        const AnsiString item = m_items->Strings(i);
        const int ty = row.Top + (row.Height() - platform::MeasureCaption(*Font(), item, true).cy) / 2;
        platform::DrawCaption(canvas, row.Left + kCircle + 4, ty, item, true);
    }
}
