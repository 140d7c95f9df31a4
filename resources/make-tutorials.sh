#!/usr/bin/env bash
# Regenerates the guided tour's pictures and logo animation under resources/tutorials/ from
# resources/svg/tutorials/. The build uses the committed results; run this only after changing
# a source, then look at the pictures and commit them with their sources.
#   resources/make-tutorials.sh            everything
#   resources/make-tutorials.sh pictures   only the PNGs
#   resources/make-tutorials.sh logo       only VornLogo.gif and VornLogo_en.gif
# Needs rsvg-convert (librsvg2-bin), ImageMagick's convert, awk and the fonts
# fonts-wqy-microhei and fonts-dejavu-core.
set -euo pipefail
# Decimal points in the animation's numbers whatever the user's locale.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
src="$here/svg/tutorials"
out="$here/tutorials"
what="${1:-all}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

need() {
  command -v "$1" >/dev/null || { echo "make-tutorials: $1 is missing (apt-get install $2)" >&2; exit 1; }
}

# A source takes in the drawing of another file with a line "<!-- include: PATH.svg -->", the
# path from svg/tutorials/: rsvg-convert does not carry gradients and filters across files, so
# the shared parts (slide, marks, screen frames, laptop) are copied in without their <svg> tags.
expand() {
  awk -v dir="$src" '
    match($0, /<!-- include: [A-Za-z0-9_./-]+ -->/) {
      name = substr($0, RSTART + 14, RLENGTH - 18)
      while ((getline line < (dir "/" name)) > 0)
        if (line !~ /^<svg / && line !~ /^<\/svg>/ && line !~ /^ +xmlns/) print line
      close(dir "/" name)
      next
    }
    { print }' "$src/$1"
}

# render SOURCE.svg OUTPUT.png [STYLESHEET TEXT]: at the source's own size.
render() {
  local sheet=()
  if [ $# -ge 3 ]; then
    printf '%s\n' "$3" >"$tmp/sheet.css"
    sheet=(--stylesheet "$tmp/sheet.css")
  fi
  expand "$1" >"$tmp/page.svg"
  rsvg-convert "${sheet[@]}" "$tmp/page.svg" -o "$out/$2"
}

pictures() {
  need rsvg-convert librsvg2-bin
  mkdir -p "$out"
  local body
  for body in 73410 73420; do
    # The pen from the front, plain and with its keys lit: page down, page up, laser, laser
    # with page up, laser with page down.
    render "pen_${body}_front.svg" "${body}_front.png"
    render "pen_${body}_front.svg" "${body}_front_1.png" '#lit-down{display:inline}'
    render "pen_${body}_front.svg" "${body}_front_2.png" '#lit-up{display:inline}'
    render "pen_${body}_front.svg" "${body}_front_3.png" '#lit-laser{display:inline}'
    render "pen_${body}_front.svg" "${body}_front_4.png" '#lit-laser,#lit-up{display:inline}'
    render "pen_${body}_front.svg" "${body}_front_5.png" '#lit-laser,#lit-down{display:inline}'
    # From the side, plain and with the mark and erase keys lit.
    render "pen_${body}_side.svg" "${body}_side.png"
    render "pen_${body}_side.svg" "${body}_side_1.png" '#lit-keys{display:inline}'
  done
  # The example screens show a slide with words: each also in English, for the English
  # interface (pictureInUiLanguage finds a picture's _en twin).
  local english='.zh{display:none}.en{display:inline}' screen
  for screen in "screen_laser:DigitallaserBack" "screen_spotlight:SpotLightBack" \
    "screen_magnifier:MagnifyingGlassBack" "screen_mark:MarkBack" "screen_erase:EraseBack"; do
    render "${screen%%:*}.svg" "${screen#*:}.png"
    render "${screen%%:*}.svg" "${screen#*:}_en.png" "$english"
  done
  render insert_usb.svg insertUsb73410.png
  render encore.svg Encore.png
  render encore.svg Encore_en.png '.zh{display:none}.en{display:inline}'
  render close.svg close_73420_21.png
}

# logoFrame I: frame I (25 a second) of the logo animation, the @NAME@ values of
# logo_intro.svg filled in. Times in seconds: the laser dot flies in along a curve (0 to 0.7),
# the lens ring draws round it (0.6 to 1.2), the dot sends out a ripple (1.15 to 1.75), the
# letters slide out of the lens (1.0 to 1.7), the line under them fades in (1.7 to 2.3), then
# it all stands still.
logoFrame() {
  awk -v t="$(awk -v i="$1" 'BEGIN { printf "%.4f", i / 25 }')" '
    function clamp(x) { return x < 0 ? 0 : (x > 1 ? 1 : x) }
    function ease(from, to) { x = clamp((t - from) / (to - from)); return 1 - (1 - x) ^ 3 }
    BEGIN {
      p = ease(0, 0.7); q = 1 - p
      # a quadratic curve from off the left edge, high over the middle, into the lens
      v["DX"] = q * q * -60 + 2 * q * p * 240 + p * p * 564.4
      v["DY"] = q * q * 600 + 2 * q * p * 120 + p * p * 362.75
      v["GLOW"] = 1 - 0.75 * ease(0.7, 1.2)
      v["PR"] = 21 + 100 * ease(1.15, 1.75); v["PO"] = t < 1.15 ? 0 : 0.6 * (1 - clamp((t - 1.15) / 0.6))
      v["RING"] = 41.47 * (1 - ease(0.6, 1.2))
      v["V"] = ease(1.0, 1.5); v["VX"] = 6 * (1 - v["V"])
      v["R"] = ease(1.1, 1.6); v["RX"] = -6 * (1 - v["R"])
      v["N"] = ease(1.2, 1.7); v["NX"] = -6 * (1 - v["N"])
      v["TAG"] = ease(1.7, 2.3)
    }
    {
      for (k in v) gsub("@" k "@", sprintf("%.3f", v[k]))
      print
    }' "$src/logo_intro.svg"
}

# logoMovie OUTPUT.gif [STYLESHEET TEXT]: the animation, its line in the language the
# style sheet shows (the Chinese one without).
logoMovie() {
  local frames=75 i sheet=()
  if [ $# -ge 2 ]; then
    printf '%s\n' "$2" >"$tmp/sheet.css"
    sheet=(--stylesheet "$tmp/sheet.css")
  fi
  rm -f "$tmp"/frame-*.png
  for ((i = 0; i < frames; i++)); do
    logoFrame "$i" >"$tmp/frame.svg"
    rsvg-convert "${sheet[@]}" "$tmp/frame.svg" -o "$(printf '%s/frame-%03d.png' "$tmp" "$i")"
  done
  # 25 frames a second, played once: the tour stops the movie on its last frame.
  convert -delay 4 "$tmp"/frame-*.png +dither -loop 1 -layers Optimize "$out/$1"
}

logo() {
  need rsvg-convert librsvg2-bin
  need convert imagemagick
  mkdir -p "$out"
  logoMovie VornLogo.gif
  logoMovie VornLogo_en.gif '.zh{display:none}.en{display:inline}'
}

case "$what" in
  all) pictures; logo ;;
  pictures) pictures ;;
  logo) logo ;;
  *) echo "usage: $0 [all|pictures|logo]" >&2; exit 2 ;;
esac
