#!/usr/bin/env bash
# Builds the Debian package as CI does: installs what the build needs (scripts/setup.sh),
# builds a release with Debian's hardening flags and makes the package with cpack.
#   scripts/package.sh [--build-dir DIR] [--install]
#   --build-dir DIR  the release build (default build-release); the package is DIR/vornapp_<version>_<arch>.deb
#   --install        then installs the package with apt (as root, or through sudo)
# The configure, build and cpack output goes to DIR.configure.log, DIR.build.log and
# DIR.cpack.log; the last lines of the one that failed are shown. VORN_JOBS: build jobs
# (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release" install=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$(realpath -m "$2"); shift 2 ;;
    --install) install=1; shift ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
say() { echo "== package: $*"; }
fail() { echo "== package: FAILED: $*" >&2; exit 1; }

"$root/scripts/setup.sh" --no-build

say "release build in $build"
# Debian's hardening flags, as a Debian package build uses them (stack protector, fortified
# calls, read-only relocations bound at start).
flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >"$build.configure.log" 2>&1 ||
  { tail -40 "$build.configure.log"; fail "configuring (see $build.configure.log)"; }
cmake --build "$build" -j "${VORN_JOBS:-$(nproc)}" >"$build.build.log" 2>&1 ||
  { tail -40 "$build.build.log"; fail "building (see $build.build.log)"; }
rm -f "$build"/vornapp_*.deb
(cd "$build" && cpack -G DEB >"$build.cpack.log" 2>&1) || { tail -40 "$build.cpack.log"; fail "cpack (see $build.cpack.log)"; }
deb=$(ls "$build"/vornapp_*.deb)
say "built $deb"

if [ "$install" = 1 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  # apt takes a local package only by a path with a slash in it.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb"
fi
