// Costs of the run-time library calls that sit on hot paths: the clock read by every timer,
// the code-page conversion done for every text drawn, case mapping, number formatting and
// the string pool behind record fields.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/StringPool.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One text shared by the conversion, case and pool benchmarks below, so editing it shifts all
// their figures. It is built once at namespace scope, outside every timed loop. Cp1250ToUtf8 takes
// it as Windows-1250, where each Polish letter is one byte.
const AnsiString kSaying = "Gdzie kucharek sześć, tam nie ma co jeść. Źdźbło trawy, żółć i gęś."_pl;

void BM_RealClockElapsedMs(benchmark::State& state) {
    platform::RealClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.ElapsedMs());
}
BENCHMARK(BM_RealClockElapsedMs);

// CurrentClock() is called inside the loop, so finding the clock is timed together with reading
// it; BM_RealClockElapsedMs reads a local clock and leaves the lookup out.
void BM_CurrentClockElapsedMs(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::CurrentClock().ElapsedMs());
}
BENCHMARK(BM_CurrentClockElapsedMs);

void BM_Cp1250ToUtf8(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Cp1250ToUtf8(kSaying));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSaying.size()));
}
BENCHMARK(BM_Cp1250ToUtf8);

void BM_Utf8ToCp1250(benchmark::State& state) {
    // Converted once before the loop, so that only the way back to Windows-1250 is timed.
    const std::string utf8 = platform::Cp1250ToUtf8(kSaying);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Utf8ToCp1250(utf8));
    // The rate counts UTF-8 input bytes, and Polish letters take two bytes there. The same saying
    // therefore counts for more bytes here than in BM_Cp1250ToUtf8, and the two rates are not
    // directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToCp1250);

void BM_AnsiUpperCase(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AnsiUpperCase(kSaying));
}
BENCHMARK(BM_AnsiUpperCase);

void BM_FormatFloat(benchmark::State& state) {
    double x = 0.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat("0.00", x));
        // Moves the value on so that the digits differ between passes: 0.05, 0.42, 0.79 and so on.
        // The whole part grows with the iteration count, to about 370,000 after a million passes.
        x += 0.37;
    }
}
BENCHMARK(BM_FormatFloat);

void BM_FormatFloatTiny(benchmark::State& state) {
    // The longest exact expansion: a subnormal has over a thousand decimal places.
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatFloat("0.0", 4.9e-324));
}
BENCHMARK(BM_FormatFloatTiny);

void BM_TimeToStr(benchmark::State& state) {
    // Times are fractions of a day: 390 s of 86400 is 00:06:30. The step of 1/864000 is a tenth of
    // a second, so about ten passes in a row fall within the same second.
    double t = 390.0 / 86400.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeToStr(t));
        t += 1.0 / 864000.0;
    }
}
BENCHMARK(BM_TimeToStr);

void BM_PoolStringCopy(benchmark::State& state) {
    // This handle lives through the whole loop, so the text stays held while copies come and go.
    // Each pass times one copy and its release at the closing brace.
    const platform::PoolString s(kSaying);
    for (auto _ : state) {
        platform::PoolString copy(s);
        benchmark::DoNotOptimize(copy.Handle());
    }
}
BENCHMARK(BM_PoolStringCopy);

void BM_PoolStringCreateRelease(benchmark::State& state) {
    for (auto _ : state) {
        // Built from the text and destroyed within the pass, so both ends of a handle's life are
        // timed, with no other handle held by this function.
        platform::PoolString s(kSaying);
        benchmark::DoNotOptimize(s.Handle());
    }
}
BENCHMARK(BM_PoolStringCreateRelease);

void BM_FormatFloatThousands(benchmark::State& state) {
    // Seven whole digits need two group separators and the third decimal is rounded off:
    // 1,234,567.89 when the separators are comma and point.
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatFloat("#,##0.00", 1234567.891));
}
BENCHMARK(BM_FormatFloatThousands);

void BM_StrToInt(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(" 12345"));
}
BENCHMARK(BM_StrToInt);

} // namespace
