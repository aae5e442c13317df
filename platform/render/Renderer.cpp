#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/PaintTarget.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ControlPaint.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace platform {

// The friend TControl names: Paint is protected, and the renderer is what calls it.
class ControlPainter {
public:
    static void Paint(TControl& control, TCanvas& canvas) { control.Paint(canvas); }
};

namespace {

constexpr TColor clActiveCaption = clSystemColor | 0x02;
constexpr TColor clWindowFrame = clSystemColor | 0x06;
constexpr TColor clCaptionText = clSystemColor | 0x09;
constexpr TColor clActiveBorder = clSystemColor | 0x0A;

// Points the canvas at the target for one Paint and clears it again, also when Paint throws.
class CanvasTargetGuard {
public:
    CanvasTargetGuard(TCanvas& canvas, PaintTarget& target, TPoint origin, const TRect& clip)
        : m_canvas(canvas), m_target(target), m_previous(canvas.Target()) {
        m_target.Push(origin, clip);
        m_canvas.SetTarget(&m_target);
    }
    ~CanvasTargetGuard() {
        m_canvas.SetTarget(m_previous);
        m_target.Pop();
    }
    CanvasTargetGuard(const CanvasTargetGuard&) = delete;
    CanvasTargetGuard& operator=(const CanvasTargetGuard&) = delete;

private:
    TCanvas& m_canvas;
    PaintTarget& m_target;
    platform::PaintDevice* m_previous;
};

// The control's own persistent canvas where it has one; otherwise `scratch`.
TCanvas& CanvasOf(TControl* control, TCanvas& scratch) {
    if (auto* graphic = dynamic_cast<TGraphicControl*>(control)) return *graphic->Canvas();
    if (auto* custom = dynamic_cast<TCustomControl*>(control)) return *custom->Canvas();
    return scratch;
}

// Frame and caption bar of a bordered form, in the form's own coordinates.
void PaintFormFrame(TCanvas& canvas, TCustomForm& form) {
    const TRect in = form.FrameInsets();
    const int w = form.Width(), h = form.Height();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clActiveBorder);
    canvas.FillRect(TRect{0, 0, w, in.Top});
    canvas.FillRect(TRect{0, h - in.Bottom, w, h});
    canvas.FillRect(TRect{0, in.Top, in.Left, h - in.Bottom});
    canvas.FillRect(TRect{w - in.Right, in.Top, w, h - in.Bottom});
    canvas.Brush()->SetColor(clWindowFrame);
    canvas.FrameRect(TRect{0, 0, w, h});

    const int edge = in.Left; // the frame is as thick on every side; the bar lies below its top edge
    const TRect bar{edge, edge, w - in.Right, in.Top};
    if (bar.Width() <= 0 || bar.Height() <= 0) return;
    canvas.Brush()->SetColor(clActiveCaption);
    canvas.FillRect(bar);

    int textRight = bar.Right;
    {
        // The close box, with a cross on it (empty without the system menu).
        const TRect box = CloseBoxRect(form);
        const int side = box.Width();
        if (box.Left > bar.Left && side > 6) {
            canvas.Brush()->SetColor(clBtnFace);
            canvas.FillRect(box);
            canvas.Brush()->SetColor(clBtnShadow);
            canvas.FrameRect(box);
            canvas.Pen()->SetStyle(psSolid);
            canvas.Pen()->SetColor(clBtnText);
            canvas.Pen()->SetWidth(1);
            const int m = side / 4;
            for (int d = 0; d < 2; ++d) {
                canvas.MoveTo(box.Left + m + d, box.Top + m);
                canvas.LineTo(box.Right - m + d, box.Bottom - m);
                canvas.MoveTo(box.Right - 1 - m - d, box.Top + m);
                canvas.LineTo(box.Left - 1 + m - d, box.Bottom - m);
            }
            textRight = box.Left - 2;
        }
    }
    canvas.Font()->SetName("MS Sans Serif");
    canvas.Font()->SetHeight(-11);
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    canvas.Font()->SetColor(clCaptionText);
    canvas.Brush()->SetStyle(bsClear);
    const int y = bar.Top + (bar.Height() - canvas.TextHeight(" ")) / 2;
    canvas.TextRect(TRect{bar.Left + 4, bar.Top, std::max(bar.Left + 4, textRight), bar.Bottom}, bar.Left + 6,
                    y, form.Caption());
}

