# shellcheck shell=bash
# Sourced by scripts/demo: a real presentation on a real desktop. A window manager
# (openbox), with and without a compositing manager, LibreOffice Impress showing a small
# generated deck full screen, the app on its pen. Every slide has a colour of its own, so
# the slide shown is read from the screen's pixels.

impress_screen=1280x800
# The pointer rests on the middle of a white bar of the slide's middle band; the next bar to
# its right has the slide's colour.
I_px=650 I_py=440
# The slides' colours, first to last; slide_shown tells them apart. Light enough that the
# spotlight's dimming shows on each.
slide_colours=("232 96 96" "96 200 112" "104 136 232" "240 176 64")
# The screen but the tray host's strip along the top: whether the panel shows above the full
# screen show or under it is the window manager's choice, and changes with the focus.
slide_body="${impress_screen%x*}x$((${impress_screen#*x} - 24))+0+24"

# impress_deck FILE: the deck as flat XML, one page per colour, the page the screen's shape
# and shown at 5 px to the mm: the colour all over, the slide's number, and across the middle
# a white band with bars of the colour, 20 px wide and 20 px apart.
impress_deck() {
  local n styles="" pages="" bars x c r g b
  for ((n = 0; n < ${#slide_colours[@]}; n++)); do
    read -r r g b <<<"${slide_colours[n]}"
    c=$(printf '#%02x%02x%02x' "$r" "$g" "$b")
    styles+="<style:style style:name=\"c$n\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" draw:fill=\"solid\" draw:fill-color=\"$c\"/></style:style>"
    # The bars cover 20 to 39 px past every 40 px (5 px to the mm).
    bars=""
    for ((x = 20; x < ${impress_screen%x*}; x += 40)); do
      bars+="<draw:rect draw:style-name=\"c$n\" svg:x=\"$((x / 5))mm\" svg:y=\"48mm\" svg:width=\"4mm\" svg:height=\"80mm\"/>"
    done
    pages+="<draw:page draw:name=\"slide$((n + 1))\" draw:master-page-name=\"Deck\">
<draw:rect draw:style-name=\"c$n\" svg:x=\"0mm\" svg:y=\"0mm\" svg:width=\"256mm\" svg:height=\"160mm\"/>
<draw:rect draw:style-name=\"band\" svg:x=\"0mm\" svg:y=\"48mm\" svg:width=\"256mm\" svg:height=\"80mm\"/>$bars
<draw:frame draw:style-name=\"title\" svg:x=\"60mm\" svg:y=\"6mm\" svg:width=\"136mm\" svg:height=\"34mm\"><draw:text-box><text:p text:style-name=\"big\">Slide $((n + 1))</text:p></draw:text-box></draw:frame>
</draw:page>"
  done
  # Without an office:styles section, even an empty one, Impress ignores the page layout.
  cat >"$1" <<DECK
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles/>
<office:automatic-styles>
<style:page-layout style:name="screen"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="256mm" fo:page-height="160mm" style:print-orientation="landscape"/></style:page-layout>
<style:style style:name="band" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="solid" draw:fill-color="#ffffff"/></style:style>
<style:style style:name="title" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="none"/></style:style>
<style:style style:name="big" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="60pt" fo:color="#ffffff" fo:font-weight="bold"/></style:style>
$styles
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Deck" style:page-layout-name="screen"/></office:master-styles>
<office:body><office:presentation>
$pages
</office:presentation></office:body>
</office:document>
DECK
}

# A profile of its own, made before the first start: no tip of the day, no recovery, and
# the slide show painted by the plain canvas (the accelerated one paints nothing on a
# virtual display).
impress_profile() {
  mkdir -p "$1/user"
  cat >"$1/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Canvas"><prop oor:name="ForceSafeServiceImpl" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.0</value></prop></item>
</oor:items>
XCU
}

start_openbox() {
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_until 10 window_manager_runs || die "openbox did not start (see $work/openbox.log)"
}
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id' >/dev/null; }

# The slide show window: Impress names it "Presenting: <deck>".
slideshow_window() { xdotool search --onlyvisible --name '^Presenting: ' | sed -n 1p | grep .; }
no_slideshow() { ! slideshow_window >/dev/null; }
editor_window() { xdotool search --onlyvisible --name ' - LibreOffice Impress$' | sed -n 1p | grep .; }
editor_focused() { [ "$(xdotool getwindowfocus)" = "$(editor_window)" ]; }
slideshow_focused() { [ "$(xdotool getwindowfocus)" = "$(slideshow_window)" ]; }

# slide_in FILE: the number of the slide the picture shows (1 to 4), from its corners; fails
# when they show no slide (an effect, the editor, a black screen).
slide_in() {
  local n c1 c2
  c1=$(pixel "$1" 12 12) c2=$(pixel "$1" 12 $((${impress_screen#*x} - 12)))
  for ((n = 0; n < ${#slide_colours[@]}; n++)); do
    if near "$c1" "${slide_colours[n]}" 24 && near "$c2" "${slide_colours[n]}" 24; then
      echo $((n + 1))
      return 0
    fi
  done
  return 1
}
# slide_shown N: the screen shows slide N, full screen.
slide_shown() { shot "$work/slide.png" && [ "$(slide_in "$work/slide.png")" = "$1" ]; }

# The editor opens the deck; F5 starts the show from the first slide (a show started from the
# command line paints nothing until its window is clicked, for the same reason).
start_impress() {
  impress_deck "$work/deck.fodp"
  impress_profile "$work/impress-profile"
  soffice -env:UserInstallation="file://$work/impress-profile" --nologo --norestore --nolockcheck \
    "$work/deck.fodp" >>"$work/impress.log" 2>&1 &
  impress_pid=$!
  pids+=("$impress_pid")
  wait_until 60 editor_focused || return 1
  # The editor takes keys a moment after it has the focus, and a show started before the
  # editor has settled paints nothing: F5, and while no slide shows, Escape and F5 again.
  local attempt
  for attempt in 1 2 3 4 5 6; do
    xdotool key F5
    wait_until 5 slideshow_window && wait_until 5 slide_shown 1 && return 0
    if slideshow_window >/dev/null; then
      xdotool key Escape
      wait_until 5 no_slideshow || return 1
    fi
  done
  return 1
}

# phase_impress WITH_COMPOSITOR: a fresh desktop of its own.
phase_impress() {
  compositing=$1
  start_xvfb "${impress_screen}x24"
  start_openbox
  [ "$1" = 0 ] || start_compositor
  start_tray
  seed_settings
  start_app receiver
}

# ---- steps ------------------------------------------------------------------------------

# The app greets the pen, the pen comes on line and the show runs full screen.
step_impress_start() {
  px=$I_px py=$I_py sh=${impress_screen#*x}
  check_wait 20 "the app opened the receiver and greeted the pen" saw_frame "$host_online" &&
    pen online 2 >/dev/null && check_wait 5 "the pen came on line" speed_and_mapping_sent &&
    check "Impress shows the deck full screen (F5 in its editor), slide 1" start_impress &&
    check_wait 5 "the slide show has the keyboard focus" slideshow_focused &&
    xdotool mousemove "$I_px" "$I_py" &&
    picture slideshow && slide=1
}

# page_to N KEY: the pen's page key turns the show to slide N.
page_to() {
  pen press "$2" >/dev/null && check_wait 5 "\"$2\" turns to slide $1" slide_shown "$1" && slide=$1
}
# A baseline of the current slide for the effects' checks (the whole screen, and the
# slide_body part of it that looks_like_slide compares).
slide_baseline() {
  wait_until 5 area_settled "$slide_body" && shot "$work/baseline.png" &&
    convert "$work/baseline.png" -crop "$slide_body" +repage "$work/baseline-body.png"
}
# looks_like_slide N: the screen shows the slide of the baseline, N, with nothing over it.
looks_like_slide() {
  shot "$work/body.png" "$slide_body" && [ "$(differing "$work/baseline-body.png" "$work/body.png")" -lt 800 ] &&
    slide_shown "$1"
}
something_over_slide() { ! looks_like_slide "$slide"; }
# impress_select N: Ctrl+Shift+N selects effect N and shows it; the laser key's release puts
# it away.
impress_select() {
  xdotool keydown ctrl+shift+"$1"
  wait_until 5 something_over_slide
  local shown=$?
  xdotool keyup "$1" keyup ctrl+shift
  [ $shown = 0 ] || return 1
  laser_up
  wait_until 5 looks_like_slide "$slide"
}

step_impress_pages() {
  page_to 2 pagedown && page_to 3 pagedown && picture slide-3 && page_to 2 pageup && page_to 1 pageup &&
    check "the slide show still has the focus" slideshow_focused
}

# The effects shown over the show, each put away by a page key that does not turn the
# slide; the next page key turns it, the show keeping the focus.
no_app_in_window_list() { ! wmctrl -lx | awk '{print $3}' | grep -i '^vornapp\.' >/dev/null; }
effect_away_by_page_key() {
  check_wait 5 "a page key puts $1 away and leaves slide $slide" looks_like_slide "$slide" || return 1
  local next=$((slide == 1 ? 2 : 1))
  check_wait 5 "the slide show has the focus again" slideshow_focused &&
    page_to "$next" "$(page_key_to "$next")"
}

impress_effect_step() {
  local n=$1 name=$2 fact=$3 what=$4
  xdotool mousemove "$I_px" "$I_py"
  slide_baseline || return 1
  check "Ctrl+Shift+$n selects it (shown and put away again)" impress_select "$n" || return 1
  laser_down &&
    check_wait 5 "holding the laser key shows it" something_over_slide &&
    check_wait 5 "over the slide: $what" shows "$fact" &&
    picture "$name" &&
    check "no window of the app joins the window list" no_app_in_window_list &&
    pen press pagedown >/dev/null
  local ok=$?
  laser_up
  [ $ok = 0 ] && effect_away_by_page_key "$what"
}
step_impress_laser() { impress_effect_step 1 laser laser_at_pointer "the laser dot, the slide unchanged around it"; }
step_impress_spotlight() {
  impress_effect_step 2 spotlight spotlight_at_pointer "the spotlight (the slide dimmed but for a lit circle)"
}
step_impress_magnifier() {
  impress_effect_step 3 magnifier magnifier_at_pointer "the magnifier (the slide twice enlarged at the pointer)"
}

step_impress_blank() {
  bx=0 bw=${impress_screen%x*} bh=${impress_screen#*x}
  slide_baseline &&
    pen press blank >/dev/null &&
    check_wait 5 "the blank-screen key covers the show in black" shows blank_covers &&
    picture blank &&
    check "no window of the app joins the window list" no_app_in_window_list &&
    pen press pagedown >/dev/null &&
    effect_away_by_page_key "the blank screen" blank
}

# The annotation layer: drawn on, it lets the page keys through to the show; the erase key
# closes it (Escape would end the show as well). With a compositing manager the slide is
# seen turning under the layer; without one the layer shows the desktop as it was when it
# opened, and the turned slide shows once it is closed.
step_impress_annotation() {
  ax=300 ay=720 layer_size=$impress_screen
  local next=$((slide == 1 ? 2 : 1)) key
  key=$(page_key_to "$next")
  xdotool mousemove 200 720
  pen press mark --hold 1500 >/dev/null &&
    check_wait 5 "holding the mark key opens the annotation layer over the show" layer_shown &&
    drag_line &&
    check_wait 5 "a drag draws a red line" shows stroke_red &&
    check "the slide shows under the layer" shows slide_under_layer_now &&
    picture annotation &&
    check "the layer does not join the window list" no_app_in_window_list &&
    pen press "$key" >/dev/null || return 1
  if [ "$compositing" = 1 ]; then
    check_wait 5 "\"$key\" under the layer turns the show to slide $next" slide_shown "$next" &&
      picture annotation-paged || return 1
  fi
  check "the layer stays open" layer_shown &&
    pen press erase >/dev/null &&
    check_wait 5 "the erase key closes the layer" layer_gone &&
    check_wait 5 "the show is on slide $next, clear" slide_shown "$next" && slide=$next &&
    check_wait 5 "the slide show has the focus" slideshow_focused &&
    page_to "$((slide == 1 ? 2 : 1))" "$(page_key_to $((slide == 1 ? 2 : 1)))"
}
# page_key_to N: the page key that turns the show from the current slide to slide N.
page_key_to() { [ "$1" -gt "$slide" ] && echo pagedown || echo pageup; }
# Where nothing is drawn, the layer shows the slide under it.
slide_under_layer_now() { [ "$(slide_in "$1")" = "$slide" ]; }

# Escape on the keyboard closes the layer and goes no further: the show stays on its slide.
step_impress_escape() {
  layer_size=$impress_screen
  xdotool mousemove 200 720
  pen press mark --hold 1500 >/dev/null &&
    check_wait 5 "holding the mark key opens the annotation layer" layer_shown &&
    xdotool key Escape &&
    check_wait 5 "Escape closes it" layer_gone &&
    check_wait 5 "the show goes on, on slide $slide" slide_shown "$slide" &&
    check "the slide show has the focus" slideshow_focused &&
    page_to "$((slide == 1 ? 2 : 1))" "$(page_key_to $((slide == 1 ? 2 : 1)))"
}

step_impress_end() {
  check "the show is still running" eval 'slideshow_window >/dev/null' &&
    check "the app is still running" app_running
}
