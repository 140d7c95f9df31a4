#!/usr/bin/env bash
# The real program on headless sway (run by with-sway.sh) with a stand-in GlobalShortcuts
# portal on the session's bus: it binds Ctrl+Shift+1..4 there at start, and a press of the
# second (the portal's Activated signal) shows the spotlight, as Ctrl+Shift+2 does on X11,
# until the laser key's click puts it away.
#   hotkeys-on-sway.sh BIN_DIR TESTS_BIN_DIR
set -uo pipefail
bin="$1" tests="$2"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
pids=()
fail() { echo "FAIL: $*"; grim "$HOME/failure.png" 2>/dev/null
         echo "(screen: $HOME/failure.png, log: $HOME/app.log, portal: $HOME/portal.out)"; kill "${pids[@]}" 2>/dev/null; exit 1; }
windows() { swaymsg -t get_tree | grep -c '"app_id": "org.vornapp.VornApp"' || true; }
# The screen's mean brightness, 0..255.
brightness() { grim - | convert - -colorspace Gray -format '%[fx:int(mean*255)]' info:; }

"$tests/FakeShortcutsPortal" ok >"$HOME/portal.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q ready "$HOME/portal.out" && break; sleep 0.1; done
grep -q ready "$HOME/portal.out" || fail "the stand-in portal did not come up"

"$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.2; done
[ "$(windows)" -ge 1 ] || fail "no window of the program on the compositor"
for _ in $(seq 50); do grep -q "global hotkeys through the desktop portal" "$HOME/app.log" && break; sleep 0.1; done
grep -q "global hotkeys through the desktop portal: laser CTRL+SHIFT+1, magnifier CTRL+SHIFT+3, no-effect CTRL+SHIFT+4, spotlight CTRL+SHIFT+2" \
  "$HOME/app.log" || fail "the hotkeys were not bound"
[ "$(grep -c '^bind ' "$HOME/portal.out")" = 4 ] || fail "not the four hotkeys asked for"
"$bin/vornpen" online 2 >/dev/null || fail "the pen could not come on line"
sleep 1

before=$(brightness)
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /control org.vornapp.FakePortal.Activate \
  string:spotlight >/dev/null || fail "the stand-in portal took no press"
dimmed=0
for _ in $(seq 50); do
  now=$(brightness)
  [ "$now" -lt $(( before * 2 / 3 )) ] && { dimmed=1; break; }
  sleep 0.2
done
grim "$HOME/spotlight.png"
[ "$dimmed" = 1 ] || fail "the screen did not dim on the spotlight's hotkey ($before, then $now)"
"$bin/vornpen" press laser >/dev/null || fail "the laser key's click"
back=0
for _ in $(seq 50); do
  now=$(brightness)
  [ "$now" -ge $(( before - 5 )) ] && { back=1; break; }
  sleep 0.2
done
[ "$back" = 1 ] || fail "the spotlight was not put away ($before, now $now)"
kill -TERM "$app"
wait "$app"
status=$?
[ "$status" = 0 ] || fail "the program ended with $status on SIGTERM"
grep -q "^close /org/freedesktop/portal/desktop/session/" "$HOME/portal.out" || fail "the portal session was not closed at the end"
kill "${pids[@]}" 2>/dev/null
echo "PASS: the hotkeys through the portal on sway"
