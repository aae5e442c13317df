#pragma once
// Shows a picture: at its own size from the top-left, centred, or stretched to the control
// (aspect not kept). Loading a new graphic into the picture repaints the image.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Picture.h"

class TImage : public TGraphicControl {
public:
    // 105 x 105, empty picture, not stretched, not centred, not auto-sized.
    explicit TImage(TComponent* owner);
    ~TImage() override;

    // Owned by the image.
    TPicture* Picture() { return &m_picture; }
    const TPicture* Picture() const { return &m_picture; }
    // Copies the picture's graphic (TPicture::Assign).
    void SetPicture(const TPicture* picture);

    // Stretch wins over Center; Proportional scales down (never up) keeping the aspect.
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    // On: the control takes the picture's size whenever the picture changes.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);

    // Where the picture is drawn, in client coordinates; empty when there is nothing to draw.
    TRect DestRect() const;

    // Counts every change of the picture, for controls that keep copies of what it showed.
    unsigned PictureGeneration() const { return m_pictureGeneration; }
    // Covers the whole control with opaque pixels: drawn at its own size over the client, or
    // stretched with its scaled copy made (by a paint) and opaque.
    bool PaintsOpaque() const override;
    // Every pixel's alpha is 255 (an empty picture is not opaque).
    static bool AllOpaque(const platform::RgbaImage& image);

protected:
    void Paint(TCanvas& canvas) override;

private:
    void PictureChanged();

    TPicture m_picture;
    // The picture scaled to its place, made at the first paint after the picture or the place
    // changed and kept: a repaint only copies it.
    platform::RgbaImage m_scaled;
    unsigned m_pictureGeneration = 0;
    unsigned m_scaledGeneration = ~0u;
    bool m_scaledOpaque = false;
    mutable unsigned m_opaqueGeneration = ~0u; // the generation m_opaque was found for
    mutable bool m_opaque = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_autoSize = false;
};
