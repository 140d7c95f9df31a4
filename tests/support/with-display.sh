#!/usr/bin/env bash
# Runs one test with a fresh home and, unless --no-display, on an X display of its own.
#   with-display.sh --home DIR [--no-display] [--tray] [--screen WxHxD] -- COMMAND...
set -euo pipefail
home="" display=1 tray=0 screen="1920x1080x24"
while [ $# -gt 0 ]; do
  case "$1" in
    --home) home="$2"; shift 2 ;;
    --no-display) display=0; shift ;;
    --tray) tray=1; shift ;;
    --screen) screen="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "with-display.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$home" ] || { echo "with-display.sh: --home is required" >&2; exit 2; }
rm -rf "$home"
mkdir -p "$home/.config" "$home/run"
chmod 700 "$home/run"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

if [ "$display" = 1 ]; then
  fifo="$home/run/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$fifo" >"$home/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 20 num < "$fifo" || { echo "with-display.sh: Xvfb did not start" >&2; cat "$home/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$num"
  if [ "$tray" = 1 ]; then
    trayer --edge top --align right --widthtype request --height 24 >"$home/trayer.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
      xprop -root _NET_SYSTEM_TRAY_S0 >/dev/null 2>&1 && break
      xwininfo -root -tree 2>/dev/null | grep -q -i trayer && break
      sleep 0.1
    done
  fi
fi

cd "$home"
"$@"
