#!/usr/bin/env bash
# The desktop portal's screenshots on a Wayland desktop (headless sway, run by with-sway.sh):
#   portal-on-sway.sh BIN_DIR TEST_BIN_DIR real POINTER_TOOL   with xdg-desktop-portal + -wlr (--portal)
#   portal-on-sway.sh BIN_DIR TEST_BIN_DIR silent POINTER_TOOL a portal that takes the call and never answers
# First the capture alone (TestCaptureOnSway): a client window's colour in the picture, or a
# failure in time with the user's notice. Then the real program on the virtual pen, the
# magnifier selected (two double clicks) and the laser key held: with the real portal the
# magnifier shows over the portal's picture; with the silent one it stays off, says so once in
# the log however often it is tried, shows the notice in the main window, and the program
# still ends at once on SIGTERM.
set -uo pipefail
bin="$1" tests="$2" mode="$3" pointer_tool="$4"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock" LANG=en_US.UTF-8
pids=()
fail() { echo "FAIL: $*"; grim "$HOME/failure.png" 2>/dev/null
         echo "(screen: $HOME/failure.png, log: $HOME/app.log)"; for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; exit 1; }
windows() { swaymsg -t get_tree | grep -c '"app_id": "org.vornapp.VornApp"' || true; }
# Pixels of the notices' background (255, 243, 205) on the screen.
noticePixels() { grim -t ppm - | convert ppm:- -fill black +opaque 'rgb(255,243,205)' -fill white -opaque 'rgb(255,243,205)' \
                   -format '%[fx:int(mean*w*h)]' info:; }

if [ "$mode" = silent ]; then
  "$tests/fake-portal" silent "$HOME/fake" >"$HOME/fake.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  export VORN_CAPTURE_EXPECT=failure
fi
"$tests/TestCaptureOnSway" >"$HOME/capture.log" 2>&1 || { cat "$HOME/capture.log"; fail "the capture alone"; }
unset VORN_CAPTURE_EXPECT
grep -E "^(PASS|QINFO)" "$HOME/capture.log"

# A returning user: no guided tour over the desktop.
mkdir -p "$HOME/.config/VornApp"
printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"
"$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.2; done
[ "$(windows)" -ge 1 ] || fail "no window of the program on the compositor"
"$bin/vornpen" online 2 || fail "the pen could not come on line"
sleep 1
# Laser, spotlight, magnifier: each double click selects the next effect.
"$bin/vornpen" press double && sleep 1 && "$bin/vornpen" press double && sleep 1 || fail "double clicks"
grim "$HOME/before.png"

hold() { "$bin/vornpen" press laser --hold "$1" & }
# The colour of a pixel of a screenshot, as #rrggbb.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
if [ "$mode" = real ]; then
  # A window of a colour of its own with a 150 px square of another in its corner, which sway
  # tiles over the whole output under the program's floating window: the lens, at the
  # pointer's place (100, 100), enlarges the portal's picture twice, so at (175, 175) it shows
  # the square's (137, 137), where the desktop itself shows the window's colour. The headless
  # seat's pointer is a virtual one; the overlay learns where it is from its own pointer
  # events, so it is moved over the overlay once the lens is up.
  mkfifo "$HOME/pointer.in" "$HOME/pointer.out"
  "$pointer_tool" 1280 800 <"$HOME/pointer.in" >"$HOME/pointer.out" 2>"$HOME/pointer.log" &
  pids+=($!)
  exec 5>"$HOME/pointer.in" 6<"$HOME/pointer.out"
  pointer() { echo "$*" >&5; local answer; read -r -t 5 answer <&6 && [ "$answer" = ok ] || fail "the pointer did not take '$*'"; }
  "$tests/solid-window" '#be2896' '#2060c0' 150 &
  pids+=($!)
  for _ in $(seq 50); do grim "$HOME/desktop.png"; [ "$(pixel "$HOME/desktop.png" 5 5)" = 2060C0 ] && break; sleep 0.1; done
  [ "$(pixel "$HOME/desktop.png" 175 175)" = BE2896 ] || fail "the test window is not drawn (screen: $HOME/desktop.png)"
  hold 4000
  shown=0
  for _ in $(seq 30); do
    sleep 0.1
    grep -q "the desktop is captured through the desktop portal" "$HOME/app.log" && { shown=1; break; }
  done
  [ "$shown" = 1 ] || fail "no capture through the portal while the laser key was held"
  sleep 0.5
  for k in 4 3 2 1 0; do pointer move $((100 - k * 3)) $((100 - k * 3)); done
  sleep 0.5
  grim "$HOME/magnifier.png"
  lens=$(pixel "$HOME/magnifier.png" 175 175)
  wait $!
  grep "cannot show the desktop" "$HOME/app.log" && fail "a capture failed"
  [ "$lens" = 2060C0 ] || fail "the lens shows #$lens, not the corner's #2060c0 enlarged (screen: $HOME/magnifier.png)"
else
  # Held beyond the portal client's time limit (5 s), twice: a release before it would only
  # cancel the request.
  for attempt in 1 2; do
    hold 6500
    wait $!
  done
  sleep 1
  n=$(grep -c "The magnifier cannot show the desktop: the desktop portal did not answer in time" "$HOME/app.log")
  [ "$n" = 1 ] || fail "the portal that does not answer is logged $n times, not once"
  grim "$HOME/notice.png"
  pixels=$(noticePixels)
  [ "$pixels" -gt 5000 ] || fail "the main window shows no notice ($pixels pixels of its colour)"
fi
kill -TERM "$app"
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end on SIGTERM"
wait "$app"
status=$?
[ "$status" = 0 ] || fail "the program ended with $status on SIGTERM"
for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
echo "PASS: the desktop portal on sway ($mode)"
