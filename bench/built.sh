# Sourced by the benchmark scripts. require_built SCRIPT TARGET...: stops the script with
# a message when a target it runs is not built in $build.
require_built() {
  local script=$1 target file
  shift
  for target in "$@"; do
    case $target in
      vornapp | vornpen) file="$build/bin/$target" ;;
      vornpen_hid) file="$build/bin/libvornpen_hid.so" ;;
      *) file="$build/bench/bin/$target" ;;
    esac
    [ -e "$file" ] || { echo "$script: $file is missing: build $* first" >&2; exit 2; }
  done
}
