// Costs of the control operations the exercise repeats: a label re-measuring its caption
// (every word of every sentence layout), an up-down re-reading its edit (every settings read),
// and a memory stream resized for each sound.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/MemoryStream.h"
#include "platform/vcl/UpDown.h"

namespace {

void BM_LabelCaptionAutoSize(benchmark::State& state) {
    TLabel label(nullptr);
    label.Font()->SetName("Arial");
    label.Font()->SetHeight(-static_cast<int>(state.range(0)));
    const std::vector<AnsiString> words = {"Nie",
                                           "wszystko",
                                           "z\xB3oto",
                                           "co",
                                           "si\xEA",
                                           "\xBF"
                                           "wieci"};
    size_t i = 0;
    for (auto _ : state) {
        label.SetCaption(words[i++ % words.size()]);
        benchmark::DoNotOptimize(label.Width());
    }
}
BENCHMARK(BM_LabelCaptionAutoSize)->Arg(16)->Arg(48);

void BM_UpDownPositionReRead(benchmark::State& state) {
    TEdit edit(nullptr);
    TUpDown updown(nullptr);
    updown.SetMax(120);
    updown.SetAssociate(&edit);
    edit.SetText("87");
    for (auto _ : state)
        benchmark::DoNotOptimize(updown.Position());
}
BENCHMARK(BM_UpDownPositionReRead);

void BM_MemoryStreamResizeForSound(benchmark::State& state) {
    TMemoryStream buffer;
    const int64_t sizes[] = {88200, 132344, 441000, 60000};
    size_t i = 0;
    for (auto _ : state) {
        buffer.SetSize(sizes[i++ % 4]);
        benchmark::DoNotOptimize(buffer.Memory());
    }
}
BENCHMARK(BM_MemoryStreamResizeForSound);

} // namespace
