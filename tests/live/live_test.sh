#!/usr/bin/env bash
# corvalent-live on a JACK server of the test's own (the dummy driver: no sound
# card), at 64-frame periods, with the editor dragged by real input:
#  - without a server it says how to start one and exits 3; a setting out of
#    range is refused with exit status 2;
#  - its ports appear; the probe's audio and control changes go through it and
#    come out processed; the recording replays through corvalent-render bit for
#    bit, the drags and control changes included;
#  - the same run with the plug-in bypassed counts the machine's own xruns.
# The server is stopped whatever happens.
#   live_test.sh LIVE PROBE WORKDIR     (run under scripts/with-xvfb.sh)
set -euo pipefail
live=$1
probe=$2
dir=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir"
mkdir -p "$dir"
export JACK_DEFAULT_SERVER=corvalent-live-test-$$
export JACK_NO_AUDIO_RESERVATION=1
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
  fi
}
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_server
}
trap cleanup EXIT

# No server: a clear line and its own exit status.
status=0
"$live" --no-editor --seconds 1 >"$dir/none.log" 2>&1 || status=$?
grep -q 'no JACK server is running' "$dir/none.log" && grep -q 'jackd -d' "$dir/none.log"
[ "$status" -eq 3 ] || { echo "exit status $status without a server" >&2; exit 1; }

# A setting outside the normalised range is a usage error naming the rule.
status=0
"$live" --set Level=2 --list >"$dir/set.log" 2>&1 || status=$?
grep -q "expected NAME=VALUE, VALUE from 0 to 1" "$dir/set.log"
[ "$status" -eq 2 ] || { echo "exit status $status for --set Level=2" >&2; exit 1; }

# Real-time scheduling where the machine grants it, else without.
for mode in realtime no-realtime; do
  flags=()
  [ "$mode" = no-realtime ] && flags=(--no-realtime)
  jackd "${flags[@]}" -d dummy -r 48000 -p 64 >"$dir/jackd-$mode.log" 2>&1 &
  server=$!
  if jack_wait -w -t 10 >/dev/null 2>&1 && kill -0 "$server" 2>/dev/null; then break; fi
  stop_server
done
[ -n "$server" ] || { cat "$dir"/jackd-*.log >&2; exit 1; }
# Without the right to it, jackd still runs, with its threads at normal priority.
label=$mode
if grep -q 'Cannot use real-time scheduling' "$dir/jackd-$mode.log"; then label="$mode (refused: normal priority)"; fi
echo "live_test: jackd running in $label mode, dummy driver, 48000 Hz, 64 frames"

wait_for_ports() {
  for _ in $(seq 200); do
    jack_lsp 2>/dev/null | grep -q "^$1:midi_in\$" && return 0
    sleep 0.05
  done
  echo "live_test: $1 never showed its ports" >&2
  return 1
}

# Drags the Level knob and the pedal up and down through real pointer input
# until the probe is done.
drag_editor() {
  local window
  window=$(timeout 20 xdotool search --sync --name "^$1: ")
  while kill -0 "$2" 2>/dev/null; do
    xdotool mousemove --window "$window" 208 57 mousedown 1 \
      mousemove --window "$window" 208 47 mousemove --window "$window" 208 27 mouseup 1 \
      mousemove --window "$window" 95 200 mousedown 1 \
      mousemove --window "$window" 95 150 mousemove --window "$window" 95 230 mouseup 1
    sleep 0.05
  done
}

# One run: the live host, the probe playing into it for 4 s, the editor dragged,
# then the live host stopped as Ctrl-C stops it.
run() {
  local name=$1
  shift
  "$live" --name "$name" "$@" >"$dir/$name.log" 2>&1 &
  local pid=$!
  children+=("$pid")
  wait_for_ports "$name"
  ports=$(jack_lsp 2>/dev/null | grep "^$name:" | sort | tr '\n' ' ')
  [ "$ports" = "$name:in_1 $name:in_2 $name:midi_in $name:out_1 $name:out_2 " ] ||
    { echo "live_test: ports $ports" >&2; exit 1; }
  "$probe" "$name" 4 "$dir/$name-capture.f32" &
  local probe_pid=$!
  children+=("$probe_pid")
  drag_editor "$name" "$probe_pid"
  wait "$probe_pid"
  kill -INT "$pid"
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "live_test: $name did not stop on Ctrl-C" >&2
    exit 1
  fi
  wait "$pid"
  cat "$dir/$name.log"
  if grep -q 'X error\|without the editor' "$dir/$name.log"; then exit 1; fi
}

run live-take --record "$dir/take"
grep -q 'playing as live-take at 48000 Hz, 64 frames' "$dir/live-take.log"

# Every kind of change reached the recording: the drags, and each controller.
grep -Eq '^[0-9]+ 0 ' "$dir/take/automation.txt"
grep -Eq '^[0-9]+ 4 ' "$dir/take/automation.txt"
for cc in 4 6 12 13; do grep -Eq "^[0-9]+ cc $cc " "$dir/take/automation.txt"; done
"$dir/take/replay.sh" --quiet --out "$dir/replay.wav"
python3 "$here/check_take.py" "$dir/take" "$dir/replay.wav" "$dir/live-take-capture.f32" 64

run live-bypass --bypass
echo "live_test: plug-in:  $(grep -o 'xruns.*' "$dir/live-take.log")"
echo "live_test: bypassed: $(grep -o 'xruns.*' "$dir/live-bypass.log")"
echo "live_test: the dummy driver's timer woke late $(grep -c 'XRun' "$dir/jackd-$mode.log" || true) times in the whole test (jackd's log)"
echo "live_test: ok"
