#!/usr/bin/env bash
# Checks the LV2 bundle as hosts see it:
#   - its data files parse cleanly (serdi) and keep to the LV2 vocabularies
#     that Debian's lv2-dev installs (sord_validate);
#   - lv2ls finds the plug-in in the build tree's lv2/ folder;
#   - lv2info shows every port with the expected symbol, name, range, default,
#     properties and number of scale points, and the X11 UI in its own shared
#     object;
#   - each shared object exports only its descriptor, and the audio one does
#     without the window system;
#   - neither carries the VST 2.4 binding, the audio object carries no editor
#     and the UI no audio processing (by the names nm finds in them);
#   - renders through lv2apply equal corvalent-render's renders through the
#     VST module, sample for sample, with the same control values. lv2apply
#     runs the plug-in one frame per call, so the VST render does the same.
#   scripts/lv2-check.sh [LINUX_DIR]
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
linux=$(cd "${1:-build/linux}" && pwd) || exit 1
bundle=$linux/lv2/Corvalent.lv2
uri=urn:velorbit:corvalent
render=$linux/corvalent-render
export LV2_PATH=$linux/lv2

failures=0
fail() {
  echo "lv2-check: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_data_files() {
  local ttl
  for ttl in "$bundle/manifest.ttl" "$bundle/Corvalent.ttl"; do
    if serdi -i turtle -o ntriples "$ttl" >/dev/null 2>"$work/serdi.log" && [ ! -s "$work/serdi.log" ]; then
      echo "$(basename "$ttl"): parses cleanly"
    else
      fail "$ttl does not parse: $(cat "$work/serdi.log")"
    fi
  done
}

