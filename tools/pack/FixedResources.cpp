#include "tools/pack/FixedResources.h"

#include <algorithm>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The frame number in the picture of a tile: each quarter of the dial has its own run of
// frames, the bands change only at the full frame.
int TileFrame(int tile, int f) {
    if (f >= 60) return tile >= 1 && tile <= 3 ? 0 : 0x3C;
    switch (tile) {
    case 4:
        return f <= 16 ? f : 0x10;
    case 5:
        return f <= 45 ? 0 : f;
    case 6:
        return f <= 15 ? 0 : (f <= 31 ? f : 0x1F);
    case 7:
        if (f <= 30) return 0;
        if (f <= 49) return f;
        if (f == 50) return 0x31;
        if (f <= 55) return 0x33;
        return 0x38;
    default:
        return 0; // tiles 0 to 3 below frame 60
    }
}

} // namespace

AnsiString ClockTileName(int tile, int frame) {
    return "std\\clock_" + IntToStr(tile) + "_" + IntToHex(TileFrame(tile, frame), 2) + ".bmp";
}

std::vector<AnsiString> FixedResourceNames() {
    std::vector<AnsiString> names = {
        "std\\wav\\Proszę uzupełnić zdanie.wav"_pl,
        "std\\wav\\Proszę powtórzyć.wav"_pl,
        "wav\\_ping_dobrze.wav",
        "wav\\_ping_źle.wav"_pl,
        "wav\\_ping_badans.wav",
        "std\\wav\\_saytimeexp.wav",
        "std\\_głośnik.bmp"_pl,
    };
    for (int tile = 0; tile < 8; ++tile)
        for (int frame = 0; frame <= 60; ++frame) {
            const AnsiString name = ClockTileName(tile, frame);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    return names;
}
