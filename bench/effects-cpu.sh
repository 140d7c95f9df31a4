#!/usr/bin/env bash
# CPU time and resident memory of the whole application while the pointer circles over
# the shown spotlight, at 1920 x 1080 and 3840 x 2160: each size on an Xvfb screen of its
# own with xcompmgr, a fresh home and the application on a virtual pen.
#   bench/effects-cpu.sh [build-dir] [seconds]     (default: build, 10 s)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
for f in "$build/bin/vornapp" "$build/bin/vornpen" "$build/bin/libvornpen_hid.so" "$build/bench/bin/vorn_bench_spotcircle"; do
  [ -e "$f" ] || { echo "effects-cpu.sh: $f is missing: build vornapp, vornpen, vornpen_hid and vorn_bench_spotcircle first" >&2; exit 2; }
done
work=$(mktemp -d /tmp/vorn-effects-cpu.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf 'Spotlight shown, pointer circling (radius 300 px, 60 moves/s, %s s, XTest); CPU from /proc, moves drawn from X Damage\n' "$seconds"
printf '%-11s %8s %7s %7s %9s %8s %9s %9s %9s %9s %9s\n' screen "CPU s/s" moves drawn "drawn/s" unnamed \
  "p50 ms" "p99 ms" "start MB" "shown MB" "peak MB"
for screen in 1920x1080 3840x2160; do
  "$root/tests/support/with-display.sh" --home "$work/$screen" --compositor --screen "${screen}x24" -- \
    "$root/bench/effects-cpu-measure.sh" "$build" "$seconds"
done
