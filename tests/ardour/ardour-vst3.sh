#!/bin/bash
# Ardour 7 (Debian's ardour package) as a headless host of the VST3 bundle.
# Its VST3 scanner indexes the bundle from a private search path; its Lua
# session tool (the dummy audio backend, no sound card) puts the pedal on a
# track playing a WAV file, lists it and its parameters as Ardour shows them,
# and sets them; its export tool bounces the session to a float WAV file,
# which must equal corvalent-render's output for the same file and settings,
# sample for sample.
#   ardour-vst3.sh MODULE RENDER
# MODULE is the bundle's Contents/x86_64-linux/Corvalent.so, RENDER the
# corvalent-render beside the VST 2.4 module. Exits 77 (skipped) where Ardour
# is not installed.
set -euo pipefail
module=$(realpath "${1:?usage: ardour-vst3.sh MODULE RENDER}")
render=$(realpath "${2:?usage: ardour-vst3.sh MODULE RENDER}")
here=$(cd "$(dirname "$0")" && pwd)
bundle=${module%/Contents/*}
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in ardour7-lua ardour7-export "$scanner"; do
  command -v "$tool" >/dev/null || { echo "ardour-vst3: no $tool (Debian's ardour package)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ardour keeps its settings and its plug-in cache in the user's folders, and
# looks for bundles along VST3_PATH besides ~/.vst3 and /usr/lib/vst3.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export VST3_PATH=${bundle%/*}
mkdir -p "$HOME"

fail=0
expect() {
  if ! grep -qxF -- "$2" <<<"$1"; then
    echo "ardour-vst3: Ardour did not say '$2'" >&2
    fail=1
  fi
}

# Ardour's own scan runs this scanner and reads what it caches.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -q -f "$bundle"

# The input: the demo riff with both sections off, after half a second, 24000
# frames, of silence. Ardour runs the plug-in over silence before the range it
# exports (its export pre-roll and the session's latency, in whole engine
# cycles), corvalent-render does not. Silence leaves the drive's filters at
# rest (but for their denormal guard, below), but the pitch engine turns on
# it, so the pitch section is switched on by automation at the riff's first
# frame in both hosts, and stands still until then.
"$render" --quiet --set 5=0 --set 6=0 --out "$work/riff.wav"
sox -V1 "$work/riff.wav" -e floating-point -b 32 "$work/input.wav" pad 24000s
frames=$(soxi -V1 -s "$work/input.wav")
echo "24000 6 1" >"$work/pitch-on.txt"

# One line per bounce: a name, the settings in Ardour's terms (the mode as its
# list index; @ a frame for an automation step), the same in corvalent-render's
# (normalised values; the mode inside its range), and how far the two may
# differ. With the drive section on, the filters' denormal guard (1e-20 added
# at every stage) leaves a residue that settles for seconds after the plug-in
# starts, around 1e-17 (below -330 dBFS); Ardour starts the plug-in a pre-roll
# earlier, so its residue differs by that much. Those bounces agree to 1e-15,
# where no audible sample can differ: one float step of a -120 dBFS sample is
# 1e-13. Without the drive section every sample must be equal.
pitch_on="--set 6=0 --automation $work/pitch-on.txt"
bounces=(
  "drive|0=0.25 1=0.75 2=0.3 5=1 6=0|--set 0=0.25 --set 1=0.75 --set 2=0.3 --set 5=1 --set 6=0|1e-15"
  "harmony|3=4 4=0.5 5=0 6=0 6=1@24000|--set 3=0.35 --set 4=0.5 --set 5=0 $pitch_on|0"
  "octave-up-drive|0=0.6 1=0.4 2=0.7 3=10 4=0.7 5=1 6=0 6=1@24000|--set 0=0.6 --set 1=0.4 --set 2=0.7 --set 3=0.8 --set 4=0.7 --set 5=1 $pitch_on|1e-15"
)
# Ardour's export tool now and then stalls in its own threads (its main
# thread waiting on the butler forever) or, on a loaded machine, plays an
# automation step a few frames off; a bounce that fails is made again from a
# new session, up to three times, and fails only if every attempt does. A
# fault of the plug-in fails every attempt alike.
said=""
bounce() {
  local name=$1 ardour_settings=$2 render_settings=$3 bound=$4 attempt=$5
  local session=$work/$name-$attempt result
  # shellcheck disable=SC2086
  said=$(timeout 120 ardour7-lua "$here/corvalent-session.lua" "$session" "$name" \
    "$work/input.wav" "$frames" $ardour_settings 2>&1) || { echo "$said" >&2; return 1; }
  timeout 60 ardour7-export -b float -o "$work/$name-ardour.wav" "$session" "$name" >"$work/export.log" 2>&1 ||
    { echo "ardour-vst3: $name: the export failed or stalled (attempt $attempt)" >&2; tail -5 "$work/export.log" >&2; return 1; }
  # shellcheck disable=SC2086
  "$render" --quiet --block 1000 --in "$work/input.wav" $render_settings --out "$work/$name-render.wav"
  if result=$("$here/compare_wav.py" "$work/$name-ardour.wav" "$work/$name-render.wav" "$bound" 2>&1); then
    echo "$name: Ardour's bounce matches corvalent-render's: $result"
  else
    echo "ardour-vst3: $name: Ardour's bounce is not corvalent-render's (attempt $attempt): $result" >&2
    return 1
  fi
}

first=1
for line in "${bounces[@]}"; do
  IFS='|' read -r name ardour_settings render_settings bound <<<"$line"
  passed=0
  for attempt in 1 2 3; do
    if bounce "$name" "$ardour_settings" "$render_settings" "$bound" "$attempt"; then
      passed=1
      break
    fi
  done
  [ $passed = 1 ] || fail=1
  if [ $first = 1 ] && [ -n "$said" ]; then
    echo "$said" | grep -E '^(found|parameter)'
    expect "$said" "found: Corvalent by Velorbit, audio 2:2, MIDI 1:0, $module"
    expect "$said" "parameters: 7"
    expect "$said" "parameter 0: Level, continuous 0 to 1"
    expect "$said" "parameter 1: Drive, continuous 0 to 1"
    expect "$said" "parameter 2: Tone, continuous 0 to 1"
    expect "$said" "parameter 3: Mode, steps 0 to 13"
    expect "$said" "parameter 4: Pitch, continuous 0 to 1"
    expect "$said" "parameter 5: Distortion, toggle 0 to 1"
    expect "$said" "parameter 6: Pitch, toggle 0 to 1"
    first=0
  fi
done
exit $fail
