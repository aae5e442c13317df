// Text measurement in the sentence layout's hot path: one layout at 1920 x 1080 measures about
// 2,000 captions (every step of the shrinking font re-measures the labels) and must be ready in
// 5 ms, so one caption may cost at most 2 microseconds. Captions rotate over more than 1,000
// distinct Polish texts and several sizes, so no single table entry or caption stays hot.
// Read the median rows (each benchmark repeats 9 times).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/render/PaintTarget.h"
#include "platform/rtl/Cp1250.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/TextMetrics.h"

namespace {

const char* const kWords[] = {
    "Gdzie",      "kucharek",    "sześć,",
    "tam",        "nie",         "ma",
    "co",         "jeść.",       "Bez",
    "pracy",      "kołaczy",     "Darowanemu",
    "koniowi",    "zagląda",     "się",
    "w",          "zęby.",       "Kto",
    "rano",       "wstaje,",     "temu",
    "Pan",        "Bóg",         "daje.",
    "Mądry",      "Polak",       "po",
    "szkodzie.",  "Apetyt",      "rośnie",
    "jedzeniu.",  "Jaka",        "matka,",
    "taka",       "córka.",      "Głodnemu",
    "chleb",      "na",          "myśli.",
    "Zdrów",      "jak",         "ryba.",
    "Uparty",     "osioł.",      "Biały",
    "śnieg.",     "Czarny",      "węgiel.",
    "Szybki",     "błyskawica.", "Źdźbło",
    "trawy",      "źrebię",      "żółw",
    "łódź",       "gęś",         "jeż",
    "ćma",        "śliwka",      "żaba",
    "ząb",        "Łąka",        "Świeca",
    "Żółty",      "pszczoła",    "chrząszcz",
    "brzmi",      "trzcinie",    "Szczebrzeszynie",
    "dźwięk",     "pięść",       "książka",
    "źródło",     "mąż",         "dżdżownica",
    "Porównania", "Przysłowia",  "Powiedzenia",
    "DOBRZE",     "ŹLE",         "...",
    "_",          "w",           "m",
    "dzi",
};

// More than 1,000 distinct captions in Windows-1250: single words and word pairs.
std::vector<AnsiString> Captions() {
    std::vector<AnsiString> out;
    const size_t n = sizeof(kWords) / sizeof(kWords[0]);
    for (size_t i = 0; i < n; ++i)
        out.push_back(platform::Utf8ToCp1250(kWords[i]));
    for (size_t i = 0; i < n && out.size() < 1600; ++i)
        for (size_t j = 0; j < n && out.size() < 1600; j += 3)
            if (i != j) out.push_back(platform::Utf8ToCp1250(std::string(kWords[i]) + " " + kWords[j]));
    return out;
}

// Em heights from the smallest letter cells up to word labels of a full-HD window.
std::vector<platform::FontSpec> Fonts() {
    std::vector<platform::FontSpec> fonts;
    for (int px : {11, 13, 16, 19, 24, 29, 35, 42, 46, 53, 60}) {
        platform::FontSpec f;
        f.name = "Arial";
        f.height = -px;
        fonts.push_back(f);
        f.bold = true;
        fonts.push_back(f);
    }
    return fonts;
}

const std::vector<AnsiString>& TheCaptions() {
    static const std::vector<AnsiString> captions = Captions();
    return captions;
}

const std::vector<platform::FontSpec>& TheFonts() {
    static const std::vector<platform::FontSpec> fonts = Fonts();
    return fonts;
}

void WarmUp() {
    for (const platform::FontSpec& f : TheFonts())
        benchmark::DoNotOptimize(platform::MeasureText(f, "x"));
}

// One caption per iteration.
void BM_MeasureCaption(benchmark::State& state) {
    const auto& captions = TheCaptions();
    const auto& fonts = TheFonts();
    WarmUp();
    size_t i = 0, f = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::MeasureText(fonts[f], captions[i]));
        if (++i == captions.size()) i = 0;
        if (++f == fonts.size()) f = 0;
    }
    state.counters["captions"] = static_cast<double>(captions.size());
}
BENCHMARK(BM_MeasureCaption)->Repetitions(9)->ReportAggregatesOnly(true);

// The same through the canvas as controls call it: TFont -> FontSpec, then the table sum.
void BM_CanvasTextExtent(benchmark::State& state) {
    const auto& captions = TheCaptions();
    WarmUp();
    TCanvas canvas;
    const int sizes[] = {11, 13, 16, 19, 24, 29, 35, 42, 46, 53, 60};
    size_t i = 0, s = 0;
    for (auto _ : state) {
        canvas.Font()->SetHeight(-sizes[s]);
        benchmark::DoNotOptimize(canvas.TextExtent(captions[i]));
        if (++i == captions.size()) i = 0;
        if (++s == std::size(sizes)) s = 0;
    }
}
BENCHMARK(BM_CanvasTextExtent)->Repetitions(9)->ReportAggregatesOnly(true);

// A whole layout's worth: 2,000 measurements per iteration (the budget is 5 ms).
void BM_LayoutOf2000Captions(benchmark::State& state) {
    const auto& captions = TheCaptions();
    const auto& fonts = TheFonts();
    WarmUp();
    size_t start = 0;
    for (auto _ : state) {
        int total = 0;
        for (size_t k = 0; k < 2000; ++k) {
            const size_t i = (start + k) % captions.size();
            total += platform::MeasureText(fonts[(start + k) % fonts.size()], captions[i]).cx;
        }
        benchmark::DoNotOptimize(total);
        start += 7;
    }
}
BENCHMARK(BM_LayoutOf2000Captions)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Drawing, for comparison: one caption onto a surface, brush clear.
void BM_DrawCaption(benchmark::State& state) {
    const auto& captions = TheCaptions();
    platform::PaintTarget target(800, 100);
    TCanvas canvas;
    canvas.SetTarget(&target);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetHeight(-static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        canvas.TextOut(0, 0, captions[i]);
        if (++i == captions.size()) i = 0;
    }
    canvas.SetTarget(nullptr);
}
BENCHMARK(BM_DrawCaption)->Arg(13)->Arg(42)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
