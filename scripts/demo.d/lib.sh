# shellcheck shell=bash
# Sourced by scripts/demo: the displays, the app on its pen, waiting, screenshots, pixel
# checks and the report. Every wait polls with a time limit; nothing sleeps "long enough".

# ---- general ----------------------------------------------------------------------------

pids=()
note() { printf '%s\n' "$*" >&2; }
die() { note "demo: $*"; exit 2; }

# Ends what the demo started, last started first, each before the next: the app leaves
# while its display is still there.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
# (Checks read their pipe to its end, grep PATTERN >/dev/null, never grep -q, head or an awk
# exit: under pipefail a reader's early exit fails the writer with SIGPIPE as soon as it has
# more to say.)
wait_until() {
  local limit=$1 start
  shift
  start=$(date +%s%N)
  while ! "$@" >/dev/null 2>&1; do
    (( ($(date +%s%N) - start) / 1000000 < limit * 1000 )) || return 1
    sleep 0.1
  done
}

# ---- displays ---------------------------------------------------------------------------

# start_xvfb WxHxD: a new Xvfb; sets DISPLAY.
start_xvfb() {
  local fifo="$work/xvfb-$$-$RANDOM.fd" num
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 "$1" -nolisten tcp -noreset 5>"$fifo" >>"$work/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 20 num <"$fifo" || die "Xvfb did not start (see $work/xvfb.log)"
  rm -f "$fifo"
  export DISPLAY=":$num"
}

# start_xephyr SCREEN...: two or more screens side by side inside the current display, as
# one server with Xinerama (screens given as WxH+X+Y); sets DISPLAY to the nested server.
start_xephyr() {
  local fifo="$work/xephyr-$$-$RANDOM.fd" num args=()
  for s in "$@"; do args+=(-screen "$s"); done
  mkfifo "$fifo"
  Xephyr -displayfd 5 +xinerama -extension RANDR -nolisten tcp -noreset "${args[@]}" 5>"$fifo" \
    >>"$work/xephyr.log" 2>&1 &
  pids+=($!)
  read -r -t 20 num <"$fifo" || die "Xephyr did not start (see $work/xephyr.log)"
  rm -f "$fifo"
  export DISPLAY=":$num"
}

start_tray() {
  trayer --edge top --align right --widthtype request --height 24 >>"$work/trayer.log" 2>&1 &
  pids+=($!)
  wait_until 10 tray_host_present ||
    die "the tray host did not start on $DISPLAY: $(tail -n 3 "$work/trayer.log" | tr '\n' ' ')"
}
tray_host_present() { xwininfo -root -tree | grep '("panel" "trayer")' >/dev/null; }

start_compositor() {
  xcompmgr >>"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
}

# A PulseAudio server with a null sink, so that the alarm has somewhere to play.
start_sound() {
  command -v pulseaudio >/dev/null || return 0
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=vorn_null" --load="module-native-protocol-unix" \
    >>"$work/pulseaudio.log" 2>&1 &
  pids+=($!)
  wait_until 10 test -S "$XDG_RUNTIME_DIR/pulse/native" || note "demo: no sound server (the alarm stays silent)"
}

