#pragma once
// Pictures: a TGraphic holds one decoded image; TPicture holds one graphic of any class and
// tells its image control when the picture changes.
//
// Pixels are decoded at load, so a broken file raises from LoadFromStream and never later
// from painting. A bitmap that fails to load is left empty (0 x 0, draws nothing).
#include <functional>
#include <memory>

#include "platform/media/RgbaImage.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TCanvas;
class TStream;

class TGraphic : public TPersistent {
public:
    ~TGraphic() override = default;

    bool Empty() const { return m_image.Empty(); }
    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }
    const platform::RgbaImage& Image() const { return m_image; }

    // Reads the file image from the stream's position to its end.
    virtual void LoadFromStream(TStream* stream) = 0;
    // A new, empty graphic of this object's own class (TPicture copies through it).
    virtual std::unique_ptr<TGraphic> NewOfSameClass() const = 0;
    // Copies the picture of another graphic of any class; anything else raises.
    void Assign(const TPersistent& source) override;
    // Empties the graphic.
    void Clear();

    // Draws the picture scaled into rect; an empty graphic draws nothing.
    void Draw(TCanvas& canvas, const TRect& rect) const;

    // Fired after every change of the picture.
    std::function<void(TObject* Sender)> OnChange;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    void SetImage(platform::RgbaImage image);
    void Changed();

private:
    platform::RgbaImage m_image;
};

// Windows bitmap file images.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;

    // Bad data raises EInvalidGraphic and leaves the bitmap empty.
    void LoadFromStream(TStream* stream) override;
    std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TBitmap>(); }

    // Resizing keeps the pixels that still fit; new ones are white.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
};

// JPEG file images.
class TJPEGImage : public TGraphic {
public:
    TJPEGImage() = default;

    // Bad data raises EInvalidGraphic and leaves the image empty.
    void LoadFromStream(TStream* stream) override;
    // The same, decoded reduced for a largest shown side of sizeHint (0: full size); see
    // platform::DecodeJpeg.
    void LoadFromStream(TStream* stream, int sizeHint);
    std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TJPEGImage>(); }
};

class TPicture : public TPersistent {
public:
    TPicture() = default;
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture's own graphic; null when it holds none.
    TGraphic* Graphic() const { return m_graphic.get(); }
    // Copies: makes a new graphic of the argument's class and assigns the argument to it.
    // The caller keeps (and frees) its own object. Null clears the picture.
    void SetGraphic(const TGraphic* graphic);
    // The graphic as a bitmap, replacing any other kind of graphic with an empty bitmap.
    TBitmap* Bitmap();

    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }
    bool Empty() const { return !m_graphic || m_graphic->Empty(); }

    // From a picture: copies its graphic. From a graphic: as SetGraphic.
    void Assign(const TPersistent& source) override;

    // Fired when the graphic is replaced and whenever the held graphic changes.
    std::function<void(TObject* Sender)> OnChange;

private:
    void Adopt(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> m_graphic;
};
