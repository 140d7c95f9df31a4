#!/usr/bin/env bash
# Builds and runs the benchmarks, prints each one's own table and at the end one table of
# every figure with its target:
#   1. latency of a report from the virtual pen to a main-thread slot (10 000 reports), and
#      bursts of 1 000 reports counted on the reading thread
#   2. decoder throughput on its own thread (reports per second)
#   3. CPU time of the idle application with the receiver open and with no device
#   4. CPU time, frames drawn and memory of the application with the spotlight and the
#      magnifier shown and the pointer circling, at 1920 x 1080 and 3840 x 2160
#   5. one update of the magnifier's lens, computed afresh and cut from its tiles
#   6. the spotlight's and the laser dot's painting on a 3840 x 2160 X screen
#   7. memory over minutes of mixed use
#   8. the whole way from a pen button to the key at the X server
#   bench/run.sh [--quick] [--long] [build-dir]     (default build-dir: build; configure it Release)
# --quick: fewer reports, shorter windows; for checking that everything runs, not for figures.
# --long: the mixed use for 20 minutes (else 2).
# Every benchmark appends its figures to $VORN_BENCH_FIGURES, one a line:
#   NAME <tab> VALUE <tab> UNIT <tab> TARGET      (TARGET: "<= X", ">= X", "== X" or empty)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0 long=0
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --long) long=1; shift ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)

reports=10000 repetitions=5 idle=30 circling=10 minutes=2 lens_time=1 presses=2000
[ "$quick" = 1 ] && reports=500 repetitions=1 idle=2 circling=2 minutes=1 lens_time=0.1 presses=200
[ "$long" = 1 ] && minutes=20

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
machine="$(nproc) cores, $(lscpu | sed -n 's/^Model name:[[:space:]]*//p' | head -n1)"
printf 'Machine: %s; load average %s; build type %s\n' "$machine" "$(cut -d' ' -f1-3 /proc/loadavg)" "${type:-unknown}"
[ "$type" = Release ] || echo "(figures are only comparable from a Release build)"

cmake --build "$build" --target vornapp vornpen vornpen_hid vorn_bench_latency vorn_bench_decoder \
  vorn_bench_spotcircle vorn_bench_lens vorn_bench_spotlaser vorn_bench_wholepath >/dev/null

work=$(mktemp -d /tmp/vorn-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export VORN_BENCH_FIGURES="$work/figures"
: >"$VORN_BENCH_FIGURES"

# Google Benchmark's CSV rows as figures: "PREFIX NAME" in milliseconds of real time.
benchmark_figures() { # prefix csv-file [name-regex target]...
  local prefix=$1 csv=$2; shift 2
  awk -F, -v prefix="$prefix" -v rules="$*" '
    BEGIN { n = split(rules, r, " "); }
    $1 == "name" { rows = 1; next }
    rows && $1 !~ /_(mean|median|stddev|cv)"?$/ {
      name = $1; gsub(/"/, "", name); sub(/\/real_time$/, "", name)
      ms = $3; if ($5 ~ /us/) ms = $3 / 1000; if ($5 ~ /ns/) ms = $3 / 1e6
      target = ""
      for (i = 1; i + 2 <= n; i += 3) if (name ~ r[i]) target = r[i + 1] " " r[i + 2]
      printf "%s %s\t%.3f\tms\t%s\n", prefix, name, ms, target
    }' "$csv" >>"$VORN_BENCH_FIGURES"
}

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
echo "== 4. Spotlight and magnifier shown, pointer circling"
"$root/bench/effects-cpu.sh" "$build" "$circling"

echo
echo "== 5. One update of the magnifier's lens (1920 x 1080 desktop picture)"
QT_QPA_PLATFORM=offscreen "$build/bench/bin/vorn_bench_lens" --benchmark_min_time="$lens_time" \
  --benchmark_out="$work/lens.csv" --benchmark_out_format=csv 2>"$work/lens.err" \
  || { cat "$work/lens.err" >&2; exit 1; }
benchmark_figures "lens update:" "$work/lens.csv" "^lens_first <= 30"

echo
echo "== 6. Spotlight and laser dot painting on a 3840 x 2160 X screen"
"$root/tests/testlib/with-display.sh" --home "$work/spotlaser" --screen 3840x2160x24 -- \
  "$build/bench/bin/vorn_bench_spotlaser" --benchmark_min_time="$lens_time" \
  --benchmark_out="$work/spotlaser.csv" --benchmark_out_format=csv 2>"$work/spotlaser.err" \
  || { cat "$work/spotlaser.err" >&2; exit 1; }
benchmark_figures "painting:" "$work/spotlaser.csv"

echo
echo "== 7. Mixed use, $minutes minutes at 1920 x 1080"
"$root/bench/mixed-use.sh" "$build" "$minutes"

echo
echo "== 8. Whole path, pen button to the X server ($presses presses)"
"$root/bench/wholepath-latency.sh" "$build" "$presses"

echo
echo "== Every figure and its target ($machine)"
awk -F'\t' '
  function met(value, target,   op, limit) {
    if (target == "") return ""
    split(target, t, " "); op = t[1]; limit = t[2] + 0; value += 0
    if (op == "<=") return value <= limit ? "yes" : "NO"
    if (op == ">=") return value >= limit ? "yes" : "NO"
    if (op == "==") return value == limit ? "yes" : "NO"
    return "?"
  }
  BEGIN { printf "| %s | %s | %s | %s |\n|---|---:|---|---|\n", "figure", "value", "target", "met" }
  { printf "| %s | %s %s | %s | %s |\n", $1, $2, $3, $4, met($2, $4) }' "$VORN_BENCH_FIGURES"
