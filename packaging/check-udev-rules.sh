#!/usr/bin/env bash
# Checks a udev rules file the way udev reads it, for systems whose udevadm cannot
# (udevadm verify came with systemd 254): every line a comma-separated list of
# KEY[{attr}] OP "value" with keys and operators udev knows, each rule matching on
# something. With --uaccess it also checks what the pen's rules must do: every rule
# matches hidraw nodes (or the uinput node) and tags them uaccess, sysfs ids are lower-case, HID device
# names upper-case, and the file sorts before 73-seat-late.rules, which acts on the tag.
#   check-udev-rules.sh [--uaccess] FILE...
#   check-udev-rules.sh --self-test     the checker on a table of good and bad rules
set -uo pipefail

match_only=" ACTION DEVPATH KERNEL KERNELS SUBSYSTEM SUBSYSTEMS DRIVER DRIVERS ATTRS TAGS TEST PROGRAM RESULT CONST "
assign_only=" OWNER GROUP MODE SECLABEL RUN LABEL GOTO OPTIONS "
either=" NAME SYMLINK ATTR SYSCTL ENV TAG IMPORT "
needs_attr=" ATTR ATTRS SYSCTL ENV CONST SECLABEL IMPORT "
may_have_attr=" RUN TEST "

# check_line TEXT UACCESS: prints the first fault of one rule line, nothing if sound.
check_line() {
  local rest=$1 uaccess=$2 key braces attr op value matches=0 hidraw=0 tagged=0
  while true; do
    [[ $rest =~ ^[[:space:],]*$ ]] && break
    if ! [[ $rest =~ ^[[:space:]]*,?[[:space:]]*([A-Z_]+)(\{([^}]*)\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*e?\"([^\"]*)\"(.*)$ ]]; then
      echo "cannot read '${rest#"${rest%%[![:space:],]*}"}'"; return
    fi
    key=${BASH_REMATCH[1]} braces=${BASH_REMATCH[2]} attr=${BASH_REMATCH[3]} op=${BASH_REMATCH[4]}
    value=${BASH_REMATCH[5]} rest=${BASH_REMATCH[6]}
    [[ -z $rest || $rest =~ ^[[:space:],] ]] || { echo "no separator after $key"; return; }
    if [[ $match_only != *" $key "* && $assign_only != *" $key "* && $either != *" $key "* ]]; then
      echo "unknown key $key"; return
    fi
    if [[ -z $braces && $needs_attr == *" $key "* ]]; then
      echo "$key needs an attribute: $key{name}"; return
    fi
    if [[ -n $braces && $needs_attr != *" $key "* && $may_have_attr != *" $key "* ]]; then
      echo "$key takes no attribute"; return
    fi
    if [[ $op == "==" || $op == "!=" ]]; then
      [[ $assign_only == *" $key "* ]] && { echo "$key cannot be matched ($op)"; return; }
      matches=$((matches + 1))
    else
      [[ $match_only == *" $key "* ]] && { echo "$key cannot be assigned ($op); match with =="; return; }
    fi
    [[ $key == KERNEL && $op == "==" && ($value == hidraw* || $value == uinput) ]] && hidraw=1
    [[ $key == TAG && ($op == "+=" || $op == "=") && $value == uaccess ]] && tagged=1
    if [[ $uaccess == 1 && $key == ATTRS && ($attr == idVendor || $attr == idProduct) && $value =~ [A-F] ]]; then
      echo "ATTRS{$attr}==\"$value\": sysfs writes ids in lower case"; return
    fi
    if [[ $uaccess == 1 && $key == KERNELS && $value =~ ^[0-9A-Fa-f]{4}: && $value =~ [a-f] ]]; then
      echo "KERNELS==\"$value\": HID device names are upper-case hex"; return
    fi
  done
  if [[ $uaccess == 1 && $matches == 0 ]]; then echo "matches nothing: the rule would act on every device"; return; fi
  if [[ $uaccess == 1 && $hidraw == 0 ]]; then echo "does not match KERNEL==\"hidraw*\" or \"uinput\""; return; fi
  if [[ $uaccess == 1 && $tagged == 0 ]]; then echo "does not add TAG+=\"uaccess\""; return; fi
}

# check_file FILE UACCESS: prints FILE:LINE: fault for each faulty rule; fails if any.
check_file() {
  local file=$1 uaccess=$2 n=0 rules=0 bad=0 line joined="" fault
  [[ -r $file ]] || { echo "$file: cannot read"; return 1; }
  if [[ $uaccess == 1 && ! $(basename "$file") < "73-seat-late.rules" ]]; then
    echo "$file: sorts after 73-seat-late.rules, so its uaccess tag would come too late"; bad=1
  fi
  while IFS= read -r line || [[ -n $line ]]; do
    n=$((n + 1))
    if [[ $line == *\\ ]]; then joined+="${line%\\}"; continue; fi # continued line
    line="$joined$line" joined=""
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    rules=$((rules + 1))
    fault=$(check_line "$line" "$uaccess")
    [[ -z $fault ]] || { echo "$file:$n: $fault"; bad=1; }
  done < "$file"
  [[ -z $joined ]] || { echo "$file:$n: the last line ends in a backslash"; bad=1; }
  [[ $rules -gt 0 ]] || { echo "$file: holds no rule"; bad=1; }
  return $bad
}

self_test() {
  local failures=0 row expected text fault
  # expected fault (a word of it; "-" for none) | rule line, checked with --uaccess
  local table=(
    '-|KERNEL=="hidraw*", ATTRS{idVendor}=="2312", ATTRS{idProduct}=="863d", TAG+="uaccess"'
    '-|KERNEL=="hidraw*", SUBSYSTEM=="hidraw", KERNELS=="0005:245E:8632.*", TAG+="uaccess"'
    '-|KERNEL=="hidraw*" ATTRS{idVendor}=="2312" TAG+="uaccess"'
    '-|KERNEL=="uinput", SUBSYSTEM=="misc", OPTIONS+="static_node=uinput", TAG+="uaccess"'
    'hidraw|KERNEL=="uinput*", SUBSYSTEM=="misc", TAG+="uaccess"'
    'assigned|KERNEL=="hidraw*", ATTRS{idVendor}="2312", TAG+="uaccess"'
    'cannot read|KERNEL=="hidraw*", ATTRS{idVendor}==2312, TAG+="uaccess"'
    'cannot read|KERNEL=="hidraw*", TAG+="uaccess'
    'unknown key|KERNAL=="hidraw*", TAG+="uaccess"'
    'needs an attribute|KERNEL=="hidraw*", ATTRS=="2312", TAG+="uaccess"'
    'takes no attribute|KERNEL{x}=="hidraw*", TAG+="uaccess"'
    'cannot be matched|KERNEL=="hidraw*", MODE=="0660", TAG+="uaccess"'
    'separator|KERNEL=="hidraw*"TAG+="uaccess"'
    'lower case|KERNEL=="hidraw*", ATTRS{idVendor}=="2312", ATTRS{idProduct}=="863D", TAG+="uaccess"'
    'upper-case|KERNEL=="hidraw*", KERNELS=="0005:245e:8632.*", TAG+="uaccess"'
    'matches nothing|TAG+="uaccess"'
    'hidraw|SUBSYSTEM=="usb", ATTRS{idVendor}=="2312", TAG+="uaccess"'
    'uaccess|KERNEL=="hidraw*", ATTRS{idVendor}=="2312", MODE="0666"'
  )
  for row in "${table[@]}"; do
    expected=${row%%|*} text=${row#*|}
    fault=$(check_line "$text" 1)
    if [[ $expected == - && -n $fault ]] || [[ $expected != - && $fault != *"$expected"* ]]; then
      echo "FAIL: $text"; echo "      wanted: $expected; got: ${fault:-no fault}"; failures=$((failures + 1))
    fi
  done
  # Whole files: the name's order, continued lines, an empty file.
  local dir
  dir=$(mktemp -d) || return 1
  printf 'KERNEL=="hidraw*", TAG+="uaccess"\n' > "$dir/80-late.rules"
  [[ $(check_file "$dir/80-late.rules" 1) == *73-seat-late* ]] || { echo "FAIL: late file name passed"; failures=$((failures + 1)); }
  printf '# one rule on two lines\nKERNEL=="hidraw*", \\\n  TAG+="uaccess"\n' > "$dir/70-a.rules"
  check_file "$dir/70-a.rules" 1 >/dev/null || { echo "FAIL: continued line refused"; failures=$((failures + 1)); }
  printf '# nothing\n' > "$dir/70-b.rules"
  [[ $(check_file "$dir/70-b.rules" 1) == *"no rule"* ]] || { echo "FAIL: empty file passed"; failures=$((failures + 1)); }
  rm -rf "$dir"
  [[ $failures == 0 ]] && echo "check-udev-rules: self-test passed (${#table[@]} rules, 3 files)"
  return $((failures > 0))
}

uaccess=0 status=0
[[ ${1:-} == --self-test ]] && { self_test; exit; }
[[ ${1:-} == --uaccess ]] && { uaccess=1; shift; }
[[ $# -gt 0 ]] || { echo "usage: check-udev-rules.sh [--uaccess] FILE... | --self-test" >&2; exit 2; }
for f in "$@"; do check_file "$f" "$uaccess" || status=1; done
exit $status
