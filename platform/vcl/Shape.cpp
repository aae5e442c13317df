// TShape.
#include "platform/vcl/Shape.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"

// Draws one figure with the shape's own pen and brush. Paint copies both to the canvas, takes the
// area from FigureRect and picks the drawing call by shape. Changes made through Pen() or Brush()
// repaint through the OnChange handlers set here.
TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 65);
    m_setCaptionFromName = false; // shows no text: a name must not become one
    m_brush.OnChange = [this](TObject*) { Invalidate(); };
    m_pen.OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType shape) {
    if (shape == m_shape) return;
    m_shape = shape;
    Invalidate();
}

TRect TShape::FigureRect() const {
    // The outline is centred on the figure's edge, so the figure sits half a pen inside.
    const int pen = std::max(m_pen.Width(), 0);
    int x = pen / 2, y = pen / 2;
    // With width 65 and pen 5, x is 2 and w is 61, so Right is 63: the edge runs along column 62
    // and the outline ends at 64, the last column.
    int w = Width() - pen + 1, h = Height() - pen + 1;
    if (pen == 0) {
        --w;
        --h;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        // The equal-sided shapes take the shorter side and centre it: 65 x 41 with pen 1 gives
        // side 41 at x = 12.
        const int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    return TRect{x, y, x + w, y + h};
}

void TShape::Paint(TCanvas& canvas) {
    canvas.Pen()->Assign(m_pen);
    canvas.Brush()->Assign(m_brush);
    const TRect r = FigureRect();
    switch (m_shape) {
    case stRectangle:
    case stSquare:
        canvas.Rectangle(r);
        break;
    case stRoundRect:
    case stRoundSquare: {
        const int corner = std::min(r.Width(), r.Height()) / 4;
        canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
        break;
    }
    case stEllipse:
    case stCircle:
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    }
}
