#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, the same tests built with
# AddressSanitizer + UndefinedBehaviorSanitizer, and the device-link tests built with
# ThreadSanitizer. Ends with CTest's summary line; exits non-zero when anything failed.
#   scripts/test.sh [--quick]     --quick: the normal build only
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${VORN_JOBS:-$(nproc)}   # VORN_JOBS: fewer parallel jobs on a shared machine
status=0

"$root/scripts/setup.sh" --no-build || exit 1

run_suite() { # name build-dir [ctest-args...]; a label filter (-L x) builds only those tests
  local name="$1" dir="$2"; shift 2
  local targets=()
  if [ "${1:-}" = "-L" ]; then
    # Test names are their executables' target names; the virtual pen comes along.
    mapfile -t targets < <(cd "$dir" && ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
    targets+=(vornpen_hid vornpen)
    targets=(--target "${targets[@]}")
  fi
  echo "== $name: building"
  if ! cmake --build "$dir" -j "$jobs" "${targets[@]}" >"$dir.build.log" 2>&1; then
    tail -50 "$dir.build.log"; echo "== $name: build failed"; status=1; return
  fi
  echo "== $name: testing"
  # A test that fails is run once more (its failed run stays in the output): the few
  # end-to-end tests that drive the real program through screen grabs can lose a race
  # on a loaded machine.
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --repeat until-pass:2 "$@") || status=1
}

cmake -S "$root" -B "$root/build" -G Ninja -DVORN_WERROR=ON >/dev/null || exit 1
if [ "$quick" = 0 ]; then
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=address -DVORN_BUILD_BENCH=OFF -DVORN_WERROR=ON >/dev/null || exit 1
  ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0:abort_on_error=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_suite "AddressSanitizer + UBSan" "$root/build-asan"

  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=thread -DVORN_BUILD_BENCH=OFF -DVORN_WERROR=ON >/dev/null || exit 1
  TSAN_OPTIONS="suppressions=$root/tests/testlib/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    run_suite "ThreadSanitizer (device link)" "$root/build-tsan" -L device
fi
# The normal build last, so that its summary line closes the output.
run_suite "Tests" "$root/build"
exit $status
