#!/usr/bin/env bash
# Sets VornApp up and runs it.
#   scripts/run.sh              on this desktop, with the pen plugged in
#   scripts/run.sh --virtual    on this desktop, with the virtual pen (no hardware needed),
#                               in a home of its own (see scripts/try-home.sh)
# Without a display it says how to see the app on a virtual display instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
bin="$root/build/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
VornApp is built, but there is no display here to show it on.
To see it on a virtual display, driven by the virtual pen:

  scripts/try-virtual.sh            # starts Xvfb with a tray, the app on a virtual pen,
                                    # and prints how to press the pen's buttons
MSG
  exit 0
fi
if [ "${1:-}" = "--virtual" ]; then
  # shellcheck source=scripts/try-home.sh
  . "$root/scripts/try-home.sh"
  use_try_home "$root"
  exec "$bin/vornpen" run --receiver -- "$bin/vornapp"
fi
exec "$bin/vornapp"
