#!/usr/bin/env bash
# Renders every item's task screen of an archive with the headless host, one PNG each, so that an
# author sees how each sentence lays out before a patient does.
# Usage: scripts/preview.sh ARCHIVE OUTDIR [WxH]   (the screen size defaults to 1024x768)
# The tools come from build/bin (or the folder QUIMBEL_BIN names).
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: scripts/preview.sh ARCHIVE OUTDIR [WxH]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUIMBEL_BIN:-$root/build/bin}
[ -x "$bin/quimbel-pack" ] || { echo "preview: $bin/quimbel-pack is not built (bash scripts/build.sh build)" >&2; exit 2; }
exec "$bin/quimbel-pack" preview "$1" "$2" --screen "${3:-1024x768}"