// The control's own painting: a form's frame, a window's background, its Paint.
void PaintSelf(PaintTarget& target, TControl* control, TPoint at, const TRect& bounds, const TRect& clip) {
    // Everything inside the frame is the control's own painting area (BorderWidth included).
    const TRect in = control->FrameInsets();
    const TPoint paintOrigin{at.x + in.Left, at.y + in.Top};
    const TRect paintRect{paintOrigin.x, paintOrigin.y, bounds.Right - in.Right, bounds.Bottom - in.Bottom};
    auto* form = dynamic_cast<TCustomForm*>(control);
    if (form && (in.Left || in.Top || in.Right || in.Bottom)) {
        TCanvas frameCanvas;
        CanvasTargetGuard guard(frameCanvas, target, at, clip);
        PaintFormFrame(frameCanvas, *form);
    }

    TCanvas scratch;
    TCanvas& canvas = CanvasOf(control, scratch);
    {
        CanvasTargetGuard guard(canvas, target, paintOrigin, IntersectRect(clip, paintRect));
        if (control->IsWindowed()) {
            // A window's background is its colour before it paints itself.
            const TBrushStyle style = canvas.Brush()->Style();
            const TColor color = canvas.Brush()->Color();
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(control->Color());
            canvas.FillRect(TRect{0, 0, paintRect.Width(), paintRect.Height()});
            canvas.Brush()->SetColor(color);
            canvas.Brush()->SetStyle(style);
        }
        ControlPainter::Paint(*control, canvas);
    }
    control->ClearNeedsPaint();
}

// The control in a repaint below which nothing shows: the last one in painting order that sets
// every pixel of the clip, and the controls it lies in. Until it is reached, only those
// controls' children are walked (with their clips), nothing is painted.
struct Cover {
    TControl* control = nullptr;
    std::vector<TControl*> ancestors;
    bool reached = false;
};

bool Contains(const TRect& outer, const TRect& inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// Paints every pixel of its rectangle: a windowed control fills its background first (a form
// its frame as well), other controls say so themselves.
bool PaintsWholeRect(const TControl& control) {
    if (control.IsWindowed()) {
        const TRect in = control.FrameInsets();
        if (const_cast<TControl&>(control).AsCustomForm() || (!in.Left && !in.Top && !in.Right && !in.Bottom))
            return true;
    }
    return control.PaintsOpaque();
}

// Finds the cover of `clip` (not empty) in the tree of `control` painted at `at`: children later
// in painting order first, each one's own children before itself. Only controls whose
// rectangle, and whose parents' client areas, hold the whole clip can be it.
bool FindCover(TControl* control, TPoint at, const TRect& clip, Cover& cover) {
    if (!control->Visible()) return false;
    const TRect bounds{at.x, at.y, at.x + control->Width(), at.y + control->Height()};
    if (!Contains(bounds, clip)) return false;
    auto* parent = control->IsWindowed() ? static_cast<TWinControl*>(control) : nullptr;
    if (parent && parent->ControlCount() > 0) {
        const TPoint client = control->ClientOrigin();
        const TPoint childOrigin{at.x + client.x, at.y + client.y};
        const TRect clientRect{childOrigin.x, childOrigin.y, childOrigin.x + control->ClientWidth(),
                               childOrigin.y + control->ClientHeight()};
        if (Contains(clientRect, clip)) {
            cover.ancestors.push_back(control);
            for (const bool windowed : {true, false}) {
                for (int i = parent->ControlCount() - 1; i >= 0; --i) {
                    TControl* child = parent->Controls(i);
                    if (!child || child->IsWindowed() != windowed) continue;
                    if (FindCover(child, TPoint{childOrigin.x + child->Left(), childOrigin.y + child->Top()},
                                  clip, cover))
                        return true;
                }
            }
            cover.ancestors.pop_back();
        }
    }
    if (!PaintsWholeRect(*control)) return false;
    cover.control = control;
    return true;
}

void PaintOne(PaintTarget& target, TControl* control, TPoint at, bool checkVisible, Cover* cover) {
    if (!control || (checkVisible && !control->Visible())) return;
    const TRect bounds{at.x, at.y, at.x + control->Width(), at.y + control->Height()};
    const TRect clip = IntersectRect(target.Clip(), bounds);
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return;
    // Before the cover only the way down to it is walked.
    bool hidden = false;
    if (cover && !cover->reached) {
        if (control == cover->control) {
            cover->reached = true;
        } else {
            if (std::find(cover->ancestors.begin(), cover->ancestors.end(), control) ==
                cover->ancestors.end())
                return;
            hidden = true;
        }
    }
    if (!hidden) PaintSelf(target, control, at, bounds, clip);

    auto* parent = control->IsWindowed() ? static_cast<TWinControl*>(control) : nullptr;
    if (!parent || parent->ControlCount() == 0) return;
    const TPoint client = control->ClientOrigin();
    const TPoint childOrigin{at.x + client.x, at.y + client.y};
    const TRect clientRect{childOrigin.x, childOrigin.y, childOrigin.x + control->ClientWidth(),
                           childOrigin.y + control->ClientHeight()};
    target.Push(TPoint{0, 0}, IntersectRect(clip, clientRect));
    struct PopGuard {
        PaintTarget& t;
        ~PopGuard() { t.Pop(); }
    } pop{target};
    // Graphic children share the parent's surface and lie below every windowed sibling.
    for (const bool windowed : {false, true}) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* child = parent->Controls(i);
            if (!child || child->IsWindowed() != windowed) continue;
            PaintOne(target, child, TPoint{childOrigin.x + child->Left(), childOrigin.y + child->Top()}, true,
                     cover);
        }
    }
}

} // namespace

