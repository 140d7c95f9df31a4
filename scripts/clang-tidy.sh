#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the product's sources, using the
# compile commands of a build directory (configured if need be). Exits non-zero when
# anything is found.
#   scripts/clang-tidy.sh [--build-dir DIR] [file...]   (default: every product source)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
if [ "${1:-}" = "--build-dir" ]; then build="$2"; shift 2; fi
jobs=${VORN_JOBS:-$(nproc)}

[ -f "$build/compile_commands.json" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null || exit 1
# The toolkit's generated sources (moc, rcc) must exist for the sources to parse.
cmake --build "$build" -j "$jobs" >/dev/null || { echo "clang-tidy.sh: the build failed"; exit 1; }

folders='app|actions|device|effects|hooks|net|pairing|platform|resources|settings|support|tour|ui|updater'
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(cd "$root" && git ls-files '*.cpp' '*.c' | grep -E "^($folders)/" | sed "s|^|$root/|")
fi
out=$(run-clang-tidy -p "$build" -j "$jobs" -quiet "${files[@]}" 2>&1)
found=$(printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -E '(warning|error):' | sort -u)
if [ -n "$found" ]; then
  printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -v -E '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter|Running)'
  echo "clang-tidy.sh: $(printf '%s\n' "$found" | wc -l) findings"
  exit 1
fi
echo "clang-tidy.sh: ${#files[@]} files, no findings"
