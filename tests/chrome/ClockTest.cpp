// The reaction-time clock: frame names, the fraction-to-frame rule, tile geometry, loading a
// tile only when its name changes, and missing or unreadable archives.
#include "tests/support/TestFolder.h"
#include <memory>

#include "ChromeFixture.h"
#include "archive/ResDatFile.h"
#include "platform/render/Renderer.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/Picture.h"

namespace {

using namespace chrome_test;

// Checks a clock made of eight picture tiles, from the frame rule to the drawn pixels. setFraction
// turns the time left into a frame from 0 to 60, tileName turns a tile and a frame into an archive
// name, and a tile is loaded again when that name differs from the one shownName reports. SetUp
// makes a 300 x 300 panel, on which the tests that need a clock build it. Mark and Loaded work as
// a pair: the first plants a marker picture, the second tells whether the clock has replaced it
// since.
class ClockTest : public ChromeTest {
protected:
    void SetUp() override {
        ChromeTest::SetUp();
        host = new TPanel(owner);
        host->SetBounds(0, 0, 300, 300);
    }
    // The picture number a tile shows now, read back from its bitmap's name.
    static std::string Shown(const CClock& clock, int tile) {
        // From "std\clock_5_3C.bmp" the last six characters are "3C.bmp", and two of them give
        // "3C". A tile that has loaded nothing has an empty name, which must be caught first, as
        // size() - 6 would wrap round.
        const AnsiString& name = clock.shownName(tile);
        return name.empty() ? "" : name.substr(name.size() - 6, 2);
    }
    TPanel* host = nullptr;
};

TEST_F(ClockTest, TileNamesFollowTheFrameTable) {
    struct Case {
        int frame;
        const char* pictures; // tiles 0..7
    };
    // The picture numbers are hexadecimal and the frames decimal: frame 59 shows 3B in tile 5,
    // while tile 7 stays at 38, its picture since frame 56. The frames sit on both sides of the
    // places where a tile starts or stops changing.
    const Case cases[] = {
        {0, "00 00 00 00 00 00 00 00"},  {10, "00 00 00 00 0A 00 00 00"}, {16, "00 00 00 00 10 00 10 00"},
        {17, "00 00 00 00 10 00 11 00"}, {31, "00 00 00 00 10 00 1F 1F"}, {32, "00 00 00 00 10 00 1F 20"},
        {45, "00 00 00 00 10 00 1F 2D"}, {46, "00 00 00 00 10 2E 1F 2E"}, {49, "00 00 00 00 10 31 1F 31"},
        {50, "00 00 00 00 10 32 1F 31"}, {51, "00 00 00 00 10 33 1F 33"}, {55, "00 00 00 00 10 37 1F 33"},
        {56, "00 00 00 00 10 38 1F 38"}, {59, "00 00 00 00 10 3B 1F 38"}, {60, "3C 00 00 00 3C 3C 3C 3C"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (int tile = 0; tile < CClock::kTiles; ++tile) {
            const AnsiString name = CClock::tileName(tile, c.frame);
            // The prefix with its one-digit tile number is 12 characters long, so the picture
            // number starts at index 12.
            ASSERT_EQ(name.substr(0, 12), "std\\clock_" + std::to_string(tile) + "_");
            ASSERT_EQ(name.substr(name.size() - 4), ".bmp");
            got += (tile ? " " : "") + name.substr(12, 2);
        }
        EXPECT_EQ(got, c.pictures) << "frame " << c.frame;
    }
}

TEST_F(ClockTest, FractionPicksTheFrameAndIsClamped) {
    RESDATFILE archive(WriteArchive());
    CClock clock(host, &archive);
    EXPECT_EQ(clock.frame(), 60) << "a new clock shows all the time left";
    EXPECT_EQ(Shown(clock, 4), "3C");
    struct Case {
        float x;
        float fraction;
        int frame;
    };
    // Frames are 60ths rounded to a near whole number, not cut off: 59.52 gives 60 and 59.4 gives
    // 59, while 0.5 still gives 0 and 0.6 gives 1. Values outside 0 to 1 are clamped before
    // fraction() returns them, so -0.3 reads back as 0.
    const Case cases[] = {
        {1.0f, 1.0f, 60},
        {0.5f, 0.5f, 30},
        {0.0f, 0.0f, 0},
        {-0.3f, 0.0f, 0},
        {1.7f, 1.0f, 60},
        {59.52f / 60, 59.52f / 60, 60},
        {59.4f / 60, 59.4f / 60, 59},
        {0.5f / 60, 0.5f / 60, 0},
        {0.6f / 60, 0.6f / 60, 1},
    };
    for (const Case& c : cases) {
        clock.setFraction(c.x);
        EXPECT_FLOAT_EQ(clock.fraction(), c.fraction) << c.x;
        EXPECT_EQ(clock.frame(), c.frame) << c.x;
        for (int tile = 0; tile < CClock::kTiles; ++tile)
            EXPECT_EQ(clock.shownName(tile), CClock::tileName(tile, c.frame)) << c.x << " tile " << tile;
    }
}

TEST_F(ClockTest, SideOf192GivesTheBandsTheirTruncatedWidths) {
    CClock clock(host, nullptr);
    clock.setSize(192);
    EXPECT_EQ(clock.Width(), 192);
    EXPECT_EQ(clock.Height(), 192);
    // Left, top, right, bottom. The tiles fill the square without gap or overlap, yet the bands
    // differ: 32 high at the top, 31 at the bottom, 30 wide on the left and 31 on the right.
    // Rounding instead of truncating would shift the shared edges.
    const TRect expected[CClock::kTiles] = {
        {0, 0, 192, 32},  {0, 161, 192, 192}, {0, 32, 30, 161},  {161, 32, 192, 161},
        {30, 32, 96, 96}, {96, 32, 161, 96},  {30, 96, 96, 161}, {96, 96, 161, 161},
    };
    for (int tile = 0; tile < CClock::kTiles; ++tile) {
        const TRect r = clock.tile(tile)->BoundsRect();
        EXPECT_EQ(r.Left, expected[tile].Left) << tile;
        EXPECT_EQ(r.Top, expected[tile].Top) << tile;
        EXPECT_EQ(r.Right, expected[tile].Right) << tile;
        EXPECT_EQ(r.Bottom, expected[tile].Bottom) << tile;
        EXPECT_EQ(clock.tile(tile)->Parent(), &clock);
        EXPECT_TRUE(clock.tile(tile)->Stretch());
    }
}

// Puts a 7 x 3 marker picture into every tile: a tile that still holds it was not loaded.
void Mark(CClock& clock) {
    TBitmap marker;
    marker.SetSize(7, 3);
    for (int tile = 0; tile < CClock::kTiles; ++tile)
        clock.tile(tile)->Picture()->SetGraphic(&marker);
}

// Goes by size alone, so a tile left with no picture also counts as loaded. It tells something
// only after Mark, and as long as no archive picture is itself 7 x 3.
bool Loaded(const CClock& clock, int tile) {
    const TGraphic* g = clock.tile(tile)->Picture()->Graphic();
    return !(g != nullptr && g->Width() == 7 && g->Height() == 3);
}

TEST_F(ClockTest, OnlyTilesWhoseNameChangesAreLoaded) {
    RESDATFILE archive(WriteArchive());
    CClock clock(host, &archive);
    // 60 -> 59 changes the top band and the four quarters, 59 -> 58 the upper right only.
    Mark(clock);
    // Tile 0 goes from 3C to 00, tile 4 to 10, tile 5 to 3B, tile 6 to 1F and tile 7 to 38. Tiles
    // 1 to 3 have picture 00 at both frames.
    clock.setFraction(59.0f / 60);
    for (int tile = 0; tile < CClock::kTiles; ++tile)
        EXPECT_EQ(Loaded(clock, tile), tile == 0 || tile >= 4) << tile;
    Mark(clock);
    clock.setFraction(58.0f / 60);
    for (int tile = 0; tile < CClock::kTiles; ++tile)
        EXPECT_EQ(Loaded(clock, tile), tile == 5) << tile;
    EXPECT_EQ(Shown(clock, 5), "3A");
    // The same frame again loads nothing.
    Mark(clock);
    // 58.1 rounds to frame 58, so the fraction differs but no tile name does.
    clock.setFraction(58.1f / 60);
    for (int tile = 0; tile < CClock::kTiles; ++tile)
        EXPECT_FALSE(Loaded(clock, tile)) << tile;
}

TEST_F(ClockTest, MissingTileKeepsItsPictureAndIsTriedAgain) {
    // The archive lacks the one picture that tile 5 needs at frame 59.
    RESDATFILE archive(WriteArchive({"std\\clock_5_3B.bmp"}));
    CClock clock(host, &archive);
    Mark(clock);
    clock.setFraction(59.0f / 60);
    EXPECT_EQ(clock.frame(), 59);
    EXPECT_FALSE(Loaded(clock, 5));
    EXPECT_EQ(clock.shownName(5), "std\\clock_5_3C.bmp") << "keeps the name of what it shows";
    EXPECT_TRUE(Loaded(clock, 7)) << "the other tiles move on";
    EXPECT_EQ(clock.shownName(7), "std\\clock_7_38.bmp");
    // Frame 58 asks for 3A, which is there. Had the tile taken the missing name 3B as shown, its
    // name would no longer match its picture.
    clock.setFraction(58.0f / 60);
    EXPECT_TRUE(Loaded(clock, 5));
    EXPECT_EQ(clock.shownName(5), "std\\clock_5_3A.bmp");
}

TEST_F(ClockTest, UnopenedOrDamagedArchiveLeavesTheTilesBlank) {
    RESDATFILE missing((folder / "none.dat").string());
    ASSERT_EQ(missing.error(), -1);
    CClock clock(host, &missing);
    clock.setFraction(0.25f);
    CClock without(host, nullptr);
    without.setFraction(0.25f);
    // Entries of the right names that are no bitmaps: each tile gets an empty picture, once.
    CResDatWriter writer;
    // The names are those of frame 60, which a new clock asks for at once. The data begins like a
    // bitmap but ends after five bytes, so the entry is found and its picture cannot be read.
    for (int tile = 0; tile < CClock::kTiles; ++tile)
        writer.Add(CClock::tileName(tile, 60), rkBitmap, {'B', 'M', 1, 2, 3});
    const AnsiString path = (folder / "bad.dat").string();
    writer.WriteToFile(path);
    RESDATFILE bad(path);
    CClock damaged(host, &bad);
    for (CClock* c : {&clock, &without, &damaged}) {
        c->setSize(64);
        // The frame follows the fraction even with nothing to show: 0.25 of 60 is 15. The damaged
        // clock was given no fraction and stays at 60.
        EXPECT_EQ(c->frame(), c == &damaged ? 60 : 15);
        for (int tile = 0; tile < CClock::kTiles; ++tile) {
            const TGraphic* g = c->tile(tile)->Picture()->Graphic();
            EXPECT_TRUE(g == nullptr || g->Empty()) << tile;
        }
    }
    // An entry that was found gives the tile its name even though the picture is empty, so it is
    // not read again for the same frame. An entry that was not found leaves the name empty.
    EXPECT_EQ(damaged.shownName(0), CClock::tileName(0, 60));
    EXPECT_EQ(clock.shownName(0), "");
}

TEST_F(ClockTest, DrawnClockShowsTheTimeLeft) {
    RESDATFILE archive(WriteArchive());
    CClock clock(host, &archive);
    clock.setSize(96);
    // The time runs out clockwise from the top, so the upper right quarter empties first. At 0.6,
    // frame 36, it is gone, while the lower right still has its end part.
    const struct {
        float fraction;
        bool upperRight, lowerRight, lowerLeft, upperLeft; // red sector there
    } cases[] = {
        {1.0f, true, true, true, true},     {0.6f, false, true, true, true},
        {0.3f, false, false, true, true},   {0.1f, false, false, false, true},
        {0.0f, false, false, false, false},
    };
    for (const auto& c : cases) {
        clock.setFraction(c.fraction);
        const platform::RgbaImage image = platform::RenderControl(&clock);
        ASSERT_EQ(image.width, 96);
        platform::WritePng(image,
                           testsupport::TestTempDir() + "clock_" + std::to_string(clock.frame()) + ".png");
        auto red = [&](int x, int y) { return Rgb(image, x, y) == kClockTime; };
        // Points at the clockwise end of each quarter, the last of it to run out.
        EXPECT_EQ(red(71, 46), c.upperRight) << c.fraction;
        EXPECT_EQ(red(50, 72), c.lowerRight) << c.fraction;
        EXPECT_EQ(red(24, 50), c.lowerLeft) << c.fraction;
        EXPECT_EQ(red(45, 24), c.upperLeft) << c.fraction;
        // At a side of 96 this point lies in the left band, whose picture is the same at all
        // frames.
        EXPECT_EQ(Rgb(image, 3, 48), kClockFrame);
    }
}

} // namespace
