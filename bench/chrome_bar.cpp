// What the control bar costs the exercise window: the status refresh of every 100 ms tick in
// the answer state (clock, buttons, information rows), the clock alone over a countdown, and
// building the bar at show.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/ResDatWriter.h"
#include "chrome/ControlPanel.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"

namespace {

// A 24-bit BMP of one colour.
std::vector<uint8_t> Bmp(int side, uint32_t rgb) {
    const int stride = (side * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + size_t(stride) * side, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size())), put32(10, 54), put32(14, 40), put32(18, uint32_t(side)),
        put32(22, uint32_t(side));
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &b[54 + size_t(y) * stride + size_t(x) * 3];
            p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);
        }
    return b;
}

// The archive with every clock tile (tiles of 32 pixels, as a 192-pixel clock cuts them) and
// the speaker, in a temporary file.
struct BarArchive {
    std::string path;
    BarArchive() {
        path =
            (std::filesystem::temp_directory_path() / ("chrome-bench-" + std::to_string(getpid()) + ".dat"))
                .string();
        CResDatWriter writer;
        std::vector<AnsiString> added;
        for (int frame = 0; frame < CClock::kFrames; ++frame)
            for (int tile = 0; tile < CClock::kTiles; ++tile) {
                const AnsiString name = CClock::tileName(tile, frame);
                if (std::find(added.begin(), added.end(), name) != added.end()) continue;
                added.push_back(name);
                writer.Add(name, rkBitmap, Bmp(32, 0x102030u * uint32_t(frame + 1)));
            }
        writer.Add("std\\_głośnik.bmp"_pl, rkBitmap, Bmp(64, 0x808080));
        writer.WriteToFile(path);
    }
    ~BarArchive() { std::remove(path.c_str()); }
};

struct Bar {
    BarArchive archive;
    TForm* window;
    ControlPanel* bar;
    explicit Bar(int width = 1920, int height = 1080) {
        platform::UseHeadlessBackend().SetScreenSize(width, height);
        window = NewComponent<TForm>(nullptr);
        window->SetBorderStyle(bsNone);
        window->SetBounds(0, 0, width, height);
        window->Show();
        bar = new ControlPanel(window, archive.path);
        bar->SetParent(window);
        bar->SetBounds(0, height - height / 8, width, height / 8);
        bar->setInfoMode(2);
        bar->arrange(kArrangeSupervised, true, true, 80, true, true);
        bar->setButtonTextColors(clRed);
        bar->setButtonColor(clWhite);
        bar->setFrameWidth(3);
    }
    ~Bar() { window->Free(); }
};

// One tick's refresh in the answer state, as the window does it: the clock, the buttons back
// with "MINĄŁ CZAS" by the reaction time, the six information rows. The reaction time runs
// down from 10 s, so the clock changes frame every other tick or so.
void BM_StatusRefreshInAnswer(benchmark::State& state) {
    Bar b;
    int tick = 0;
    for (auto _ : state) {
        const float left = 10.0f - 0.1f * float(tick++ % 120);
        b.bar->setClock(left / 10.0f);
        b.bar->restore(false);
        b.bar->setButtonVisible(left < 0, "PMinalCzas");
        b.bar->setInfoText(2, tick % 2 ? "00:03:20" : "00:03:21");
        b.bar->setInfoText(3, tick % 2 ? "00:06:40" : "00:06:39");
        b.bar->setInfoText(4, "5");
        b.bar->setInfoText(5, "3");
        b.bar->setInfoText(6, "1");
        b.bar->setInfoText(7, "5");
    }
}
BENCHMARK(BM_StatusRefreshInAnswer);

// The clock alone, every tick of a 10 s reaction time: a frame change loads one or two tiles.
void BM_ClockCountdownTick(benchmark::State& state) {
    Bar b;
    int tick = 0;
    for (auto _ : state)
        b.bar->setClock((100 - tick++ % 101) / 100.0f);
}
BENCHMARK(BM_ClockCountdownTick);

// Building the bar when the window is shown.
void BM_ArrangeSupervised(benchmark::State& state) {
    Bar b;
    for (auto _ : state)
        b.bar->arrange(kArrangeSupervised, true, true, 80, true, true);
}
BENCHMARK(BM_ArrangeSupervised)->Unit(benchmark::kMicrosecond);

void BM_ShowMessage(benchmark::State& state) {
    Bar b;
    for (auto _ : state) {
        b.bar->showMessage(cmDobrze);
        b.bar->restore(false);
    }
}
BENCHMARK(BM_ShowMessage)->Unit(benchmark::kMicrosecond);

} // namespace
