#!/usr/bin/env bash
# One line of bench/effects-cpu.sh: starts the application on a virtual pen and runs the
# circling driver against it. Runs inside the test wrapper, which provides HOME,
# XDG_RUNTIME_DIR, DISPLAY and VORN_XSERVER_PID.
#   effects-cpu-measure.sh BUILD-DIR SECONDS spotlight
#   effects-cpu-measure.sh BUILD-DIR SECONDS magnifier SIZE ANGLE
set -euo pipefail
build=$1 seconds=$2 effect=$3 size=${4:-} angle=${5:-}
# A returning user (no tour) with the lens's size and zoom (angle 90: 2.0, 180: 3.0).
mkdir -p "$HOME/.config/VornApp"
{
  printf '[TUTORIALS]\nCount=1\n'
  [ "$effect" = magnifier ] && printf '[MAGNIFYING_GLASS]\nSize=%s\nAngle=%s\n' "$size" "$angle"
} >"$HOME/.config/VornApp/VornApp.conf"
. "$(dirname "$0")/app-on-pen.sh"
start_app_on_pen "$build" receiver wait-for-pen
sleep 5 # let start-up finish painting

extra=()
[ "$effect" = magnifier ] && extra+=(--spot "$size")
[ -n "${VORN_XSERVER_PID:-}" ] && extra+=(--xpid "$VORN_XSERVER_PID")
"$build/bench/bin/vorn_bench_spotcircle" --pid "$app" --effect "$effect" "${extra[@]}" --seconds "$seconds" || {
  echo "effects-cpu-measure.sh: the driver failed; the application's output:" >&2
  tail -n 20 "$HOME/vornapp.log" >&2
  exit 1
}
