// TEdit.
#include "platform/vcl/Edit.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/vcl/UpDown.h"
#include "platform/win/Windows.h"

// AutoSize is on from the start, so the 25 set here lasts only until AdjustHeight puts the font's
// own height in its place.
TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 25);
    SetColor(clWindow);
    SetParentColor(false); // the default colour equals the base's: clear it explicitly
    SetTabStop(true);
    AdjustHeight();
}

TEdit::~TEdit() {
    // An up-down also hears of this through its free notification; unhook in any case.
    if (m_upDown) m_upDown->AssociateGone(this);
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

void TEdit::SetReadOnly(bool value) {
    m_readOnly = value;
    Invalidate();
}

// A negative length becomes 0, which KeyPress reads as no limit.
void TEdit::SetMaxLength(int length) {
    m_maxLength = std::max(length, 0);
}

void TEdit::SetAutoSize(bool value) {
    if (value == m_autoSize) return;
    m_autoSize = value;
    AdjustHeight();
}

// The 3-D border needs 2 pixels more than the flat one, so a change of border has to refit the
// height.
void TEdit::SetCtl3D(bool value) {
    TWinControl::SetCtl3D(value);
    AdjustHeight();
}

void TEdit::SetPasswordChar(char c) {
    if (c == m_passwordChar) return;
    m_passwordChar = c;
    Invalidate();
}

int TEdit::AutoHeight() const {
    return platform::MeasureText(Font()->Face(), " ").cy + (Ctl3D() ? 8 : 6);
}

// Does nothing with AutoSize off, so callers need not check it; left, top and width stay as they
// are.
void TEdit::AdjustHeight() {
    if (m_autoSize) SetBounds(Left(), Top(), Width(), AutoHeight());
}

void TEdit::FontChanged() {
    AdjustHeight();
    Invalidate();
}

// ---- Selection

void TEdit::SetSelStart(int start) {
    // Setting the caret also drops the selection, so to select a range call this before
    // SetSelLength. In "abcdef", SetSelStart(2) and then SetSelLength(9) selects the 4 characters
    // up to the end.
    const int len = static_cast<int>(Text().size());
    m_selStart = std::clamp(start, 0, len);
    m_selLength = 0;
    Invalidate();
}

void TEdit::SetSelLength(int length) {
    const int len = static_cast<int>(Text().size());
    m_selLength = std::clamp(length, 0, len - m_selStart);
    Invalidate();
}

AnsiString TEdit::SelText() const {
    return Text().substr(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selLength));
}

void TEdit::SelectAll() {
    m_selStart = 0;
    m_selLength = static_cast<int>(Text().size());
    Invalidate();
}

void TEdit::ClearSelection() {
    if (m_readOnly || m_selLength == 0) return;
    ReplaceSelection("");
}

// m_userEdit tells typing from a text set by code. Without it, a character typed in the middle
// would throw the caret to the end. OnChange comes last, so its handler finds the caret already in
// place.
void TEdit::TextChanged() {
    if (!m_userEdit) {
        // Text from code: caret after the end, nothing selected.
        m_selStart = static_cast<int>(Text().size());
        m_selLength = 0;
    }
    Invalidate();
    if (OnChange) OnChange(this);
}

// Typing, Backspace, Delete and ClearSelection all change the text through here. With "abcd",
// start 1, length 2 and insert "X", the text becomes "aXd" and the caret stands at 2.
void TEdit::ReplaceSelection(const AnsiString& insert) {
    AnsiString text = Text();
    const size_t start = static_cast<size_t>(std::clamp(m_selStart, 0, static_cast<int>(text.size())));
    const size_t length = std::min(static_cast<size_t>(std::max(m_selLength, 0)), text.size() - start);
    text.replace(start, length, insert);
    // Caret and selection are set before SetText, because OnChange runs inside that call and may
    // read them.
    m_selStart = static_cast<int>(start + insert.size());
    m_selLength = 0;
    m_userEdit = true;
    try {
        SetText(text);
    } catch (...) {
        // If the flag stayed set after an exception, later texts from code would be taken for
        // typing and leave the caret where it was.
        m_userEdit = false;
        throw;
    }
    m_userEdit = false;
    Invalidate();
}

// ---- Keyboard and mouse

bool TEdit::WantsKey(WORD key) const {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
        return true;
    case VK_UP:
    case VK_DOWN:
        // The vertical arrows are claimed only while an up-down is attached.
        return m_upDown != nullptr;
    default:
        return false;
    }
}

