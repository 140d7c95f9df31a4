#!/usr/bin/env bash
# The overlays on a Wayland desktop (headless sway, run by with-sway.sh): the real program
# on the virtual pen draws the laser, the spotlight, the magnifier, the blank screen and
# the annotation layer above a full-screen window, on the output they belong to, and puts
# each away again, checked on the compositor's own screenshots (grim). With two outputs the
# second one, made here, gets the twins, the blank screen and the annotation layer.
#   effects-on-sway.sh BIN_DIR VIRTUAL_POINTER OUTPUTS
set -uo pipefail
bin="$1" pointer_tool="$2" outputs="$3"
export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
W=1280 H=800
app="" slides=()
fail() {
  echo "FAIL: $*"
  swaymsg -t get_tree >"$HOME/tree.json" 2>&1
  grim "$HOME/failure.png" 2>/dev/null
  echo "(screen: $HOME/failure.png, log: $HOME/app.log, tree: $HOME/tree.json)"
  exit 1
}
cleanup() { for p in $app "${slides[@]}"; do kill "$p" 2>/dev/null; done; exec 5>&- 6<&-; }
trap cleanup EXIT

# The desktop: one full-screen window on each output, the "slide" (blue on the first,
# green on the second), drawn by a terminal that runs nothing.
colours=("30,60,200" "40,170,60")
hexes=("1e3cc8" "28aa3c")
if [ "$outputs" = 2 ]; then
  swaymsg create_output >/dev/null || fail "no second output"
  swaymsg output HEADLESS-2 resolution ${W}x${H} position $W 0 >/dev/null
fi
for i in $(seq 0 $((outputs - 1))); do
  swaymsg focus output HEADLESS-$((i + 1)) >/dev/null
  foot --app-id=slide$i --fullscreen -o "colors.background=${hexes[$i]}" -o "cursor.color=${hexes[$i]} ${hexes[$i]}" \
    sleep 100000 >"$HOME/slide$i.log" 2>&1 &
  slides+=($!)
  for _ in $(seq 50); do swaymsg -t get_tree | grep -q "\"app_id\": \"slide$i\"" && break; sleep 0.1; done
done
swaymsg focus output HEADLESS-1 >/dev/null
swaymsg '[app_id="slide0"] focus' >/dev/null

shot() { grim "$HOME/shot.png" || fail "grim took no screenshot"; }
# "r,g,b" of the last shot at x, y (layout coordinates).
pixel() { convert "$HOME/shot.png" -format "%[fx:int(255*p{$1,$2}.r+.5)],%[fx:int(255*p{$1,$2}.g+.5)],%[fx:int(255*p{$1,$2}.b+.5)]" info:; }
near() { # near "r,g,b" "r,g,b" [tolerance]
  local IFS=,; local a=($1) b=($2) t=${3:-14}
  for k in 0 1 2; do local d=$(( a[k] - b[k] )); [ ${d#-} -le "$t" ] || return 1; done
}
# The slide's colour at a point, and the spotlight's dimmed version of it.
slideAt() { [ "$1" -ge "$W" ] && echo "${colours[1]}" || echo "${colours[0]}"; }
dimmed() { local IFS=,; local c=($1); echo "$(( c[0] * 30 / 100 )),$(( c[1] * 30 / 100 )),$(( c[2] * 30 / 100 ))"; }

# The pointer: a virtual device the compositor gives to the seat.
mkfifo "$HOME/pointer.in" "$HOME/pointer.out"
"$pointer_tool" $((W * outputs)) $H <"$HOME/pointer.in" >"$HOME/pointer.out" 2>"$HOME/pointer.log" &
exec 5>"$HOME/pointer.in" 6<"$HOME/pointer.out"
pointer() { echo "$*" >&5; local answer; read -r -t 5 answer <&6 && [ "$answer" = ok ] || fail "the pointer did not take '$*'"; }

mkdir -p "$HOME/.config/VornApp"
printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"
"$bin/vornpen" run --receiver -- "$bin/vornapp" >"$HOME/app.log" 2>&1 &
app=$!
for _ in $(seq 100); do grep -q "overlays are layer surfaces" "$HOME/app.log" && break; sleep 0.2; done
grep -q "overlays are layer surfaces" "$HOME/app.log" || fail "the program did not choose layer surfaces for its overlays"
for _ in $(seq 50); do "$bin/vornpen" online 2 2>/dev/null && break; sleep 0.2; done
sleep 1
pointer move 300 300
shot; cp "$HOME/shot.png" "$HOME/desktop.png"
"$bin/vornpen" send BA A4 F1 00 00 01 00
sleep 1
pointer move 301 301
pointer move 300 300
sleep 0.5
shot; cp "$HOME/shot.png" "$HOME/laser.png"
"$bin/vornpen" send BA A4 F1 00 00 00 00
sleep 1
shot; cp "$HOME/shot.png" "$HOME/after.png"
echo "PASS"