# desktop_picture FILE WxH: a slide-like desktop with 20 px bars (light at even multiples
# of 20 px) in its middle band, so that every effect shows on known pixels.
desktop_picture() {
  local file=$1 w=${2%x*} h=${2#*x} draw="" x
  local top=$((h * 3 / 10)) bottom=$((h * 8 / 10))
  for ((x = 20; x < w; x += 40)); do draw+="rectangle $x,$top $((x + 19)),$bottom "; done
  convert -size "${w}x${h}" xc:'#f4f4f0' \
    -fill '#e6e6e6' -draw "rectangle 0,$top $w,$bottom" \
    -fill '#2050c0' -draw "$draw" \
    -fill '#203040' -font "$font" -pointsize $((h / 16)) -annotate +$((w / 12))+$((h / 6)) 'Quarterly review' \
    -pointsize $((h / 32)) -fill '#607080' -annotate +$((w / 12))+$((h / 4)) 'VornApp demo desktop' \
    "$file"
}

# show_desktop FILE WxH+X+Y [TITLE]: the picture as a plain window; shown before anything
# else, it stays at the bottom of the stack (there is no window manager to raise it).
show_desktop() {
  local title=${3:-vorn-demo-desktop}
  display -geometry "$2" -borderwidth 0 -immutable -title "$title" "$1" >>"$work/display.log" 2>&1 &
  pids+=($!)
  wait_until 10 visible_window_named "$title" || die "the desktop picture did not show"
}
visible_window_named() { xdotool search --onlyvisible --name "^$1\$" | grep . >/dev/null; }

# ---- the application on the pen --------------------------------------------------------

pen() { "$pen_bin" "$@"; }

# start_app DEVICES: the app on a new virtual pen (its own socket), frames logged.
start_app() {
  local devices=$1
  export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen-$RANDOM.sock"
  "$pen_bin" run "--$devices" -- "$app_bin" >>"$work/vornapp.log" 2>&1 &
  app_runner=$!
  pids+=("$app_runner")
  frames_log="$work/frames-$app_runner.log"
  : >"$frames_log"
  wait_until 20 pen status || { note "demo: the virtual pen did not answer"; return 1; }
  pen frames --follow >>"$frames_log" 2>/dev/null &
  pids+=($!)
}
app_running() { kill -0 "$app_runner" 2>/dev/null; }
# saw_frame "BA A4 ..": the app wrote that frame to the pen since it started.
saw_frame() { grep -qx "$1" "$frames_log"; }
frame_count() { grep -cx "$1" "$frames_log" || true; }

# The tray icon: the app's window embedded in the tray host (not a top-level window).
tray_icon_geometry() {
  xwininfo -root -tree | awk '!found && /\("vornapp" "VornApp"\)/ && match($0, /^ +/) && RLENGTH > 6 {
      split($(NF-1), s, /[x+]/); split($NF, p, /\+/); print s[1], s[2], p[2], p[3]; found = 1 }' | grep .
}
tray_click() {
  local w h x y
  read -r w h x y < <(tray_icon_geometry) || return 1
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "$1"
}

