#!/usr/bin/env bash
# Builds and runs the device-link benchmarks and prints their tables:
#   1. latency of a report from the virtual pen to a main-thread slot (10 000 reports)
#   2. decoder throughput on its own thread (reports per second)
#   3. CPU time of the idle application with the receiver open and with no device
#   4. CPU time and memory of the application with the spotlight shown and the pointer circling
#   bench/run.sh [--quick] [build-dir]     (default build-dir: build; configure it Release)
# --quick: fewer reports, shorter windows; for checking that everything runs, not for figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
build=$(cd "${1:-$root/build}" && pwd)

reports=10000 repetitions=5 idle=10 circling=10
[ "$quick" = 1 ] && reports=500 repetitions=1 idle=2 circling=2

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
printf 'Machine: %s cores, %s; load average %s; build type %s\n' "$(nproc)" \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "${type:-unknown}"
[ "$type" = Release ] || echo "(figures are only comparable from a Release build)"

cmake --build "$build" --target vornapp vornpen vornpen_hid vorn_bench_latency vorn_bench_decoder vorn_bench_spotcircle >/dev/null

work=$(mktemp -d /tmp/vorn-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

echo
echo "== 1. Latency, virtual pen to main-thread slot"
XDG_RUNTIME_DIR="$work/run" VORNPEN_SOCKET="$work/run/vornpen.sock" \
  "$build/bin/vornpen" run --receiver -- "$build/bench/bin/vorn_bench_latency" --reports "$reports"

echo
runs="median and spread of $repetitions runs"; [ "$repetitions" = 1 ] && runs="one run"
echo "== 2. Decoder throughput ($runs; items_per_second = reports/s)"
# The library's own preamble (machine, caches) goes to stderr: shown only on failure.
"$build/bench/bin/vorn_bench_decoder" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true >"$work/decoder.out" 2>"$work/decoder.err" \
  || { cat "$work/decoder.out" "$work/decoder.err" >&2; exit 1; }
grep -E '^(Benchmark|-+$)|_(median|cv) |/real_time ' "$work/decoder.out"

echo
echo "== 3. Idle application"
"$root/bench/idle-cpu.sh" "$build" "$idle"

echo
echo "== 4. Spotlight shown, pointer circling"
"$root/bench/effects-cpu.sh" "$build" "$circling"
