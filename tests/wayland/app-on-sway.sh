#!/usr/bin/env bash
# The real program on a Wayland desktop (headless sway, run by with-sway.sh): it starts
# natively on the toolkit's Wayland platform with the virtual pen's receiver, shows its
# window and the guided tour as windows of the compositor, draws them, follows the pen on
# line, and ends cleanly on SIGTERM. Keys go through uinput there, chosen and logged at start.
#   app-on-sway.sh BIN_DIR
set -uo pipefail
bin="$1"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock" LANG=zh_CN.UTF-8
fail() { echo "FAIL: $*"; swaymsg -t get_tree >"$HOME/tree.json" 2>&1; grim "$HOME/failure.png" 2>/dev/null;
         echo "(tree: $HOME/tree.json, screen: $HOME/failure.png, log: $HOME/app.log)"; kill "$app" 2>/dev/null; exit 1; }
windows() { swaymsg -t get_tree | grep -c '"app_id": "org.vornapp.VornApp"' || true; }

"$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do [ "$(windows)" -ge 1 ] && break; sleep 0.2; done
[ "$(windows)" -ge 1 ] || fail "no window of the program on the compositor"
sleep 1
# The session is told apart at start: native Wayland picks uinput, and a device that cannot
# be opened (this kernel has none) is reported once, with the fix.
grep -q "Wayland session: keys and clicks through uinput" "$HOME/app.log" || fail "no log line of the uinput backend"
[ "$(grep -c "cannot open /dev/uinput" "$HOME/app.log")" = 1 ] || fail "the missing uinput device is not reported exactly once"
# The lost focus comes from the toolkit there: the device hook tries no X display.
grep "cannot open the X display" "$HOME/app.log" && fail "the device hook tried an X display on native Wayland"
grim "$HOME/before.png" || fail "grim took no screenshot"
# The desktop is plain white: the program's windows are drawn when many pixels are not.
colours=$(convert "$HOME/before.png" -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the screen shows $colours colours: the windows are not drawn"
"$bin/vornpen" online 2 || fail "the pen could not come on line"
# The tour shown at the first start turns to its next page once the pen is on line.
changed=0
for _ in $(seq 50); do
  grim "$HOME/after.png"
  diff=$(compare -metric AE "$HOME/before.png" "$HOME/after.png" null: 2>&1 || true)
  [ "${diff%% *}" -gt 1000 ] 2>/dev/null && { changed=1; break; }
  sleep 0.2
done
[ "$changed" = 1 ] || fail "the screen did not change when the pen came on line"
kill -TERM "$app"
wait "$app"
status=$?
[ "$status" = 0 ] || { echo "FAIL: the program ended with $status on SIGTERM"; exit 1; }
echo "PASS: the program on sway"
