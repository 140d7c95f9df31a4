#!/usr/bin/env bash
# Which toolkit platform the program takes in a Wayland session with XWayland when none is
# named: natively on a compositor with the layer shell (sway), its overlays layer surfaces;
# under XWayland on one without (Weston, as GNOME's mutter), its overlays override-redirect
# windows there. Run by with-sway.sh --xwayland for sway and its session.
#   platform-choice.sh BIN_DIR
set -uo pipefail
unset QT_QPA_PLATFORM
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
started=()
trap 'kill "${started[@]}" 2>/dev/null' EXIT
fail() { echo "FAIL: $*"; echo "(logs: $HOME/app-*.log, compositor: $HOME/weston.log)"; exit 1; }
bin="$1"
mkdir -p "$HOME/.config/VornApp"
printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"

# choice NAME WANTED UNWANTED: the program started, its log holding WANTED and not UNWANTED.
choice() {
  local log="$HOME/app-$1.log"
  "$bin/vornpen" run --receiver -- "$bin/vornapp" >"$log" 2>&1 &
  local app=$!
  started+=("$app")
  for _ in $(seq 100); do grep -q "$2" "$log" && break; sleep 0.2; done
  grep -q "$2" "$log" || fail "$1: no \"$2\""
  grep -q "$3" "$log" && fail "$1: \"$3\""
  kill -TERM "$app"; wait "$app"
}

for _ in $(seq 50); do socket=$(ls /tmp/.X11-unix 2>/dev/null | head -1); [ -n "$socket" ] && break; sleep 0.1; done
[ -n "$socket" ] || fail "no XWayland socket of sway"
DISPLAY=":${socket#X}" choice sway "overlays are layer surfaces" "running under XWayland"

weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --socket=wayland-weston --xwayland \
  --idle-time=0 >"$HOME/weston.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-weston" ] && [ "$(ls /tmp/.X11-unix | wc -l)" -gt 1 ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/wayland-weston" ] || fail "Weston did not start"
display=$(ls /tmp/.X11-unix | grep -vx "$socket" | head -1)
[ -n "$display" ] || fail "no XWayland socket of Weston"
WAYLAND_DISPLAY=wayland-weston DISPLAY=":${display#X}" choice weston "Wayland session, running under XWayland" \
  "overlays are layer surfaces"
grep -q "no layer shell (zwlr_layer_shell_v1): running under XWayland" "$HOME/app-weston.log" ||
  fail "weston: the choice of XWayland is not logged"
echo "PASS: the platform chosen with and without the layer shell"
