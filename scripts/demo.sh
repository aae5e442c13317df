#!/usr/bin/env bash
# The main job: set-up, build (the demo archive kyr_Quimbel.dat is built beside the host), then
# the exercise module in the host program. On a terminal with a display the host opens its own
# window; otherwise (a pipe, a CI log, no display) a short headless session runs and its
# results are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Only what the demonstration runs: the module, the platform library, the host, the tools and
# the demo archive (scripts/test.sh builds the tests and benchmarks as well).
bash scripts/build.sh build -- kyr_Quimbel platform ostrelka-host quimbel-pack quimbel-media demo_archive
if [ -t 1 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QUIMBEL_DEMO_HEADLESS:-}" ]; then
  bin=$PWD/build/bin
  if [ -e "$bin/kyr_Quimbel.dat" ]; then
    echo "== Starting ostrelka-host on screen (close its window to end)"
    status=0
    "$bin/ostrelka-host" || status=$?
    # 0: the therapist closed the host; 130 and 143: it was interrupted (Ctrl-C) or stopped.
    # Anything else: the host could not show its window here, so run the headless demo.
    case $status in 0 | 130 | 143) exit "$status" ;; esac
    echo "demo: the on-screen host ended with $status; running the headless demonstration" >&2
  fi
fi
exec bash scripts/run-demo.sh build
