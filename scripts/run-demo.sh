#!/usr/bin/env bash
# Runs the demonstration from an already built tree. Usage: scripts/run-demo.sh BUILD_DIR
# The archive is built from content/demo, checked, and the host runs content/demo-session.txt
# headless; screenshots and the session's log land in demo-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/bin
for tool in ostrelka-host quimbel-pack kyr_Quimbel.so libplatform.so; do
  [ -e "$bin/$tool" ] || { echo "demo: $bin/$tool is not built" >&2; exit 1; }
done
out=$PWD/demo-out
rm -rf "$out"
mkdir -p "$out/shots"
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$bin/ostrelka-host" "$bin/kyr_Quimbel.so" "$bin/libplatform.so" "$run/"

echo "== Building the demonstration archive from content/demo"
"$bin/quimbel-pack" create content/demo "$run/kyr_Quimbel.dat"
echo
echo "== What the module will load (quimbel-pack check)"
"$bin/quimbel-pack" check "$run/kyr_Quimbel.dat" > "$out/check.txt" || true
grep -v '^Nr: ' "$out/check.txt" | head -n 30
echo "   ... full report in demo-out/check.txt"
echo
echo "== A headless session (content/demo-session.txt); one JSON line per output"
"$run/ostrelka-host" --headless --script content/demo-session.txt --screenshots "$out/shots" > "$out/session.jsonl"
# The control dump is long: show its size instead of its text.
sed -E 's/^\{"dump":.*/{"dump": [...] (the whole panel, see demo-out\/session.jsonl)}/' "$out/session.jsonl" | cut -c1-400
cp -r "$run/Log" "$out/" 2>/dev/null || true
echo
echo "== Written: demo-out/session.jsonl, demo-out/shots/*.png, demo-out/Log/ (the module's log)"
