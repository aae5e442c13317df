// TUpDown.
#include "platform/vcl/UpDown.h"

#include <algorithm>
#include <cstdint>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Edit.h"

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 17, 24);
    m_setCaptionFromName = false; // shows no text: a name must not become one
}

// Both directions of the link are cleared before the object goes; otherwise the edit would keep a
// dangling m_upDown.
TUpDown::~TUpDown() {
    if (m_associate) {
        if (auto* edit = dynamic_cast<TEdit*>(m_associate)) edit->m_upDown = nullptr;
        RemoveFreeNotification(m_associate);
        m_associate = nullptr;
    }
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

// The order matters: release the old control, take the new one, then write the last position into
// it. The new control's own text is overwritten, not read. Passing the current associate again
// returns early and leaves its text alone.
void TUpDown::SetAssociate(TWinControl* control) {
    if (control == m_associate) return;
    if (m_associate) {
        if (auto* edit = dynamic_cast<TEdit*>(m_associate)) edit->m_upDown = nullptr;
        RemoveFreeNotification(m_associate);
    }
    m_associate = control;
    if (!m_associate) return;
    FreeNotification(m_associate);
    if (auto* edit = dynamic_cast<TEdit*>(m_associate)) {
        // One up-down per edit: a previous one lets go.
        if (edit->m_upDown && edit->m_upDown != this) {
            TUpDown* previous = edit->m_upDown;
            // The previous up-down is unlinked by hand, as it still refers to this edit; its
            // position stays at the last value it held.
            previous->RemoveFreeNotification(edit);
            previous->m_associate = nullptr;
        }
        edit->m_upDown = this;
    }
    WriteText();
}

void TUpDown::AssociateGone(TWinControl* control) {
    if (control != m_associate) return;
    RemoveFreeNotification(control);
    m_associate = nullptr;
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The component is already half destroyed here: forget it, touch nothing of it.
    if (operation == opRemove && component == m_associate) m_associate = nullptr;
}

int TUpDown::Clamp(int value) const {
    const int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    return std::clamp(value, lo, hi);
}

AnsiString TUpDown::FormatValue(int value) const {
    AnsiString digits = IntToStr(value);
    if (!m_thousands) return digits;
    const size_t first = digits[0] == '-' ? 1 : 0;
    // Walks from the right end, three digits at a time. 1234567 gets a separator at index 4, then
    // at 1, giving 1,234,567 with a comma. The sign is left out of the count, so -100 stays whole
    // and -1000 becomes -1,000.
    for (size_t i = digits.size(); i > first + 3; i -= 3)
        digits.insert(i - 3, 1, FormatSettings.ThousandSeparator);
    return digits;
}

bool TUpDown::ReadText(int& value) const {
    if (!m_associate) return false;
    const AnsiString text = m_associate->Text();
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t v = 0;
    bool digits = false;
    for (; i < n; ++i) {
        const char c = text[i];
        // Separators are skipped only after a first digit, and their spacing is not checked: with
        // a comma, 1,00 reads as 100.
        if (m_thousands && c == FormatSettings.ThousandSeparator && digits) continue;
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v stays far below the 64-bit limit however long the text
        // is.
        if (v > INT32_MAX) return false;
        digits = true;
    }
    if (!digits) return false;
    if (negative) v = -v;
    const int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    // Out of range counts as no number: with 0..100, a typed 150 is not clamped, and Position
    // keeps the last valid value.
    if (v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

int TUpDown::Position() const {
    int value = 0;
    if (ReadText(value)) m_position = value;
    return m_position;
}

void TUpDown::SetPosition(int value) {
    m_position = Clamp(value);
    WriteText();
    Invalidate();
}

void TUpDown::WriteText() const {
    if (m_associate) m_associate->SetText(FormatValue(m_position));
}

void TUpDown::SetOrientation(TUDOrientation value) {
    if (value == m_orientation) return;
    m_orientation = value;
    Invalidate();
}

void TUpDown::ClickButton(TUDBtnType button) {
    if (!InputEnabled()) return;
    // Read before OnChanging, so the step starts from the text as it was before the handler ran.
    // The range and increment are read afterwards, so a handler's changes to those count.
    const int current = Position();
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    const int lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    // A reversed range (Min > Max) steps the other way, as the arrows still point at Min/Max.
    const int64_t step = int64_t{m_increment} * (m_min <= m_max ? 1 : -1);
    // The sum is 64-bit, so a step near the int limits cannot overflow before it is brought back
    // into range. In 0..100 with increment 10, up from 95 gives 105, which becomes 100, or 0 with
    // Wrap; the overshoot is not carried round.
    int64_t next = current + (button == btNext ? step : -step);
    if (next > hi) next = m_wrap ? lo : hi;
    if (next < lo) next = m_wrap ? hi : lo;
    m_position = static_cast<int>(next);
    WriteText();
    Invalidate();
    if (OnClick) OnClick(this, button);
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Must split where Paint does: at width 17 the right half starts at x = 8.
    const bool next = m_orientation == udVertical ? y < Height() / 2 : x >= Width() / 2;
    m_pressed = next ? btNext : btPrev;
    Invalidate();
    ClickButton(next ? btNext : btPrev);
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && m_pressed >= 0) {
        m_pressed = -1;
        Invalidate();
    }
    TWinControl::MouseUp(button, shift, x, y);
}

void TUpDown::Paint(TCanvas& canvas) {
    const int w = Width(), h = Height();
    const bool vertical = m_orientation == udVertical;
    const TRect halves[2] = {
        vertical ? TRect{0, 0, w, h / 2} : TRect{w / 2, 0, w, h}, // btNext
        vertical ? TRect{0, h / 2, w, h} : TRect{0, 0, w / 2, h}, // btPrev
    };
    const TColor arrow = Enabled() ? clBtnText : clGrayText;
    for (int b = 0; b < 2; ++b) {
        TRect face = halves[b];
        platform::DrawButtonBorder(canvas, face, m_pressed == b);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(face);
        if (vertical) {
            platform::DrawArrow(canvas, face, b == btNext, arrow);
        } else {
            // Sideways arrows: columns instead of rows.
            const int half = std::max(1, std::min(face.Width() / 2, face.Height() / 2 - 1) / 2 + 1);
            const int cy = face.Top + face.Height() / 2;
            const int left = face.Left + (face.Width() - half) / 2;
            canvas.Brush()->SetColor(arrow);
            for (int col = 0; col < half; ++col) {
                // Each column is 2 * spread + 1 pixels high. A face 8 wide and 16 high gives half
                // = 3: btNext draws heights 5, 3, 1 and points right, btPrev 1, 3, 5 and points
                // left.
                const int spread = b == btNext ? half - 1 - col : col;
                canvas.FillRect(TRect{left + col, cy - spread - 1, left + col + 1, cy + spread});
            }
        }
    }
}
