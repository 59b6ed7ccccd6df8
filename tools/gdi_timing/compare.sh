#!/usr/bin/env bash
# The detailed video test's eighteen iteration bodies on our GDI and on the host GDI that wine
# provides, side by side: builds tools/gdi_timing with mingw-w64 (Debian: wine,
# gcc-mingw-w64-x86-64-win32), then runs it and our Google Benchmark of the same bodies in
# turn, RUNS times (default 3), and prints each body's calls per second, the medians and the
# ratio ours / wine's.
#   tools/gdi_timing/compare.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
runs="${RUNS:-3}"
seconds="${SECONDS_PER_BODY:-0.5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

x86_64-w64-mingw32-gcc -O2 -o "$work/gdi_timing.exe" "$here/gdi_timing.c" -lgdi32 -luser32
cmake --build "$build" --target bench_video_bench >/dev/null
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all

for run in $(seq "$runs"); do
  "$wine" "$work/gdi_timing.exe" "$seconds" 2>/dev/null | tr -d '\r' >"$work/wine.$run"
  "$build/bench/video/bench_video_bench" --benchmark_filter='^BM_GdiBody/' --benchmark_min_time="$seconds" \
    --benchmark_format=json 2>/dev/null >"$work/ours.$run.json"
done

python3 - "$work" "$runs" <<'PY'
import json, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
wine, ours = {}, {}
for r in range(1, runs + 1):
    for line in open(f"{work}/wine.{r}"):
        name, rate = line.split()
        wine.setdefault(name, []).append(float(rate))
    for b in json.load(open(f"{work}/ours.{r}.json"))["benchmarks"]:
        ours.setdefault(b["name"].split("/")[1], []).append(b["calls/s"])
print(f"{'body':22} {'ours calls/s':>14} {'wine calls/s':>14} {'ratio':>7}   per run (ours / wine)")
for name in wine:
    o, w = statistics.median(ours.get(name, [0])), statistics.median(wine[name])
    per = "  ".join(f"{a / b:.2f}" for a, b in zip(ours.get(name, []), wine[name]))
    print(f"{name:22} {o:14.0f} {w:14.0f} {o / w:7.2f}   {per}")
PY
