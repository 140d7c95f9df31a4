#!/usr/bin/env bash
# The demo on the application that scripts/test.sh built: every feature on the virtual
# pen, each step checked; fails when any step does. The report stays as an artefact.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
out="$PWD/build/demo"
status=0
timeout --kill-after=10 170 scripts/demo --out "$out" || status=$?
[ "$status" = 124 ] && echo "30-demo: the demo took longer than 170 s"
echo "30-demo: report (artefact): $out/report.md"
exit "$status"
