#!/usr/bin/env bash
# clang-tidy over the product's sources (.clang-tidy), on the build scripts/test.sh made.
set -uo pipefail
cd "$(dirname "$0")/../.."
scripts/clang-tidy.sh --build-dir build
