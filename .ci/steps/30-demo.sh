#!/usr/bin/env bash
# The demo on the application that scripts/test.sh built: every feature on the virtual
# pen, each step checked; fails when any step does. The report stays as an artefact.
# A demo with a failed step is run once more, as scripts/test.sh does with a failed test,
# and the failed run's report is kept beside it: the tray menu step loses its menu about
# once in a dozen runs on a loaded machine (a race not yet found: see the README's
# developers' section). A failure in both runs fails the step.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
out="$PWD/build/demo"
# The slide show steps are a step of their own (40-impress.sh).
mapfile -t steps < <(scripts/demo --list | grep -v '^impress')
run_demo() {
  local status=0
  timeout --kill-after=10 170 scripts/demo --out "$out" --steps "${steps[*]}" || status=$?
  [ "$status" = 124 ] && echo "30-demo: the demo took longer than 170 s"
  echo "30-demo: report (artefact): $out/report.md"
  return "$status"
}
status=0
run_demo || status=$?
if [ "$status" = 1 ]; then
  rm -rf "$out.failed"
  mv "$out" "$out.failed"
  echo "30-demo: a step failed; the failed run's report stays in $out.failed/report.md; running the demo once more"
  grep -i 'failed' "$out.failed/report.md" | head -n 20
  status=0
  run_demo || status=$?
fi
exit "$status"
