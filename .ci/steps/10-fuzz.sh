#!/usr/bin/env bash
# The parsers of outside input under libFuzzer: each target's kept regressions and seeds,
# then 20 s of fuzzing each; fails on any finding and prints the inputs run per target.
set -uo pipefail
cd "$(dirname "$0")/../.."
exec fuzz/run.sh 20
