#!/usr/bin/env bash
# One line of bench/effects-cpu.sh: starts the application on a virtual pen and runs the
# circling driver against it. Runs inside the test wrapper, which provides HOME,
# XDG_RUNTIME_DIR and DISPLAY.
#   effects-cpu-measure.sh BUILD-DIR SECONDS
set -euo pipefail
build=$1 seconds=$2
. "$(dirname "$0")/app-on-pen.sh"
start_app_on_pen "$build" receiver wait-for-pen
sleep 5 # let start-up finish painting

"$build/bench/bin/vorn_bench_spotcircle" --pid "$app" --seconds "$seconds" || {
  echo "effects-cpu-measure.sh: the driver failed; the application's output:" >&2
  tail -n 20 "$HOME/vornapp.log" >&2
  exit 1
}
