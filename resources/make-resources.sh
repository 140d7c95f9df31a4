#!/usr/bin/env bash
# Regenerates the pictures and the alarm sound under resources/ from their sources:
# every PNG from resources/svg/, the alarm from tones and a spoken warning.
# The build uses the committed results; run this only after changing a source, then
# look at the pictures and commit them with their sources.
#   resources/make-resources.sh            everything
#   resources/make-resources.sh pictures   only the PNGs
#   resources/make-resources.sh sound      only the alarm
# Needs rsvg-convert (librsvg2-bin), espeak-ng and sox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/svg"
what="${1:-all}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

need() {
  command -v "$1" >/dev/null || { echo "make-resources: $1 is missing (apt-get install $2)" >&2; exit 1; }
}

# render SOURCE.svg OUTPUT.png [WIDTH HEIGHT [STYLESHEET]]
render() {
  local args=()
  [ $# -ge 4 ] && args+=(--width "$3" --height "$4")
  [ $# -ge 5 ] && args+=(--stylesheet "$5")
  rsvg-convert "${args[@]}" "$svg/$1" -o "$2"
}

pictures() {
  need rsvg-convert librsvg2-bin
  local img="$here/images"
  mkdir -p "$img" "$here/tutorials"
  # Tray and window icons: drawn on a 64 grid, rendered large so that Qt scales them down
  # crisply for the tray (16 to 24 px) and for high-density screens.
  render trayon.svg "$img/Trayon.png" 128 128
  render trayoff.svg "$img/Trayoff.png" 128 128
  render logo.svg "$img/Logo.png"
  render check.svg "$img/check.png"
  render uncheck.svg "$img/uncheck.png"
  render radiobutton_checked.svg "$img/radiobutton_checked.png"
  render radiobutton_unchecked.svg "$img/radiobutton_unchecked.png"
  render triangledown.svg "$img/triangledown.png"
  render ble_connect.svg "$img/BLE_Connect.png"
  render usb_connect.svg "$img/USB_Connect.png"
  render ble_operation.svg "$here/tutorials/73420_BleOperation.png"
  # The effect preview's landscape (shown scaled to 200 x 115) and its pointer arrow.
  render model_landscape.svg "$img/ModelPng.png" 267 150
  render cursor.svg "$img/Cursor.png" 24 24
  # The arrow on the effects, tip at its top-left pixel (drawn at its natural 18 x 27).
  render cursor_1.svg "$img/Cursor_1.png"

  # The battery: one drawing, and per picture the bars it shows and their colour.
  local -A battery=(
    [Battery0]='.bar{display:none} .shell{stroke:#e5484d} .nub{fill:#e5484d}'
    [Battery1]='.bar2,.bar3,.bar4,.bar5{display:none} .bar{fill:#e5484d}'
    [Battery2]='.bar3,.bar4,.bar5{display:none} .bar{fill:#f5a524}'
    [Battery3]='.bar4,.bar5{display:none}'
    [Battery4]='.bar5{display:none}'
    [Battery5]=''
    [chongdian]='.bar{display:none} .charge,.bolt{display:inline}'
  )
  local name
  for name in "${!battery[@]}"; do
    printf '%s\n' "${battery[$name]}" >"$tmp/$name.css"
    render battery.svg "$img/$name.png" 36 38 "$tmp/$name.css"
  done
}

# Repeatable: the same sources give the same bytes (sox seeds its dither).
sox() { command sox -R "$@"; }

sound() {
  need espeak-ng espeak-ng
  need sox sox
  local out="$here/sounds/anti-loss-alarm.wav"
  mkdir -p "$here/sounds"
  local rate=44100 i=0 f
  # Three rising attention tones (A5, D6, G6), each with its octave for small speakers.
  for f in 880 1175 1568; do
    sox -n -r $rate -c 1 "$tmp/fund$i.wav" synth 0.13 sine $f
    sox -n -r $rate -c 1 "$tmp/oct$i.wav" synth 0.13 sine $((2 * f)) vol 0.25
    sox -m "$tmp/fund$i.wav" "$tmp/oct$i.wav" "$tmp/tone$i.wav" fade h 0.008 0.13 0.05 pad 0 0.05
    i=$((i + 1))
  done
  sox "$tmp/tone0.wav" "$tmp/tone1.wav" "$tmp/tone2.wav" "$tmp/tones.wav" norm -5 pad 0 0.12
  # "The pen is out of range." The plain cmn voice of espeak-ng 1.51 reads the tone digits of
  # its own pinyin in English; the pinyin voice speaks them as Mandarin tones.
  espeak-ng -v cmn-latn-pinyin -s 150 -w "$tmp/voice.wav" "翻页笔已超出范围"
  sox "$tmp/voice.wav" -r $rate "$tmp/trimmed.wav" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
  sox "$tmp/trimmed.wav" "$tmp/speech.wav" highpass 120 fade h 0.01 -0 0.04 norm -1
  sox "$tmp/tones.wav" "$tmp/speech.wav" -b 16 -e signed-integer -c 1 "$out" norm -1 pad 0 0.1
  echo "make-resources: $(soxi -D "$out") s alarm in $out"
}

case "$what" in
  all) pictures; sound ;;
  pictures) pictures ;;
  sound) sound ;;
  *) echo "usage: $0 [all|pictures|sound]" >&2; exit 2 ;;
esac
