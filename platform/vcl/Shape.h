#pragma once
// A rectangle, square, rounded rectangle, ellipse or circle drawn with its own pen and brush,
// inset by half the pen width so that a wide outline stays inside the control.
#include "platform/vcl/Controls.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    // 65 x 65 rectangle, white brush, black pen of width 1.
    explicit TShape(TComponent* owner);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType shape);
    // Owned; any change repaints the shape.
    TBrush* Brush() { return &m_brush; }
    TPen* Pen() { return &m_pen; }

    // Where the figure is drawn, in the shape's client coordinates (right/bottom exclusive).
    TRect FigureRect() const;

protected:
    void Paint(TCanvas& canvas) override;

private:
    TShapeType m_shape = stRectangle;
    TBrush m_brush;
    TPen m_pen;
};
