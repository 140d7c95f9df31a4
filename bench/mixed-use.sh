#!/usr/bin/env bash
# Resident memory of the application over minutes of mixed pen use (every effect shown
# and put away, pages turned, battery reports, the pen lost and found) at 1920 x 1080,
# on an Xvfb screen with xcompmgr, a fresh home and the application on a virtual pen.
#   bench/mixed-use.sh [build-dir] [minutes]     (default: build, 2 minutes; 20 for the long run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
minutes=${2:-2}
work=$(mktemp -d /tmp/vorn-mixed-use.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$root/tests/testlib/with-display.sh" --home "$work/home" --compositor --screen 1920x1080x24 -- \
  "$root/bench/mixed-use-measure.sh" "$build" "$minutes"
