#include "chrome/CClock.h"

#include "archive/FixedNames.h"
#include "archive/ResDatFile.h"

#include <map>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/PaintDevice.h"

namespace {

// A tile that keeps each picture it showed scaled to its place, by archive name: the same
// frames come round every task, and scaling a tile anew was most of a tick's painting. What it
// kept is dropped when the tile's size changes; a picture not loaded by the clock (no name)
// paints as any image does.
class ClockTile final : public TImage {
public:
    using TImage::TImage;

    // The picture the tile holds now was loaded for `name`.
    void shows(const AnsiString& name) {
        m_name = name;
        m_generation = PictureGeneration();
    }

    bool PaintsOpaque() const override {
        const Kept* kept = current();
        return kept != nullptr ? kept->opaque : TImage::PaintsOpaque();
    }

protected:
    void Paint(TCanvas& canvas) override {
        platform::PaintDevice* device = canvas.Target();
        const TGraphic* graphic = Picture()->Graphic();
        if (device == nullptr || m_generation != PictureGeneration() || graphic == nullptr ||
            graphic->Empty() || !Stretch() || Width() <= 0 || Height() <= 0) {
            TImage::Paint(canvas);
            return;
        }
        if (m_keptWidth != Width() || m_keptHeight != Height()) {
            m_kept.clear();
            m_keptWidth = Width();
            m_keptHeight = Height();
        }
        auto it = m_kept.find(m_name);
        if (it == m_kept.end()) {
            // As TImage draws a stretched picture: at its own size, or its scaled copy.
            const platform::RgbaImage& image = graphic->Image();
            platform::RgbaImage scaled = image.width == Width() && image.height == Height()
                                             ? image
                                             : device->Scaled(image, Width(), Height());
            if (scaled.Empty()) { // too large to keep
                TImage::Paint(canvas);
                return;
            }
            const bool opaque = AllOpaque(scaled);
            it = m_kept.emplace(m_name, Kept{std::move(scaled), opaque}).first;
        }
        canvas.Draw(0, 0, it->second.image);
    }

private:
    struct Kept {
        platform::RgbaImage image;
        bool opaque;
    };
    const Kept* current() const {
        if (m_generation != PictureGeneration() || m_keptWidth != Width() || m_keptHeight != Height())
            return nullptr;
        const auto it = m_kept.find(m_name);
        return it == m_kept.end() ? nullptr : &it->second;
    }

    AnsiString m_name;
    unsigned m_generation = ~0u;
    int m_keptWidth = 0, m_keptHeight = 0;
    std::map<std::string, Kept> m_kept;
};

// Tile rectangles as fractions of the side: left, top, right, bottom. Single precision on
// purpose: the pixel edges that truncation gives depend on it.
constexpr float kSixth = 0.16666667f;
constexpr float kInner = 0.16145833f;
constexpr float kOuter = 0.8385417f;
constexpr float kMidY = 0.5026042f;

struct TileRect {
    float left, top, right, bottom;
};

constexpr TileRect kTileRects[CClock::kTiles] = {
    {0.0f, 0.0f, 1.0f, kSixth},     // top band
    {0.0f, kOuter, 1.0f, 1.0f},     // bottom band
    {0.0f, kSixth, kInner, kOuter}, // left band
    {kOuter, kSixth, 1.0f, kOuter}, // right band
    {kInner, kSixth, 0.5f, kMidY},  // dial, upper left
    {0.5f, kSixth, kOuter, kMidY},  // dial, upper right
    {kInner, kMidY, 0.5f, kOuter},  // dial, lower left
    {0.5f, kMidY, kOuter, kOuter},  // dial, lower right
};

} // namespace

CClock::CClock(TWinControl* owner, RESDATFILE* archive) : TPanel(owner), m_archive(archive) {
    SetParent(owner);
    SetParentColor(true);
    SetBevelOuter(bvNone);
    SetCaption("");
    for (int i = 0; i < kTiles; ++i) {
        auto* image = new ClockTile(this);
        image->SetParent(this);
        image->SetStretch(true);
        image->SetCenter(true);
        image->SetAutoSize(false);
        m_tiles[i] = image;
    }
    setFraction(1.0f);
}

CClock::~CClock() {
    for (TImage*& image : m_tiles) {
        image->Free();
        image = nullptr;
    }
}

void CClock::setSize(int side) {
    SetBounds(Left(), Top(), side, side);
    // The float fractions times the side in double: 192 x 0.16145833f must stay below 31.
    const double s = side;
    for (int i = 0; i < kTiles; ++i) {
        const TileRect& r = kTileRects[i];
        const int left = int(s * double(r.left));
        const int top = int(s * double(r.top));
        m_tiles[i]->SetBounds(left, top, int(s * double(r.right)) - left, int(s * double(r.bottom)) - top);
    }
}

int CClock::frameOf(float fraction) {
    return int(60.0f * fraction + 0.49f);
}

void CClock::setFraction(float x) {
    if (!(x >= 0.0f)) x = 0.0f; // NaN as well: no time left is the safe reading
    if (x > 1.0f) x = 1.0f;
    m_fraction = x;
    const int frame = frameOf(x);
    // Called every tick: the same frame with every tile in place has nothing to load.
    if (frame == m_frame && m_complete) return;
    m_frame = frame;
    m_complete = false;
    if (m_archive == nullptr) return;
    bool complete = true;
    for (int i = 0; i < kTiles; ++i) {
        AnsiString name = ClockTileName(i, m_frame);
        if (name == m_shownNames[i]) continue;
        const int index = m_archive->findEntry(name);
        if (index < 0) { // keeps its picture; tried again at the next call
            complete = false;
            continue;
        }
        m_archive->loadBitmapEntry(index, m_tiles[i]);
        static_cast<ClockTile*>(m_tiles[i])->shows(name);
        m_shownNames[i] = std::move(name);
    }
    m_complete = complete;
}
