#!/usr/bin/env bash
# The main job: set-up, build, then a headless run of the exercise module in the host program,
# with a demonstration archive built from content/ by the archive tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
exec bash scripts/run-demo.sh build
