#!/usr/bin/env bash
# Runs the demonstration from an already built tree. Usage: scripts/run-demo.sh [BUILD_DIR [OUT_DIR]]
# The demo archive the build made beside the host (with its pictures, speech and clock; packed
# from content/demo without media when the build made none) is checked, and the host runs
# content/demo-session.txt headless; the check report, the session's output, screenshots and the
# module's log land in OUT_DIR (default: demo-out/ in the checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/bin
for tool in ostrelka-host quimbel-pack kyr_Quimbel.so libplatform.so; do
  [ -e "$bin/$tool" ] || { echo "demo: $bin/$tool is not built" >&2; exit 1; }
done
out=${2:-$PWD/demo-out}
mkdir -p "$out"
out=$(realpath "$out")
rm -rf "$out/shots" "$out/Log" "$out/check.txt" "$out/session.jsonl"
mkdir -p "$out/shots"
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$bin/ostrelka-host" "$bin/kyr_Quimbel.so" "$bin/libplatform.so" "$run/"

if [ -e "$bin/kyr_Quimbel.dat" ]; then
  echo "== The demonstration archive: $bin/kyr_Quimbel.dat"
  ln -s "$bin/kyr_Quimbel.dat" "$run/kyr_Quimbel.dat"
else
  echo "== Building a demonstration archive from content/demo (the build made none: no pictures or speech)"
  "$bin/quimbel-pack" create content/demo "$run/kyr_Quimbel.dat"
fi
echo
echo "== What the module will load (quimbel-pack check)"
"$bin/quimbel-pack" check "$run/kyr_Quimbel.dat" > "$out/check.txt" || true
# The report's headings with their counts and its result, not the items and lists below them.
# Read from the file by one program: a pipe into a reader that stops early (head) ends the
# writer with SIGPIPE, and pipefail turns that into a failed demo.
awk '/^[^ ]/ && !/^Nr: /' "$out/check.txt"
echo "   ... full report in $out/check.txt"
echo
echo "== A headless session (content/demo-session.txt); one JSON line per output"
"$run/ostrelka-host" --headless --script content/demo-session.txt --screenshots "$out/shots" > "$out/session.jsonl"
# The control dump is long: show its size instead of its text.
sed -E 's/^\{"dump":.*/{"dump": [...] (the whole panel, see session.jsonl)}/' "$out/session.jsonl" | cut -c1-400
cp -r "$run/Log" "$out/" 2>/dev/null || true
echo
echo "== Written to $out: session.jsonl, check.txt, shots/*.png, Log/ (the module's log)"
