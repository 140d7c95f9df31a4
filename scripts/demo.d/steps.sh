# shellcheck shell=bash
# Sourced by scripts/demo: the steps, in the order they run. Each drives the application as
# a user or the pen would and checks something that can be seen from outside it.

step_names=(start pairing code-matching online battery update mode manual timer tray-menu buttons keys tour
  laser spotlight aperture magnifier double-click blank annotation timer-end alarm exit
  two-screens laser-2 spotlight-2 magnifier-2 blank-2 annotation-2)
# Impress on openbox, with a compositing manager and then without one.
impress_steps=(pages laser spotlight magnifier blank annotation escape end)
for desktop in impress impress-nocomp; do
  step_names+=("$desktop")
  for s in "${impress_steps[@]}"; do step_names+=("$desktop-$s"); done
done
unset desktop s

# Screen one: 1280 x 800 with a tray and a compositing manager. The pointer rests on the
# middle of a light bar; the next bar to its right is dark.
screen1=1280x800
P1x=650 P1y=440

# The main window's controls, in window coordinates (the window has a fixed size).
main_size=620x450
usb_button="445 388"       # pairing choice: "USB连接"
bluetooth_button="175 388" # "蓝牙连接"
previous_button="538 413"  # the Bluetooth page's "上一页"
rematch_button="450 362"   # "重新配对"
match_code_button="115 372" # "对码"
done_button="474 372"      # "完成"
key_box_area=48x137+50+156 # the code-matching page's text box
battery_area=54x38+566+97  # the battery indicator
upgrade_button="529 156"   # home page: "升级"
mode_box="495 211"         # the mode chooser
key_chooser="495 344"      # the key chooser ("标注键", "擦除键")
help_chooser="480 398"     # the help chooser ("导览视频", "使用说明书")
tips_size=350x171          # the update prompt
hyperlink_radio="83 168"   # key pages: the first click action ("超链接(默认)")
custom_click_radio="447 209" # the click's "自定义"
confirm_button="478 389"   # "确认"
timer_box="525 265"        # the timer's check box
timer_field="460 265"      # its minutes
vibrate="BA A4 B2 00 00 01 00"

host_online="BA A4 B0 00 00 11 00"
host_offline="BA A4 B0 00 00 FF 00"

run_steps() {
  steps_one
  steps_two
  impress_desktop impress 1 "with a compositing manager"
  impress_desktop impress-nocomp 0 "without a compositing manager"
}

# The single screen: every step but those of the other desktops.
steps_one() {
  local s others=" two-screens laser-2 spotlight-2 magnifier-2 blank-2 annotation-2 " own=()
  for s in "${step_names[@]}"; do
    [[ $others == *" $s "* || $s == impress* ]] || own+=("$s")
  done
  asked "${own[@]}" || return 0
  phase_one
  run_step start "Start-up and tray icon" step_start || return 0
  run_step pairing "Pairing: choosing the link" step_pairing
  run_step code-matching "Pairing the receiver by code" step_code_matching
  run_step online "The pen on line" step_online
  run_step battery "Battery level" step_battery
  run_step update "Update check against a local service" step_update
  run_step mode "Mode chooser: the spotlight on the laser key" step_mode
  run_step manual "The user manual" step_manual
  run_step timer "Presentation timer: one minute" step_timer
  run_step tray-menu "Tray menu" step_tray_menu
  run_step buttons "The pen's buttons as key strokes" step_buttons
  run_step keys "Key pages: a key of your own" step_keys
  run_step tour "The guided tour" step_tour
  effects_baseline "$screen1"
  run_step laser "Laser dot" step_laser
  run_step spotlight "Spotlight" step_spotlight
  run_step aperture "Size keys on the spotlight" step_aperture
  run_step magnifier "Magnifier" step_magnifier
  run_step double-click "Double click: the next effect" step_double_click
  run_step blank "Blank screen" step_blank
  run_step annotation "Annotation" step_annotation
  run_step timer-end "Presentation timer: the pen vibrates" step_timer_end
  run_step alarm "Pen off line: the anti-loss alarm" step_alarm
  run_step exit "Exit from the tray menu" step_exit
  cleanup
}

steps_two() {
  asked two-screens laser-2 spotlight-2 magnifier-2 blank-2 annotation-2 || return 0
  phase_two
  run_step two-screens "Two screens" step_two_screens || return 0
  run_step laser-2 "Laser dot on the second screen" step_laser_2
  run_step spotlight-2 "Spotlight on two screens" step_spotlight_2
  run_step magnifier-2 "Magnifier on the second screen" step_magnifier_2
  run_step blank-2 "Blank second screen" step_blank_2
  run_step annotation-2 "Annotation on the second screen" step_annotation_2
  cleanup
}

