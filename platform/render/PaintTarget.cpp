/*
 * Keeps a stack of origin and clip states over one cairo surface and brings the cairo context up
 * to date lazily. Push and Pop change the stack, while Synced replays the states cairo has not
 * seen just before drawing. m_applied links the two: it counts the states at the bottom of the
 * stack that the context already reflects.
 */
#include "platform/render/PaintTarget.h"

#include <algorithm>
#include <cstring>

namespace platform {

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Disjoint inputs collapse to zero size instead of going negative: spans 0..10 and 20..30 give
    // Left 20, Right 10, and Right becomes 20.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

PaintTarget::PaintTarget(int width, int height) {
    width = std::clamp(width, 0, kMaxImageSide);
    height = std::clamp(height, 0, kMaxImageSide);
    // The product is taken in 64 bits so it cannot overflow int; the width is kept and only the
    // height shrinks.
    if (width > 0 && int64_t{width} * height > kMaxImagePixels)
        height = static_cast<int>(kMaxImagePixels / width);
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Init();
}

PaintTarget::PaintTarget(cairo_surface_t* surface) {
    // Takes its own reference, which the destructor's cairo_surface_destroy gives back.
    m_surface = cairo_surface_reference(surface);
    Init();
}

void PaintTarget::Init() {
    // For a failed or non-image surface the size stays 0 x 0, so the base clip is empty and
    // ToImage returns an empty image.
    if (cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(m_surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        m_width = cairo_image_surface_get_width(m_surface);
        m_height = cairo_image_surface_get_height(m_surface);
    }
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    m_states.push_back(State{TPoint{0, 0}, TRect{0, 0, m_width, m_height}});
}

PaintTarget::~PaintTarget() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void PaintTarget::Push(TPoint origin, const TRect& clip) {
    m_states.push_back(State{origin, IntersectRect(Clip(), clip)});
}

void PaintTarget::Pop() {
    if (m_states.size() <= 1) return; // the surface's own state stays
    // Only an applied state has a cairo_save to undo. With three states and m_applied 2, the top
    // one was never drawn in and is just dropped.
    if (m_applied == m_states.size()) {
        cairo_restore(m_cr);
        --m_applied;
    }
    m_states.pop_back();
}

cairo_t* PaintTarget::Synced() const {
    // Pushed states reach cairo only when something is drawn in them: a repaint walks many
    // controls that draw nothing.
    for (; m_applied < m_states.size(); ++m_applied) {
        const State& state = m_states[m_applied];
        cairo_save(m_cr);
        // Clips and origins are in surface coordinates, so the translation inherited from the
        // state below must go first.
        cairo_identity_matrix(m_cr);
        cairo_rectangle(m_cr, state.clip.Left, state.clip.Top, state.clip.Width(), state.clip.Height());
        cairo_clip(m_cr);
        cairo_translate(m_cr, state.origin.x, state.origin.y);
    }
    return m_cr;
}

RgbaImage PaintTarget::ToImage() const {
    RgbaImage image;
    if (m_width <= 0 || m_height <= 0) return image;
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const cairo_format_t format = cairo_image_surface_get_format(m_surface);
    if (!data || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) return image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.resize(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * m_width;
        // Copied row by row because cairo's stride may exceed width * 4.
        std::memcpy(row, data + static_cast<size_t>(y) * stride, static_cast<size_t>(m_width) * 4);
        // RGB24 leaves the top byte undefined, so alpha is set to opaque.
        if (format == CAIRO_FORMAT_RGB24)
            for (int x = 0; x < m_width; ++x)
                row[x] |= 0xFF000000u;
    }
    return image;
}

} // namespace platform
