#!/usr/bin/env bash
# Runs one test with a fresh home, a session bus of its own and, unless --no-display, on an
# X display of its own.
#   with-display.sh --home DIR [--no-display] [--tray] [--sound] [--compositor] [--wm NAME] [--screen WxHxD] -- COMMAND...
#   --tray: a system-tray host; --sound: a PulseAudio server with a null sink; --compositor: xcompmgr;
#   --wm: a window manager (openbox, fluxbox or xfwm4), up before the compositor and the test
#   --no-leftovers: the test fails if it leaves a program running (see below)
set -euo pipefail
home="" display=1 tray=0 sound=0 compositor=0 wm="" screen="1920x1080x24" no_leftovers=0
while [ $# -gt 0 ]; do
  case "$1" in
    --home) home="$2"; shift 2 ;;
    --no-display) display=0; shift ;;
    --tray) tray=1; shift ;;
    --sound) sound=1; shift ;;
    --compositor) compositor=1; shift ;;
    --wm) wm="$2"; shift 2 ;;
    --screen) screen="$2"; shift 2 ;;
    --no-leftovers) no_leftovers=1; shift ;;
    --) shift; break ;;
    *) echo "with-display.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$home" ] || { echo "with-display.sh: --home is required" >&2; exit 2; }
rm -rf "$home"
mkdir -p "$home/.config" "$home/run" "$home/tmp"
chmod 700 "$home/run"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

if [ "$display" = 1 ]; then
  fifo="$home/run/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp -noreset 5>"$fifo" >"$home/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 20 num < "$fifo" || { echo "with-display.sh: Xvfb did not start" >&2; cat "$home/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$num" VORN_XSERVER_PID=${pids[-1]} # the benchmarks count the server's CPU time
  if [ -n "$wm" ]; then
    case "$wm" in
      openbox) HOME="$home" XDG_CONFIG_HOME="$home/.config" openbox --sm-disable >"$home/wm.log" 2>&1 & ;;
      fluxbox)
        # Neither its tool bar nor a wallpaper (and the message box when that fails) on the
        # screen the tests read.
        mkdir -p "$home/.fluxbox"
        printf 'background: none\n' >"$home/.fluxbox/overlay"
        printf '%s\n' 'session.screen0.toolbar.visible: false' 'session.screen0.slit.autoHide: true' \
          "session.styleOverlay: $home/.fluxbox/overlay" >"$home/.fluxbox/init"
        HOME="$home" fluxbox -rc "$home/.fluxbox/init" >"$home/wm.log" 2>&1 & ;;
      xfwm4) HOME="$home" XDG_CONFIG_HOME="$home/.config" xfwm4 --compositor=off --sm-client-disable >"$home/wm.log" 2>&1 & ;;
      *) echo "with-display.sh: unknown window manager $wm" >&2; exit 2 ;;
    esac
    pids+=($!)
    # Up once it names itself on the root window (its supporting-WM check window).
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null && break
      sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null \
      || { echo "with-display.sh: $wm did not start" >&2; cat "$home/wm.log" >&2; exit 1; }
  fi
  if [ "$tray" = 1 ]; then
    trayer --edge top --align right --widthtype request --height 24 >"$home/trayer.log" 2>&1 &
    pids+=($!)
    # The program decides at start-up whether a tray host exists. trayer owns the tray
    # selection before it maps its panel: wait for the panel to be viewable.
    for _ in $(seq 100); do
      # Read to its end: under pipefail and set -e an early exit's SIGPIPE to xwininfo
      # would end this script.
      panel=$(xwininfo -root -children 2>/dev/null | awk '!found && /\("panel" "trayer"\)/ {print $1; found = 1}')
      [ -n "$panel" ] && xwininfo -id "$panel" 2>/dev/null | grep IsViewable >/dev/null && break
      sleep 0.1
    done
  fi
fi

if [ "$display" = 1 ] && [ "$compositor" = 1 ]; then
  xcompmgr >"$home/xcompmgr.log" 2>&1 &
  pids+=($!)
fi

export HOME="$home" XDG_RUNTIME_DIR="$home/run"
# A session bus, as every desktop has. Without one, a program's first use of it (the
# toolkit's accessibility check, at its first widget) forks to autolaunch one; under
# AddressSanitizer that fork's child can hang for ever before its exec, on an allocator
# lock another thread held, and with it the program. Nothing is activated on this bus:
# a test that needs a service starts it.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  printf '%s\n' '<busconfig><type>session</type>' "<listen>unix:path=$home/run/bus</listen>" \
    '<auth>EXTERNAL</auth><policy context="default"><allow send_destination="*" eavesdrop="true"/>' \
    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>' >"$home/run/session-bus.conf"
  dbus-daemon --config-file="$home/run/session-bus.conf" --nofork --nopidfile >"$home/session-bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$home/run/bus" ] && break; sleep 0.1; done
  [ -S "$home/run/bus" ] || { echo "with-display.sh: the session bus did not start" >&2; cat "$home/session-bus.log" >&2; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/bus"
fi
if [ "$sound" = 1 ]; then
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=vorn_null" --load="module-native-protocol-unix" \
    >"$home/pulseaudio.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$home/run/pulse/native" ] && break; sleep 0.1; done
fi

# The programs still running that the test started: each carries the test's home in its
# environment, a detached one too (it leaves the test's process group, and with it the
# test runner's kill at a time-out). Not this script, its servers and what they started.
leftovers() {
  local f p ppid
  # One grep over every process's environment; the few found are looked at one by one.
  for f in $(grep -lzx "VORN_TEST_HOME=$home" /proc/[0-9]*/environ 2>/dev/null || true); do
    p=${f#/proc/}
    p=${p%/environ}
    [ "$p" = $$ ] || [ "$p" = "$BASHPID" ] && continue
    ppid=$(sed -n 's/^PPid:[[:space:]]*//p' "/proc/$p/status" 2>/dev/null) || continue
    [ -n "$ppid" ] || continue
    [[ " ${pids[*]} $$ " == *" $p "* || " ${pids[*]} " == *" $ppid "* ]] && continue
    grep '^State:[[:space:]]*Z' "/proc/$p/status" >/dev/null 2>&1 && continue
    echo "$p"
  done
}

cd "$home"
status=0
"$@" || status=$?
if [ "$no_leftovers" = 1 ]; then
  # A test ends what it starts: what it left (an updater waiting for its user, say) would
  # outlive the run. Given a few seconds to end by itself, then named, killed, and failed.
  left=""
  for _ in $(seq 30); do
    left=$(leftovers)
    [ -z "$left" ] && break
    sleep 0.1
  done
  for p in $left; do
    echo "with-display.sh: the test left $p running: $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" >&2
    kill -KILL "$p" 2>/dev/null || true
  done
  [ -z "$left" ] || [ "$status" != 0 ] || status=1
fi
exit "$status"
