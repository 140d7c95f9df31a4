#!/usr/bin/env bash
# TestCaptureOnSway with the toolkit on sway's XWayland (run by with-sway.sh --xwayland):
#   capture-on-xwayland.sh TEST_BIN_DIR
set -uo pipefail
# The session's /tmp holds the one X server's socket: sway's XWayland, started on first use.
for _ in $(seq 50); do
  socket=$(ls /tmp/.X11-unix 2>/dev/null | head -1)
  [ -n "$socket" ] && break
  sleep 0.1
done
[ -n "$socket" ] || { echo "FAIL: no XWayland socket"; exit 1; }
export DISPLAY=":${socket#X}" QT_QPA_PLATFORM=xcb VORN_CAPTURE_SESSION=xwayland
exec "$1/TestCaptureOnSway"
