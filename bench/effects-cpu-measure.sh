#!/usr/bin/env bash
# One line of bench/effects-cpu.sh: starts the application on a virtual pen and runs the
# circling driver against it. Runs inside the test wrapper, which provides HOME,
# XDG_RUNTIME_DIR and DISPLAY.
#   effects-cpu-measure.sh BUILD-DIR SECONDS
set -euo pipefail
build=$1 seconds=$2
# A private temporary directory keeps the single-instance lock apart from any other
# instance on this machine; a private socket keeps the pen apart from other pens.
export XDG_CONFIG_HOME="$HOME/.config" TMPDIR="$HOME/tmp" VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock"
mkdir -p "$TMPDIR"

"$build/bin/vornpen" run --receiver -- "$build/bin/vornapp" >"$HOME/vornapp.log" 2>&1 &
runner=$!
stop() { kill "$runner" 2>/dev/null || true; wait "$runner" 2>/dev/null || true; }
trap stop EXIT

# Ready once the application has opened the pen, which it greets with the host-online frame.
for _ in $(seq 200); do
  "$build/bin/vornpen" frames 2>/dev/null | grep -q '^BA A4 B0 00 00 11 00$' && break
  sleep 0.05
done
app=$(pgrep -P "$runner" | head -n1 || true)
if [ -z "$app" ] || ! "$build/bin/vornpen" frames 2>/dev/null | grep -q '^BA A4 B0 00 00 11 00$'; then
  echo "effects-cpu-measure.sh: the application did not open the pen; its output:" >&2
  cat "$HOME/vornapp.log" >&2
  exit 1
fi
sleep 5 # let start-up finish painting

"$build/bench/bin/vorn_bench_spotcircle" --pid "$app" --seconds "$seconds" || {
  echo "effects-cpu-measure.sh: the driver failed; the application's output:" >&2
  tail -n 20 "$HOME/vornapp.log" >&2
  exit 1
}