check_vocabulary() {
  local specs
  mapfile -t specs < <(find /usr/lib/lv2 -name '*.ttl')
  if sord_validate "${specs[@]}" "$bundle"/*.ttl >"$work/validate.log" 2>&1 &&
    grep -q '^Found 0 errors' "$work/validate.log"; then
    echo "data files keep to the LV2 vocabularies"
  else
    fail "sord_validate finds faults: $(cat "$work/validate.log")"
  fi
}

check_listed() {
  if lv2ls 2>/dev/null | grep -qx "$uri"; then echo "lv2ls lists $uri"; else fail "lv2ls does not list $uri"; fi
}

# One line per port: index, symbol, name, minimum, maximum, default, scale
# points, properties (sorted, short names).
describe_ports() {
  lv2info "$uri" 2>/dev/null | awk '
    function flush() {
      if (index_ != "") print index_ "|" sym "|" name "|" min "|" max "|" def "|" points "|" props
      index_ = ""; sym = ""; name = ""; min = ""; max = ""; def = ""; points = 0; props = ""
    }
    /^\tPort [0-9]+:/ { flush(); index_ = $2; sub(":", "", index_); inprops = 0; next }
    /^\t\tScale Points:/ { inpoints = 1; next }
    inpoints && /^\t\t\t/ { points++; next }
    { inpoints = 0 }
    /^\t\tSymbol:/ { sym = $2 }
    /^\t\tName:/ { name = $0; sub(/^\t\tName: +/, "", name) }
    /^\t\tMinimum:/ { min = $2 }
    /^\t\tMaximum:/ { max = $2 }
    /^\t\tDefault:/ { def = $2 }
    /^\t\tProperties:/ { inprops = 1 }
    inprops && /#/ { p = $NF; sub(/.*#/, "", p); props = props (props == "" ? "" : ",") p }
    /^\t\t[A-Z]/ && !/^\t\tProperties:/ { inprops = 0 }
    END { flush() }' | awk -F'|' 'BEGIN { OFS = "|" } {
      n = split($8, a, ","); s = ""
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      for (i = 1; i <= n; i++) s = s (i > 1 ? "," : "") a[i]
      $8 = s; print }'
}

expected_ports='0|in_1|Input 1||||0|
1|in_2|Input 2||||0|
2|out_1|Output 1||||0|
3|out_2|Output 2||||0|
4|level|Level|0.000000|1.000000|0.500000|0|
5|drive|Drive|0.000000|1.000000|0.500000|0|
6|tone|Tone|0.000000|1.000000|0.500000|0|
7|mode|Mode|0.000000|1.000000|0.000000|14|enumeration
8|pitch|Pitch|0.000000|1.000000|0.000000|0|
9|distortion_on|Distortion|0.000000|1.000000|1.000000|2|integer,toggled
10|pitch_on|Pitch|0.000000|1.000000|1.000000|2|integer,toggled
11|midi_in|MIDI In||||0|connectionOptional'

check_ports() {
  describe_ports >"$work/ports.txt"
  if diff <(echo "$expected_ports") "$work/ports.txt" >"$work/ports.diff"; then
    echo "lv2info: all 12 ports as expected"
  else
    fail "lv2info ports differ from the expected ones (expected <, found >):
$(cat "$work/ports.diff")"
  fi
}

check_ui() {
  local ui_lines
  ui_lines=$(lv2info "$uri" 2>/dev/null | awk '/^\tUIs:/ { on = 1; next } on && /^\t[A-Z]/ { on = 0 } on { sub(/^\t+/, ""); print }')
  local expected_ui="urn:velorbit:corvalent:ui
Class:  http://lv2plug.in/ns/extensions/ui#X11UI
Binary: file://$bundle/Corvalent_ui.so
Bundle: file://$bundle/"
  if [ "$ui_lines" = "$expected_ui" ]; then
    echo "lv2info: the X11 UI in Corvalent_ui.so"
  else
    fail "lv2info shows other UIs than expected:
$ui_lines"
  fi
}

# The dynamic symbols a shared object defines, one a line.
exports_of() {
  nm -D --defined-only "$1" 2>/dev/null | awk '{ print $NF }'
}

check_objects() {
  local object expected
  for object in Corvalent.so:lv2_descriptor Corvalent_ui.so:lv2ui_descriptor; do
    expected=${object#*:}
    object=$bundle/${object%%:*}
    if [ "$(exports_of "$object")" = "$expected" ]; then
      echo "$(basename "$object") exports $expected only"
    else
      fail "$object exports: $(exports_of "$object" | tr '\n' ' ')"
    fi
  done
  if readelf -d "$bundle/Corvalent.so" | grep -q 'NEEDED.*libX11'; then
    fail "Corvalent.so links the window system"
  else
    echo "Corvalent.so runs without the window system"
  fi
  local rule name pattern
  for rule in "Corvalent.so:VST 2.4 binding:IProcessorVST|VSTDispatcher|VSTPluginMain" \
              "Corvalent.so:editor:IEditorBase|IControl::" \
              "Corvalent_ui.so:VST 2.4 binding:IProcessorVST|VSTDispatcher|VSTPluginMain" \
              "Corvalent_ui.so:audio processing:CorvalentEffect|PitchEngine|DrivePath"; do
    object=${rule%%:*}
    name=${rule#*:}
    pattern=${name#*:}
    name=${name%%:*}
    if nm -C "$bundle/$object" | grep -qE "$pattern"; then
      fail "$object carries $name"
    else
      echo "$object carries no $name"
    fi
  done
}

# One line per render: parameter index=value pairs. Control port k carries
# parameter k; the values are real values, which for these 0..1 parameters
# equal the normalised values corvalent-render sets.
renders=(
  "3=0.9 4=0.7 5=0"
  "0=0.9 2=0.8 3=0.3 4=0.45"
  "1=0.8 2=0.3 6=0"
  "5=0 6=0"
  "3=1 4=1 1=0.2"
)

# The sample bytes of a WAV file: everything after its data chunk's header.
# Headers differ between writers (libsndfile stamps its PEAK chunk with the
# time), so only the samples are compared.
samples_of() {
  local offset
  offset=$(grep -obUa -m1 data "$1" | head -1 | cut -d: -f1)
  [ -n "$offset" ] && tail -c +$((offset + 9)) "$1"
}

compare_renders() {
  [ -x "$render" ] && [ -f "$linux/Corvalent.so" ] || { fail "no render host or VST module in $linux"; return; }
  "$render" --quiet --set 5=0 --set 6=0 --out "$work/dry.wav" || { fail "cannot render the dry riff"; return; }
  local symbols
  mapfile -t symbols < <(awk -F'|' '$4 != "" { print $2 }' "$work/ports.txt")
  local i=0 row pair vst_args lv2_args
  for row in "${renders[@]}"; do
    i=$((i + 1))
    vst_args=()
    lv2_args=()
    for pair in $row; do
      vst_args+=(--set "$pair")
      lv2_args+=(-c "${symbols[${pair%%=*}]}" "${pair#*=}")
    done
    "$render" --quiet --block 1 --in "$work/dry.wav" --out "$work/vst$i.wav" "${vst_args[@]}" ||
      { fail "VST render failed: $row"; continue; }
    lv2apply -i "$work/dry.wav" -o "$work/lv2$i.wav" "${lv2_args[@]}" "$uri" 2>"$work/lv2apply.log" ||
      { fail "lv2apply failed: $row: $(cat "$work/lv2apply.log")"; continue; }
    samples_of "$work/vst$i.wav" >"$work/vst$i.f32"
    samples_of "$work/lv2$i.wav" >"$work/lv2$i.f32"
    if [ ! -s "$work/vst$i.f32" ]; then
      fail "render $i has no samples: ${lv2_args[*]}"
    elif cmp -s "$work/vst$i.f32" "$work/lv2$i.f32"; then
      echo "render $i identical: ${lv2_args[*]}"
    else
      fail "render $i differs between lv2apply and corvalent-render: ${lv2_args[*]}"
    fi
  done
}

check_data_files
check_vocabulary
check_listed
check_ports
check_ui
check_objects
compare_renders

[ $failures -eq 0 ] || { echo "lv2-check: $failures failed" >&2; exit 1; }
echo "lv2-check: all passed"
