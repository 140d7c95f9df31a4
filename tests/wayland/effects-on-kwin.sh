#!/usr/bin/env bash
# The overlays on KDE's compositor: KWin on its virtual backend, the layer shell of KDE
# Plasma. The real program on the virtual pen draws the spotlight and the blank screen above
# a full-screen window and puts each away, checked on KWin's own screenshots. KWin's virtual
# desktop has no pointer, so the laser's dot and the magnifier's lens (which also needs a
# portal) have no place to be checked at. Run by with-sway.sh for its session (user, bus, runtime folder); the
# program talks to KWin only.
#   effects-on-kwin.sh BIN_DIR STRIPES_SLIDE
set -uo pipefail
bin="$1" slide_tool="$2"
here=$(dirname "$0")
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
W=1280 H=800 last=0
app="" kwin="" slide=""
fail() {
  echo "FAIL: $*"
  cp "$HOME/shot.png" "$HOME/failure.png" 2>/dev/null
  echo "(screen: $HOME/failure.png, log: $HOME/app.log, compositor: $HOME/kwin.log)"
  exit 1
}
cleanup() { for p in $app $slide $kwin; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

shot() {
  local size
  size=$(/usr/bin/python3 "$here/kwin-screenshot.py" Virtual-0 "$HOME/shot.raw" 2>"$HOME/screenshot.log") || fail "KWin took no screenshot"
  read -r w h _ _ <<<"$size"
  convert -size "${w}x${h}" -depth 8 "bgra:$HOME/shot.raw" "$HOME/shot.png" || fail "the screenshot is not a picture"
}
colours=("30,60,200")
source "$here/effects-common.sh"

# A program with file capabilities (kwin_wayland has one) does not start where the session
# may not gain privileges (a container, no_new_privs): a copy has none. KWin takes its own
# toolkit platform only under its own name.
mkdir -p "$HOME/kwin"
cp /usr/bin/kwin_wayland "$HOME/kwin/kwin_wayland" || fail "no kwin_wayland"
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$HOME/kwin/kwin_wayland" --virtual --width $W --height $H \
  --socket wayland-kwin --no-lockscreen >"$HOME/kwin.log" 2>&1 &
kwin=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-kwin" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/wayland-kwin" ] || fail "KWin did not start"
export WAYLAND_DISPLAY=wayland-kwin
for _ in $(seq 100); do /usr/bin/python3 "$here/kwin-screenshot.py" Virtual-0 /dev/null >/dev/null 2>&1 && break; sleep 0.1; done

"$slide_tool" 0 "#1e3cc8" >"$HOME/slide.log" 2>&1 &
slide=$!
# Its corners: KWin puts the program's own window (there is no tray) in the middle.
corners=("5,5" "$((W - 6)),5" "5,$((H - 6))" "$((W - 6)),$((H - 6))")
every() { local args=() q; for q in "${corners[@]}"; do args+=("$q" "$1"); done; echo "${args[@]}"; }
# shellcheck disable=SC2046
until_shown slide expect $(every slide)

# Started as a user may on a desktop that does not name the toolkit's platform: with
# -platform; the overlays are layer surfaces all the same.
QT_QPA_PLATFORM="" startOnPen "$bin/vornapp" -platform wayland
gone() { expect $(every slide); }

# The spotlight dims the output around its lit circle, which lies where the program last
# knew the pointer: with none, at the top left corner or off the output, so the other
# corners are dimmed.
spotlightAndBlank "$((W - 6)),5" dim "5,$((H - 6))" dim "$((W - 6)),$((H - 6))" dim
echo "PASS: the overlays on KWin"
