#!/usr/bin/env bash
# corvalent-render beside `sox in.wav out.wav` on the same 60 s stereo file,
# as CPU-time ratios measured in one run (the machine may be loaded: compare
# the ratios, not the seconds), and the render host's peak memory for a 60 s
# and a 10-minute file (it streams, so the two should match).
#   bench/render/render-vs-sox.sh [BUILD_DIR]      (default build/linux)
# Needs sox and GNU time (scripts/bootstrap.sh test).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build/linux}
render=$build/corvalent-render
[ -x "$render" ] || { echo "no $render: build the corvalent-render target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plucked strings, 16-bit stereo at 48 kHz, as a recording would come.
sox -n -r 48000 -c 2 -b 16 "$work/in60.wav" synth 60 pluck 110 pluck 165 remix 1 2 gain -6
sox -n -r 48000 -c 2 -b 16 "$work/in600.wav" synth 600 pluck 110 pluck 165 remix 1 2 gain -6

# Prints "user+system seconds per run" and "peak resident kB" of a command,
# run $repeats times under one clock (GNU time counts in 10 ms steps).
repeats=10
measure() {
  /usr/bin/time -f "%U %S %M" -o "$work/time" \
    bash -c 'for ((i = 0; i < $0; ++i)); do "$@" >/dev/null 2>&1; done' "$repeats" "$@"
  awk -v n="$repeats" '{ printf "%.4f %d\n", ($1 + $2) / n, $3 }' "$work/time"
}

read -r sox_cpu sox_mem < <(measure sox "$work/in60.wav" "$work/sox.wav")
printf '%-38s %8s %8s %10s\n' "60 s stereo, 48 kHz" "CPU s" "x sox" "peak MB"
printf '%-38s %8.4f %8.2f %10.1f\n' "sox in.wav out.wav" "$sox_cpu" 1 "$(awk -v m="$sox_mem" 'BEGIN { print m / 1024 }')"
runs=(
  "both sections off|--set Distortion=0 --set 6=0"
  "pitch only|--set Distortion=0 --set Mode=0.77 --set 4=0.5"
  "drive only|--set 6=0"
  "full chain|--set Mode=0.77 --set 4=0.5"
)
for run in "${runs[@]}"; do
  IFS='|' read -r name options <<<"$run"
  # shellcheck disable=SC2086
  read -r cpu mem < <(measure "$render" --quiet --in "$work/in60.wav" $options --out "$work/out.wav")
  printf '%-38s %8.4f %8.2f %10.1f\n' "corvalent-render, $name" "$cpu" \
    "$(awk -v a="$cpu" -v b="$sox_cpu" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
    "$(awk -v m="$mem" 'BEGIN { print m / 1024 }')"
done
repeats=1
read -r long_cpu long_mem < <(measure "$render" --quiet --in "$work/in600.wav" --set Distortion=0 --set 6=0 --out "$work/out.wav")
printf '%-38s %8.4f %8s %10.1f\n' "10 min, both sections off" "$long_cpu" "" "$(awk -v m="$long_mem" 'BEGIN { print m / 1024 }')"
