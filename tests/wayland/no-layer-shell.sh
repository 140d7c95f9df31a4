#!/usr/bin/env bash
# A compositor without the layer shell (Weston, headless), as GNOME is: the program says at
# start that its overlays are ordinary windows there, shows and puts away each effect on the
# pen without a crash or a hang, and ends cleanly. Run by with-sway.sh for its session (user,
# bus, runtime folder); the program talks to Weston only.
#   no-layer-shell.sh BIN_DIR
set -uo pipefail
bin="$1"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
app="" weston=""
fail() { echo "FAIL: $*"; echo "(log: $HOME/app.log, compositor: $HOME/weston.log)"; exit 1; }
cleanup() { for p in $app $weston; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --socket=wayland-weston \
  --idle-time=0 >"$HOME/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-weston" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/wayland-weston" ] || fail "Weston did not start"
export WAYLAND_DISPLAY=wayland-weston

mkdir -p "$HOME/.config/VornApp"
printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"
"$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
said="the compositor has no layer shell (zwlr_layer_shell_v1): the overlays are ordinary windows"
for _ in $(seq 100); do grep -q "$said" "$HOME/app.log" && break; sleep 0.2; done
[ "$(grep -c "$said" "$HOME/app.log")" = 1 ] || fail "the missing layer shell is not reported exactly once"
for _ in $(seq 50); do "$bin/vornpen" online 2 >/dev/null 2>&1 && break; sleep 0.2; done
pen() { "$bin/vornpen" "$@" >/dev/null || fail "vornpen $*"; }
# Laser, spotlight and magnifier held and let go in turn, then the blank screen and the
# annotation layer, each shown and put away.
for _ in 1 2 3; do
  pen press laser --hold 600
  pen press double
  sleep 0.5
done
pen press blank; sleep 0.3; pen press blank
pen press mark --hold 1500; sleep 0.3; pen press erase
kill -0 "$app" 2>/dev/null || fail "the program ended while the effects showed"
kill -TERM "$app"
wait "$app"
status=$?
app=""
[ "$status" = 0 ] || fail "the program ended with $status on SIGTERM"
grep -q "overlays are layer surfaces" "$HOME/app.log" && fail "layer surfaces claimed without a layer shell"
echo "PASS: the program without a layer shell"