# impress_desktop NAME WITH_COMPOSITOR TEXT: the slide show steps on one desktop.
impress_desktop() {
  local name=$1 title="Impress on openbox $3" s here=("$1")
  for s in "${impress_steps[@]}"; do here+=("$name-$s"); done
  asked "${here[@]}" || return 0
  if ! impress_available; then
    # Asked for by name, the steps fail; in a whole demo they are left out.
    [ -n "$only" ] || { note "demo: the Impress steps need openbox, wmctrl and LibreOffice Impress (skipped)"; return 0; }
  fi
  phase_impress "$2"
  run_step "$name" "$title" step_impress_start || { cleanup; return 0; }
  run_step "$name-pages" "$title: page down and up" step_impress_pages
  run_step "$name-laser" "$title: laser dot" step_impress_laser
  run_step "$name-spotlight" "$title: spotlight" step_impress_spotlight
  run_step "$name-magnifier" "$title: magnifier" step_impress_magnifier
  run_step "$name-blank" "$title: blank screen" step_impress_blank
  run_step "$name-annotation" "$title: annotation" step_impress_annotation
  run_step "$name-escape" "$title: Escape closes the annotation layer" step_impress_escape
  run_step "$name-end" "$title: the show and the app still run" step_impress_end
  cleanup
}
impress_available() { command -v soffice && command -v openbox && command -v wmctrl; } >/dev/null

# ---- set-up -----------------------------------------------------------------------------

# The tour starts by itself on a first start; the demo shows it on request instead.
seed_settings() {
  mkdir -p "$XDG_CONFIG_HOME/VornApp"
  [ -e "$XDG_CONFIG_HOME/VornApp/VornApp.conf" ] || printf '[TUTORIALS]\nCount=1\n' \
    >"$XDG_CONFIG_HOME/VornApp/VornApp.conf"
}

phase_one() {
  start_xvfb "${screen1}x24"
  desktop_picture "$work/desktop1.png" "$screen1"
  show_desktop "$work/desktop1.png" "$screen1+0+0"
  start_tray
  start_compositor
  start_sound
  seed_settings
  start_update_service
  stand_in_pdf_viewer
  start_app receiver
}

# The update service on the loopback address (it offers 1.0.7.0 first).
# offer_version V: the service's answer from now on.
offer_version() {
  printf '{"retCode":0,"result":{"versionCode":"%s","versionName":"%s","url":"%s","describe":"demo"}}' \
    "${1//./}" "$1" "https://127.0.0.1/VornApp-$1.deb" >"$work/update-reply.json.new" &&
    mv "$work/update-reply.json.new" "$work/update-reply.json"
}
start_update_service() {
  offer_version 1.0.7.0
  : >"$work/update-requests.log"
  perl "$root/scripts/demo.d/update-service.pl" "$work/update-reply.json" "$work/update-requests.log" \
    >"$work/update-port" 2>>"$work/update-service.log" &
  pids+=($!)
  wait_until 5 test -s "$work/update-port" || die "the update service did not start"
  local port
  port=$(head -n1 "$work/update-port")
  export VORNAPP_UPDATE_URL="http://127.0.0.1:$port/check"
}

# ---- screen one -------------------------------------------------------------------------

step_start() {
  check_wait 20 "the app opened the receiver and greeted the pen ($host_online)" saw_frame "$host_online" &&
    check_wait 10 "its icon sits in the tray" tray_icon_geometry &&
    picture tray 160x40+1120+0
}

step_pairing() {
  local choose_page
  check "the tray icon opens the main window" show_main_window &&
    check "it is the window of fixed size $main_size" window_sized "$main_size" &&
    picture choose "$win_geom" && choose_page=$last_picture &&
    click_in_main "$bluetooth_button" &&
    check_wait 5 "\"蓝牙连接\" shows how to pair the pen over Bluetooth" screen_changed "$win_geom" &&
    picture bluetooth "$win_geom" &&
    click_in_main "$previous_button" &&
    check_wait 5 "\"上一页\" goes back to the choice" area_same_as "$choose_page" "$win_geom"
}
# area_same_as PICTURE AREA: the area shows what the picture shows.
area_same_as() { shot "$work/now.png" "$2" && [ "$(differing "$1" "$work/now.png")" -lt 20 ]; }

step_code_matching() {
  local before
  show_main_window && remember "$win_geom" || return 1
  click_in_main "$usb_button"
  check_wait 5 "\"USB连接\" leads to the plug-in prompt" screen_changed "$win_geom" && picture plug-in "$win_geom" &&
    click_in_main "$rematch_button" &&
    check_wait 5 "\"重新配对\" leads to the code-matching page" screen_changed "$win_geom" &&
    before=$(frame_count "BA A4 92 00 00 00 00") &&
    click_in_main "$match_code_button" &&
    check_wait 5 "\"对码\" sends the two pairing frames (92, then 91)" pairing_frames_after "$before" &&
    shot "$work/keys-empty.png" "$(area_in_main $key_box_area)" &&
    pen send BA A4 C2 00 01 01 00 && pen send BA A4 C2 00 00 01 00 &&
    check_wait 5 "the pen's pairing replies are written into the text box" \
      area_changed "$work/keys-empty.png" "$(area_in_main $key_box_area)" &&
    picture code "$win_geom" && code_matching_shown=1
}
pairing_frames_after() {
  [ "$(frame_count "BA A4 92 00 00 00 00")" -gt "$1" ] &&
    tail -n 2 "$frames_log" | tr '\n' '|' | grep '^BA A4 92 00 00 00 00|BA A4 91 00 00 00 00|$' >/dev/null
}

