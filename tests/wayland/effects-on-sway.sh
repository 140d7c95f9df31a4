#!/usr/bin/env bash
# The overlays on a Wayland desktop (headless sway with the desktop portal, run by
# with-sway.sh): the real program on the virtual pen draws the laser, the spotlight, the
# magnifier (its lens from the portal's capture), the blank screen and the annotation layer
# above full-screen windows, on the output each belongs to, and puts each away again,
# checked on the compositor's own screenshots (grim). With two outputs the second one, made
# here, gets the twins, the blank screen and the annotation layer.
#   effects-on-sway.sh BIN_DIR VIRTUAL_POINTER STRIPES_SLIDE OUTPUTS
set -uo pipefail
bin="$1" pointer_tool="$2" slide_tool="$3" outputs="$4"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
W=1280 H=800
last=$((outputs - 1))
app="" slides=()
fail() {
  echo "FAIL: $*"
  swaymsg -t get_tree >"$HOME/tree.json" 2>&1
  cp "$HOME/shot.png" "$HOME/failure.png" 2>/dev/null
  echo "(screen: $HOME/failure.png, log: $HOME/app.log, tree: $HOME/tree.json)"
  exit 1
}
cleanup() { for p in $app "${slides[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

shot() { grim "$HOME/shot.png" || fail "grim took no screenshot"; }
colours=("30,60,200" "40,170,60")
source "$(dirname "$0")/effects-common.sh"

# Headless sway 1.7 repaints only the output the pointer is on: an output it has left
# keeps showing its last frame, an overlay put away included. A check that the overlays
# have gone looks at each output while the pointer rests in its bottom right corner.
cleared() {
  local i parts=()
  for i in $(seq 0 $last); do
    glide "$((i * W + W - 30)),$((H - 30))"
    grim -o HEADLESS-$((i + 1)) "$HOME/part$i.png" || fail "grim took no screenshot of HEADLESS-$((i + 1))"
    parts+=("$HOME/part$i.png")
  done
  convert "${parts[@]}" +append "$HOME/shot.png"
  clear "$@"
}
# On Wayland a client learns where the pointer is only when it moves over the client's own
# surfaces: with `nudge` set to a point, the pointer is moved by one pixel and back to it
# before each look, as a hand holding the pen would.
nudge=""
beforeLook() { [ -z "$nudge" ] || { pointer move $(( ${nudge%,*} + 1 )) $(( ${nudge#*,} + 1 )); pointer move ${nudge%,*} ${nudge#*,}; }; }

# The desktop: a full-screen window on each output, the slide (dark stripes blue on the
# first output, green on the second).
hexes=("1e3cc8" "28aa3c")
if [ "$outputs" = 2 ]; then
  swaymsg create_output >/dev/null || fail "no second output"
  swaymsg output HEADLESS-2 resolution ${W}x${H} position $W 0 >/dev/null
fi
for i in $(seq 0 $last); do
  swaymsg focus output HEADLESS-$((i + 1)) >/dev/null
  "$slide_tool" $i "#${hexes[$i]}" >"$HOME/slide$i.log" 2>&1 &
  slides+=($!)
  # Full screen on its output, wherever the compositor first put it.
  for _ in $(seq 100); do swaymsg -t get_tree | jq -e ".. | objects | select(.app_id == \"slide$i\")" >/dev/null && break; sleep 0.1; done
  swaymsg "[app_id=\"slide$i\"] fullscreen disable, move container to output HEADLESS-$((i + 1)), fullscreen enable" >/dev/null ||
    fail "slide$i could not be put on HEADLESS-$((i + 1))"
  until_shown "slide$i" expect "$((i * W + W / 2 + 15)),$((H / 2))" slide
done
swaymsg '[app_id="slide0"] focus' >/dev/null
focused() { swaymsg -t get_tree | jq -r '.. | objects | select(.focused == true) | .app_id // .name'; }
for _ in $(seq 50); do [ "$(focused)" = slide0 ] && break; sleep 0.1; done
[ "$(focused)" = slide0 ] || fail "the slide on the first output does not have the focus: $(focused)"

# The pointer: a virtual device the compositor gives to the seat.
mkfifo "$HOME/pointer.in" "$HOME/pointer.out"
"$pointer_tool" $((W * outputs)) $H <"$HOME/pointer.in" >"$HOME/pointer.out" 2>"$HOME/pointer.log" &
slides+=($!)
exec 5>"$HOME/pointer.in" 6<"$HOME/pointer.out"
pointer() { echo "$*" >&5; local answer; read -r -t 5 answer <&6 && [ "$answer" = ok ] || fail "the pointer did not take '$*'"; }
# Moves in steps, as a hand does, so that the overlay under the pointer follows it.
glide() { # glide X,Y: from where the pointer is
  local x=${1%,*} y=${1#*,} k
  for k in 4 3 2 1 0; do pointer move $((x - k * 3)) $((y - k * 3)); done
}

startOnPen
# A key typed on the keyboard while an overlay shows reaches the slide, which keeps the
# keyboard: the overlays never take it. The desktop has no keyboard until wtype brings its
# own: the slide is given a second to take it on, and the key time to arrive before it goes.
typed=0
keyReachesSlide() { # keyReachesSlide WHAT: what shows
  wtype -s 1000 -k Next -s 300 || fail "wtype typed nothing"
  typed=$((typed + 1))
  for _ in $(seq 50); do [ "$(grep -c '^PgDown$' "$HOME/slide0.log")" -ge $typed ] && return 0; sleep 0.1; done
  fail "Page Down typed while $1 showed did not reach the slide"
}
glide 300,300
until_shown desktop clear
# The next effect of the ring laser, spotlight, magnifier; its preview flashes and goes.
nextEffect() { pen press double; sleep 0.5; until_shown "preview-gone" cleared; }

# The effect points: on the first output, and on the second for the twins.
points=("300,300")
[ "$outputs" = 2 ] && points+=("$((W + 320)),240")

# The lens at p, the pointer in the middle of a light stripe: a point d right of the
# pointer shows the slide d / 2 right of it (20 px right: the dark neighbour, where the
# bare slide has the next light one), and beyond the lens's rim the slide as it is.
magnifier() {
  local p=$1; local args=() d
  for d in 20 -20 40 60; do args+=("$(add "$p" $d,0)" "as:$(add "$p" $((d / 2)),0)"); done
  expect "${args[@]}" "$(add "$p" 228,0)" slide
}
# The selected effect at each point while the laser key is held, put away on its release.
whileHeld() { # whileHeld EFFECT POINT...: the effect's name and check, where to show it
  local effect=$1 p n
  shift
  for p in "$@"; do
    n=$(( ${p%,*} / W ))
    glide "$p"
    hold
    nudge=$p until_shown "$effect-output$n" "$effect" "$p"
    keyReachesSlide "the $effect"
    if [ "$effect" = laser ]; then # the dot follows the pointer
      p=$(add "$p" 120,80)
      glide "$p"
      until_shown "laser-moved-output$n" laser "$p"
    fi
    letGo
    until_shown "$effect-gone-output$n" cleared "$(add "$p" -10,0)"
  done
}
whileHeld laser "${points[@]}"
nextEffect
whileHeld spotlight "${points[@]}"
nextEffect
lens=("205,250")
[ "$outputs" = 2 ] && lens+=("$((W + 205)),250")
whileHeld magnifier "${lens[@]}"
nextEffect

pen press blank
until_shown blank blank
keyReachesSlide "the blank screen"
pen press blank
until_shown blank-gone cleared

# The annotation layer on the last output: a stroke drawn with the pointer, then erased.
pen press mark --hold 1500
a="$((last * W + 100)),120" b="$((last * W + 400)),160" c="$((last * W + 460)),360"
glide "$a"
pointer press
for q in "$(add "$a" 100,13)" "$(add "$a" 200,27)" "$b" "$(add "$b" 20,66)" "$(add "$b" 40,133)" "$c"; do
  pointer move "${q%,*}" "${q#*,}"
  sleep 0.02
done
pointer release
ab="$(( (${a%,*} + ${b%,*}) / 2 )),$(( (${a#*,} + ${b#*,}) / 2 ))"
annotation() {
  local args=("$ab" red "$(add "$ab" 0,30)" notred)
  for q in $(spread); do args+=("$q" slide); done
  expect "${args[@]}"
}
until_shown annotation annotation
keyReachesSlide "the annotation layer"
pen press erase
until_shown annotation-gone cleared "$ab"

# None of it moved the keyboard focus from the slide.
[ "$(focused)" = slide0 ] || fail "the slide lost the focus: $(focused)"
echo "PASS: the overlays above full-screen windows on $outputs output(s)"
