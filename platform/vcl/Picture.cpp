// Graphics and pictures.
#include "platform/vcl/Picture.h"

#include <algorithm>
#include <vector>

#include "platform/media/Bmp.h"
#include "platform/media/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/MemoryStream.h"

namespace {

// The bytes from the stream's position to its end.
std::vector<uint8_t> ReadRest(TStream* stream) {
    if (stream == nullptr) throw EInvalidGraphic("No stream to load the picture from");
    // A position beyond the end counts as nothing left, not as a negative size.
    const int64_t left = std::max<int64_t>(0, stream->Size() - stream->Position());
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    if (left > 0) {
        const int64_t got = stream->Read(bytes.data(), left);
        // A short read is no error here: the vector is trimmed to what arrived and the decoder
        // judges the bytes.
        bytes.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
    }
    return bytes;
}

} // namespace

// ---- TGraphic ----

void TGraphic::Assign(const TPersistent& source) {
    // Any graphic class will do as the source, since only the decoded pixels are copied; a TBitmap
    // can take them from a TJPEGImage. Other sources are left to the base class.
    const auto* graphic = dynamic_cast<const TGraphic*>(&source);
    if (graphic == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    if (graphic == this) return;
    SetImage(graphic->m_image);
}

void TGraphic::Clear() {
    SetImage({});
}

void TGraphic::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty()) return;
    canvas.StretchDraw(rect, m_image);
}

void TGraphic::SetImage(platform::RgbaImage image) {
    // The image comes by value, so callers may move theirs in or pass a copy. Changed follows the
    // store, so that OnChange handlers see the new pixels.
    m_image = std::move(image);
    Changed();
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

// ---- TBitmap ----

void TBitmap::LoadFromStream(TStream* stream) {
    const std::vector<uint8_t> bytes = ReadRest(stream);
    platform::RgbaImage image;
    try {
        image = platform::DecodeBmp(bytes.data(), bytes.size());
    } catch (...) {
        SetImage({}); // a failed load leaves an empty bitmap, never the previous picture
        throw;
    }
    SetImage(std::move(image));
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The product is taken in 64 bits because two int sides could overflow it.
    if (width > platform::kMaxImageSide || height > platform::kMaxImageSide ||
        int64_t{width} * height > platform::kMaxImagePixels)
        throw EInvalidGraphic("Bitmap too large: " + std::to_string(width) + " x " + std::to_string(height));
    const platform::RgbaImage& old = Image();
    // An unchanged size returns without OnChange.
    if (width == old.width && height == old.height) return;
    platform::RgbaImage resized;
    if (width > 0 && height > 0) {
        resized.width = width;
        resized.height = height;
        resized.pixels.assign(static_cast<size_t>(width) * height, platform::PackOpaque(255, 255, 255));
        // Only the overlap is copied, row by row because the row lengths differ. From 4 x 2 to 6 x
        // 3, two rows of 4 pixels are kept, the second moving from index 4 to index 6; the rest
        // stays white.
        const int w = std::min(width, old.width), h = std::min(height, old.height);
        for (int y = 0; y < h; ++y)
            std::copy_n(old.pixels.begin() + static_cast<ptrdiff_t>(y) * old.width, w,
                        resized.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    // old refers to the present image, so it may be replaced only after the copy.
    SetImage(std::move(resized));
}

void TBitmap::SetWidth(int width) {
    SetSize(width, Height());
}
void TBitmap::SetHeight(int height) {
    SetSize(Width(), height);
}

// ---- TJPEGImage ----

void TJPEGImage::LoadFromStream(TStream* stream) {
    LoadFromStream(stream, 0);
}

void TJPEGImage::LoadFromStream(TStream* stream, int sizeHint) {
    const std::vector<uint8_t> bytes = ReadRest(stream);
    platform::RgbaImage image;
    try {
        image = platform::DecodeJpeg(bytes.data(), bytes.size(), sizeHint);
    } catch (...) {
        // OnChange reports the emptied image before the exception reaches the caller.
        SetImage({});
        throw;
    }
    SetImage(std::move(image));
}

// ---- TPicture ----

TPicture::~TPicture() {
    // The graphic must not call back into a picture that is going away.
    if (m_graphic) m_graphic->OnChange = nullptr;
}

// Takes ownership of the new graphic. The old one is unhooked before the move destroys it, the new
// one is hooked to this picture, and the swap is reported once.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
    if (m_graphic) m_graphic->OnChange = nullptr;
    m_graphic = std::move(graphic);
    if (m_graphic) m_graphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    if (graphic == nullptr) {
        // Clearing a picture that is already empty reports no change.
        if (m_graphic) Adopt(nullptr);
        return;
    }
    if (graphic == m_graphic.get()) return;
    std::unique_ptr<TGraphic> copy = graphic->NewOfSameClass();
    // Filled before Adopt hooks it up, so the copying itself does not call back and the caller
    // sees a single OnChange. If copying throws, the present graphic stays.
    copy->Assign(*graphic);
    Adopt(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(m_graphic.get())) return bitmap;
    // A graphic of another class, such as a JPEG, is discarded for an empty bitmap, which also
    // fires OnChange. The returned bitmap belongs to the picture and is gone once another graphic
    // is adopted.
    Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(m_graphic.get());
}

void TPicture::Assign(const TPersistent& source) {
    if (&source == this) return;
    if (const auto* picture = dynamic_cast<const TPicture*>(&source)) {
        // A source picture without a graphic passes null and so empties this one.
        SetGraphic(picture->Graphic());
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(&source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}

// Reached from Adopt and from the graphic's own OnChange, so edits made in place, such as resizing
// Bitmap(), also reach whoever listens to the picture.
void TPicture::Changed() {
    if (OnChange) OnChange(this);
}
