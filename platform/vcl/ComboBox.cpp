// TComboBox.
#include "platform/vcl/ComboBox.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ComboDropDown.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

// The item list keeps the box's selection on the same item through inserts and deletes.
class TComboBox::ItemList : public TStringList {
public:
    // Stores just the reference, as the box is still under construction here. The box owns the
    // list, so the reference stays valid for the list's lifetime.
    explicit ItemList(TComboBox& box) : m_box(box) {}

    void Insert(int index, const AnsiString& text) override {
        TStringList::Insert(index, text);
        // With item 2 selected, an insert at 1 or at 2 pushes it to 3; an insert at 3 leaves it
        // alone.
        if (m_box.m_itemIndex >= index) ++m_box.m_itemIndex;
    }
    int Add(const AnsiString& text) override {
        const int before = Count();
        const int index = TStringList::Add(text);
        // The count is compared because Add may return an index without having added an item, and
        // then nothing has shifted. A plain append lands past any selection and moves nothing
        // either.
        if (Count() > before && m_box.m_itemIndex >= index) ++m_box.m_itemIndex;
        return index;
    }
    void Delete(int index) override {
        TStringList::Delete(index);
        // With item 3 selected, deleting 1 makes it 2, while deleting 3 itself leaves no
        // selection.
        if (m_box.m_itemIndex == index)
            m_box.m_itemIndex = -1;
        else if (m_box.m_itemIndex > index)
            --m_box.m_itemIndex;
    }
    void Clear() override {
        TStringList::Clear();
        m_box.m_itemIndex = -1;
    }

protected:
    void DoChanged() override {
        TStringList::DoChanged();
        m_box.Invalidate();
    }

private:
    TComboBox& m_box;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), m_items(std::make_unique<ItemList>(*this)) {
    SetBounds(0, 0, 145, 24);
    SetColor(clWindow);
    SetParentColor(false); // the default colour equals the base's: clear it explicitly
    SetTabStop(true);
}

TComboBox::~TComboBox() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

TStrings* TComboBox::Items() const {
    return m_items.get();
}

void TComboBox::SetItems(const TStrings* items) {
    // The items are assigned into the box's own list; the caller keeps the one passed in. Null
    // empties the box.
    if (items)
        m_items->Assign(*items);
    else
        m_items->Clear();
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    if (style == m_style) return;
    // The free text of the other styles is the selected item's from now on.
    m_style = style;
    if (m_style == csDropDownList) StoreText(m_itemIndex >= 0 ? m_items->Strings(m_itemIndex) : AnsiString());
    Invalidate();
}

void TComboBox::SetItemIndex(int index) {
    // Normalised before the comparison, so an index past the end does nothing when there is
    // already no selection.
    if (index < 0 || index >= m_items->Count()) index = -1;
    if (index == m_itemIndex) return;
    m_itemIndex = index;
    // The free text of csDropDown follows a selection; clearing the selection keeps it.
    if (m_style != csDropDownList && index >= 0) StoreText(m_items->Strings(index));
    Invalidate();
}

AnsiString TComboBox::Text() const {
    // Read from the list at each call, so in this style the stored text of the base class plays no
    // part.
    if (m_style == csDropDownList) return m_itemIndex >= 0 ? m_items->Strings(m_itemIndex) : AnsiString();
    return TWinControl::Text();
}

void TComboBox::SetText(const AnsiString& text) {
    if (m_style == csDropDownList) {
        SetItemIndex(m_items->IndexOf(text));
        return;
    }
    const int match = m_items->IndexOf(text);
    // IndexOf ignores case, so free text needs the exact comparison as well: "red" beside an item
    // "Red" stays as typed and selects nothing, whereas csDropDownList would select "Red".
    m_itemIndex = match >= 0 && m_items->Strings(match) == text ? match : -1;
    TWinControl::SetText(text);
    Invalidate();
}

bool TComboBox::Sorted() const {
    return m_items->Sorted();
}

void TComboBox::SetSorted(bool value) {
    if (value == m_items->Sorted()) return;
    // ItemList does not adjust the index for a sort, so the selection is found again by its text:
    // with "b", "a" and item 0 selected, sorting moves the selection to 1.
    const AnsiString selected = m_itemIndex >= 0 ? m_items->Strings(m_itemIndex) : AnsiString();
    const bool hadSelection = m_itemIndex >= 0;
    m_items->SetSorted(value);
    if (hadSelection) m_itemIndex = m_items->IndexOf(selected);
    Invalidate();
}

void TComboBox::SelectByUser(int index) {
    if (index < 0 || index >= m_items->Count()) return;
    SetItemIndex(index);
    // SetItemIndex returns early for the item already selected, so the text is stored here for
    // that case too.
    if (m_style != csDropDownList) StoreText(m_items->Strings(index));
    // Named explicitly, because this class's own Click ends in SelectByUser and would recurse.
    TControl::Click(); // OnClick
    if (OnSelect)
        OnSelect(this);
    else if (OnChange)
        OnChange(this);
}