void PaintControlTree(PaintTarget& target, TControl* control, TPoint at) {
    if (!control || !control->Visible() || target.ClipEmpty()) return;
    Cover cover;
    const bool found = FindCover(control, at, target.Clip(), cover);
    PaintOne(target, control, at, true, found ? &cover : nullptr);
}

RgbaImage RenderControl(TControl* root) {
    if (!root || root->Width() <= 0 || root->Height() <= 0) return RgbaImage{};
    PaintTarget target(root->Width(), root->Height());
    // Opaque to start with, so that a root that paints nothing still gives a whole picture.
    cairo_t* cr = target.Context();
    const TColor back = ColorToRGB(root->Color());
    cairo_set_source_rgb(cr, GetRValue(back) / 255.0, GetGValue(back) / 255.0, GetBValue(back) / 255.0);
    cairo_paint(cr);
    PaintOne(target, root, TPoint{0, 0}, false, nullptr);
    return target.ToImage();
}

namespace {
void SetHintFont(TFont& font) {
    font.SetName("MS Sans Serif");
    font.SetHeight(-11);
    font.SetColor(clInfoText);
}
} // namespace

TRect CloseBoxRect(const TCustomForm& form) {
    const TRect in = form.FrameInsets();
    if (in.Top == 0 || !form.BorderIcons().Contains(biSystemMenu)) return TRect{};
    // The caption bar lies below the frame's top edge, as thick as its other sides.
    const TRect bar{in.Left, in.Left, form.Width() - in.Right, in.Top};
    const int side = std::max(bar.Height() - 4, 0);
    return TRect{bar.Right - 2 - side, bar.Top + 2, bar.Right - 2, bar.Top + 2 + side};
}

TSize HintSize(const AnsiString& text) {
    TFont font;
    SetHintFont(font);
    const TSize textSize = MeasureCaption(font, text, false);
    return TSize{textSize.cx + 8, textSize.cy + 4};
}

void PaintHint(PaintTarget& target, const TRect& rect, const AnsiString& text) {
    TCanvas canvas;
    CanvasTargetGuard guard(canvas, target, TPoint{rect.Left, rect.Top}, rect);
    const TRect local{0, 0, rect.Width(), rect.Height()};
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clInfoBk);
    canvas.FillRect(local);
    canvas.Brush()->SetColor(clBlack);
    canvas.FrameRect(local);
    SetHintFont(*canvas.Font());
    DrawCaption(canvas, 4, 2, text, false);
}

RgbaImage RenderForm(TCustomForm* form) {
    return RenderControl(form);
}

bool WritePng(const RgbaImage& image, const std::string& utf8Path) {
    if (image.Empty() || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    image.pixels.data() + static_cast<size_t>(y) * image.width,
                    static_cast<size_t>(image.width) * 4);
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, utf8Path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace platform
