#!/usr/bin/env bash
# CPU time (application and X server), moves drawn and resident memory of the whole
# application while the pointer circles over the shown spotlight and the shown magnifier
# (the default lens, 416 px at zoom 2, and the largest, 800 px at zoom 3), at 1920 x 1080
# and 3840 x 2160: each run on an Xvfb screen of its own with xcompmgr, a fresh home and
# the application on a virtual pen.
#   bench/effects-cpu.sh [build-dir] [seconds]     (default: build, 10 s)
# With VORN_BENCH_FIGURES naming a file, every figure is also appended there with its
# target (bench/run.sh collects them into its table).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
. "$root/bench/built.sh"
require_built effects-cpu.sh vornapp vornpen vornpen_hid vorn_bench_spotcircle
work=$(mktemp -d /tmp/vorn-effects-cpu.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf 'Effect shown, pointer circling (radius 300 px, 60 moves/s, %s s, XTest); CPU from /proc, moves drawn from X Damage\n' "$seconds"
printf '%-22s %8s %8s %7s %7s %9s %8s %9s %9s %9s %9s %9s %9s %9s\n' run "app s/s" "X s/s" moves drawn "drawn/s" \
  unnamed "p50 ms" "p99 ms" "first ms" "before MB" "shown MB" "after MB" "peak MB"
for screen in 1920x1080 3840x2160; do
  for effect in "spotlight" "magnifier 416 90" "magnifier 800 180"; do
    # shellcheck disable=SC2086 # the effect's words are its arguments
    "$root/tests/testlib/with-display.sh" --home "$work/$screen" --compositor --screen "${screen}x24" -- \
      "$root/bench/effects-cpu-measure.sh" "$build" "$seconds" $effect
  done
done
