#!/usr/bin/env bash
# TestCaptureOnSway with the toolkit on sway's XWayland (run by with-sway.sh --xwayland):
#   capture-on-xwayland.sh TEST_BIN_DIR
set -uo pipefail
source "$(dirname "$0")/effects-common.sh"
useXWayland || { echo "FAIL: no XWayland socket"; exit 1; }
export VORN_CAPTURE_SESSION=xwayland
exec "$1/TestCaptureOnSway"
