#pragma once
// What the benchmarks of the control bar read: 24-bit bitmaps drawn by a pixel function, and an
// archive in a temporary file with every clock tile (32 pixels, as a 192-pixel clock cuts them)
// and the speaker.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/FixedNames.h"
#include "archive/ResDatWriter.h"
#include "chrome/CClock.h"

namespace benchsupport {

// A 24-bit BMP, rows bottom up as bitmaps store them; the pixel function gives 0xRRGGBB of the
// stored row y.
inline std::vector<uint8_t> Bmp(int width, int height, const std::function<uint32_t(int x, int y)>& rgb) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + size_t(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size())), put32(10, 54), put32(14, 40), put32(18, uint32_t(width)),
        put32(22, uint32_t(height));
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb(x, y);
            uint8_t* p = &b[54 + size_t(y) * stride + size_t(x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    return b;
}

struct BarArchive {
    std::string path;
    // tile: the bitmap of a clock tile of that frame; speaker: the speaker's bitmap.
    BarArchive(const std::string& name, const std::function<std::vector<uint8_t>(int frame)>& tile,
               const std::vector<uint8_t>& speaker) {
        path = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".dat"))
                   .string();
        CResDatWriter writer;
        std::vector<AnsiString> added;
        for (int frame = 0; frame < CClock::kFrames; ++frame)
            for (int t = 0; t < CClock::kTiles; ++t) {
                const AnsiString tileName = CClock::tileName(t, frame);
                if (std::find(added.begin(), added.end(), tileName) != added.end()) continue;
                added.push_back(tileName);
                writer.Add(tileName, rkBitmap, tile(frame));
            }
        writer.Add(kSpeakerPicture, rkBitmap, speaker);
        writer.WriteToFile(path);
    }
    ~BarArchive() { std::remove(path.c_str()); }
    BarArchive(const BarArchive&) = delete;
    BarArchive& operator=(const BarArchive&) = delete;
};

} // namespace benchsupport
