# What the Wayland effects tests share, sourced by them (and by the tests on sway's XWayland):
# the program started on the pen, the session's XWayland display and the checks of the
# screen. Points are "x,y" in the output layout; the desktop is a striped slide
# (tests/wayland/StripesSlide.cpp) on each of `last + 1` outputs of W x H side by
# side, the dark stripes of output i `colours[i]`. The sourcing script sets bin (the
# program's folder) and defines shot (the screen into $HOME/shot.png) and fail.

# The program on the virtual pen, its tour seen, its log in $HOME/app.log; its pid in `app`.
# Without arguments it is "$bin/vornapp", else the command they give.
launchOnPen() {
  mkdir -p "$HOME/.config/VornApp"
  printf '[TUTORIALS]\nCount=1\n' >"$HOME/.config/VornApp/VornApp.conf"
  [ $# -gt 0 ] || set -- "$bin/vornapp"
  "$bin/vornpen" run --receiver -- "$@" >"$HOME/app.log" 2>&1 &
  app=$!
}
# launchOnPen, then on line once the program has made its overlays layer surfaces.
startOnPen() {
  launchOnPen "$@"
  for _ in $(seq 100); do grep -q "overlays are layer surfaces" "$HOME/app.log" && break; sleep 0.2; done
  grep -q "overlays are layer surfaces" "$HOME/app.log" || fail "the program did not make its overlays layer surfaces"
  for _ in $(seq 50); do "$bin/vornpen" online 2 >/dev/null 2>&1 && break; sleep 0.2; done
}
# The toolkit on the session's X server: sway's XWayland, started on first use, its socket the
# one in the session's /tmp. Fails when none comes.
useXWayland() {
  local socket=""
  for _ in $(seq 50); do
    socket=$(ls /tmp/.X11-unix 2>/dev/null | head -1)
    [ -n "$socket" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] || return 1
  export DISPLAY=":${socket#X}" QT_QPA_PLATFORM=xcb
}
pen() { "$bin/vornpen" "$@" >/dev/null || fail "vornpen $*"; }
# The laser key held down and let go, as two reports, so that the test decides when.
hold() { pen send BA A4 F1 00 00 01 00; }
letGo() { pen send BA A4 F1 00 00 00 00; }

# "r,g,b" at each point of the last shot (layout coordinates), one a line.
pixels() {
  local expr="" p
  for p in "$@"; do
    local x=${p%,*} y=${p#*,}
    expr+="%[fx:int(255*p{$x,$y}.r+.5)],%[fx:int(255*p{$x,$y}.g+.5)],%[fx:int(255*p{$x,$y}.b+.5)]\n"
  done
  convert "$HOME/shot.png" -format "$expr" info:
}
near() { # near R,G,B R,G,B: within 14 in each channel
  local IFS=,; local a=($1) b=($2) k
  for k in 0 1 2; do local d=$(( a[k] - b[k] )); [ ${d#-} -le 14 ] || return 1; done
}
isRed() { local IFS=,; local c=($1); [ "${c[0]}" -gt 180 ] && [ "${c[1]}" -lt 90 ]; }
# The slide's colour at a point, and what the spotlight's dimmed fill lets through of it.
# The slides' stripes are 10 px wide, light first from each output's left edge.
slideAt() {
  local x=${1%,*} i=$(( ${1%,*} / W ))
  (( ((x - i * W) / 10) % 2 )) && echo "${colours[$i]}" || echo "230,230,230"
}
dimmed() { local IFS=,; local c=($1); echo "$(( c[0] * 194 / 1000 )),$(( c[1] * 194 / 1000 )),$(( c[2] * 194 / 1000 ))"; }
add() { echo "$(( ${1%,*} + ${2%,*} )),$(( ${1#*,} + ${2#*,} ))"; }
# Points a few pixels inside each output's corners and in its middle.
spread() {
  for i in $(seq 0 $last); do
    local x0=$((i * W))
    echo "$((x0 + 5)),5 $((x0 + W - 6)),5 $((x0 + 5)),$((H - 6)) $((x0 + W - 6)),$((H - 6)) $((x0 + W / 2)),$((H / 2))"
  done
}

# Checks of the last shot: each sets `why` and fails when the screen does not show it.
# The pointer (drawn into the shot) lies right of and below its point: the checks look left of it.
expect() { # expect POINT slide|dim|red|notred|as:POINT|R,G,B ...: pairs of a point and what it shows
  local points=() wants=()
  while [ $# -gt 0 ]; do points+=("$1"); wants+=("$2"); shift 2; done
  local seen k; mapfile -t seen < <(pixels "${points[@]}")
  for k in "${!points[@]}"; do
    local want=${wants[$k]} ok=1
    case "$want" in
      slide) near "${seen[$k]}" "$(slideAt "${points[$k]}")" || ok=0 ;;
      dim) near "${seen[$k]}" "$(dimmed "$(slideAt "${points[$k]}")")" || ok=0 ;;
      red) isRed "${seen[$k]}" || ok=0 ;;
      notred) isRed "${seen[$k]}" && ok=0 ;;
      as:*) near "${seen[$k]}" "$(slideAt "${want#as:}")" || ok=0 ;;
      *) near "${seen[$k]}" "$want" || ok=0 ;;
    esac
    [ "$ok" = 1 ] || { why="${points[$k]}: ${seen[$k]}, wanted $want"; return 1; }
  done
}
clear() { local args=() q; for q in $(spread) "$@"; do args+=("$q" slide); done; expect "${args[@]}"; }
laser() { # the dot at the pointer p, the slides elsewhere
  local p=$1; local args=("$(add "$p" -10,0)" red "$(add "$p" 0,-10)" red "$(add "$p" -60,0)" slide "$(add "$p" 60,60)" slide)
  for q in $(spread); do args+=("$q" slide); done
  expect "${args[@]}"
}
spotlight() { # lit around the pointer p on its output, dimmed beyond and on every output
  local p=$1; local args=("$(add "$p" -20,0)" slide "$(add "$p" -190,0)" slide "$(add "$p" 0,-190)" slide "$(add "$p" -220,0)" dim)
  for q in $(spread); do args+=("$q" dim); done
  expect "${args[@]}"
}
blank() { # black over the last output, the slide on the others
  local args=()
  for q in $(spread); do [ "${q%,*}" -ge $((last * W)) ] && args+=("$q" 0,0,0) || args+=("$q" slide); done
  expect "${args[@]}"
}
# Waits up to 10 s for a check to hold; keeps the shot that showed it as NAME.png. A script
# that defines beforeLook has it run before each look.
until_shown() { # until_shown NAME CHECK ARGS...
  local name=$1; shift
  for _ in $(seq 50); do
    if declare -F beforeLook >/dev/null; then beforeLook; fi
    shot; "$@" && { cp "$HOME/shot.png" "$HOME/$name.png"; return 0; }; sleep 0.2
  done
  fail "$name: $why"
}


# On an output without the test's pointer: the spotlight held and let go, checked by the
# checks given (expect's pairs), then the blank screen over the whole output; each put away.
# The script defines `every` (a check at its points) and `gone`.
spotlightAndBlank() {
  pen press double
  sleep 0.5
  until_shown preview-gone gone
  hold
  until_shown spotlight expect "$@"
  letGo
  until_shown spotlight-gone gone
  pen press blank
  # shellcheck disable=SC2046
  until_shown blank expect $(every 0,0,0)
  pen press blank
  until_shown blank-gone gone
  kill -0 "$app" 2>/dev/null || fail "the program ended"
}
