// The archive's fixed names: every bitmap the clock can show is listed once, with the tile and
// picture its name says, and the whole list holds each name once.
#include "archive/FixedNames.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

TEST(FixedNames, TheListHoldsEveryClockBitmapOnceAfterTheSoundsAndTheSpeaker) {
    const std::vector<AnsiString> names = FixedEntryNames();
    const std::vector<AnsiString> leading = {"std\\wav\\Prosz\xEA uzupe\xB3ni\xE6 zdanie.wav",
                                             "std\\wav\\Prosz\xEA powt\xF3rzy\xE6.wav",
                                             "wav\\_ping_dobrze.wav",
                                             "wav\\_ping_\x9Fle.wav",
                                             "wav\\_ping_badans.wav",
                                             "std\\wav\\_saytimeexp.wav",
                                             "std\\_g\xB3o\x9Cnik.bmp"};
    ASSERT_GE(names.size(), leading.size());
    EXPECT_EQ(std::vector<AnsiString>(names.begin(), names.begin() + long(leading.size())), leading);
    EXPECT_EQ(std::set<AnsiString>(names.begin(), names.end()).size(), names.size()) << "a name twice";

    const std::vector<ClockTileBitmap> bitmaps = ClockTileBitmaps();
    EXPECT_EQ(bitmaps.size(), 80u);
    ASSERT_EQ(names.size(), leading.size() + bitmaps.size());
    std::set<AnsiString> listed;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const ClockTileBitmap& b = bitmaps[i];
        char expected[32];
        std::snprintf(expected, sizeof expected, "std\\clock_%d_%02X.bmp", b.tile, b.picture);
        EXPECT_EQ(b.name, expected);
        EXPECT_EQ(names[leading.size() + i], b.name);
        if (i > 0) {
            EXPECT_LE(bitmaps[i - 1].tile, b.tile) << "by tile";
        }
        listed.insert(b.name);
    }
    for (int tile = 0; tile < kClockTiles; ++tile)
        for (int frame = 0; frame < kClockFrames; ++frame)
            EXPECT_TRUE(listed.count(ClockTileName(tile, frame))) << tile << " " << frame;
}

// A few frames of the rule: the bands never change, each quarter runs down in its own stretch
// of frames, and all the time left is a picture of its own.
TEST(FixedNames, ClockTilesRunDownQuarterByQuarter) {
    struct Case {
        int tile, frame;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "std\\clock_0_00.bmp"},  {2, 60, "std\\clock_2_00.bmp"}, {0, 60, "std\\clock_0_3C.bmp"},
        {4, 16, "std\\clock_4_10.bmp"}, {4, 40, "std\\clock_4_10.bmp"}, {5, 45, "std\\clock_5_00.bmp"},
        {5, 46, "std\\clock_5_2E.bmp"}, {6, 15, "std\\clock_6_00.bmp"}, {6, 40, "std\\clock_6_1F.bmp"},
        {7, 30, "std\\clock_7_00.bmp"}, {7, 50, "std\\clock_7_31.bmp"}, {7, 55, "std\\clock_7_33.bmp"},
        {7, 59, "std\\clock_7_38.bmp"}, {7, 60, "std\\clock_7_3C.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockTileName(c.tile, c.frame), c.name) << c.tile << " " << c.frame;
}

} // namespace
