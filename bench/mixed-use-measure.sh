#!/usr/bin/env bash
# The run of bench/mixed-use.sh: starts the application on a virtual pen and uses it for
# the given minutes, printing its resident memory minute by minute. Runs inside the test
# wrapper, which provides HOME, XDG_RUNTIME_DIR and DISPLAY.
#   mixed-use-measure.sh BUILD-DIR MINUTES
set -euo pipefail
build=$1 minutes=$2
. "$(dirname "$0")/app-on-pen.sh"
start_app_on_pen "$build" receiver wait-for-pen
sleep 5 # let start-up finish painting
pen() { "$build/bin/vornpen" "$@" >/dev/null; }
rss() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$app/status"; }

# One round, some ten seconds: each effect chosen with its hotkey and held on the laser
# key while the pointer moves, pages turned, the battery reported, the pen lost and found.
round() {
  local n=$1
  for digit in 1 2 3 4; do
    xdotool key ctrl+shift+$digit
    sleep 0.3
    pen press click # the hotkey shows the effect; a click puts it away
    sleep 0.2
    pen send BA A4 F1 00 00 01 00
    for step in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove $((400 + step * 40)) $((300 + (n % 7) * 30))
      sleep 0.05
    done
    pen send BA A4 F1 00 00 00 00
    sleep 0.3
  done
  pen press pagedown; pen press pageup
  pen battery $(((n * 13) % 100))
  if [ $((n % 3)) = 2 ]; then
    pen offline 1; sleep 0.5; pen online 1
  fi
  sleep 0.5
}

start=$(rss)
trace=()
end=$((SECONDS + minutes * 60))
next=$((SECONDS + 60))
n=0
while [ "$SECONDS" -lt "$end" ]; do
  round "$n"
  n=$((n + 1))
  if [ "$SECONDS" -ge "$next" ]; then trace+=("$(rss)"); next=$((next + 60)); fi
done
sleep 2 # the last effect put away
finish=$(rss)
printf 'mixed use, %s min, %s rounds: resident %s MB at the start, %s MB at the end; minute by minute: %s\n' \
  "$minutes" "$n" "$start" "$finish" "${trace[*]}"
if [ -n "${VORN_BENCH_FIGURES:-}" ]; then
  printf 'mixed use %s min: RSS at the start\t%s\tMB\t\n' "$minutes" "$start" >>"$VORN_BENCH_FIGURES"
  printf 'mixed use %s min: RSS at the end\t%s\tMB\t<= %s\n' "$minutes" "$finish" \
    "$(awk -v s="$start" 'BEGIN {printf "%.1f", s + 20}')" >>"$VORN_BENCH_FIGURES"
fi
