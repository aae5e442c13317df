// What the control bar costs the exercise window: the status refresh of every 100 ms tick in
// the answer state (clock, buttons, information rows), the clock alone over a countdown, and
// building the bar at show.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/BarArchive.h"
#include "chrome/ControlPanel.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"

namespace {

// Clock tiles of one colour a frame, and a grey speaker.
struct BarArchive : benchsupport::BarArchive {
    BarArchive()
        : benchsupport::BarArchive(
              "chrome-bench",
              [](int frame) {
                  return benchsupport::Bmp(32, 32,
                                           [frame](int, int) { return 0x102030u * uint32_t(frame + 1); });
              },
              benchsupport::Bmp(64, 64, [](int, int) { return 0x808080u; })) {}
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
