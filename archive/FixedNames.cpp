/*
 * Maps a clock tile and frame to a picture number and that to a bitmap name, then lists each
 * distinct name once, as many frames share a picture, after the other fixed entries.
 */
#include "archive/FixedNames.h"

#include <algorithm>
#include <cstdio>

// The quarters run down one after the other as the time falls: upper right, lower right, lower
// left, upper left; frame 60 (all the time left) has its own full picture.
int ClockTilePicture(int tile, int f) {
    // Bands 1 to 3 keep picture 0 here too; tile 0 and the quarters take 60.
    if (f >= 60) return tile >= 1 && tile <= 3 ? 0 : 60;
    switch (tile) {
    case 4:
        return f <= 16 ? f : 0x10;
    case 5:
        return f <= 45 ? 0 : f;
    case 6:
        return f <= 15 ? 0 : f <= 31 ? f : 0x1F;
    case 7:
        if (f <= 30) return 0;
        if (f <= 49) return f;
        // Frame 50 repeats picture 49, 51 to 55 share 51, and 56 to 59 share 56.
        if (f == 50) return 0x31;
        return f <= 55 ? 0x33 : 0x38;
    default: // the bands
        return 0;
    }
}

AnsiString ClockTileName(int tile, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", tile, ClockTilePicture(tile, frame));
    return name;
}

std::vector<ClockTileBitmap> ClockTileBitmaps() {
    std::vector<ClockTileBitmap> bitmaps;
    for (int tile = 0; tile < kClockTiles; ++tile)
        for (int frame = 0; frame < kClockFrames; ++frame) {
            AnsiString name = ClockTileName(tile, frame);
            // Names hold the tile number, so repeats arise only within a tile: tile 4 yields 0 to
            // 16 and 60.
            const bool known = std::any_of(bitmaps.begin(), bitmaps.end(),
                                           [&name](const ClockTileBitmap& b) { return b.name == name; });
            if (!known) bitmaps.push_back({tile, ClockTilePicture(tile, frame), std::move(name)});
        }
    return bitmaps;
}

std::vector<AnsiString> FixedEntryNames() {
    std::vector<AnsiString> names = {
        kNamingInstructionSound, kRepeatingInstructionSound, kGoodSignalSound,
        kWrongSignalSound,       kUnjudgedSignalSound,       kTimeOutSound,
        kSpeakerPicture,
    };
    // The returned vector lives until the loop ends, so its names can be moved out.
    for (ClockTileBitmap& b : ClockTileBitmaps())
        names.push_back(std::move(b.name));
    return names;
}
