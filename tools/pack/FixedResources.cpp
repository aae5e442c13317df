/*
 * Lists the archive names needed under any material: seven literal names, then the clock tiles,
 * whose names come from the clock itself.
 */
#include "tools/pack/FixedResources.h"

#include <algorithm>

#include "chrome/CClock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"

// The clock's own rule, so the tool lists exactly the tiles the window loads.
AnsiString ClockTileName(int tile, int frame) {
    return CClock::tileName(tile, frame);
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
            // 8 tiles by 61 frames give 488 candidates, some of which may share a name. The linear
            // search drops repeats and keeps the order.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    return names;
}
