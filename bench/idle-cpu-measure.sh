#!/usr/bin/env bash
# One line of bench/idle-cpu.sh: starts the application on a virtual pen with the given
# devices, lets it settle, and reads its CPU time over the window: the process's
# utime+stime, and per thread the scheduler's on-CPU time and voluntary context switches
# (wake-ups). Runs inside the test wrapper, which provides HOME, XDG_RUNTIME_DIR and DISPLAY.
#   idle-cpu-measure.sh BUILD-DIR receiver|none SECONDS
set -euo pipefail
build=$1 devices=$2 seconds=$3 settle=3
. "$(dirname "$0")/app-on-pen.sh"
start_app_on_pen "$build" "$devices"
sleep "$settle"
if ! kill -0 "$app" 2>/dev/null; then
  echo "idle-cpu-measure.sh: the application ($devices) did not keep running; its output:" >&2
  cat "$HOME/vornapp.log" >&2
  exit 1
fi

# "process TICKS" then "TID NAME ON_CPU_NS VOLUNTARY_SWITCHES" per thread.
snapshot() {
  local stat
  stat=$(<"/proc/$app/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo "process $(( f[11] + f[12] ))"
  local t tid name ns switches
  for t in /proc/"$app"/task/*; do
    tid=${t##*/}
    name=$(tr ' ' '_' <"$t/comm" 2>/dev/null) || continue
    read -r ns _ <"$t/schedstat" || continue
    switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    echo "$tid $name $ns $switches"
  done
}

before=$(snapshot; date +%s%N)
sleep "$seconds"
after=$(snapshot; date +%s%N)

# Prints the line's figures, then one "NAME MS_PER_S" line per thread that ran.
figures=$(awk -v hz="$(getconf CLK_TCK)" -v before="$before" -v after="$after" '
function load(text, into, names,   n, lines, i, w) {
  n = split(text, lines, "\n")
  for (i = 1; i <= n; ++i) {
    split(lines[i], w, " ")
    if (w[1] == "process") into["process"] = w[2]
    else if (w[2] == "") into["time"] = w[1]
    else { into[w[1] ",ns"] = w[3]; into[w[1] ",sw"] = w[4]; names[w[1]] = w[2] }
  }
}
BEGIN {
  load(before, b, bn); load(after, a, an)
  wall = (a["time"] - b["time"]) / 1e9
  readingMs = 0; readingWakes = 0
  for (tid in an) {
    if (!((tid ",ns") in b)) continue
    ms = (a[tid ",ns"] - b[tid ",ns"]) / 1e6 / wall
    if (an[tid] == "VornUSBThread") { readingMs = ms; readingWakes = (a[tid ",sw"] - b[tid ",sw"]) / wall }
    if (ms >= 0.005) threads = threads sprintf("%s %.2f\n", an[tid], ms)
  }
  printf "%.2f %.3f %.1f\n%s", (a["process"] - b["process"]) * 1000 / hz / wall, readingMs, readingWakes, threads
}')
read -r process reading wakes <<<"$(head -n1 <<<"$figures")"
busiest=$(tail -n +2 <<<"$figures" | sort -k2,2gr | head -n 4 | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2}')
printf '%-10s %16s %16s %18s   %s\n' "$devices" "$process" "$reading" "$wakes" "${busiest:--}"
# The figures bench/run.sh collects into its table, with their targets.
if [ -n "${VORN_BENCH_FIGURES:-}" ]; then
  printf 'idle, %s: process CPU\t%s\tms/s\t\n' "$devices" "$process" >>"$VORN_BENCH_FIGURES"
  if [ "$devices" = receiver ]; then
    printf 'idle, pen open: reading thread wake-ups over %s s\t%s\t/s\t== 0\n' "$seconds" "$wakes" >>"$VORN_BENCH_FIGURES"
  fi
fi
