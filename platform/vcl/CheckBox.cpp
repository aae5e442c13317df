// TCheckBox.
#include "platform/vcl/CheckBox.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"

namespace platform {

// Draws back to front: background, box or circle with its mark, then caption and focus frame. The
// canvas keeps its brush, pen and font between calls, so what is needed is set here instead of
// relying on what an earlier paint left.
void PaintCheckControl(TControl& control, TCanvas& canvas, TCheckBoxState state, bool round,
                       TAlignment alignment, bool focused) {
    constexpr int kBox = 13;
    const int w = control.Width(), h = control.Height();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(control.Color());
    canvas.FillRect(TRect{0, 0, w, h});

    const bool boxLeft = alignment != taLeftJustify;
    // With the box on the right, the max keeps it from starting at a negative x when the control
    // is narrower than 13 pixels.
    const int boxX = boxLeft ? 0 : std::max(0, w - kBox);
    const int boxY = (h - kBox) / 2;
    const bool enabled = control.Enabled();
    // An enabled cbGrayed box gets the same face and mark colours as a disabled checked one.
    const TColor face = enabled ? (state == cbGrayed ? clBtnFace : clWindow) : clBtnFace;
    const TColor mark = enabled && state != cbGrayed ? clWindowText : clGrayText;

    if (round) {
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetWidth(1);
        canvas.Pen()->SetColor(clBtnShadow);
        canvas.Brush()->SetColor(face);
        canvas.Ellipse(boxX, boxY, boxX + kBox, boxY + kBox);
        if (state == cbChecked) {
            canvas.Pen()->SetColor(mark);
            canvas.Brush()->SetColor(mark);
            // An inset of 4 on each side leaves a dot 13 - 4 - 4 = 5 pixels across.
            canvas.Ellipse(boxX + 4, boxY + 4, boxX + kBox - 4, boxY + kBox - 4);
        }
    } else {
        TRect box{boxX, boxY, boxX + kBox, boxY + kBox};
        DrawSunkenBorder(canvas, box);
        canvas.Brush()->SetColor(face);
        canvas.FillRect(box);
        if (state != cbUnchecked) {
            // A tick, three pixels thick: down over three columns, then up over four.
            canvas.Brush()->SetColor(mark);
            const int x0 = box.Left + 1, y0 = box.Top + 1;
            for (int i = 0; i < 7; ++i) {
                // The column tops lie 2, 3, 4 and then 3, 2, 1, 0 below y0, so the tick turns at i
                // = 2.
                const int y = y0 + (i <= 2 ? 2 + i : 6 - i);
                canvas.FillRect(TRect{x0 + i, y, x0 + i + 1, y + 3});
            }
        }
    }

    canvas.Font()->Assign(*control.Font());
    if (!enabled) canvas.Font()->SetColor(clGrayText);
    const TSize text = MeasureCaption(*control.Font(), control.Caption(), true);
    const int textX = boxLeft ? kBox + 4 : 0;
    const int textY = (h - text.cy) / 2;
    DrawCaption(canvas, textX, textY, control.Caption(), true);
    if (focused && !control.Caption().empty()) {
        // Dotted focus frame in the classic look: a thin frame around the caption.
        canvas.Brush()->SetColor(clGrayText);
        canvas.FrameRect(TRect{textX - 1, textY, textX + text.cx + 1, std::min(h, textY + text.cy)});
    }
}

} // namespace platform

TCheckBox::TCheckBox(TComponent* owner) : PressWinControl(owner, false) {
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

TCheckBox::~TCheckBox() {
    // Leave the parent while still a windowed control, so that it drops us from its tab order too.
    if (Parent()) SetParent(nullptr);
}

// The new state is stored before OnClick runs, so a handler sees it, and a handler that sets the
// same state again returns at the first test instead of recursing.
void TCheckBox::SetState(TCheckBoxState state) {
    if (state == m_state) return;
    m_state = state;
    Invalidate();
    if (OnClick) OnClick(this);
}

void TCheckBox::SetAllowGrayed(bool value) {
    m_allowGrayed = value;
    // A box that is grayed when that state is withdrawn becomes unchecked, and OnClick runs for
    // the change.
    if (!value && m_state == cbGrayed) SetState(cbUnchecked);
}

void TCheckBox::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    Invalidate();
}

// m_allowGrayed matters here just when leaving cbUnchecked. SetState takes cbGrayed from code
// whatever the flag says, and the next toggle then leads to cbChecked.
void TCheckBox::Toggle() {
    switch (m_state) {
    case cbUnchecked:
        SetState(m_allowGrayed ? cbGrayed : cbChecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    }
}

// The inherited Click is not called: it fires OnClick itself, and since SetState does so too, the
// handler would run twice.
void TCheckBox::Click() {
    Toggle();
}

void TCheckBox::Paint(TCanvas& canvas) {
    platform::PaintCheckControl(*this, canvas, m_state, false, m_alignment, Focused());
}
