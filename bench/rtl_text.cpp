// Costs of the run-time library's hot text routines: case mapping (answer checks), code page
// conversion (every drawn text), number and time formatting (status line, summaries), and
// string pool handles (results records).
#include <benchmark/benchmark.h>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1250.h"
#include "platform/rtl/StringPool.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Input of the case mapping and of both conversions; their byte rates use its length, so a new
// sentence needs no other change.
const AnsiString kSentence = "Gdzie kucharek sześć, tam nie ma co jeść. Źdźbło, żółw i łódź."_pl;

void BM_AnsiUpperCase(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(AnsiUpperCase(kSentence));
  state.SetBytesProcessed(state.iterations() * kSentence.size());
}
BENCHMARK(BM_AnsiUpperCase);

void BM_Cp1250ToUtf8(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::Cp1250ToUtf8(kSentence));
  state.SetBytesProcessed(state.iterations() * kSentence.size());
}
BENCHMARK(BM_Cp1250ToUtf8);

void BM_Utf8ToCp1250(benchmark::State& state) {
  // Prepared outside the loop to keep the forward conversion out of the timing. The rate below is
  // per UTF-8 byte, which exceeds the letter count because of the Polish letters.
  const std::string utf8 = platform::Cp1250ToUtf8(kSentence);
  for (auto _ : state) benchmark::DoNotOptimize(platform::Utf8ToCp1250(utf8));
  state.SetBytesProcessed(state.iterations() * utf8.size());
}
BENCHMARK(BM_Utf8ToCp1250);

void BM_FormatFloat(benchmark::State& state) {
  // 12.25 lies exactly halfway between two one-decimal results, so the first pass meets a rounding
  // tie. Adding 0.1, which binary cannot hold exactly, then gives values with long binary
  // fractions.
  double v = 12.25;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat("0.0", v));
    v += 0.1;
  }
}
BENCHMARK(BM_FormatFloat);

void BM_FormatFloatThousands(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatFloat("#,##0.00", 1234567.891));
}
BENCHMARK(BM_FormatFloatThousands);

void BM_TimeToStr(benchmark::State& state) {
  double t = 390.0 / 86400;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TimeToStr(t));
    // A tenth of a second in days; starting from 00:06:30, the shown second changes about every
    // tenth pass.
    t += 1.0 / 864000;
  }
}
BENCHMARK(BM_TimeToStr);

void BM_StrToInt(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToInt(" 12345"));
}
BENCHMARK(BM_StrToInt);

void BM_PoolStringCopy(benchmark::State& state) {
  // Kept alive outside the loop, so a pass costs a copy and its release, not the making of the
  // text's first handle.
  const platform::PoolString s("Props=QuimbelEPoziom=3;");
  for (auto _ : state) {
    platform::PoolString copy = s;
    benchmark::DoNotOptimize(copy.Handle());
  }
}
BENCHMARK(BM_PoolStringCopy);

void BM_ElapsedMsReal(benchmark::State& state) {
  platform::RealClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock.ElapsedMs());
}
BENCHMARK(BM_ElapsedMsReal);

}  // namespace
