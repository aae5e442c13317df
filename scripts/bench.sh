#!/usr/bin/env bash
# Runs the bench suite and prints each figure beside its peer (or limit), with the ratio and
# the target; writes the table as JSON and Markdown. Usage:
#   scripts/bench.sh [BUILD_DIR] [--only REGEX]      (BUILD_DIR defaults to build)
# Environment: QUIMBEL_BENCH_CPU (the core benchmarks are pinned to; default the last one),
# QUIMBEL_BENCH_REPS (Google Benchmark repetitions, default 9), QUIMBEL_BENCH_RUNS (runs of
# each whole command, default 7).
#
# The figures are the lines of bench/figures.json; adding a figure is adding a line:
#   - a Google Benchmark pair: {"figure", "bench": "bench-NAME", "ours": NAME, "peer": NAME,
#     "target", "description"}. In bench/NAME.cpp the two benchmarks are named
#     <Figure>/ours[/<arg>] and <Figure>/peer[/<arg>] (Figure in CamelCase, e.g.
#     ReportPdf/ours/year beside ReportPdf/peer/year); a limit rather than a peer is named
#     <Figure>/limit[/<arg>]. Both run in one process, interleaved, on one pinned core, and
#     the medians of the repetitions are compared.
#   - a whole command: {"figure", "ours_cmd", "peer_cmd", "target", "description"} and
#     optionally "build" (targets it needs) and "runs". Commands run in the repository with
#     bash; {build} is the build folder. The two are run in alternating pairs; medians.
# The ratio is ours / peer; a figure meets its target when the ratio is at most the target.
# A figure whose binary, benchmark or command is missing (or fails) is printed as "not
# measured"; the rest still run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done

# The benchmarks and what the commands need, built where missing or out of date.
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
mapfile -t targets < <(python3 - "$only" <<'PY'
import json, re, sys
only = sys.argv[1]
wanted = set()
for f in json.load(open("bench/figures.json"))["figures"]:
    if only and not re.search(only, f["figure"]):
        continue
    if "bench" in f:
        wanted.add(f["bench"])
    wanted.update(f.get("build", []))
print("\n".join(sorted(wanted)))
PY
)
known=$(cmake --build "$build" --target help 2>/dev/null | sed -n 's/^\([^:]*\):.*/\1/p')
build_now=()
for t in "${targets[@]}"; do
  grep -qx -- "$t" <<<"$known" && build_now+=("$t")
