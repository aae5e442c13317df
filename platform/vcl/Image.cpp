// TImage.
#include "platform/vcl/Image.h"

#include <algorithm>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/PaintDevice.h"

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 105, 105);
    m_setCaptionFromName = false; // shows no text: a name must not become one
    // Changes made directly on the picture arrive here as well, so the size, the cached copy and
    // the display follow them without a call to SetPicture.
    m_picture.OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
    // The callback captures this, so it is cut before the members are destroyed.
    m_picture.OnChange = nullptr;
}

// Null empties the picture. The pointer itself is not kept.
void TImage::SetPicture(const TPicture* picture) {
    if (picture)
        m_picture.Assign(*picture);
    else
        m_picture.SetGraphic(nullptr);
}

void TImage::SetStretch(bool value) {
    if (value == m_stretch) return;
    m_stretch = value;
    Invalidate();
}

void TImage::SetCenter(bool value) {
    if (value == m_center) return;
    m_center = value;
    Invalidate();
}

void TImage::SetProportional(bool value) {
    if (value == m_proportional) return;
    m_proportional = value;
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    if (value == m_autoSize) return;
    m_autoSize = value;
    // With no picture the bounds stay as they are until PictureChanged fits them. Switching the
    // option off does not bring the earlier size back.
    if (m_autoSize && !m_picture.Empty()) SetBounds(Left(), Top(), m_picture.Width(), m_picture.Height());
}

void TImage::PictureChanged() {
    // The caches of Paint and PaintsOpaque compare their own generation with this one, so a new
    // picture of the same size still makes them stale.
    ++m_pictureGeneration;
    m_scaled = platform::RgbaImage{};
    if (m_autoSize && !m_picture.Empty()) SetBounds(Left(), Top(), m_picture.Width(), m_picture.Height());
    Invalidate();
}

// Stretch overrides both other options, and proportional only ever shrinks. A 400 x 200 picture in
// a 100 x 100 client area becomes 100 x 50, and centring then puts it at (0,25)-(100,75).
TRect TImage::DestRect() const {
    const int pw = m_picture.Width(), ph = m_picture.Height();
    if (m_picture.Empty()) return TRect{};
    const int cw = ClientWidth(), ch = ClientHeight();
    int w = pw, h = ph;
    if (m_stretch) {
        w = cw;
        h = ch;
    } else if (m_proportional && (pw > cw || ph > ch) && cw > 0 && ch > 0) {
        // Scale down to fit, keeping the aspect (64-bit: no overflow for the largest pictures).
        if (int64_t{cw} * ph > int64_t{ch} * pw) {
            h = ch;
            w = static_cast<int>(int64_t{ch} * pw / ph);
        } else {
            w = cw;
            h = static_cast<int>(int64_t{cw} * ph / pw);
        }
    }
    int x = 0, y = 0;
    if (!m_stretch && m_center) {
        // A picture larger than the client area gets a negative offset, so it is cropped on both
        // sides.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return TRect{x, y, x + w, y + h};
}

void TImage::Paint(TCanvas& canvas) {
    const TGraphic* graphic = m_picture.Graphic();
    if (graphic == nullptr || graphic->Empty()) return;
    const TRect dest = DestRect();
    const platform::RgbaImage& image = graphic->Image();
    platform::PaintDevice* device = canvas.Target();
    if (!device || dest.Width() <= 0 || dest.Height() <= 0) return;
    if (dest.Width() == image.width && dest.Height() == image.height) {
        canvas.Draw(dest.Left, dest.Top, image);
        return;
    }
    // Scaling is repeated only when the picture or the target size has changed; other repaints
    // reuse the kept copy.
    if (m_scaledGeneration != m_pictureGeneration || m_scaled.width != dest.Width() ||
        m_scaled.height != dest.Height()) {
        m_scaled = device->Scaled(image, dest.Width(), dest.Height());
        m_scaledGeneration = m_pictureGeneration;
        // Worked out once per copy, for PaintsOpaque to read.
        m_scaledOpaque = AllOpaque(m_scaled);
    }
    if (m_scaled.Empty())
        canvas.StretchDraw(dest, image); // too large to keep
    else
        canvas.Draw(dest.Left, dest.Top, m_scaled);
}

bool TImage::AllOpaque(const platform::RgbaImage& image) {
    // all_of is true for an empty range, so an image without pixels has to be ruled out first.
    if (image.Empty()) return false;
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [](uint32_t p) { return (p >> 24) == 0xFF; });
}

// True only when the drawn picture covers the whole control and each of its pixels has full alpha.
// A scaled picture gives false until Paint has made a copy for the current size.
bool TImage::PaintsOpaque() const {
    const TGraphic* graphic = m_picture.Graphic();
    if (graphic == nullptr || graphic->Empty() || DestRect() != ClientRect() ||
        ClientRect() != TRect{0, 0, Width(), Height()})
        return false;
    const platform::RgbaImage& image = graphic->Image();
    if (image.width == Width() && image.height == Height()) {
        // The scan reads the pixels one by one, so its answer is kept until the picture changes.
        if (m_opaqueGeneration != m_pictureGeneration) {
            m_opaque = AllOpaque(image);
            m_opaqueGeneration = m_pictureGeneration;
        }
        return m_opaque;
    }
    // What the next paint draws: the kept scaled copy, when it is still the right one.
    return m_scaledGeneration == m_pictureGeneration && m_scaled.width == Width() &&
           m_scaled.height == Height() && m_scaledOpaque;
}
