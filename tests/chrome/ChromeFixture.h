#pragma once
// Shared fixture of the chrome tests: a headless backend, a borderless window of a chosen size
// standing in for the exercise window, and an archive with drawn clock tiles and a speaker
// picture, written to a temporary folder under its full path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/ResDatWriter.h"
#include "chrome/CClock.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/media/RgbaImage.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestFolder.h"

namespace chrome_test {

// A 24-bit bottom-up BMP of the picture.
inline std::vector<uint8_t> Bmp(int width, int height, const std::function<uint32_t(int, int)>& rgbAt) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const uint32_t dataBytes = uint32_t(stride * height);
    std::vector<uint8_t> b;
    auto put16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    b.push_back('B'), b.push_back('M');
    put32(54 + dataBytes), put32(0), put32(54);
    put32(40), put32(uint32_t(width)), put32(uint32_t(height)), put16(1), put16(24), put32(0);
    put32(dataBytes), put32(2835), put32(2835), put32(0), put32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgbAt(x, y);
            b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c >> 16));
        }
        for (int pad = width * 3; pad < stride; ++pad)
            b.push_back(0);
    }
    return b;
}

// Tile rectangles of the clock as fractions of its side (the same as the clock's own).
struct Fractions {
    double left, top, right, bottom;
};
inline const Fractions kTileFractions[CClock::kTiles] = {
    {0, 0, 1, 1 / 6.0},
    {0, 0.8385417, 1, 1},
    {0, 1 / 6.0, 0.16145833, 0.8385417},
    {0.8385417, 1 / 6.0, 1, 0.8385417},
    {0.16145833, 1 / 6.0, 0.5, 0.5026042},
    {0.5, 1 / 6.0, 0.8385417, 0.5026042},
    {0.16145833, 0.5026042, 0.5, 0.8385417},
    {0.5, 0.5026042, 0.8385417, 0.8385417},
};

constexpr uint32_t kClockFrame = 0x203060, kClockFace = 0xFFFFFF, kClockTime = 0xE03020,
                   kClockKnob = 0xF0C000;

// A clock picture cut into tiles: picture p of a tile is that tile's part of a dial whose
// sector still left is p / 60 of the circle, running clockwise from twelve o'clock to the hand.
// Picture 60 of the top band carries a knob, so that the full clock differs from the rest.
inline std::vector<uint8_t> ClockTile(int tile, int picture, int side = 96) {
    const Fractions& f = kTileFractions[tile];
    const int x0 = int(side * f.left), y0 = int(side * f.top);
    const int w = std::max(1, int(side * f.right) - x0), h = std::max(1, int(side * f.bottom) - y0);
    return Bmp(w, h, [&](int x, int y) -> uint32_t {
        const double u = (x0 + x + 0.5) / side - 0.5, v = (y0 + y + 0.5) / side - 0.5026042;
        const double r = std::sqrt(u * u + v * v);
        if (tile == 0 && picture == 60 && std::abs(u) < 0.06 && v < -0.40) return kClockKnob;
        if (r > 0.3385) return kClockFrame;
        // Clockwise from twelve o'clock, 0 to 360.
        double angle = std::atan2(u, -v) * 180 / M_PI;
        if (angle < 0) angle += 360;
        return angle >= 360.0 * (1 - picture / 60.0) ? kClockTime : kClockFace;
    });
}

// A loudspeaker on a light ground.
inline std::vector<uint8_t> Speaker(int side = 64) {
    return Bmp(side, side, [&](int x, int y) -> uint32_t {
        const double u = double(x) / side, v = double(y) / side;
        const bool box = u > 0.18 && u < 0.38 && v > 0.36 && v < 0.64;
        const bool cone = u >= 0.38 && u < 0.62 && std::abs(v - 0.5) < 0.14 + (u - 0.38) * 1.2;
        const double d = std::hypot(u - 0.55, v - 0.5);
        const bool wave = u > 0.66 && ((d > 0.17 && d < 0.21) || (d > 0.27 && d < 0.31));
        return box || cone || wave ? 0x202020 : 0xF4F4F4;
    });
}

// Every tile picture the frame table names, and the speaker, unless left out.
inline void AddClockAndSpeaker(CResDatWriter& writer, const std::vector<std::string>& leaveOut = {}) {
    std::vector<std::string> added;
    for (int frame = 0; frame < CClock::kFrames; ++frame)
        for (int tile = 0; tile < CClock::kTiles; ++tile) {
            const AnsiString name = CClock::tileName(tile, frame);
            if (std::find(added.begin(), added.end(), name) != added.end()) continue;
            if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
            added.push_back(name);
            writer.Add(name, rkBitmap,
                       ClockTile(tile, std::stoi(name.substr(name.size() - 6, 2), nullptr, 16)));
        }
    writer.Add("std\\_głośnik.bmp"_pl, rkBitmap, Speaker());
}

// The colour of a decoded pixel as 0xRRGGBB.
inline uint32_t Rgb(const platform::RgbaImage& image, int x, int y) {
    return image.pixels.at(size_t(y) * image.width + x) & 0xFFFFFF;
}

class ChromeTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = &platform::UseHeadlessBackend();
        folder = testsupport::FreshTestFolder("chrome");
        owner = new TComponent(nullptr);
    }
    void TearDown() override {
        delete owner;
        std::filesystem::remove_all(folder);
    }

    // The archive with the whole clock and the speaker, and its full path.
    AnsiString WriteArchive(const std::vector<std::string>& leaveOut = {}) {
        CResDatWriter writer;
        AddClockAndSpeaker(writer, leaveOut);
        const AnsiString path = (folder / "kyr_Quimbel.dat").string();
        writer.WriteToFile(path);
        return path;
    }

    // A shown borderless window covering a screen of the given size, as the exercise window.
    TForm* Window(int width, int height) {
        backend->SetScreenSize(width, height);
        TForm* form = NewComponent<TForm>(owner);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, width, height);
        form->Show();
        return form;
    }

    platform::HeadlessBackend* backend = nullptr;
    std::filesystem::path folder;
    TComponent* owner = nullptr;
};

} // namespace chrome_test