done
if [ ${#build_now[@]} -gt 0 ]; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target "${build_now[@]}" >/dev/null
fi

exec python3 - "$build" "$only" <<'PY'
import json, os, re, shlex, statistics, subprocess, sys, time

build, only = os.path.abspath(sys.argv[1]), sys.argv[2]
cpus = sorted(os.sched_getaffinity(0))
cpu = int(os.environ.get("QUIMBEL_BENCH_CPU", cpus[-1]))
reps = int(os.environ.get("QUIMBEL_BENCH_REPS", "9"))
runs = int(os.environ.get("QUIMBEL_BENCH_RUNS", "7"))
figures = [f for f in json.load(open("bench/figures.json"))["figures"] if not only or re.search(only, f["figure"])]
units = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
results = {}  # figure -> {"ours": s, "peer": s} or {"why": text}

# Google Benchmark pairs: one run of each binary with every name it is asked for.
by_bench = {}
for f in figures:
    if "bench" in f:
        by_bench.setdefault(f["bench"], []).append(f)
for bench, group in by_bench.items():
    path = os.path.join(build, "bin", bench)
    if not os.access(path, os.X_OK):
        for f in group:
            results[f["figure"]] = {"why": bench + " not built"}
        continue
    names = sorted({f[k] for f in group for k in ("ours", "peer")})
    listed = subprocess.run([path, "--benchmark_list_tests=true"], capture_output=True, text=True).stdout.split()
    present = [n for n in names if n in listed]
    medians = {}
    if present:
        out = os.path.join(build, "bench", bench + ".json")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        pattern = "^(" + "|".join(re.escape(n) for n in present) + ")$"
        cmd = ["taskset", "-c", str(cpu), path, "--benchmark_filter=" + pattern,
               "--benchmark_repetitions=%d" % reps, "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true", "--benchmark_out_format=json",
               "--benchmark_out=" + out]
        print("bench: " + bench + " (" + ", ".join(present) + ")", file=sys.stderr)
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            print(done.stderr, file=sys.stderr)
        else:
            for b in json.load(open(out))["benchmarks"]:
                if b.get("aggregate_name") == "median":
                    medians[b["run_name"]] = b["real_time"] * units[b["time_unit"]]
    for f in group:
        missing = [f[k] for k in ("ours", "peer") if f[k] not in medians]
        results[f["figure"]] = {"why": "no benchmark " + ", ".join(missing)} if missing else \
            {"ours": medians[f["ours"]], "peer": medians[f["peer"]]}

# Whole commands, in alternating pairs (ours first, then peer first, ...).
def timed(cmd):
    start = time.perf_counter()
    done = subprocess.run(["bash", "-c", cmd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done.returncode

for f in figures:
    if "ours_cmd" not in f:
        continue
    cmds = {k: f[k + "_cmd"].replace("{build}", shlex.quote(build)) for k in ("ours", "peer")}
    n = int(f.get("runs", runs))
    print("bench: " + f["figure"] + " (%d runs each)" % n, file=sys.stderr)
    times = {"ours": [], "peer": []}
    why = None
    timed(cmds["ours"]), timed(cmds["peer"])  # warm the page cache and any compiler cache
    for i in range(n):
        for k in (("ours", "peer") if i % 2 == 0 else ("peer", "ours")):
            seconds, rc = timed(cmds[k])
            if rc != 0:
                why = "%s exited %d" % (k, rc)
                break
            times[k].append(seconds)
        if why:
            break
    results[f["figure"]] = {"why": why} if why else {k: statistics.median(v) for k, v in times.items()}

def shown(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale or unit == "ns":
            value = seconds / scale
            return ("%.3g" % value if value < 100 else "%.0f" % value) + " " + unit

rows = []
for f in figures:
    r = results.get(f["figure"], {"why": "not run"})
    row = {"figure": f["figure"], "target": f["target"], "description": f.get("description", "")}
    if "why" in r:
        row.update(measured=False, why=r["why"])
    else:
        ratio = r["ours"] / r["peer"] if r["peer"] > 0 else float("inf")
        row.update(measured=True, ours_s=r["ours"], peer_s=r["peer"], ratio=ratio, met=ratio <= f["target"])
    rows.append(row)

head = ("Figure", "Ours", "Peer or limit", "Ratio", "Target")
lines = []
for row in rows:
    if row["measured"]:
        lines.append((row["figure"], shown(row["ours_s"]), shown(row["peer_s"]), "%.2f ×" % row["ratio"],
                      "≤ %g × %s" % (row["target"], "met" if row["met"] else "NOT MET")))
    else:
        lines.append((row["figure"], "not measured", row["why"], "", "≤ %g ×" % row["target"]))
widths = [max(len(x[i]) for x in [head] + lines) for i in range(len(head))]
for line in [head] + lines:
    print("  ".join(cell.ljust(w) for cell, w in zip(line, widths)).rstrip())

os.makedirs(os.path.join(build, "bench"), exist_ok=True)
meta = {"cpu": cpu, "repetitions": reps, "runs": runs, "date": time.strftime("%Y-%m-%d %H:%M")}
with open(os.path.join(build, "bench", "bench.json"), "w") as out:
    json.dump({"run": meta, "figures": rows}, out, indent=1, ensure_ascii=False)
with open(os.path.join(build, "bench", "bench.md"), "w") as out:
    out.write("| " + " | ".join(head) + " |\n|" + "---|" * len(head) + "\n")
    for line in lines:
        out.write("| " + " | ".join(line) + " |\n")
print("bench: wrote %s/bench/bench.json and bench.md" % build, file=sys.stderr)
PY
