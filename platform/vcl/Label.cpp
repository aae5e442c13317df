// TLabel.
#include "platform/vcl/Label.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    // AutoSize starts on, so AdjustBounds at once replaces this width and height with the measured
    // ones; only the position lasts.
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

void TLabel::SetAutoSize(bool value) {
    if (value == m_autoSize) return;
    m_autoSize = value;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    if (layout == m_layout) return;
    m_layout = layout;
    Invalidate();
}

void TLabel::SetTransparent(bool value) {
    if (value == m_transparent) return;
    m_transparent = value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
    if (value == m_showAccelChar) return;
    m_showAccelChar = value;
    // The marks change the measured width as well as the drawing. Invalidate is still needed,
    // because AdjustBounds does nothing for a fixed-size label.
    AdjustBounds();
    Invalidate();
}

AnsiString TLabel::ShownCaption() const {
    return m_showAccelChar ? platform::ResolveAccelerator(Caption()).text : Caption();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::EnabledChanged() {
    Invalidate();
}
void TLabel::ColorChanged() {
    Invalidate();
}

void TLabel::AdjustBounds() {
    if (!m_autoSize) return;
    const TSize size = platform::MeasureCaption(*Font(), Caption(), m_showAccelChar);
    // The top-left corner stays put, so a longer caption extends the label to the right whatever
    // its alignment.
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::Paint(TCanvas& canvas) {
    const TRect client = ClientRect();
    if (!m_transparent) {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(client);
    }
    canvas.Font()->Assign(*Font());
    // The gray goes on the canvas's font, so the label's own Font keeps its colour for when it is
    // enabled again.
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);

    const TSize text = platform::MeasureCaption(*Font(), Caption(), m_showAccelChar);
    int x = 0;
    // With a client width of 100, a text 60 wide starts at 40 when right-justified and at 20 when
    // centred. A text 120 wide gives -20 and -10, so its left end is cut off.
    if (m_alignment == taRightJustify)
        x = client.Width() - text.cx;
    else if (m_alignment == taCenter)
        x = (client.Width() - text.cx) / 2;
    int y = 0;
    if (m_layout == tlBottom)
        y = client.Height() - text.cy;
    else if (m_layout == tlCenter)
        y = (client.Height() - text.cy) / 2;
    // A fixed-size label clips its text to its rectangle; the renderer clips to the control.
    platform::DrawCaption(canvas, x, y, Caption(), m_showAccelChar);
}
