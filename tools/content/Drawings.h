#pragma once
// What quimbel-media draws with Cairo (and Pango for the emoji): the 512 x 512 task picture
// cards, the clock's frames cut into tiles, and the speaker picture of the control bar.
#include <string>

#include "platform/media/RgbaImage.h"

inline constexpr int kCardSide = 512;

// An emoji (UTF-8) large on a card whose colour follows `seed`. EDrawing when the emoji font
// lacks a glyph for it.
platform::RgbaImage DrawEmojiCard(const std::string& emoji, const std::string& seed);
// A card with a quiet pattern and no picture: the answer has none that fits.
platform::RgbaImage DrawNeutralCard();

// Side of the whole clock picture from which the tiles are cut.
inline constexpr int kClockSide = 192;
// Tile `tile` (0 to 7, the clock's tile table) of the clock showing `frame` sixtieths of the
// reaction time left: the dial's filled part shrinks clockwise from twelve o'clock, so its
// quarters empty upper right, lower right, lower left, upper left.
platform::RgbaImage DrawClockTile(int tile, int frame);

// The replay button's picture: a loudspeaker with sound waves.
platform::RgbaImage DrawSpeaker(int side);

#include <vector>
// An overview for authors: the pictures side by side, `columns` a row, each scaled into a cell
// of `cell` pixels with its label below, written as a PNG.
struct CSheetPicture {
    platform::RgbaImage image;
    std::string label; // UTF-8
};
void WriteSheet(const std::vector<CSheetPicture>& pictures, int columns, int cell,
                const std::string& pngPath);

#include <stdexcept>
class EDrawing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
