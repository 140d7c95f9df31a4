# shellcheck shell=bash
# Sourced by scripts/try-virtual.sh and scripts/run.sh --virtual: a trial run gets a home of
# its own (build/try-home), so it never writes the user's settings or autostart entry and
# its single-instance lock is not the installed program's. It keeps from one trial to the
# next. What the session's own programs are found by stays the user's: the display's
# authority, the session bus, the Wayland socket, the sound server; and the pen's socket
# stays where `vornpen` in the user's other shells looks for it.
use_try_home() {
  local home="$1/build/try-home" user_run="${XDG_RUNTIME_DIR:-}"
  if [ -z "${VORNPEN_SOCKET:-}" ]; then
    if [ -n "$user_run" ]; then
      export VORNPEN_SOCKET="$user_run/vornpen.sock"
    else
      VORNPEN_SOCKET="/tmp/vornpen-$(id -u).sock"
      export VORNPEN_SOCKET
    fi
  fi
  [ -n "${XAUTHORITY:-}" ] || [ ! -e "$HOME/.Xauthority" ] || export XAUTHORITY="$HOME/.Xauthority"
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "$user_run" ] && [ -S "$user_run/bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$user_run/bus"
  fi
  case "${WAYLAND_DISPLAY:-}" in
    "" | /*) ;;
    *) [ -z "$user_run" ] || export WAYLAND_DISPLAY="$user_run/$WAYLAND_DISPLAY" ;;
  esac
  if [ -z "${PULSE_SERVER:-}" ] && [ -n "$user_run" ] && [ -S "$user_run/pulse/native" ]; then
    export PULSE_SERVER="unix:$user_run/pulse/native"
  fi
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run" "$home/tmp"
  chmod 700 "$home/run"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp"
  echo "The trial's settings are in $home (your own are left alone)." >&2
}
