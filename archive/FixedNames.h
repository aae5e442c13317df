#pragma once
// The archive entries the module looks up by a fixed name, whatever the material holds: the
// instructions, the signals, the time-out sound, the speaker picture and the clock's tiles.
// Each name and the rule of the tiles' names are written here only: the control bar and its
// clock (chrome/), the exercise window (exercise/), quimbel-pack's check (tools/pack/) and
// quimbel-media's fixed media (tools/content/) read them from this header. Windows-1250, as
// the archive's directory holds names.
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Cp1250.h"

// The instruction spoken when a session starts: naming, and repeating the sentence.
inline constexpr const char* kNamingInstructionSound = "std\\wav\\Proszę uzupełnić zdanie.wav"_pl;
inline constexpr const char* kRepeatingInstructionSound = "std\\wav\\Proszę powtórzyć.wav"_pl;
// The signals: a right answer, a wrong one, an answer that could not be judged.
inline constexpr const char* kGoodSignalSound = "wav\\_ping_dobrze.wav";
inline constexpr const char* kWrongSignalSound = "wav\\_ping_źle.wav"_pl;
inline constexpr const char* kUnjudgedSignalSound = "wav\\_ping_badans.wav";
// Said when the reaction time has run out.
inline constexpr const char* kTimeOutSound = "std\\wav\\_saytimeexp.wav";
// The picture of the control bar's replay button.
inline constexpr const char* kSpeakerPicture = "std\\_głośnik.bmp"_pl;

// The reaction-time clock: eight tiles (four bands around a dial cut in quarters), 61 frames
// from 0 (no time left) to 60 (all of it).
inline constexpr int kClockTiles = 8;
inline constexpr int kClockFrames = 61;

// Which picture of its series tile 0..7 shows in frame 0..60.
int ClockTilePicture(int tile, int frame);

// The bitmap tile 0..7 shows in frame 0..60: "std\clock_<tile>_<XX>.bmp", XX the two
// upper-case hexadecimal digits of the tile's picture in that frame.
AnsiString ClockTileName(int tile, int frame);

// One bitmap of the clock's: its tile, the picture of the tile's series and its entry name.
struct ClockTileBitmap {
    int tile;
    int picture;
    AnsiString name;
};

// Every bitmap the clock can show, each once: by tile, then by the first frame that shows it.
std::vector<ClockTileBitmap> ClockTileBitmaps();

// Every fixed name once: the sounds and the speaker picture first, then the clock's bitmaps
// in the order of ClockTileBitmaps.
std::vector<AnsiString> FixedEntryNames();