// These must match the cases in KeyDown, which ignores other keys.
bool TComboBox::WantsKey(WORD key) const {
    return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR ||
           key == VK_NEXT;
}

void TComboBox::KeyDown(WORD& key, TShiftState shift) {
    // The inherited call comes first and takes key by reference, so the switch acts on what it
    // leaves there, and the item count is read afterwards.
    TWinControl::KeyDown(key, shift);
    const int count = m_items->Count();
    if (count == 0 || !InputEnabled()) return;
    int target = m_itemIndex;
    switch (key) {
    case VK_UP:
        // Up from no selection goes to the first item, as Down does through -1 + 1 = 0. Neither
        // wraps: at the ends target equals m_itemIndex and no event runs.
        target = m_itemIndex < 0 ? 0 : std::max(0, m_itemIndex - 1);
        break;
    case VK_DOWN:
        target = std::min(count - 1, m_itemIndex + 1);
        break;
    case VK_HOME:
    case VK_PRIOR:
        target = 0;
        break;
    case VK_END:
    case VK_NEXT:
        target = count - 1;
        break;
    default:
        return;
    }
    if (target != m_itemIndex) SelectByUser(target);
}

void TComboBox::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    // A key of 0 was swallowed by the inherited call. The cast keeps bytes above 0x7F from
    // counting as negative, and so as control characters, where char is signed.
    if (key == 0 || !InputEnabled() || static_cast<unsigned char>(key) < 0x20) return;
    if (m_style == csDropDownList) {
        // A letter selects the next item starting with it, as in a list.
        const char wanted = AnsiUpperChar(key);
        const int count = m_items->Count();
        for (int step = 1; step <= count; ++step) {
            // Starts after the selection and wraps: with 5 items and 3 selected it tries 4, 0, 1,
            // 2, 3. The selected item comes last, so a sole match ends the search without events.
            const int i = (std::max(m_itemIndex, -1) + step) % count;
            const AnsiString item = m_items->Strings(i);
            if (!item.empty() && AnsiUpperChar(item[0]) == wanted) {
                if (i != m_itemIndex) SelectByUser(i);
                return;
            }
        }
        return;
    }
    // Free text: typed at the end, and an item of the same text becomes the selection.
    AnsiString text = TWinControl::Text() + key;
    const int match = m_items->IndexOf(text);
    m_itemIndex = match >= 0 && m_items->Strings(match) == text ? match : -1;
    // The base version is called directly, since the match has just been worked out and SetText
    // would look it up again.
    TWinControl::SetText(text);
    if (OnChange) OnChange(this);
}

void TComboBox::Click() {
    const int count = m_items->Count();
    if (count == 0) {
        TControl::Click();
        return;
    }
    if (platform::CurrentBackend().PopupLists()) {
        // On screen the user picks from the list; closing it without a pick changes nothing.
        const int picked = platform::detail::RunComboDropDown(this);
        // The box may have been destroyed while the list was open, so it is checked before use. A
        // negative result means nothing was picked.
        if (picked >= 0 && platform::ControlAlive(this)) SelectByUser(picked);
        return;
    }
    // From no selection this gives 0, and from the last of 3 items (2 + 1) % 3 = 0. With a single
    // item the same one is picked again and its events still run.
    SelectByUser((m_itemIndex + 1) % count);
}

void TComboBox::Paint(TCanvas& canvas) {
    TRect rect{0, 0, Width(), Height()};
    platform::DrawEditField(canvas, rect, Ctl3D(), Color());

    // The arrow button at the right edge.
    constexpr int kButton = 17;
    // The max keeps the button from starting left of the field when the box is narrower than 17
    // pixels.
    TRect button{std::max(rect.Left, rect.Right - kButton), rect.Top, rect.Right, rect.Bottom};
    TRect face = button;
    platform::DrawButtonBorder(canvas, face, false);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(face);
    platform::DrawArrow(canvas, face, false, Enabled() ? clBtnText : clGrayText);

    const TRect textRect{rect.Left, rect.Top, button.Left, rect.Bottom};
    const AnsiString text = Text();
    canvas.Font()->Assign(*Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    // Measures a space instead of the text, so the line position does not depend on what is shown,
    // even when it is empty.
    const int y = rect.Top + (rect.Height() - canvas.TextHeight(" ")) / 2;
    if (Focused() && m_style == csDropDownList) {
        canvas.Brush()->SetColor(platform::kHighlight);
        canvas.FillRect(TRect{textRect.Left + 1, textRect.Top + 1, textRect.Right - 1, textRect.Bottom - 1});
        canvas.Font()->SetColor(platform::kHighlightText);
    }
    // A clear brush keeps the text's background from covering the field or highlight already
    // painted; the clip rectangle keeps long text off the button.
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextRect(textRect, textRect.Left + 2, y, text);
}
