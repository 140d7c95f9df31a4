#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer + UBSan, libFuzzer) in build-fuzz and
# runs each one: first its kept regression inputs and its seed corpus, then fuzzing for a
# bounded time. Prints the inputs run per target; exits non-zero on any finding, whose
# input libFuzzer leaves under build-fuzz/fuzz/findings/<target>/.
#   fuzz/run.sh [seconds per target (default 20)] [target...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
build="$root/build-fuzz"
all=(fuzz_report_decoder fuzz_update_reply fuzz_version_compare fuzz_key_codes fuzz_key_pages fuzz_settings_file)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# Everything in this build is instrumented for coverage; the targets add libFuzzer's main.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=address \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF -DVORN_BUILD_FUZZ=ON >/dev/null || exit 1
if ! cmake --build "$build" -j "$(nproc)" --target fuzz_all >"$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log"; echo "fuzz: build failed"; exit 1
fi

asan="verify_asan_link_order=0:abort_on_error=1"
# Leak checks per input, except where the toolkit itself makes them useless:
# - update reply: Qt 5.15's JSON parser leaks the first value of a duplicated key when it
#   is an object or array ({"r":{"v":1},"r":1}), a few hundred bytes per reply at most;
# - settings file: the toolkit keeps parsed files in a cache whose size changes with
#   every input, so each input would run a full leak scan (four times slower).
leaks() {
  case "$1" in
    fuzz_update_reply|fuzz_settings_file) echo 0 ;;
    *) echo 1 ;;
  esac
}
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp"
status=0
for target in "${targets[@]}"; do
  bin="$build/fuzz/bin/$target"
  corpus="$build/fuzz/corpus/$target"   # grows over local runs; the seeds stay as they are
  findings="$build/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz/$target.log"
  seeds=("$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && seeds+=("$root/fuzz/regressions/$target")

  # The kept findings and the seeds must pass before anything new is tried. Given as
  # files, not folders, so that libFuzzer adds nothing to them.
  mapfile -t inputs < <(find "${seeds[@]}" -type f -size +0 | sort)
  # Both libFuzzer's check after each input and the sanitizer's at exit.
  export ASAN_OPTIONS="$asan:detect_leaks=$(leaks "$target")"
  if ! "$bin" -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1; then
    tail -30 "$log"; echo "fuzz: $target: a seed or regression input fails"; status=1; continue
  fi
  if "$bin" -max_total_time="$seconds" -timeout=30 -detect_leaks="$(leaks "$target")" -dict="$root/fuzz/dict/$target.dict" \
      -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -1)
    echo "fuzz: $target: ${runs:-? runs}, no findings"
  else
    grep -E "FUZZ_CHECK|ERROR|SUMMARY|Test unit written" "$log" | head -10
    echo "fuzz: $target: FINDING (log $log)"; status=1
  fi
done
exit $status
