// Building the settings form, and collecting its 46 values into the properties text.
#include <benchmark/benchmark.h>

#include "platform/backend/HeadlessBackend.h"
#include "settings/PanelCont.h"

static void BM_BuildSettingsForm(benchmark::State& state) {
    platform::UseHeadlessBackend();
    TComponent owner(nullptr);
    for (auto _ : state) {
        auto* form = new TQuimbelPanelForm(&owner);
        benchmark::DoNotOptimize(form);
        // Freeing is kept out of the timing but done in every pass; otherwise the forms would pile
        // up under the owner until the benchmark ends.
        state.PauseTiming();
        form->Free(); // the controls go with the panel
        state.ResumeTiming();
    }
}
// Repetitions report the median with the mean.
BENCHMARK(BM_BuildSettingsForm)->Unit(benchmark::kMillisecond)->Repetitions(5);

static void BM_CollectPropertiesText(benchmark::State& state) {
    platform::UseHeadlessBackend();
    TComponent owner(nullptr);
    auto* form = new TQuimbelPanelForm(&owner);
    for (auto _ : state) {
        // The list and the text start empty in each pass, so nothing accumulates, and their
        // allocation and release are part of the measured cost.
        LPAR list;
        CollectControlValues(form->Panel_Quimbel, list);
        AnsiString text;
        ParlistToString(list, text);
        benchmark::DoNotOptimize(text);
    }
    form->Free();
}
BENCHMARK(BM_CollectPropertiesText)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The form is built once and not altered between passes, so every pass after the first works on
// edits that were already clamped. The figure is mainly the cost of checking them.
static void BM_ClampUpDownEdits(benchmark::State& state) {
    platform::UseHeadlessBackend();
    TComponent owner(nullptr);
    auto* form = new TQuimbelPanelForm(&owner);
    for (auto _ : state)
        ClampUpDownEdits(form);
    form->Free();
}
BENCHMARK(BM_ClampUpDownEdits)->Unit(benchmark::kMicrosecond);
