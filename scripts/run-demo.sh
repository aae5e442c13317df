#!/usr/bin/env bash
# Runs the demonstration from an already built tree. Usage: scripts/run-demo.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/bin
if [ ! -x "$bin/ostrelka-host" ]; then
  echo "demo: the host program is not built yet" >&2
  exit 1
fi
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$bin/ostrelka-host" "$bin/kyr_Quimbel.so" "$bin/libplatform.so" "$run/"
"$bin/quimbel-pack" create content/demo "$run/kyr_Quimbel.dat"
"$bin/quimbel-pack" check "$run/kyr_Quimbel.dat" || true
"$run/ostrelka-host" --headless --script content/demo-session.txt
