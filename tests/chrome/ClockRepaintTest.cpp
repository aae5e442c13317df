// A clock tick repainted as a screen does it, only the damaged rectangles, gives the very
// pixels of painting the whole window again: with tiles scaled to their place, a see-through
// label over a tile, a shape the clock partly covers and a panel partly covering the clock.
#include <memory>
#include <vector>

#include "ChromeFixture.h"
#include "archive/ResDatFile.h"
#include "platform/render/PaintTarget.h"
#include "platform/render/Renderer.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Shape.h"

namespace {

using namespace chrome_test;

// The headless backend, keeping the damaged rectangles as a screen backend does.
class DamageBackend : public platform::HeadlessBackend {
public:
    void InvalidateRect(TCustomForm*, const TRect& rect, bool) override { damage.push_back(rect); }
    std::vector<TRect> damage;
};

class ClockRepaintTest : public ChromeTest {
protected:
    void SetUp() override {
        ChromeTest::SetUp();
        auto owned = std::make_unique<DamageBackend>();
        damage = owned.get();
        platform::SetBackend(std::move(owned));
    }
    void TearDown() override {
        ChromeTest::TearDown();
        platform::UseHeadlessBackend();
    }
    DamageBackend* damage = nullptr;
};

TEST_F(ClockRepaintTest, DamagedRectanglesRepaintAsTheWholeWindow) {
    RESDATFILE archive(WriteArchive());
    auto* form = new TForm(owner);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 260, 220);
    form->SetColor(TColor(0x80C0E0));
    form->Show();
    auto* shape = new TShape(form); // partly below the clock
    shape->SetParent(form);
    shape->Brush()->SetColor(TColor(0x2080F0));
    shape->SetBounds(20, 20, 70, 70);
    auto* clock = new CClock(form, &archive);
    clock->setSize(120); // the tiles' pictures are made for 96: each one is scaled
    clock->SetLeft(50);
    clock->SetTop(40);
    // Above the tiles, see-through: it holds the whole top band, whose frames change, and
    // must not hide what lies below it.
    auto* mark = new TLabel(clock);
    mark->SetParent(clock);
    mark->SetTransparent(true);
    mark->SetAutoSize(false);
    mark->SetAlignment(taCenter);
    mark->SetCaption("12");
    mark->SetBounds(0, 0, 120, 26);
    auto* over = new TPanel(form); // partly over the clock
    over->SetParent(form);
    over->SetCaption("");
    over->SetBounds(140, 100, 80, 70);

    platform::PaintTarget screen(form->Width(), form->Height());
    platform::PaintControlTree(screen, form, TPoint{0, 0});
    damage->damage.clear();
    platform::RgbaImage before = screen.ToImage();
    int changed = 0;
    // Two runs down, the second one painting from the tiles' kept pictures.
    for (int tick = 0; tick < 2 * 31; ++tick) {
        clock->setFraction(1.0f - float(tick % 31) / 30.0f);
        for (const TRect& r : damage->damage) {
            screen.Push(TPoint{0, 0}, r);
            platform::PaintControlTree(screen, form, TPoint{0, 0});
            screen.Pop();
        }
        damage->damage.clear();
        platform::PaintTarget whole(form->Width(), form->Height());
        platform::PaintControlTree(whole, form, TPoint{0, 0});
        const platform::RgbaImage got = screen.ToImage(), expected = whole.ToImage();
        ASSERT_EQ(got.pixels.size(), expected.pixels.size());
        size_t wrong = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i)
            wrong += got.pixels[i] != expected.pixels[i];
        EXPECT_EQ(wrong, 0u) << "tick " << tick;
        changed += got.pixels != before.pixels;
        before = got;
    }
    EXPECT_GE(changed, 50) << "the clock moved on at nearly every tick";
}

} // namespace
