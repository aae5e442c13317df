// The event loop on virtual time: a half-hour session of 100 ms ticks, key strokes through
// the dispatcher, and name look-ups among many components.
#include <benchmark/benchmark.h>

#include "platform/backend/HeadlessBackend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/EventLoop.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"

namespace {

// One iteration grants 30 x 60 x 1000 = 1,800,000 ms of virtual time, about 18,000 ticks of the
// 100 ms timer, and steps the loop until it reports Starved.
void HalfHourOfTicks(benchmark::State& state) {
    auto& backend = platform::UseHeadlessBackend();
    TForm* form = NewComponent<TForm>(nullptr);
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    backend.SetIdleHook([] { return platform::HeadlessBackend::IdleResult::Finished; });
    for (auto _ : state) {
        backend.RequestAdvance(30 * 60 * 1000);
        while (platform::LoopStep() != platform::StepResult::Starved) {
        }
    }
    state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    // Freed while ticks is still in scope: the timer belongs to the form, and its handler holds a
    // reference to that local.
    form->Free();
}
BENCHMARK(HalfHourOfTicks)->Unit(benchmark::kMillisecond);

void KeyStrokes(benchmark::State& state) {
    auto& backend = platform::UseHeadlessBackend();
    TForm* form = NewComponent<TForm>(nullptr);
    for (int i = 0; i < 50; ++i) {
        auto* c = new TWinControl(form);
        c->SetBounds(i * 10, 0, 10, 10);
        c->SetParent(form);
    }
    int keys = 0;
    form->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keys; };
    form->Show();
    for (auto _ : state) {
        // One stroke is queued and processed per iteration; keys counts those that reached the
        // form's handler.
        backend.QueueKey('T', 't');
        platform::ProcessPending();
    }
    state.counters["strokes/s"] = benchmark::Counter(keys, benchmark::Counter::kIsRate);
    form->Free();
}
BENCHMARK(KeyStrokes);

void FindAmongComponents(benchmark::State& state) {
    TComponent owner(nullptr);
    for (int i = 0; i < state.range(0); ++i)
        (new TComponent(&owner))->SetName("QuimbelControl" + IntToStr(i));
    // The last name created, in lower case, so the look-up has to ignore case to find it; with an
    // argument of 50 it is quimbelcontrol49.
    AnsiString last = "quimbelcontrol" + IntToStr(static_cast<int>(state.range(0) - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(owner.FindComponent(last));
}
BENCHMARK(FindAmongComponents)->Arg(50)->Arg(200);

} // namespace
