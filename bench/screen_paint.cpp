// What the screen costs: painting a whole 1920 x 1080 exercise frame (a sentence in large
// letters, three stretched pictures, the control bar with its clock), and the repaint after
// one clock tick, which paints only the rectangles the tick damaged.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BarArchive.h"
#include "chrome/ControlPanel.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/PaintTarget.h"
#include "platform/render/Renderer.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/MemoryStream.h"

namespace {

// A 24-bit BMP with a gradient, so that scaling has work to do.
std::vector<uint8_t> Bmp(int width, int height, uint32_t seed) {
    return benchsupport::Bmp(width, height, [seed](int x, int y) {
        return uint32_t(uint8_t((x ^ y) + seed)) << 16 | uint32_t(uint8_t(y * 2 + seed)) << 8 |
               uint8_t(x + seed);
    });
}

struct BarArchive : benchsupport::BarArchive {
    BarArchive()
        : benchsupport::BarArchive(
              "screen-bench", [](int frame) { return Bmp(32, 32, uint32_t(frame * 9)); }, Bmp(64, 64, 7)) {}
};

// The headless backend, collecting the damaged rectangles as a screen backend does.
class DamageBackend : public platform::HeadlessBackend {
public:
    void InvalidateRect(TCustomForm* form, const TRect& rect, bool now) override { damage.push_back(rect); }
    std::vector<TRect> damage;
};

struct Frame {
    BarArchive archive;
    DamageBackend* backend;
    TForm* window;
    ControlPanel* bar;
    platform::PaintTarget target{1920, 1080};

    Frame() {
        auto owned = std::make_unique<DamageBackend>();
        backend = owned.get();
        platform::SetBackend(std::move(owned));
        backend->SetScreenSize(1920, 1080);
        window = NewComponent<TForm>(nullptr);
        window->SetBorderStyle(bsNone);
        window->SetWindowState(wsMaximized);
        window->SetColor(TColor(0xF0E0C0));
        window->Show();
        // Three pictures above the sentence, each stretched from a camera-sized picture.
        for (int i = 0; i < 3; ++i) {
            auto* image = new TImage(window);
            image->SetParent(window);
            image->SetStretch(true);
            image->SetBounds(180 + i * 540, 120, 480, 360);
            const std::vector<uint8_t> bytes = Bmp(800, 600, uint32_t(i * 40));
            TMemoryStream stream;
            stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            stream.SetPosition(0);
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromStream(&stream);
            image->Picture()->SetGraphic(bitmap.get());
        }
        // The sentence: one label per word, in the window's large letters.
        const char* words[] = {"Darowanemu", "koniowi", "w", "zęby", "się", "nie", "zagląda."};
        int x = 120;
        for (const char* word : words) {
            auto* label = new TLabel(window);
            label->SetParent(window);
            label->SetTransparent(true);
            label->Font()->SetName("Arial");
            label->Font()->SetHeight(-64);
            label->Font()->SetStyle(TFontStyles{fsBold});
            label->SetCaption(platform::Utf8ToCp1250(word));
            label->SetLeft(x);
            label->SetTop(600);
            x += label->Width() + 24;
        }
        bar = new ControlPanel(window, archive.path);
        bar->SetParent(window);
        bar->SetBounds(0, 1080 - 1080 / 8, 1920, 1080 / 8);
        bar->setInfoMode(2);
        bar->arrange(kArrangeSupervised, true, true, 80, true, true);
        bar->setClock(1.0f);
        PaintAll(); // pictures scaled for their places once, as the first paint on screen does
    }
    ~Frame() {
        window->Free();
        platform::SetBackend(nullptr);
    }
    void PaintAll() {
        platform::PaintControlTree(target, window, TPoint{0, 0});
        backend->damage.clear();
    }
    // The screen backend's repaint: the tree again, clipped to each damaged rectangle.
    int64_t PaintDamage() {
        int64_t pixels = 0;
        for (const TRect& r : backend->damage) {
            target.Push(TPoint{0, 0}, r);
            platform::PaintControlTree(target, window, TPoint{0, 0});
            target.Pop();
            pixels += int64_t{r.Width()} * r.Height();
        }
        backend->damage.clear();
        return pixels;
    }
};

void BM_FullExerciseFrame1920x1080(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.PaintAll();
        benchmark::DoNotOptimize(f.target.Surface());
    }
}
BENCHMARK(BM_FullExerciseFrame1920x1080)->Unit(benchmark::kMillisecond);

// One 100 ms tick of a 10 s reaction time: the clock moves on and only what it damaged is
// painted again.
void BM_ClockTickRepaint(benchmark::State& state) {
    Frame f;
    int tick = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.bar->setClock((100 - tick++ % 101) / 100.0f);
        state.ResumeTiming();
        pixels += f.PaintDamage();
    }
    state.counters["pixels/tick"] = benchmark::Counter(double(pixels) / double(state.iterations()));
}
BENCHMARK(BM_ClockTickRepaint)->Name("ClockRepaint/ours")->Unit(benchmark::kMicrosecond);

// The peer of the repaint: the same ticks' damaged rectangles copied row by row from a kept
// frame of the whole screen, as a compositor with every frame in hand would do it.
void BM_ClockTickCopy(benchmark::State& state) {
    Frame f;
    cairo_surface_t* surface = f.target.Surface();
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* screen = cairo_image_surface_get_data(surface);
    const std::vector<unsigned char> kept(screen, screen + size_t(stride) * size_t(f.target.Height()));
    unsigned char* out = cairo_image_surface_get_data(surface);
    int tick = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.bar->setClock((100 - tick++ % 101) / 100.0f);
        state.ResumeTiming();
        for (const TRect& r : f.backend->damage) {
            const TRect c = platform::IntersectRect(r, TRect{0, 0, f.target.Width(), f.target.Height()});
            if (c.Right <= c.Left || c.Bottom <= c.Top) continue;
            for (int y = c.Top; y < c.Bottom; ++y)
                std::memcpy(out + size_t(y) * stride + size_t(c.Left) * 4,
                            kept.data() + size_t(y) * stride + size_t(c.Left) * 4, size_t(c.Width()) * 4);
            pixels += int64_t{c.Width()} * c.Height();
        }
        f.backend->damage.clear();
        benchmark::ClobberMemory();
    }
    cairo_surface_mark_dirty(surface);
    state.counters["pixels/tick"] = benchmark::Counter(double(pixels) / double(state.iterations()));
}
BENCHMARK(BM_ClockTickCopy)->Name("ClockRepaint/peer")->Unit(benchmark::kMicrosecond);

} // namespace
