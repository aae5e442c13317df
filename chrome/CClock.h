#pragma once
// The small square reaction-time clock of the control bar. It shows the share of the reaction
// time that is left as one of 61 frames; a frame is eight bitmap tiles (four bands around a
// dial cut in quarters), each loaded by name from the archive only when its name changes, so
// a tick costs at most a bitmap or two. The tiles' names are the archive's fixed names
// (archive/FixedNames.h).
#include "archive/FixedNames.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Panel.h"

class RESDATFILE;

class CClock : public TPanel {
public:
    static constexpr int kTiles = kClockTiles;
    static constexpr int kFrames = kClockFrames; // 0 (no time left) to 60 (all of it)

    // The clock sits on `owner` (its parent as well); the archive is borrowed, not owned, and
    // may be null or unopened: the tiles then stay blank. Shows fraction 1.
    CClock(TWinControl* owner, RESDATFILE* archive);
    ~CClock() override;

    // Width and height := side; the tiles are placed by their fractions of the side.
    void setSize(int side);
    // Clamps x to 0..1 and shows its frame.
    void setFraction(float x);

    float fraction() const { return m_fraction; }
    int frame() const { return m_frame; }
    TImage* tile(int index) const { return m_tiles[index]; }
    // The archive name of the bitmap in a tile; empty until one was loaded.
    const AnsiString& shownName(int index) const { return m_shownNames[index]; }

    // The bitmap a tile shows in a frame (ClockTileName). Tile 0..7, frame 0..60.
    static AnsiString tileName(int tile, int frame) { return ClockTileName(tile, frame); }
    // The frame a fraction (already clamped) shows.
    static int frameOf(float fraction);

private:
    RESDATFILE* m_archive;
    TImage* m_tiles[kTiles] = {};
    AnsiString m_shownNames[kTiles];
    float m_fraction = 1.0f;
    int m_frame = 60;
    bool m_complete = false; // every tile shows the bitmap of m_frame
};