# The visible top-level windows of the app: "id WxH+X+Y name" per line.
app_windows() {
  local id
  for id in $(xdotool search --onlyvisible --class '^vornapp$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
      /xwininfo: Window id:/ {n=$0; sub(/^[^"]*"/, "", n); sub(/"[^"]*$/, "", n)}
      END { if (w > 1) printf "%s %sx%s+%s+%s %s\n", id, w, h, x, y, n }'
  done
}
# window_sized WxH: a visible app window of that size exists; sets `win` and `win_geom`.
window_sized() {
  local line
  line=$(app_windows | awk -v s="$1" '!found && $2 ~ "^" s "\\+" {print; found = 1}')
  [ -n "$line" ] || return 1
  win=${line%% *}
  win_geom=$(awk '{print $2}' <<<"$line")
}
no_window_sized() { ! window_sized "$1"; }

# app_window_titled TITLE: the geometry of the first visible app window with that title
# (the rest of app_windows' line after id and geometry: it may hold spaces).
app_window_titled() {
  app_windows | awk -v title="$1" '{ t = $0; sub(/^[^ ]+ [^ ]+ /, "", t) } !found && t == title {print $2; found = 1}'
}
main_window_geometry() {
  win_geom=$(app_window_titled "$main_title")
  [ -n "$win_geom" ]
}
main_window_shown() { main_window_geometry; }
main_window_hidden() { ! main_window_geometry; }
# click_in_main "X Y": a left click at window-local coordinates of the main window.
click_in_main() {
  main_window_geometry || return 1
  local ox=${win_geom#*+} oy
  oy=${ox#*+}
  ox=${ox%%+*}
  xdotool mousemove $((ox + ${1% *})) $((oy + ${1#* })) click 1
}
# show_main_window, hide_main_window: a click on the tray icon, as a user does it. The
# window also hides by itself when another window takes the focus, so a click may come just
# after it did: then the click has shown it again, and a second click puts it right.
show_main_window() { tray_toggle_until main_window_shown; }
hide_main_window() { tray_toggle_until main_window_hidden; }
tray_toggle_until() {
  local attempt
  for attempt in 1 2 3; do
    "$1" && return 0
    tray_click 1 || return 1
    wait_until 2 "$1" && return 0
  done
  return 1
}

# ---- screenshots and pixels -------------------------------------------------------------

# shot FILE [WxH+X+Y]: the whole screen, or a part of it.
shot() {
  if [ -n "${2:-}" ]; then
    import -window root -crop "$2" +repage "$1" 2>>"$work/import.log"
  else
    import -window root "$1" 2>>"$work/import.log"
  fi
}
# differing A B: how many pixels differ by more than a little.
differing() {
  compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}
# pixel FILE X Y: "R G B", 0 to 255.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
brightness() { pixel "$@" | awk '{print $1 + $2 + $3}'; }
# near "R G B" "R G B" [TOLERANCE]
near() {
  awk -v a="$1" -v b="$2" -v t="${3:-30}" 'BEGIN { split(a, x, " "); split(b, y, " ");
    for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > t) exit 1 } }'
}
is_red() { awk -v a="$1" 'BEGIN { split(a, c, " "); exit !(c[1] > 180 && c[2] < 100 && c[3] < 100) }'; }

# ---- steps and the report ---------------------------------------------------------------

step_no=0
failed=0
results=()

# check TEXT COMMAND...: one observable fact of the current step.
check() {
  local text=$1
  shift
  if "$@"; then
    step_checks+=("$text")
    return 0
  fi
  step_fault="$text"
  return 1
}
# check_wait SECONDS TEXT COMMAND...: the fact comes true within the time.
check_wait() {
  local limit=$1 text=$2
  shift 2
  check "$text" wait_until "$limit" "$@"
}
# picture NAME [WxH+X+Y]: this step's screenshot, kept for the report.
picture() {
  local file
  file=$(printf '%02d-%s.png' "$step_no" "$1")
  shot "$out/$file" "${2:-}" || return 1
  step_pictures+=("$file")
  last_picture="$out/$file"
}

# wanted NAME...: whether --steps asked for one of the steps (set-up steps always run).
wanted() {
  local n
  for n in "$@"; do
    case " start two-screens impress impress-nocomp " in *" $n "*) return 0 ;; esac
  done
  asked "$@"
}

# asked NAME...: whether the whole demo runs or --steps names one of these steps; a desktop's
# set-up runs only when asked for one of its steps.
asked() {
  [ -z "$only" ] && return 0
  local n
  for n in "$@"; do
    case " $only " in *" $n "*) return 0 ;; esac
  done
  return 1
}

# run_step NAME TITLE FUNCTION: runs one step; a step fails on its first failed check.
run_step() {
  local name=$1 title=$2 fn=$3 status
  wanted "$name" || return 0
  step_no=$((step_no + 1))
  step_checks=() step_pictures=() step_fault=""
  printf '[%2d] %-34s ' "$step_no" "$title" >&2
  if "$fn"; then
    status=passed
  else
    status=FAILED
    failed=$((failed + 1))
    picture failed || true # what the screen showed when it failed
  fi
  [ "$status" = passed ] || [ -n "$step_fault" ] || step_fault="the step could not run"
  printf '%s%s\n' "$status" "${step_fault:+: $step_fault}" >&2
  {
    printf '## %d. %s: %s\n\n' "$step_no" "$title" "$status"
    for c in "${step_checks[@]}"; do printf -- '- checked: %s\n' "$c"; done
    [ -z "$step_fault" ] || printf -- '- **failed: %s**\n' "$step_fault"
    printf '\n'
    for p in "${step_pictures[@]}"; do printf '![%s](%s)\n\n' "$title" "$p"; done
  } >>"$work/report-body.md"
  results+=("| $step_no | $title | $status |")
  [ "$status" = passed ]
}

write_report() {
  {
    printf '# VornApp demo\n\n'
    printf 'Run %s with `%s` on a virtual pen (`%s`), on virtual displays.\n\n' \
      "$(date -u '+%Y-%m-%d %H:%M UTC')" "$app_bin" "$pen_bin"
    [ -z "${interrupted:-}" ] || printf '**Stopped before the end**, during step %d.\n\n' "$step_no"
    printf '%d steps, %d failed.\n\n| # | step | result |\n| --- | --- | --- |\n' "$step_no" "$failed"
    printf '%s\n' "${results[@]}"
    printf '\n'
    cat "$work/report-body.md"
  } >"$out/report.md"
}
