# Sourced by the bench/*-measure.sh scripts, which run inside the test wrapper (it provides
# HOME, XDG_RUNTIME_DIR and DISPLAY).
#   start_app_on_pen BUILD-DIR DEVICES [wait-for-pen]
# Starts the application on a virtual pen with DEVICES (receiver|bluetooth|both|none),
# stops it when the calling script exits, and sets `app` to its pid. With wait-for-pen it
# returns once the application has opened the pen (it greets it with the host-online
# frame). On failure it prints the application's output and exits.

start_app_on_pen() {
  local build=$1 devices=$2 wait_for_pen=${3:-}
  local me
  me=$(basename "$0")
  # The wrapper's private runtime directory keeps the single-instance lock apart from any
  # other instance on this machine; a private socket keeps the pen apart from other pens.
  export XDG_CONFIG_HOME="$HOME/.config" TMPDIR="$HOME/tmp" VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
  mkdir -p "$TMPDIR"
  # A returning user: the first start would open the guided tour over the screen.
  if [ ! -e "$XDG_CONFIG_HOME/VornApp/VornApp.conf" ]; then
    mkdir -p "$XDG_CONFIG_HOME/VornApp"
    printf '[TUTORIALS]\nCount=1\n' >"$XDG_CONFIG_HOME/VornApp/VornApp.conf"
  fi

  "$build/bin/vornpen" run "--$devices" -- "$build/bin/vornapp" >"$HOME/vornapp.log" 2>&1 &
  runner=$!
  trap 'kill "$runner" 2>/dev/null || true; wait "$runner" 2>/dev/null || true' EXIT

  local greeted=0
  app=""
  for _ in $(seq 200); do
    [ -n "$app" ] || app=$(pgrep -P "$runner" | head -n1 || true)
    if [ -n "$wait_for_pen" ]; then
      "$build/bin/vornpen" frames 2>/dev/null | grep -x 'BA A4 B0 00 00 11 00' >/dev/null && { greeted=1; break; }
    elif [ -n "$app" ]; then
      break
    fi
    sleep 0.05
  done
  [ -n "$app" ] || app=$(pgrep -P "$runner" | head -n1 || true)
  if [ -z "$app" ] || { [ -n "$wait_for_pen" ] && [ "$greeted" = 0 ]; }; then
    echo "$me: the application did not start on the pen ($devices); its output:" >&2
    cat "$HOME/vornapp.log" >&2
    exit 1
  fi
}