void TEdit::KeyDown(WORD& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    const int len = static_cast<int>(Text().size());
    switch (key) {
    case VK_LEFT:
        // With a selection, Left and Right only collapse it to that side: for offsets 2 to 5, Left
        // gives 2 and Right gives 5. Otherwise the caret moves by one, and SetSelStart stops it at
        // either end.
        SetSelStart(m_selLength > 0 ? m_selStart : m_selStart - 1);
        break;
    case VK_RIGHT:
        SetSelStart(m_selLength > 0 ? m_selStart + m_selLength : m_selStart + 1);
        break;
    case VK_HOME:
        SetSelStart(0);
        break;
    case VK_END:
        SetSelStart(len);
        break;
    case VK_DELETE:
        if (m_readOnly) break;
        // With nothing selected, the character after the caret is selected first, so one call
        // removes either. At the end of the text nothing happens and OnChange stays quiet.
        if (m_selLength == 0 && m_selStart < len) m_selLength = 1;
        if (m_selLength > 0) ReplaceSelection("");
        break;
    case VK_UP:
    case VK_DOWN:
        if (m_upDown && m_upDown->ArrowKeys()) {
            // Worked out before key is cleared, since it depends on key.
            const TUDBtnType button = key == VK_UP ? btNext : btPrev;
            key = 0; // the up-down takes it
            m_upDown->ClickButton(button);
        }
        break;
    default:
        break;
    }
}

void TEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (key == 0 || m_readOnly || !InputEnabled()) return;
    // Where char is signed, bytes from 0x80 up, such as accented letters, would be negative and
    // fail the control character test below.
    const auto c = static_cast<unsigned char>(key);
    if (c == '\b') {
        if (m_selLength == 0 && m_selStart > 0) {
            --m_selStart;
            m_selLength = 1;
        }
        if (m_selLength > 0) ReplaceSelection("");
        return;
    }
    if (c < 0x20 || c == 0x7F) return; // Enter, Esc, Tab and other controls are not text
    // Selected characters are about to be replaced and do not count. With a limit of 5 and
    // "abcde", a key is dropped when nothing is selected but accepted with 2 selected, as 5 - 2 =
    // 3.
    if (m_maxLength > 0 && static_cast<int>(Text().size()) - m_selLength >= m_maxLength) return;
    ReplaceSelection(AnsiString(1, key));
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) SetSelStart(OffsetAt(x)); // a press places the caret, undoing AutoSelect
    TWinControl::MouseDown(button, shift, x, y);
}

void TEdit::DoEnter() {
    if (m_autoSelect) SelectAll();
    TWinControl::DoEnter();
}

// ---- Painting

AnsiString TEdit::ShownText() const {
    // The mask has the length of the text, so caret and selection offsets fit both.
    return m_passwordChar ? AnsiString(Text().size(), m_passwordChar) : Text();
}

int TEdit::TextLeft() const {
    return Ctl3D() ? 3 : 2;
}

// Measures every prefix and keeps the closest edge; a tie stays with the earlier one. With the
// text starting at 2 and a first character 8 wide, the edges are 2 and 10: x = 6 gives offset 0, x
// = 7 gives 1.
int TEdit::OffsetAt(int x) const {
    const AnsiString shown = ShownText();
    const platform::FontSpec face = Font()->Face();
    int best = 0, bestDistance = std::abs(x - TextLeft());
    for (size_t i = 1; i <= shown.size(); ++i) {
        const int edge = TextLeft() + platform::MeasureText(face, shown.substr(0, i)).cx;
        const int distance = std::abs(x - edge);
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void TEdit::Paint(TCanvas& canvas) {
    TRect rect{0, 0, Width(), Height()};
    platform::DrawEditField(canvas, rect, Ctl3D(), Color());

    const AnsiString shown = ShownText();
    canvas.Font()->Assign(*Font());
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    const int x = TextLeft();
    const int y = rect.Top + 1;
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextRect(rect, x, y, shown);

    if (!Focused()) return;
    const auto edge = [&](int offset) {
        return x + canvas.TextWidth(shown.substr(0, static_cast<size_t>(offset)));
    };
    if (m_selLength > 0) {
        const TRect sel{edge(m_selStart), y, edge(m_selStart + m_selLength), y + canvas.TextHeight(" ")};
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(platform::kHighlight);
        canvas.FillRect(sel);
        canvas.Font()->SetColor(platform::kHighlightText);
        canvas.Brush()->SetStyle(bsClear);
        // The whole string is drawn again from the same origin, limited to the selection, so the
        // highlighted letters fall exactly on the ones drawn before.
        canvas.TextRect(sel, x, y, shown);
    } else {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(Font()->Color());
        const int cx = edge(m_selStart);
        canvas.FillRect(TRect{cx, y, cx + 1, y + canvas.TextHeight(" ")});
    }
}
