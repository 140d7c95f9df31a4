#!/usr/bin/env bash
# The measuring half of bench/wholepath-latency.sh: runs inside the test wrapper, which
# provides HOME, XDG_RUNTIME_DIR and DISPLAY.
#   wholepath-measure.sh BUILD-DIR PRESSES
set -euo pipefail
build=$1 presses=$2
. "$(dirname "$0")/app-on-pen.sh"
start_app_on_pen "$build" receiver wait-for-pen
sleep 1 # let start-up finish painting

"$build/bench/bin/vorn_bench_wholepath" --presses "$presses"
