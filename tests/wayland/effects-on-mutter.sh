#!/usr/bin/env bash
# The overlays on GNOME's compositor: mutter 43, headless, without the layer shell. The real
# program starts as on a GNOME Wayland session, no platform named: it chooses XWayland for
# want of the layer shell, so its overlays are X11 override-redirect windows, which must lie
# above a native Wayland window in full screen, as a presentation is. Checked on mutter's own
# pictures (a frame of its screen cast: mutter-screenshot): the laser, the spotlight and the
# blank screen above the slide and put away, the main window's notice of the keys. The
# headless monitor has no pointer device; the X server's pointer stays where mutter put it,
# so the magnifier (which also needs a portal) is not checked. Run by with-sway.sh for its
# session (user, bus, runtime folder); the program and the slide talk to mutter only.
#   effects-on-mutter.sh BIN_DIR STRIPES_SLIDE MUTTER_SCREENSHOT
set -uo pipefail
bin="$1" slide_tool="$2" screenshot="$3"
here=$(dirname "$0")
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock" LANG=en_US.UTF-8
W=1280 H=800 last=0
app="" mutter="" slide="" pipewire="" wireplumber=""
fail() {
  echo "FAIL: $*"
  cp "$HOME/shot.png" "$HOME/failure.png" 2>/dev/null
  echo "(screen: $HOME/failure.png, log: $HOME/app.log, compositor: $HOME/mutter.log)"
  exit 1
}
cleanup() { for p in $app $slide $mutter $wireplumber $pipewire; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

shot() { "$screenshot" Meta-0 "$HOME/shot.png" 2>"$HOME/screenshot.log" || fail "mutter gave no picture"; }
colours=("30,60,200")
source "$here/effects-common.sh"

# The screen cast reaches its reader through PipeWire, whose session manager links the two.
pipewire >"$HOME/pipewire.log" 2>&1 &
pipewire=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
wireplumber >"$HOME/wireplumber.log" 2>&1 &
wireplumber=$!
# Mutter wants the X sockets' folder open to all, as the system's is (this /tmp is the test's).
mkdir -p /tmp/.X11-unix; chmod 1777 /tmp/.X11-unix 2>/dev/null
mutter --headless --wayland --virtual-monitor ${W}x$H --wayland-display=wayland-mutter >"$HOME/mutter.log" 2>&1 &
mutter=$!
display=""
for _ in $(seq 100); do
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$HOME/mutter.log")
  [ -S "$XDG_RUNTIME_DIR/wayland-mutter" ] && [ -n "$display" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/wayland-mutter" ] && [ -n "$display" ] || fail "mutter did not start with its XWayland"
# The X clients' key to mutter's XWayland, as GNOME's session hands it on.
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
export WAYLAND_DISPLAY=wayland-mutter DISPLAY=$display XAUTHORITY XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland

# The slide natively on Wayland, in full screen.
QT_QPA_PLATFORM=wayland "$slide_tool" 0 "#1e3cc8" >"$HOME/slide.log" 2>&1 &
slide=$!
# Its corners: the program's own window (there is no tray) opens in the middle.
corners=("5,5" "$((W - 6)),5" "5,$((H - 6))" "$((W - 6)),$((H - 6))")
every() { local args=() q; for q in "${corners[@]}"; do args+=("$q" "$1"); done; echo "${args[@]}"; }
# shellcheck disable=SC2046
until_shown slide expect $(every slide)

mkdir -p "$HOME/.config/VornApp"
printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"
env -u QT_QPA_PLATFORM "$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
chose="no layer shell (zwlr_layer_shell_v1): running under XWayland"
for _ in $(seq 100); do grep -q "Wayland session, running under XWayland" "$HOME/app.log" && break; sleep 0.2; done
grep -q "$chose" "$HOME/app.log" || fail "the program did not choose XWayland for want of the layer shell"
grep -q "Wayland session, running under XWayland" "$HOME/app.log" || fail "the program did not start under XWayland"
# This kernel has no uinput: XTest, said so in the log and the main window.
grep -q "under XWayland: keys and clicks through XTest, which reach only X clients" "$HOME/app.log" ||
  fail "the keys' way under XWayland without uinput is not logged"
for _ in $(seq 50); do "$bin/vornpen" online 2 >/dev/null 2>&1 && break; sleep 0.2; done
gone() { expect $(every slide); }

# The main window shows the notice of the keys (its background 255, 243, 205), the one
# notice but for the magnifier's (no portal here).
notice() {
  why="$(convert "$HOME/shot.png" -fill black +opaque 'rgb(255,243,205)' -fill white -opaque 'rgb(255,243,205)' \
           -format '%[fx:int(mean*w*h)]' info:) pixels of the notices' colour"
  [ "${why%% *}" -gt 5000 ]
}
until_shown notice notice

# The laser's dot and the spotlight's lit circle lie where the X server has the pointer:
# mutter starts it in the middle of the monitor, and the spotlight dims the corners.
hold
# shellcheck disable=SC2046
until_shown laser expect "$((W / 2)),$((H / 2))" red "$((W / 2 - 8)),$((H / 2))" red "$((W / 2 + 60)),$((H / 2))" slide \
  "$((W / 2 + 60)),$((H / 2 + 60))" slide $(every slide)
letGo
until_shown laser-gone gone
spotlightAndBlank 5,5 dim "$((W - 6)),5" dim "5,$((H - 6))" dim "$((W - 6)),$((H - 6))" dim \
  "$((W / 2)),$((H / 2))" slide "$((W / 2 + 50)),$((H / 2))" slide
echo "PASS: the overlays on mutter"
