/*
 * Lets the user choose a combo box item from a modal, borderless form. RunComboDropDown builds the
 * form and one row control, sizes and places them, and waits in ShowModal while the row control
 * turns keys and mouse events into a moved highlight or a pick. A pick stores the item index and
 * sets the form's modal result; the index is read after ShowModal returns and before the form is
 * freed. The rows read items, colour and font from the combo on each paint, so the combo must
 * outlive the call.
 */
#include "platform/vcl/ComboDropDown.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

namespace platform::detail {

namespace {

class TDropDownRows : public TCustomControl {
public:
    TDropDownRows(TComponent* owner, TComboBox* combo, int rows)
        : TCustomControl(owner), m_combo(combo), m_rows(rows), m_highlight(combo->ItemIndex()) {
        Font()->Assign(*combo->Font());
        // A canvas of its own gives the row height before the control has a parent or bounds;
        // RunComboDropDown needs that height to size the form.
        TCanvas measure;
        measure.Font()->Assign(*Font());
        m_rowHeight = measure.TextHeight(" ") + 2;
        SetTabStop(true);
        // The current item may lie below the first page: with 8 rows and item 10 current, m_top
        // becomes 3.
        Reveal();
    }

    int RowHeight() const { return m_rowHeight; }
    int Picked() const { return m_picked; }

    // These are the same keys that KeyDown handles, so the two lists have to change together.
    bool WantsKey(WORD key) const override {
        return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR ||
               key == VK_NEXT || key == VK_RETURN || key == VK_ESCAPE;
    }

    void KeyDown(WORD& key, TShiftState shift) override {
        const int count = m_combo->Items()->Count();
        int h = m_highlight;
        switch (key) {
        case VK_UP:
            // The clamps also cover a highlight of -1: Up, Down and Page Up all lead to item 0
            // from there.
            h = std::max(0, h - 1);
            break;
        case VK_DOWN:
            h = std::min(count - 1, h + 1);
            break;
        case VK_HOME:
            h = 0;
            break;
        case VK_END:
            h = count - 1;
            break;
        case VK_PRIOR:
            h = std::max(0, h - m_rows);
            break;
        case VK_NEXT:
            h = std::min(count - 1, h + m_rows);
            break;
        case VK_RETURN:
            // With nothing highlighted this passes -1, which Pick treats as a cancel.
            Pick(m_highlight);
            key = 0;
            return;
        case VK_ESCAPE:
            Pick(-1);
            key = 0;
            return;
        default:
            return;
        }
        key = 0;
        SetHighlight(h);
    }

    void MouseMove(TShiftState shift, int x, int y) override {
        TCustomControl::MouseMove(shift, x, y);
        if (const int row = RowAt(y); row >= 0) SetHighlight(row);
    }

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomControl::MouseUp(button, shift, x, y);
        if (button != mbLeft) return;
        if (const int row = RowAt(y); row >= 0) Pick(row);
    }

protected:
    void Paint(TCanvas& canvas) override {
        const int count = m_combo->Items()->Count();
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(clBlack);
        canvas.FrameRect(TRect{0, 0, Width(), Height()});
        canvas.Font()->Assign(*Font());
        for (int i = 0; i < m_rows && m_top + i < count; ++i) {
            const int item = m_top + i;
            // Rows start one pixel in, inside the frame: with a height of 15, row 2 spans y 31 to
            // 46. RowAt inverts this formula.
            const TRect row{1, 1 + i * m_rowHeight, Width() - 1, 1 + (i + 1) * m_rowHeight};
            const bool lit = item == m_highlight;
            canvas.Brush()->SetColor(lit ? kHighlight : m_combo->Color());
            canvas.FillRect(row);
            canvas.Font()->SetColor(lit ? kHighlightText : m_combo->Font()->Color());
            // The row is already filled, so the text goes over it with a clear brush; the next
            // FillRect needs the solid style back.
            canvas.Brush()->SetStyle(bsClear);
            canvas.TextRect(row, row.Left + 2, row.Top + 1, m_combo->Items()->Strings(item));
            canvas.Brush()->SetStyle(bsSolid);
        }
    }

private:
    int RowAt(int y) const {
        const int row = (y - 1) / std::max(1, m_rowHeight);
        const int item = m_top + row;
        // The y < 1 test is needed because integer division rounds toward zero: y = 0 would
        // otherwise count as row 0.
        if (y < 1 || row >= m_rows || item >= m_combo->Items()->Count()) return -1;
        return item;
    }
    void SetHighlight(int item) {
        if (item == m_highlight) return;
        m_highlight = item;
        Reveal();
        Invalidate();
    }
    // Scrolls so that the highlighted row is in view.
    void Reveal() {
        if (m_highlight < 0) return;
        if (m_highlight < m_top) m_top = m_highlight;
        if (m_highlight >= m_top + m_rows) m_top = m_highlight - m_rows + 1;
    }
    void Pick(int item) {
        m_picked = item;
        // The modal result is what ends ShowModal, so m_picked is stored first.
        if (TCustomForm* form = ParentForm()) form->SetModalResult(item >= 0 ? mrOk : mrCancel);
    }

    TComboBox* m_combo;
    int m_rows;
    int m_rowHeight = 15;
    int m_top = 0;
    int m_highlight;
    int m_picked = -1;
};

} // namespace

int RunComboDropDown(TComboBox* combo) {
    const int count = combo->Items()->Count();
    // An empty list would give std::clamp an upper bound below its lower one, and the parent is
    // needed below to find the screen position.
    if (count == 0 || !combo->Parent()) return -1;
    const int rows = std::clamp(combo->DropDownCount(), 1, count);
    // The form has no owner, so both the normal and the exception path free it; the row control is
    // owned by the form and goes with it.
    auto* form = NewComponent<TForm>(nullptr);
    int picked = -1;
    try {
        form->SetName("ComboDropDown");
        form->SetBorderStyle(bsNone);
        auto* list = new TDropDownRows(form, combo, rows);
        list->SetParent(form);
        // The extra 2 pixels are the frame: 10 rows of 15 make 152.
        const int height = rows * list->RowHeight() + 2;
        const TPoint corner = combo->Parent()->ClientToScreen(TPoint{combo->Left(), combo->Top()});
        const TSize screen = CurrentBackend().ScreenSize();
        int top = corner.y + combo->Height();
        // Moves above the box only when the list fits there. On a 600 pixel screen, a box at y 560
        // of height 21 with a 152 pixel list puts it at 408; if neither side has room, it stays
        // below.
        if (top + height > screen.cy && corner.y - height >= 0) top = corner.y - height;
        form->SetBounds(corner.x, top, combo->Width(), height);
        list->SetBounds(0, 0, combo->Width(), height);
        form->SetActiveControl(list);
        form->ShowModal();
        picked = list->Picked();
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
    return picked;
}

} // namespace platform::detail
