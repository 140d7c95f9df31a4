#!/usr/bin/env bash
# Latency of the whole way from a pen button to the desktop: starts the application on a
# virtual pen with the receiver plugged, on an X display with a tray host of its own (the
# test wrapper's), and measures page-down presses until the X server delivers the key.
#   bench/wholepath-latency.sh [build-dir] [presses]     (default: build, 2000 presses)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
presses=${2:-2000}
. "$root/bench/built.sh"
require_built wholepath-latency.sh vornapp vornpen vornpen_hid vorn_bench_wholepath
work=$(mktemp -d /tmp/vorn-wholepath.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$root/tests/testlib/with-display.sh" --home "$work/home" --tray -- \
  "$root/bench/wholepath-measure.sh" "$build" "$presses"
