#pragma once
// The archive entries the module needs whatever the material holds: the instruction,
// time-out and signal sounds, the speaker picture and the clock's tiles.
#include <vector>

#include "platform/rtl/AnsiString.h"

// The clock tile shown in tile 0..7 for frame 0..60: "std\clock_" + tile + "_" + XX + ".bmp".
AnsiString ClockTileName(int tile, int frame);

// Every fixed name once, Windows-1250: the sounds and the speaker picture first, then the
// clock tiles by tile and frame.
std::vector<AnsiString> FixedResourceNames();
