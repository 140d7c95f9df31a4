#!/usr/bin/env bash
# The real program on sway's XWayland (run by with-sway.sh --xwayland), as Qt 5 starts on
# GNOME: it tells the Wayland session under XWayland apart, logs that its keys reach X11
# programs only, and its main window shows the notice with the fix. With the desktop portal in
# the session (with-sway.sh --portal) and XTest for the keys it is the one notice there is.
#   notice-on-xwayland.sh BIN_DIR
set -uo pipefail
bin="$1"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock" LANG=en_US.UTF-8
fail() { echo "FAIL: $*"; grim "$HOME/failure.png" 2>/dev/null
         echo "(screen: $HOME/failure.png, log: $HOME/app.log)"; kill "${app:-}" 2>/dev/null; exit 1; }
source "$(dirname "$0")/effects-common.sh"
useXWayland || fail "no XWayland socket"
launchOnPen
for _ in $(seq 100); do grep -q "running under XWayland" "$HOME/app.log" && break; sleep 0.2; done
grep -q "running under XWayland" "$HOME/app.log" || fail "no log line of the session under XWayland"
# The notices' background (255, 243, 205) in the main window, once it is drawn.
pixels=0
for _ in $(seq 50); do
  pixels=$(grim -t ppm - | convert ppm:- -fill black +opaque 'rgb(255,243,205)' -fill white -opaque 'rgb(255,243,205)' \
             -format '%[fx:int(mean*w*h)]' info:)
  [ "$pixels" -gt 5000 ] && break
  sleep 0.2
done
grim "$HOME/notice.png"
[ "$pixels" -gt 5000 ] || fail "the main window shows no notice ($pixels pixels of its colour)"
grep -E "The magnifier cannot show the desktop|Keys and clicks cannot be sent" "$HOME/app.log" && fail "another limit was found, whose notice would stand beside this one"
kill -TERM "$app"
wait "$app"
status=$?
[ "$status" = 0 ] || { echo "FAIL: the program ended with $status on SIGTERM"; exit 1; }
echo "PASS: the notice under XWayland"
