#!/usr/bin/env bash
# Runs one command in a Wayland session of its own: headless sway (pixman renderer, no input
# devices) with a plain desktop, a session bus and, with --portal, the desktop portal serving
# screenshots (xdg-desktop-portal + -wlr, with -gtk for the access dialog the screenshot
# frontend needs, and PipeWire, without which the wlroots backend quits).
#   with-sway.sh --home DIR [--portal] [--outputs N] [--size WxH] [--xwayland] -- COMMAND...
# sway refuses to run as root: as root, the session and COMMAND run as the unprivileged user
# "vornwl" (made when missing), who is given DIR. COMMAND gets WAYLAND_DISPLAY, SWAYSOCK and
# QT_QPA_PLATFORM=wayland; its output goes to this script's output. As root the session also gets
# a /tmp of its own (DIR/tmp).
set -euo pipefail
home="" portal=0 outputs=1 size="1280x800" xwayland=0
while [ $# -gt 0 ]; do
  case "$1" in
    --home) home="$2"; shift 2 ;;
    --portal) portal=1; shift ;;
    --outputs) outputs="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --xwayland) xwayland=1; shift ;;
    --inner) shift; break ;;
    --) shift; set -- --outer "$@"; break ;;
    *) echo "with-sway.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ "${1:-}" = "--outer" ]; then
  shift
  [ -n "$home" ] || { echo "with-sway.sh: --home is required" >&2; exit 2; }
  rm -rf "$home"
  mkdir -p "$home/.config" "$home/run" "$home/tmp"
  chmod 700 "$home/run"
  self=$(readlink -f "$0")
  inner=(env "VORN_SWAY_HOME=$home" "VORN_SWAY_PORTAL=$portal" "VORN_SWAY_OUTPUTS=$outputs"
         "VORN_SWAY_SIZE=$size" "VORN_SWAY_XWAYLAND=$xwayland"
         HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp"
         dbus-run-session -- "$self" --inner "$@")
  # The session bus and the services it starts log to a file; COMMAND keeps this stderr (fd 3).
  exec 3>&2 2>>"$home/session.log"
  if [ "$(id -u)" = 0 ]; then
    id vornwl >/dev/null 2>&1 ||
      useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vornwl
    chown -R vornwl:vornwl "$home"
    drop=(setpriv --reuid=vornwl --regid=vornwl --init-groups --reset-env --
          env PATH="$PATH" LANG="${LANG:-C.UTF-8}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}"
          "${inner[@]}")
    case "$(readlink -f "$home")" in
      /tmp/*) exec "${drop[@]}" ;;
    esac
    # A /tmp of its own: the wlroots portal writes each screenshot to one fixed /tmp name.
    exec unshare --mount --propagation private -- sh -c 'mount --bind "$0" /tmp && exec "$@"' "$home/tmp" "${drop[@]}"
  fi
  exec "${inner[@]}"
fi

# Inside the session bus, as the session's user.
home="$VORN_SWAY_HOME"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

config="$home/sway.config"
{
  for i in $(seq "$VORN_SWAY_OUTPUTS"); do
    w=${VORN_SWAY_SIZE%x*}
    echo "output HEADLESS-$i resolution $VORN_SWAY_SIZE position $(( (i - 1) * w )) 0"
  done
  echo 'exec swaybg -c "#ffffff"'
  [ "$VORN_SWAY_XWAYLAND" = 1 ] && echo 'xwayland enable' || echo 'xwayland disable'
  echo 'default_border none'
  echo 'focus_follows_mouse no'
} >"$config"
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
export WLR_HEADLESS_OUTPUTS="$VORN_SWAY_OUTPUTS" XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
sway -c "$config" >"$home/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  sock=$(ls "$XDG_RUNTIME_DIR"/wayland-? 2>/dev/null | head -1 || true)
  ipc=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
  [ -n "$sock" ] && [ -n "$ipc" ] && break
  sleep 0.1
done
[ -n "$sock" ] && [ -n "$ipc" ] || { echo "with-sway.sh: sway did not start" >&2; cat "$home/sway.log" >&2; exit 1; }
export WAYLAND_DISPLAY=$(basename "$sock") SWAYSOCK="$ipc"
# The desktop drawn: swaybg has mapped its surface once a screenshot is not black.
for _ in $(seq 50); do
  swaymsg -t get_tree 2>/dev/null | grep '"name": "HEADLESS-1"' >/dev/null && break
  sleep 0.1
done

if [ "$VORN_SWAY_PORTAL" = 1 ]; then
  dbus-update-activation-environment WAYLAND_DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR XDG_SESSION_TYPE
  pipewire >"$home/pipewire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  /usr/libexec/xdg-desktop-portal-wlr >"$home/portal-wlr.log" 2>&1 &
  pids+=($!)
  /usr/libexec/xdg-desktop-portal >"$home/portal.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
      org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null | grep org.freedesktop.portal.Screenshot >/dev/null && break
    sleep 0.1
  done
fi

export QT_QPA_PLATFORM=wayland
cd "$home"
"$@" 2>&3
