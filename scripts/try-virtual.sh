#!/usr/bin/env bash
# Runs VornApp on a virtual display (Xvfb with a tray host and a compositing manager)
# against the virtual pen, in a home of its own (see scripts/try-home.sh).
#   scripts/try-virtual.sh [--display :N] [--screen WxHxD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
bin="$root/build/bin"
num=":77" screen="1920x1080x24"
while [ $# -gt 0 ]; do
  case "$1" in
    --display) num="$2"; shift 2 ;;
    --screen) screen="$2"; shift 2 ;;
    *) echo "try-virtual.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
# shellcheck source=scripts/try-home.sh
. "$root/scripts/try-home.sh"
use_try_home "$root"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb "$num" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 & pids+=($!)
export DISPLAY="$num"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 & pids+=($!)
# The effects are see-through windows: without a compositing manager they would hide the
# desktop under them.
xcompmgr >/dev/null 2>&1 & pids+=($!)
cat <<MSG
VornApp runs on display $num with a virtual pen. In another shell:

  export DISPLAY=$num
  $bin/vornpen online 2                 # the pen comes on line (model 73420)
  $bin/vornpen press pagedown           # a button press
  $bin/vornpen frames                   # what the app sent to the pen
  import -window root /tmp/vornapp.png  # a screenshot

Ctrl+C here ends it.
MSG
"$bin/vornpen" run --receiver -- "$bin/vornapp"
