#!/usr/bin/env bash
# CI: the Debian package. Builds it from a release build, checks its metadata, installs it
# into this machine with apt (so that its dependencies resolve), runs the installed program
# on the virtual pen under Xvfb with a tray, and removes it again, leaving nothing behind.
#   .ci/steps/20-package.sh
# VORN_PACKAGE_BUILD_DIR: the release build directory (default build-release); the
# screenshots and the program's output of the run go to its package-check/ folder.
# Installing needs root (sudo otherwise). A vornapp package installed before is purged.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VORN_PACKAGE_BUILD_DIR:-$root/build-release}
app_dir=/usr/lib/vornapp
app_id=org.vornapp.VornApp
online_frame="BA A4 B0 00 00 11 00"   # the program greets every device it opens with it

say() { echo "== package: $*"; }
fail() { echo "== package: FAILED: $*" >&2; exit 1; }

# Polls COMMAND every 0.1 s until it succeeds, for at most SECONDS.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# ---------------------------------------------------------------------------------------
# The installed program on the virtual pen: runs inside tests/testlib/with-display.sh
# (own HOME, XDG_RUNTIME_DIR; an Xvfb display with a tray host and a compositing manager;
# a sound server).
if [ "${1:-}" = --run-installed ]; then
  out=$2
  export VORNPEN_SOCKET="$XDG_RUNTIME_DIR/vornpen.sock" TMPDIR="$HOME/tmp"
  mkdir -p "$TMPDIR"
  log="$out/vornapp.log"
  pen=/usr/bin/vornpen

  # A plain white window as the desktop, under everything the program shows later.
  size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  display -geometry "$size+0+0" -size "$size" xc:white &
  desktop=$!
  /usr/bin/vornpen run --receiver -- /usr/bin/vornapp >"$log" 2>&1 &
  runner=$!
  held=0
  stop() {
    [ "$held" = 0 ] || xdotool keyup 2 shift ctrl 2>/dev/null || true
    kill "$runner" "$desktop" 2>/dev/null || true
    wait "$runner" "$desktop" 2>/dev/null || true
  }
  trap stop EXIT
  app_failed() { echo "--- the program's output:" >&2; cat "$log" >&2; fail "$*"; }

  opened_node() { "$pen" status 2>/dev/null | sed -n 's/^receiver plugged \(\/dev\/hidraw[0-9]*\) open [1-9].*/\1/p'; }
  node_open() { [ -n "$(opened_node)" ]; }
  wait_for 30 node_open || app_failed "the installed program did not open the pen's receiver"
  first_node=$(opened_node)
  [[ $'\n'$("$pen" frames)$'\n' == *$'\n'"$online_frame"$'\n'* ]] || app_failed "no host-online frame on opening the pen"
  say "the program opened the receiver $first_node"

  app=$(pgrep -P "$runner" || true)
  [ -n "$app" ] || app_failed "the program's process is not found"
  [ "$(readlink "/proc/$app/exe")" = "$app_dir/vornapp" ] || app_failed "the running program is $(readlink "/proc/$app/exe"), not $app_dir/vornapp"
  # The hooks are switched on before the device is opened: both are mapped by now.
  for lib in libKeyBoardHook.so libHookDevice.so; do
    grep -q " $app_dir/$lib\$" "/proc/$app/maps" || app_failed "$lib is not loaded from $app_dir"
  done
  if grep -E "load error|error!" "$log"; then app_failed "the program could not use a library of its own"; fi
  say "both hook libraries are loaded from $app_dir"

  # The tray icon, from the program's own pictures, embedded in the tray host's panel.
  tray_icon() {
    local panel
    panel=$(xwininfo -root -tree | awk '!found && /\("panel" "trayer"\)/ {print $1; found = 1}')
    [ -n "$panel" ] && xwininfo -id "$panel" -tree | awk '!found && /\("vornapp" "VornApp"\)/ {print $1; found = 1}'
  }
  icon_shown() { [ -n "$(tray_icon)" ]; }
  wait_for 20 icon_shown || app_failed "no tray icon appeared"
  # The icon is drawn once it is mapped: wait until it shows more than the panel's colour.
  icon_drawn() {
    import -window "$(tray_icon)" "$out/tray-icon.png" 2>/dev/null &&
      [ "$(convert "$out/tray-icon.png" -format %k info:)" -gt 8 ]
  }
  wait_for 10 icon_drawn || app_failed "the tray icon shows no picture (see $out/tray-icon.png)"
  say "the tray icon is shown"

  # Ctrl+Shift+2 reaches the program through libKeyBoardHook and selects the spotlight;
  # holding the laser key then dims the white desktop but for a lit circle (the default
  # laser dot would leave it white: the compositor blends the overlays). The modifiers stay
  # down until the spotlight is seen, so the hook finds them held whenever it reads them.
  brightness() { # SHOT: "MEAN MAX", the screen's mean and brightest grey in per cent
    import -window root "$out/$1.png" 2>/dev/null &&
      convert "$out/$1.png" -colorspace Gray -format "%[fx:int(mean*100)] %[fx:int(maxima*100)]" info:
  }
  white_desktop() { local m; m=$(brightness desktop) && [ "${m% *}" -gt 90 ]; }
  wait_for 10 white_desktop || app_failed "the white desktop is not shown (see $out/desktop.png)"
  held=1
  xdotool keydown ctrl keydown shift key 2
  "$pen" press laser --hold 15000 >/dev/null &
  press=$!
  spotlight() { local m; m=$(brightness spotlight) && [ "${m% *}" -lt 60 ] && [ "${m#* }" -gt 90 ]; }
  wait_for 12 spotlight || app_failed "no spotlight: the desktop is not dimmed around a lit circle (see $out/spotlight.png)"
  xdotool keyup shift keyup ctrl
  held=0
  kill "$press" 2>/dev/null || true
  wait "$press" 2>/dev/null || true
  m=$(convert "$out/spotlight.png" -colorspace Gray -format "%[fx:int(mean*100)]" info:)
  say "Ctrl+Shift+2 selected the spotlight and the laser key showed it: the desktop $m% bright"

  # Device hot-plug goes through libHookDevice's udev monitor: a re-plugged receiver (a new
  # node) is opened again. Last: unplugging brings up the pairing window.
  "$pen" unplug receiver >/dev/null
  "$pen" plug receiver >/dev/null
  reopened() { local n; n=$(opened_node); [ -n "$n" ] && [ "$n" != "$first_node" ]; }
  wait_for 20 reopened || app_failed "the re-plugged receiver was not opened again"
  say "the re-plugged receiver $(opened_node) was opened again"

  # SIGTERM ends the program as its quit entry does: it saves the settings and exits 0.
  kill -TERM "$runner"
  code=0
  wait "$runner" || code=$?
  trap - EXIT
  kill "$desktop" 2>/dev/null || true
  wait "$desktop" 2>/dev/null || true
  [ "$code" = 0 ] || app_failed "the program exited with $code after SIGTERM"
  grep -q "^Path=$app_dir\$" "$HOME/.config/VornApp/VornApp.conf" || app_failed "the settings were not saved with the application's path"
  cp "$HOME/.config/VornApp/VornApp.conf" "$out/"
  say "the program saved its settings and exited 0"
  exit 0
