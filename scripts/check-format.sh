#!/usr/bin/env bash
# Fails when a C++ source differs from the repository's .clang-format, as clang-format 14 (the
# version scripts/setup.sh installs) would write it. Lists every file to fix.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=clang-format-14
command -v "$fmt" >/dev/null || { echo "check-format: $fmt is not installed (run scripts/setup.sh)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# One clang-format per core, each over a share of the files (starting a process per file cost
# more than the formatting); every difference is reported as FILE:LINE:COL: error: ...
mapfile -t present < <(for f in "${files[@]}"; do [ -f "$f" ] && printf '%s\n' "$f"; done)
report=$(printf '%s\0' "${present[@]}" |
  xargs -0 -r -P "$(nproc)" -n 32 "$fmt" --dry-run --Werror 2>&1 >/dev/null || true)
mapfile -t bad < <(printf '%s\n' "$report" | sed -nE 's/^(.+):[0-9]+:[0-9]+: error: .*/\1/p' | sort -u)
# A failure that names no file (clang-format could not run) fails the check as well.
if [ ${#bad[@]} -eq 0 ] && [ -n "$report" ]; then
  printf '%s\n' "$report" >&2
  echo "check-format: $fmt failed" >&2
  exit 1
fi
if [ ${#bad[@]} -ne 0 ]; then
  printf 'check-format: not formatted: %s\n' "${bad[@]}" >&2
  echo "check-format: fix with: $fmt -i FILE..." >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
