#!/usr/bin/env bash
# CPU time of the idle application: once with the virtual pen's receiver open, once with
# no device at all. Each run gets a fresh home, an X display with a tray host and a sound
# server of its own (the test wrapper's), so nothing is shared with a running session.
#   bench/idle-cpu.sh [build-dir] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}
. "$root/bench/built.sh"
require_built idle-cpu.sh vornapp vornpen vornpen_hid
work=$(mktemp -d /tmp/vorn-idle-cpu.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf 'Idle application, CPU time over %s s (after 3 s settling), from /proc\n' "$seconds"
printf '%-10s %16s %16s %18s   %s\n' "devices" "process ms/s" "reading ms/s" "reading wakes/s" "busiest threads (ms/s)"
for devices in receiver none; do
  "$root/tests/testlib/with-display.sh" --home "$work/$devices" --tray --sound -- \
    "$root/bench/idle-cpu-measure.sh" "$build" "$devices" "$seconds"
done
