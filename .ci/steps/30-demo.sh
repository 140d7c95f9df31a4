#!/usr/bin/env bash
# The demo on the application that scripts/test.sh built: every feature on the virtual
# pen, each step checked; fails when any step does. The report stays as an artefact.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
out="$PWD/build/demo"
status=0
# The slide show steps are a step of their own (40-impress.sh).
mapfile -t steps < <(scripts/demo --list | grep -v '^impress')
timeout --kill-after=10 170 scripts/demo --out "$out" --steps "${steps[*]}" || status=$?
[ "$status" = 124 ] && echo "30-demo: the demo took longer than 170 s"
echo "30-demo: report (artefact): $out/report.md"
exit "$status"
