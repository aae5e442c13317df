#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ and runs them, several at once.
#
#   scripts/fuzz.sh [TARGET...] [--time SECONDS] [--jobs N] [--build DIR] [--merge] [--build-only]
#
# TARGET is a file name of fuzz/ without ".cpp" (archive_reader, scripted_session, ...); none
# means every target. --time is each target's run (default 60 s), --jobs the fuzzing processes
# at once over all targets (default 2): fewer jobs than targets run the targets in turn, more
# give each target several workers. Every run starts from the committed corpus
# fuzz/corpus/TARGET and writes what it finds to DIR/corpus/TARGET; --merge then minimises
# both into fuzz/corpus/TARGET (libFuzzer's -merge=1). Crashes go to DIR/artifacts/TARGET; the
# script ends with 1 when there is any. Each target's executions are printed at the end.
#
# The first run installs clang and the libFuzzer runtime (clang-14, libclang-rt-14-dev) when
# they are missing; nothing else in the repository needs them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

time=60 jobs=2 build=build-fuzz-lf merge=0 build_only=0
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --time) time=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
  [ -f "fuzz/$t.cpp" ] || { echo "fuzz: no target $t (fuzz/$t.cpp)" >&2; exit 2; }
done

# ---- setup: clang with the libFuzzer runtime
runtime_present() {
  command -v clang++ >/dev/null &&
    [ -n "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null | grep /)" ] &&
    [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]
}
if ! runtime_present; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "fuzz: installing clang-14 and libclang-rt-14-dev"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
  command -v clang++ >/dev/null || export CC=clang-14 CXX=clang++-14
fi

# ---- build
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DQUIMBEL_FUZZ=ON -DQUIMBEL_TESTS=OFF \
  -DQUIMBEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIMBEL_WERROR=ON >/dev/null
build_jobs=$(nproc); [ "$build_jobs" -gt 8 ] && build_jobs=8
cmake --build "$build" -j "$build_jobs" --target "${targets[@]/#/fuzz-}"
[ "$build_only" -eq 1 ] && exit 0

# ---- run
build=$(cd "$build" && pwd)
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
workers=$((jobs / ${#targets[@]})); [ "$workers" -lt 1 ] && workers=1
at_once=$((jobs / workers)); [ "$at_once" -lt 1 ] && at_once=1

run_target() {
  local t=$1 logs="$build/logs/$1"
  mkdir -p "$build/corpus/$t" "$root/fuzz/corpus/$t" "$build/artifacts/$t" "$logs"
  rm -f "$logs"/*.log
  local extra=()
  # A word of the material holds at most 100 bytes: longer inputs only slow the splitter's run.
  [ "$t" = first_syllable ] && extra=(-max_len=128)
  local args=(-max_total_time="$time" -print_final_stats=1 -rss_limit_mb=4096 -timeout=60 "${extra[@]}"
              -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" "$root/fuzz/corpus/$t")
  if [ "$workers" -gt 1 ]; then
    (cd "$logs" && "$build/bin/fuzz-$t" -jobs="$workers" -workers="$workers" "${args[@]}" >/dev/null 2>&1) || true
  else
    "$build/bin/fuzz-$t" "${args[@]}" >"$logs/fuzz-0.log" 2>&1 || true
  fi
}

running=0
for t in "${targets[@]}"; do
  echo "fuzz: $t for $time s with $workers worker(s)"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$at_once" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

# ---- merge, report
status=0
for t in "${targets[@]}"; do
  if [ "$merge" -eq 1 ]; then
    fresh="$build/merged/$t"
    rm -rf "$fresh" && mkdir -p "$fresh"
    # Inputs are cut to 4 KiB, which keeps the committed corpora small (the demo material
    # alone is 20 KiB) at the cost of a few features of the longest inputs.
    "$build/bin/fuzz-$t" -merge=1 -max_len=4096 -rss_limit_mb=4096 -timeout=60 "$fresh" "$root/fuzz/corpus/$t" \
      "$build/corpus/$t" >"$build/logs/$t/merge.log" 2>&1
    rm -rf "$root/fuzz/corpus/$t" && mv "$fresh" "$root/fuzz/corpus/$t"
  fi
  execs=$(cat "$build/logs/$t"/fuzz-*.log 2>/dev/null |
          sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  crashes=$(find "$build/artifacts/$t" -type f | wc -l)
  files=$(find "$root/fuzz/corpus/$t" -type f | wc -l)
  echo "fuzz: $t: $execs executions, $crashes crash/leak/timeout file(s), corpus $files file(s)"
  [ "$crashes" -eq 0 ] || status=1
done
exit $status
