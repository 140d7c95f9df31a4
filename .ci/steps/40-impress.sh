#!/usr/bin/env bash
# A real slide show on a real desktop: the demo's Impress steps on the application that
# scripts/test.sh built. LibreOffice Impress shows a generated deck full screen on openbox,
# first with a compositing manager, then without one; the pen pages it, and every effect
# and the blank screen show over it and are put away by a page key, the show keeping the
# focus. Impress is installed here rather than by scripts/setup.sh: no other check needs it.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
out="$PWD/build/impress"
say() { echo "40-impress: $*"; }

if ! command -v soffice >/dev/null || ! command -v openbox >/dev/null || ! command -v wmctrl >/dev/null; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  say "installing LibreOffice Impress"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    libreoffice-impress openbox wmctrl >/dev/null 2>&1 ||
    { $sudo apt-get update -qq && $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
      --no-install-recommends libreoffice-impress openbox wmctrl >/dev/null; } ||
    { say "FAILED: could not install libreoffice-impress"; exit 1; }
fi

mapfile -t steps < <(scripts/demo --list | grep '^impress')
# A failed run is run once more, its report kept beside it, as scripts/test.sh does with a
# failed test (a stopgap: see "Races still open" in the README); both failing fails the step.
run_show() {
  local start status=0
  start=$(date +%s)
  timeout --kill-after=10 300 scripts/demo --out "$out" --steps "${steps[*]}" || status=$?
  say "$(($(date +%s) - start)) s for ${#steps[@]} steps; report (artefact): $out/report.md"
  if [ "$status" != 0 ]; then
    [ "$status" = 124 ] && say "FAILED: the steps took longer than 300 s"
    grep -E '^## .*: FAILED|^- \*\*failed' "$out/report.md" 2>/dev/null | sed 's/^/40-impress: /'
    for picture in "$out"/*-failed.png; do
      [ -e "$picture" ] && say "the screen when it failed: $picture"
    done
  fi
  return "$status"
}
status=0
run_show || status=$?
if [ "$status" != 0 ] && [ "$status" != 124 ]; then
  rm -rf "$out.failed"
  mv "$out" "$out.failed"
  say "running the slide show steps once more; the failed run's report: $out.failed/report.md"
  status=0
  run_show || status=$?
fi
exit "$status"