fi

# ---------------------------------------------------------------------------------------
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# The build the README's Install section gives; a file left in the build's manual folder
# must stay out of the package.
mkdir -p "$build/bin/plugins/Help"
stray="$build/bin/plugins/Help/left-over.pdf"
echo "not a manual of this build" >"$stray"
"$root/scripts/package.sh" --build-dir "$build" || fail "scripts/package.sh"
deb=$(ls "$build"/vornapp_*.deb)
contents=$(dpkg-deb -c "$deb")
[[ $contents != *left-over* ]] || fail "the package holds $stray, which no build target made"
rm -f "$stray"

# What the package says about itself.
desktop-file-validate "$root/packaging/$app_id.desktop" || fail "the desktop file"
appstreamcli validate --no-net "$root/packaging/$app_id.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net --explain "$root/packaging/$app_id.metainfo.xml"; fail "the AppStream metainfo"; }
for page in vornapp.1 vornpen.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/packaging/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; fail "man page $page"; }
done
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$root/packaging/70-vornapp.rules" || fail "udevadm verify"
fi
"$root/packaging/check-udev-rules.sh" --uaccess "$root/packaging/70-vornapp.rules" || fail "the udev rule"
lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  { echo "$lintian_out"; fail "lintian finds errors or warnings in the package"; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt5widgets5 libqt5multimedia5 libqt5network5 libhidapi-hidraw0 libudev1 libcurl4 libxi6 libxtst6 ca-certificates; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "the package does not depend on $lib ($depends)"
done
say "metadata checked, lintian clean; depends on: $depends"

# The same layout from cmake --install, moved under a scratch prefix: the links resolve and
# vornpen finds the library it preloads through its link.
scratch=$(mktemp -d)
cmake --install "$build" --prefix "$scratch/usr/local" >/dev/null || fail "cmake --install"
[ "$(readlink -f "$scratch/usr/local/bin/vornapp")" = "$scratch/usr/local/lib/vornapp/vornapp" ] ||
  fail "cmake --install: bin/vornapp does not lead to lib/vornapp/vornapp"
[ -f "$scratch/usr/local/lib/udev/rules.d/70-vornapp.rules" ] || fail "cmake --install: no udev rule"
VORNPEN_SOCKET="$scratch/pen.sock" "$scratch/usr/local/bin/vornpen" run --none -- /bin/true ||
  fail "cmake --install: vornpen cannot run a program on its pen"
rm -rf "$scratch"
say "cmake --install lays out the same tree"

# Manuals: when the build makes them, each one is in the package.
manuals=()
if [ -d "$build/bin/plugins/Help" ]; then
  mapfile -t manuals < <(cd "$build/bin/plugins/Help" && ls)
fi
if [ -d "$root/resources/manuals" ] && [ ${#manuals[@]} -eq 0 ]; then
  fail "the build made no manuals in $build/bin/plugins/Help"
fi

installed_now() { [[ $(dpkg-query -W -f='${Status}' vornapp 2>/dev/null) == *"ok installed"* ]]; }
if installed_now; then
  say "purging the vornapp package installed before"
  $sudo dpkg --purge vornapp >/dev/null
fi
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then
    $sudo dpkg --purge vornapp >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

say "installing with apt"
if ! $sudo apt-get install -y -qq "$deb" >"$build.apt.log" 2>&1; then
  # A dependency missing from an old package list: fetch the lists once, try again.
  $sudo apt-get update -qq >/dev/null 2>&1 || true
  $sudo apt-get install -y -qq "$deb" >"$build.apt.log" 2>&1 || { cat "$build.apt.log"; fail "apt-get install"; }
fi
installed=1
installed_now || fail "dpkg does not list vornapp as installed"

# The installed layout.
for f in vornapp VornDownLoadUpDate vornpen libKeyBoardHook.so libHookDevice.so libVornNet.so libvornpen_hid.so; do
  [ -f "$app_dir/$f" ] || fail "$app_dir/$f is missing"
done
for m in "${manuals[@]}"; do
  [[ $(file -b "$app_dir/plugins/Help/$m") == "PDF document"* ]] || fail "the manual $app_dir/plugins/Help/$m is missing or no PDF"
done
[ "$(readlink -f /usr/bin/vornapp)" = "$app_dir/vornapp" ] || fail "/usr/bin/vornapp does not lead to $app_dir/vornapp"
[ "$(readlink -f /usr/bin/vornpen)" = "$app_dir/vornpen" ] || fail "/usr/bin/vornpen does not lead to $app_dir/vornpen"
for f in "$app_dir"/*; do
  [[ $(file -b "$f") == ELF* ]] || continue
  [[ $(ldd "$f") != *"not found"* ]] || { ldd "$f"; fail "$f: a library is not found"; }
  dynamic=$(readelf -d "$f")
  [[ $dynamic != *PATH* ]] || fail "$f carries a run-time search path"
  [[ $dynamic == *BIND_NOW* || $dynamic == *"Flags: NOW"* ]] || fail "$f is not linked with -z now"
done
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
[ -f "/usr/share/applications/$app_id.desktop" ] || fail "no desktop file"
# The application list shows the entry with the icon its Icon= key names.
icon=$(sed -n 's/^Icon=//p' "/usr/share/applications/$app_id.desktop")
[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the desktop file's icon $icon is not installed"
[ -x "$(command -v "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "/usr/share/applications/$app_id.desktop")")" ] ||
  fail "the desktop file's program is not on the PATH"
[ "$(man -w vornapp)" = /usr/share/man/man1/vornapp.1.gz ] || fail "man vornapp does not find its page"
[ "$(man -w vornpen)" = /usr/share/man/man1/vornpen.1.gz ] || fail "man vornpen does not find its page"
for f in copyright changelog.gz; do [ -f "/usr/share/doc/vornapp/$f" ] || fail "no /usr/share/doc/vornapp/$f"; done
[ -f /usr/lib/udev/rules.d/70-vornapp.rules ] || fail "the udev rule is not where udev reads packaged rules"
say "installed: ${#manuals[@]} manuals, the libraries resolve, hardened, no run-time search paths"

out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
say "running the installed program on the virtual pen"
timeout --kill-after=10 120 "$root/tests/testlib/with-display.sh" --home "$build/package-check-home" --tray --sound --compositor -- \
  bash "$root/.ci/steps/20-package.sh" --run-installed "$out" || fail "the installed program (see $out)"

say "removing"
$sudo dpkg --purge vornapp >/dev/null || fail "dpkg --purge"
installed=0
if installed_now; then fail "vornapp is still installed"; fi
# Every file and link the package held is gone, and the two folders that were its own.
mapfile -t shipped < <(dpkg-deb --fsys-tarfile "$deb" | tar -t --quoting-style=literal | sed -n 's|^\./\(.*[^/]\)$|/\1|p')
[ ${#shipped[@]} -gt 20 ] || fail "the package's file list has ${#shipped[@]} entries"
for f in "${shipped[@]}" "$app_dir" /usr/share/doc/vornapp; do
  if [ -e "$f" ] || [ -L "$f" ]; then fail "$f is left after the purge"; fi
done
say "installed, ran and removed cleanly"