step_online() {
  show_main_window && remember "$win_geom" || return 1
  pen online 2 || return 1
  check_wait 5 "the app sends the pen its mouse speed and key mapping (B8, B9)" speed_and_mapping_sent || return 1
  # The code-matching page stays while the user pairs; "完成" leaves it.
  if [ "${code_matching_shown:-0}" = 1 ]; then
    click_in_main "$done_button"
    check_wait 5 "\"完成\" with the pen on line leads to the home page" screen_changed "$win_geom"
  else
    check_wait 5 "the window turns to the home page" screen_changed "$win_geom"
  fi && picture home "$win_geom"
}
speed_and_mapping_sent() { grep -q '^BA A4 B8 ' "$frames_log" && grep -q '^BA A4 B9 ' "$frames_log"; }

step_battery() {
  ensure_online && show_main_window || return 1
  pen battery 6 && wait_until 5 area_settled "$(area_in_main $battery_area)" &&
    shot "$work/battery-full.png" "$(area_in_main $battery_area)" &&
    pen battery 2 &&
    check_wait 5 "a battery report of level 2 changes the indicator" \
      area_changed "$work/battery-full.png" "$(area_in_main $battery_area)" &&
    picture battery "$win_geom"
}

step_tray_menu() {
  local menu
  hide_main_window
  app_windows | awk '{print $1}' | sort >"$work/windows-before"
  tray_click 3
  check_wait 5 "a right click on the tray icon opens its menu" new_app_window &&
    menu=$(new_app_window) && picture menu "$(menu_area "$menu")" &&
    xdotool key Escape &&
    check_wait 5 "Escape closes it" no_new_app_window
}
new_app_window() {
  app_windows | awk '{print $1}' | sort | comm -13 "$work/windows-before" - | sed -n 1p | grep .
}
no_new_app_window() { ! new_app_window; }
# The menu with the tray icon beside it.
menu_area() {
  local g x w h
  g=$(app_windows | awk -v id="$1" '$1 == id {print $2}')
  w=${g%%x*} h=${g#*x}; h=${h%%+*}
  x=${g#*+}; x=${x%%+*}
  printf '%dx%d+%d+%d' $((w + 60)) $((h + 40)) $((x > 30 ? x - 30 : 0)) 0
}

# ---- home page --------------------------------------------------------------------------

# choose "X Y" [KEY...]: opens the chooser at X Y, moves in its list with the keys (Down,
# Up) and takes the item reached, as a user does with the keyboard.
choose() {
  local at=$1
  shift
  app_windows | awk '{print $1}' | sort >"$work/windows-before"
  click_in_main "$at" && wait_until 5 new_app_window || return 1
  [ $# = 0 ] || xdotool key "$@"
  xdotool key Return
}

# When run on their own (--steps), the later steps first bring the pen on line.
ensure_online() {
  speed_and_mapping_sent && return 0
  pen online 2 >/dev/null && wait_until 5 speed_and_mapping_sent
}

step_update() {
  ensure_online && show_main_window && picture home-page "$win_geom" || return 1
  app_windows | awk '{print $1}' | sort >"$work/windows-before"
  click_in_main "$upgrade_button"
  check_wait 10 "\"升级\" asks the update service for a version newer than 1.0.6.0" \
    grep -q '^apv:1.0.6.0$' "$work/update-requests.log" &&
    check_wait 10 "the service's 1.0.7.0 brings up the update prompt" window_sized "$tips_size" &&
    wait_until 5 area_settled "$win_geom" &&
    picture prompt "$win_geom" &&
    xdotool key Escape &&
    check_wait 5 "Escape declines it: the prompt closes" no_window_sized "$tips_size" &&
    check "the program goes on (no updater started)" app_running || return 1
  # Now the service has nothing newer.
  offer_version 1.0.6.0
  : >"$work/update-requests.log"
  local prompt=$last_picture
  show_main_window && click_in_main "$upgrade_button" &&
    check_wait 10 "\"升级\" again asks the service, which now answers 1.0.6.0" grep -q '^apv:1.0.6.0$' "$work/update-requests.log" &&
    check_wait 10 "a notice of the same size comes up" window_sized "$tips_size" &&
    wait_until 5 area_settled "$win_geom" &&
    check "it is not the prompt: it says this is the newest version" area_changed "$prompt" "$win_geom" &&
    picture newest "$win_geom" &&
    xdotool key Escape &&
    check_wait 5 "Escape closes the notice" no_window_sized "$tips_size"
}

# The mode chooser selects what the laser key shows: the spotlight, then back to the laser.
step_mode() {
  ensure_online || return 1
  effects_baseline "$screen1"
  show_main_window && remember "$win_geom" || return 1
  choose "$mode_box" Down &&
    check_wait 5 "choosing \"聚光灯\" shows the spotlight's settings" screen_changed "$win_geom" &&
    picture settings-spotlight "$win_geom" &&
    hide_main_window && px=$P1x py=$P1y sh=800 && xdotool mousemove "$px" "$py" &&
    check_wait 5 "the window put away, the desktop is bare" looks_like_baseline && laser_down &&
    check_wait 5 "holding the laser key now shows the spotlight" shows spotlight_at_pointer
  local ok=$?
  laser_up
  # Back to the laser, as the rest of the demo expects.
  [ $ok = 0 ] && wait_until 5 looks_like_baseline && show_main_window && choose "$mode_box" Up
  hide_main_window
  return $ok
}

# The tour from the help chooser, walked through with the pen's buttons as its pages ask.
tour_window() { app_window_titled "$tour_title" | grep .; }
tour_size_is() { [ "$(tour_window | cut -d+ -f1)" = "$1" ]; }
tour_gone() { ! tour_window; }
# Every page but the last blinks twice a second; the last stands still.
tour_still() {
  shot "$work/still-a.png" && sleep 0.7 && shot "$work/still-b.png" &&
    [ "$(differing "$work/still-a.png" "$work/still-b.png")" -lt 20 ]
}
tour_count() { sed -n '/^\[TUTORIALS\]/,/^\[/s/^Count=//p' "$XDG_CONFIG_HOME/VornApp/VornApp.conf"; }
page_key_until_full_screen() {
  tour_size_is "$screen1" && return 0
  pen press pagedown >/dev/null
  sleep 0.5
  tour_size_is "$screen1"
}
step_tour() {
  local count
  count=$(tour_count)
  ensure_online && show_main_window && choose "$help_chooser" Up &&
    check_wait 5 "\"导览视频\" opens the tour's intro window" tour_window &&
    wait_until 15 tour_still && picture intro "$(tour_window)" &&
    check_wait 25 "after the logo and the pen's name, page down goes full screen" page_key_until_full_screen ||
    return 1
  # The pen picture slides up for a moment before the first page takes keys; later, each
  # double click's preview flashes for 150 ms and a hold during it is ignored. Neither can be
  # told from the blinking pages by a screenshot, hence the short pauses.
  sleep 2
  pen press pagedown >/dev/null && pen press pageup >/dev/null && sleep 0.3 && picture laser-page &&
    xdotool mousemove 900 500 && shot "$work/tour-page.png" && laser_down &&
    check_wait 5 "on the laser page, holding the laser key shows the laser over the tour" \
      shows tour_laser_dot && picture laser-held &&
    laser_up && pen aperture 0 >/dev/null && pen press laser --hold 300 >/dev/null &&
    pen aperture 1 >/dev/null && pen press laser --hold 300 >/dev/null &&
    pen press double >/dev/null && sleep 0.5 && pen press laser --hold 300 >/dev/null &&
    pen press double >/dev/null && sleep 0.5 && pen press laser --hold 300 >/dev/null &&
    pen press pagedown >/dev/null && sleep 0.3 && picture keys-page &&
    pen press erase >/dev/null &&
    check_wait 5 "the size keys, double clicks, page down and the erase key lead to the last page" tour_still &&
    picture last-page &&
    xdotool mousemove $((${screen1%x*} - 33)) 33 click 1 &&
    check_wait 5 "its close cross closes the tour" tour_gone &&
    check_wait 5 "closing it counts it in the settings file (TUTORIALS/Count $count to $((count + 1)))" \
      test "$(tour_count)" = $((count + 1))
  local ok=$?
  laser_up
  return $ok
}
tour_laser_dot() { ! near "$(pixel "$1" 902 502)" "$(pixel "$work/tour-page.png" 902 502)" 40; }

# The desktop's PDF viewer, whatever it is, would open on a display that goes away with the
# demo: a stand-in in front of the search path records what it is asked to open instead.
stand_in_pdf_viewer() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  : >"$work/opened.log"
  export PATH="$work/bin:$PATH"
}
opened_file() {
  local url
  url=$(grep -m1 '^file://' "$work/opened.log") || return 1
  url=${url#file://}
  printf '%b' "${url//%/\\x}"
}
is_pdf() { [ "$(head -c 5 "$1" 2>/dev/null)" = "%PDF-" ]; }
step_manual() {
  local file
  ensure_online && show_main_window || return 1
  app_windows | awk '{print $1}' | sort >"$work/windows-before"
  click_in_main "$help_chooser" && wait_until 5 new_app_window || return 1
  xdotool key Down && sleep 0.2 && picture help-chooser "$win_geom" && xdotool key Return &&
    check_wait 5 "\"使用说明书\" asks the desktop to open a document" opened_file &&
    file=$(opened_file) &&
    check "it is the 73420's manual in the interface's language beside the program (plugins/Help/$manual_name)" \
      test "$file" = "$(dirname "$app_bin")/plugins/Help/$manual_name" &&
    check "the file is there and is a PDF" is_pdf "$file"
}

# The timer counts down while the window is away: ticked, set to one minute, started when
# another window takes the focus. It runs on while the next steps do.
step_timer() {
  local desktop
  ensure_online && show_main_window && remember "$win_geom" || return 1
  click_in_main "$timer_box" &&
    check_wait 5 "ticking the timer box makes the minutes editable" screen_changed "$win_geom" &&
    click_in_main "$timer_field" && xdotool key ctrl+a && xdotool type 1 && sleep 0.2 &&
    picture timer "$win_geom" || return 1
  desktop=$(xdotool search --name '^vorn-demo-desktop$' | sed -n 1p)
  xdotool windowfocus "$desktop"
  check_wait 5 "when another window takes the focus the main window hides, and the countdown starts" \
    main_window_hidden && timer_started=$(date +%s)
}
step_timer_end() {
  [ -n "${timer_started:-}" ] || step_timer || return 1
  local left=$((timer_started + 75 - $(date +%s)))
  check_wait $((left > 5 ? left : 5)) "a minute after the start the pen is told to vibrate ($vibrate)" \
    saw_frame "$vibrate" &&
    check "only once: a one-minute talk has no five-minute warning" test "$(frame_count "$vibrate")" = 1 &&
    show_main_window && picture timer-over "$win_geom"
}

# ---- buttons ----------------------------------------------------------------------------

# A window that records the key strokes it gets, under the pointer and with the keyboard
# focus, as a presentation would have them.
start_key_window() {
  stdbuf -oL xev -geometry 480x240+700+480 -name vorn-demo-keys -event keyboard >"$work/keys.log" 2>&1 &
  key_window=$!
  pids+=("$key_window")
  wait_until 5 visible_window_named vorn-demo-keys || return 1
  xdotool mousemove 940 600
  xdotool windowfocus "$(xdotool search --onlyvisible --name '^vorn-demo-keys$' | sed -n 1p)"
}
stop_key_window() { kill "$key_window" 2>/dev/null; wait "$key_window" 2>/dev/null; }
# The keys the window got: +Name pressed, -Name released, oldest first.
keys_seen() {
  awk '/^Key(Press|Release) event/ { t = ($1 == "KeyPress") ? "+" : "-"; next }
    t && /keysym/ { match($0, /keysym 0x[0-9a-f]+, [^)]+/); s = substr($0, RSTART, RLENGTH)
      sub(/.*, /, "", s); printf "%s%s ", t, s; t = "" }' "$work/keys.log"
}
# saw_keys "+A -A ...": the keys seen since the last forget_keys are exactly these.
forget_keys() { keys_before=$(keys_seen); }
saw_keys() { [ "$(keys_seen)" = "$keys_before$1 " ]; }

# key_table NAME: not a screenshot (the window shows nothing) but the keys it received, drawn
# as a table, one row per button.
key_table() {
  local file
  file=$(printf '%02d-%s.png' "$step_no" "$1")
  convert -size 760x300 xc:'#f4f4f0' -font "$font" -fill '#203040' -pointsize 22 \
    -annotate +24+40 'Key strokes the window under the pointer received' -pointsize 18 \
    -annotate +24+90 "page down:  ${key_rows[0]}" -annotate +24+125 "page up:  ${key_rows[1]}" \
    -annotate +24+160 "mark key, click:  ${key_rows[2]}" -annotate +24+195 "erase key, click:  ${key_rows[3]}" \
    -annotate +24+230 "erase key, held:  ${key_rows[4]}" \
    -pointsize 14 -fill '#607080' -annotate +24+280 '+ pressed, - released (drawn from the window'"'"'s key log)' \
    "$out/$file" && step_pictures+=("$file")
}
# press_and_see "PEN COMMAND" SECONDS TEXT KEYS: the keys the button gives, kept for the table.
press_and_see() {
  forget_keys
  # shellcheck disable=SC2086
  pen $1 >/dev/null && check_wait "$2" "$3" saw_keys "$4" && key_rows+=("$4")
}

step_buttons() {
  ensure_online && hide_main_window || return 1
  start_key_window || { step_fault="the key window did not open"; return 1; }
  local ok=0
  key_rows=()
  press_and_see "press pagedown" 5 "the page-down button gives Page Down (Next)" "+Next -Next" &&
    press_and_see "press pageup" 5 "the page-up button gives Page Up (Prior)" "+Prior -Prior" &&
    press_and_see "press mark" 6 "a click of the mark key (hyperlink) gives Tab, then Enter three seconds later" \
      "+Tab -Tab +Return -Return" &&
    press_and_see "press erase" 5 "a click of the erase key gives E (the presentation's eraser)" "+e -e" &&
    press_and_see "press erase --hold 600" 5 "holding the erase key switches windows: Alt+Tab, Alt let go on release" \
      "+Alt_L +Tab -Tab -Alt_L" &&
    key_table keys || ok=1
  [ $ok = 0 ] || note "demo: keys seen: $(keys_seen)"
  stop_key_window
  return $ok
}

# The mark key's page: its click becomes Ctrl+A, typed on the keyboard; the pen then gives
# Ctrl+A. Then back to the default, and a look at the erase key's page.
last_mapping() { grep '^BA A4 B9 ' "$frames_log" | tail -n1; }
mapping_changed() { [ "$(last_mapping)" != "$1" ]; }
mapping_is() { [ "$(last_mapping)" = "$1" ]; }
step_keys() {
  local mapping ok=0
  ensure_online && show_main_window || return 1
  mapping=$(last_mapping)
  remember "$win_geom"
  choose "$key_chooser" Up &&
    check_wait 5 "\"标注键\" in the key chooser opens the mark key's page" screen_changed "$win_geom" &&
    picture mark-key "$win_geom" &&
    click_in_main "$custom_click_radio" && sleep 0.3 &&
    xdotool keydown ctrl keydown a && sleep 0.2 && xdotool keyup a keyup ctrl &&
    check_wait 5 "\"自定义\" takes the keys typed on the keyboard (Ctrl+A)" screen_changed "$win_geom" &&
    picture custom-key "$win_geom" &&
    click_in_main "$confirm_button" &&
    check_wait 5 "\"确认\" sends the pen the new key mapping" mapping_changed "$mapping" || return 1
  hide_main_window && start_key_window || return 1
  forget_keys
  pen press mark >/dev/null &&
    check_wait 5 "the mark key's click now gives Ctrl+A" saw_keys "+Control_L +a -a -Control_L" || ok=1
  stop_key_window
  [ $ok = 0 ] || return 1
  # Back to the defaults, and the erase key's page.
  show_main_window && choose "$key_chooser" Up && sleep 0.3 &&
    click_in_main "$hyperlink_radio" && click_in_main "$confirm_button" &&
    check_wait 5 "choosing \"超链接(默认)\" again sends the first mapping back" mapping_is "$mapping" &&
    remember "$win_geom" &&
    choose "$key_chooser" Down &&
    check_wait 5 "\"擦除键\" opens the erase key's page" screen_changed "$win_geom" &&
    picture erase-key "$win_geom" &&
    click_in_main "$confirm_button"
}

# ---- effects ----------------------------------------------------------------------------

# effects_baseline WxH: the bare desktop, the main window away, as every effect is compared with.
effects_baseline() {
  ensure_online
  hide_main_window
  xdotool mousemove "$P1x" "$P1y"
  wait_until 5 area_settled "$1+0+0"
  shot "$work/baseline.png"
}

# select_effect N FACT: Ctrl+Shift+N (1 laser, 2 spotlight, 3 magnifier) selects the effect
# and shows it (FACT sees it); the laser key's release puts it away, and the next hold shows it.
select_effect() {
  # The keyboard hook asks whether Ctrl and Shift are down when the digit arrives: they
  # stay down until the effect shows.
  xdotool keydown ctrl+shift+"$1"
  wait_until 5 shows "$2"
  local shown=$?
  xdotool keyup "$1" keyup ctrl+shift
  [ $shown = 0 ] || return 1
  laser_up
  wait_until 5 looks_like_baseline
}
laser_down() { pen send BA A4 F1 00 00 01 00 >/dev/null; }
laser_up() { pen send BA A4 F1 00 00 00 00 >/dev/null; }

# looks_like_baseline [BASELINE]: the screen shows the bare desktop again (the tray's
# corner aside).
looks_like_baseline() {
  local base=${1:-$work/baseline.png}
  shot "$work/now.png" && [ "$(differing "$base" "$work/now.png")" -lt 800 ]
}
# shows FACT...: true once a fresh screenshot satisfies every fact (a function of the shot).
shows() {
  shot "$work/now.png" || return 1
  local f
  for f in "$@"; do $f "$work/now.png" || return 1; done
}
b() { pixel "$work/baseline.png" "$1" "$2"; }

laser_at_pointer() {
  ! near "$(pixel "$1" $((px + 2)) $((py + 2)))" "$(b $((px + 2)) $((py + 2)))" 40 &&
    near "$(pixel "$1" 10 $((sh - 10)))" "$(b 10 $((sh - 10)))" 12
}
spotlight_at_pointer() {
  near "$(pixel "$1" "$px" "$py")" "$(b "$px" "$py")" 20 &&
    [ "$(brightness "$1" 10 $((sh - 10)))" -lt $(($(brightness "$work/baseline.png" 10 $((sh - 10))) - 200)) ] &&
    [ "$(brightness "$1" $((px + 260)) "$py")" -lt $(($(brightness "$work/baseline.png" $((px + 260)) "$py") - 100)) ]
}
# The pointer in the middle of a light bar: 40 px right of it the lens (twice enlarged)
# shows the dark bar 20 px right of it.
magnifier_at_pointer() {
  near "$(pixel "$1" $((px + 40)) "$py")" "$(b $((px + 20)) "$py")" 40 &&
    ! near "$(pixel "$1" $((px + 40)) "$py")" "$(b $((px + 40)) "$py")" 40 &&
    near "$(pixel "$1" 10 $((sh - 10)))" "$(b 10 $((sh - 10)))" 12
}
rim_lit() { near "$(pixel "$1" $((px + probe)) "$py")" "$(b $((px + probe)) "$py")" 25; }
rim_dark() { ! rim_lit "$1"; }

# effect_step N NAME FACT: hold the laser key with effect N selected; the screen shows FACT
# while held and the bare desktop once released.
effect_step() {
  local n=$1 name=$2 fact=$3 what=$4
  check "Ctrl+Shift+$n selects and shows it, the laser key's release puts it away" select_effect "$n" "$fact" ||
    return 1
  laser_down &&
    check_wait 5 "holding the laser key shows $what" shows "$fact" &&
    picture "$name" &&
    laser_up &&
    check_wait 5 "releasing it shows the bare desktop again" looks_like_baseline
  local ok=$?
  laser_up
  return $ok
}

step_laser() { px=$P1x py=$P1y sh=800; effect_step 1 laser laser_at_pointer "a dot at the pointer"; }
step_spotlight() {
  px=$P1x py=$P1y sh=800
  effect_step 2 spotlight spotlight_at_pointer "the screen dimmed but for a lit circle at the pointer"
}
step_magnifier() {
  px=$P1x py=$P1y sh=800
  effect_step 3 magnifier magnifier_at_pointer "the desktop twice enlarged around the pointer"
}

# From the magnifier a double click of the laser key selects the laser again. The new
# effect flashes for 150 ms, too short to be caught reliably in a screenshot, and a hold that
# comes while it shows is ignored: so a second's pause before the hold.
step_double_click() {
  px=$P1x py=$P1y sh=800
  check "the magnifier is selected" select_effect 3 magnifier_at_pointer &&
    pen press double >/dev/null && sleep 1 &&
    check_wait 5 "after a double click the screen is clear again" looks_like_baseline &&
    laser_down &&
    check_wait 5 "the next hold shows the laser dot" shows laser_at_pointer &&
    picture laser-again &&
    laser_up &&
    check_wait 5 "releasing it shows the bare desktop" looks_like_baseline
  local ok=$?
  laser_up
  return $ok
}

# The size keys, on the spotlight held: four steps larger light a ring that was dark, four
# smaller darken it again (and leave the stored size as it was).
step_aperture() {
  px=$P1x py=$P1y sh=800 probe=211
  select_effect 2 spotlight_at_pointer || return 1
  laser_down &&
    check_wait 5 "the spotlight shows, with a hole of 410 px" shows spotlight_at_pointer rim_dark &&
    for _ in 1 2 3 4; do pen aperture 1 >/dev/null || return 1; done &&
    check_wait 5 "four presses of the larger key light the ring 206 to 217 px out" shows rim_lit &&
    picture larger &&
    for _ in 1 2 3 4; do pen aperture 0 >/dev/null || return 1; done &&
    check_wait 5 "four presses of the smaller key darken it again" shows rim_dark
  local ok=$?
  laser_up
  [ $ok = 0 ] && check_wait 5 "releasing the laser key shows the bare desktop" looks_like_baseline
}

# Black at the last screen's corners and middle.
blank_covers() {
  local c
  for c in "$((bx + 10)) 10" "$((bx + bw / 2)) $((bh / 2))" "$((bx + bw - 10)) $((bh - 10))"; do
    # shellcheck disable=SC2086
    near "$(pixel "$1" $c)" "0 0 0" 8 || return 1
  done
}
step_blank() {
  bx=0 bw=1280 bh=800
  blank_step
}
blank_step() {
  pen press blank >/dev/null &&
    check_wait 5 "the blank-screen key covers the screen in black" shows blank_covers &&
    picture blank &&
    pen press blank >/dev/null &&
    check_wait 5 "pressing it again uncovers it" looks_like_baseline
}

# A drag on the layer draws red; Escape closes the layer.
stroke_red() {
  local x
  for x in $((ax + 150)) $((ax + 300)) $((ax + 450)); do
    is_red "$(pixel "$1" "$x" "$ay")" || is_red "$(pixel "$1" "$x" $((ay + 1)))" ||
      is_red "$(pixel "$1" "$x" $((ay - 1)))" || return 1
  done
}
# An underline, then a ring above its middle, each one stroke as a hand draws it.
drag_line() {
  local x p
  xdotool mousemove "$ax" "$ay" mousedown 1
  for ((x = ax + 30; x <= ax + 600; x += 30)); do xdotool mousemove "$x" "$ay"; sleep 0.02; done
  xdotool mouseup 1
  xdotool mousemove $((ax + 450)) $((ay - 60)) mousedown 1
  for p in $(awk -v cx=$((ax + 300)) -v cy=$((ay - 60)) 'BEGIN { for (a = 10; a <= 360; a += 10)
      printf "%d,%d ", cx + 150 * cos(a * 3.14159 / 180), cy + 40 * sin(a * 3.14159 / 180) }'); do
    xdotool mousemove "${p%,*}" "${p#*,}"
    sleep 0.02
  done
  xdotool mouseup 1
}
layer_shown() { window_sized "$layer_size"; }
layer_gone() { no_window_sized "$layer_size"; }
annotation_step() {
  pen press mark --hold 1500 >/dev/null &&
    check_wait 5 "holding the mark key opens the full-screen annotation layer" layer_shown &&
    drag_line &&
    check_wait 5 "a drag draws a red line" shows stroke_red &&
    picture annotation &&
    xdotool key Escape &&
    check_wait 5 "Escape closes the layer and the desktop shows again" looks_like_baseline
}
step_annotation() {
  ax=300 ay=720 layer_size=$screen1
  xdotool mousemove 200 720
  annotation_step
}

# ---- alarm and exit ---------------------------------------------------------------------

# The corked state ("yes" or "no") of each of the program's streams on the sound server, one
# a line; fails when the server cannot be asked. pactl's report is read untranslated: on the
# demo's desktop language it would say neither "Corked" nor "no".
app_stream_states() {
  LC_ALL=C LANGUAGE='' pactl list sink-inputs 2>/dev/null | awk -v ours="application.process.binary = \"${app_bin##*/}\"" '
    /^Sink Input #/ { if (mine) print corked; mine = 0; corked = "" }
    /^\tCorked: / { corked = $2 }
    index($0, ours) { mine = 1 }
    END { if (mine) print corked }'
}
sound_playing() { app_stream_states | grep -x no >/dev/null; }
sound_silent() {
  local states
  states=$(app_stream_states) || return 1
  ! grep -qx no <<<"$states"
}
step_alarm() {
  local sound=0
  command -v pactl >/dev/null && [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && sound=1
  ensure_online && show_main_window && remember "$win_geom" || return 1
  if [ $sound = 1 ]; then check "no sound while the pen is on line" sound_silent || return 1; fi
  pen offline 2 &&
    check_wait 5 "the main window goes back to the pairing page" screen_changed "$win_geom" &&
    picture offline "$win_geom" || return 1
  if [ $sound = 1 ]; then check_wait 5 "the alarm plays on the sound server" sound_playing || return 1; fi
  pen online 2 >/dev/null
}

step_exit() {
  app_windows | awk '{print $1}' | sort >"$work/windows-before"
  tray_click 3
  check_wait 5 "the tray menu opens" new_app_window &&
    xdotool key q &&
    check_wait 5 "its \"退出(Q)\" ends the program" app_gone &&
    check "it told the pen that the host goes off line ($host_offline)" saw_frame "$host_offline" &&
    check "it exited with status 0" exited_cleanly
}
app_gone() { ! app_running; }
exited_cleanly() { wait "$app_runner"; }

# ---- two screens ------------------------------------------------------------------------

# A nested server of two screens side by side (1280 x 800 and 1024 x 768), its own tray
# host and compositing manager, a desktop picture on each. The pointer rests on the second screen.
phase_two() {
  start_xvfb 2400x900x24
  start_xephyr 1280x800+0+0 1024x768+1280+0
  desktop_picture "$work/desktop1.png" 1280x800
  desktop_picture "$work/desktop2.png" 1024x768
  convert "$work/desktop2.png" -fill '#20a050' -opaque '#2050c0' "$work/desktop2.png"
  show_desktop "$work/desktop1.png" 1280x800+0+0
  show_desktop "$work/desktop2.png" 1024x768+1280+0 vorn-demo-desktop-2
  start_tray
  start_compositor
  start_app none
}
# The toolkit's first window: the program is connected to the display (its other windows
# are made when first shown).
app_connected() { xwininfo -root -children | grep '"Qt Selection Owner for VornApp"' >/dev/null; }

# This time the app starts with nothing plugged in; the receiver comes later.
step_two_screens() {
  check_wait 20 "the app starts with no receiver plugged in" app_connected &&
    check "it greets no pen" eval '! saw_frame "$host_online"' || return 1
  # Its start-up ends with switching the device watch on: a moment for that.
  sleep 1
  pen plug receiver >/dev/null &&
    check_wait 10 "a receiver plugged in now is found and greeted ($host_online)" saw_frame "$host_online" &&
    pen online 2 >/dev/null &&
    check_wait 5 "the pen came on line" speed_and_mapping_sent &&
    xdotool mousemove 1770 420 &&
    wait_until 5 area_settled 2304x800+0+0 &&
    shot "$work/baseline.png" &&
    picture desktop
}

step_laser_2() { px=1770 py=420 sh=768; effect_step 1 laser laser_at_pointer "a dot at the pointer on the second screen"; }
step_spotlight_2() {
  px=1770 py=420 sh=768
  effect_step 2 spotlight spotlight_on_both "both screens dimmed, the circle lit at the pointer"
}
spotlight_on_both() {
  spotlight_at_pointer "$1" &&
    [ "$(brightness "$1" 10 790)" -lt $(($(brightness "$work/baseline.png" 10 790) - 200)) ]
}
step_magnifier_2() {
  px=1770 py=420 sh=768
  effect_step 3 magnifier magnifier_at_pointer "the second screen's desktop enlarged around the pointer"
}
step_blank_2() { bx=1280 bw=1024 bh=768; blank_step; }
step_annotation_2() {
  ax=1380 ay=700 layer_size=1024x768
  xdotool mousemove 100 100
  annotation_step
}

# ---- small facts ------------------------------------------------------------------------

# area_in_main WxH+X+Y: the area given in main-window coordinates, on the screen.
area_in_main() {
  main_window_geometry || return 1
  local size=${1%%+*} at=${1#*+} ox oy
  ox=${win_geom#*+}; oy=${ox#*+}; ox=${ox%%+*}
  printf '%s+%d+%d' "$size" $((ox + ${at%%+*})) $((oy + ${at#*+}))
}
# remember AREA: what the area shows now is what screen_changed compares with.
remember() { shot "$work/ref.png" "$1" && last_picture="$work/ref.png"; }
# screen_changed AREA: the area differs from the last picture or shot taken of it.
screen_changed() {
  [ -n "${last_picture:-}" ] || return 1
  shot "$work/now.png" "$1" && [ "$(differing "$last_picture" "$work/now.png")" -gt 200 ]
}
area_changed() { shot "$work/now.png" "$2" && [ "$(differing "$1" "$work/now.png")" -gt 20 ]; }
# area_settled AREA: two shots in a row agree (nothing is still being drawn).
area_settled() {
  shot "$work/settle-a.png" "$1" && sleep 0.2 && shot "$work/settle-b.png" "$1" &&
    [ "$(differing "$work/settle-a.png" "$work/settle-b.png")" -lt 10 ]
}
