#!/usr/bin/env bash
# corvalent-render beside command-line peers on the same 60 s stereo file, as
# CPU-time ratios measured in one run (the machine may be loaded: compare the
# ratios, not the seconds): a 29-biquad sox equaliser chain against the full
# chain, soundstretch's fastest pitch shift against pitch only.
#   bench/render/render-vs-peers.sh [BUILD_DIR]      (default build/linux)
# Needs sox, soundstretch and GNU time (scripts/bootstrap.sh test).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build/linux}
render=$build/corvalent-render
[ -x "$render" ] || { echo "no $render: build the corvalent-render target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sox -n -r 48000 -c 2 -b 16 "$work/in.wav" synth 60 pluck 110 pluck 165 remix 1 2 gain -6

# 29 peaking biquads across the band, as long as the effect's whole filter set.
eq=()
for ((band = 0; band < 29; ++band)); do
  eq+=(equalizer "$(awk -v b="$band" 'BEGIN { printf "%.0f", 40 * 1.25 ^ b }')" 1q "$((band % 5 - 2))")
done

# CPU seconds (user + system) per run, over $repeats runs under one clock
# (GNU time counts in 10 ms steps).
repeats=10
measure() {
  /usr/bin/time -f "%U %S" -o "$work/time" \
    bash -c 'for ((i = 0; i < $0; ++i)); do "$@" >/dev/null 2>&1 || exit 1; done' "$repeats" "$@"
  awk -v n="$repeats" '{ printf "%.4f\n", ($1 + $2) / n }' "$work/time"
}

sox_cpu=$(measure sox "$work/in.wav" "$work/sox.wav" "${eq[@]}")
stretch_cpu=$(measure soundstretch "$work/in.wav" "$work/stretch.wav" -pitch=3 -quick -naa)
printf '%-44s %8s %10s\n' "60 s stereo, 48 kHz, 16 bits" "CPU s" "peer/this"
printf '%-44s %8.4f\n' "sox, 29 biquads" "$sox_cpu"
printf '%-44s %8.4f\n' "soundstretch -pitch=3 -quick -naa" "$stretch_cpu"
runs=(
  "both sections off||"
  "pitch only|$stretch_cpu|--set Distortion=0 --set Mode=0.77 --set 4=0.5"
  "full chain|$sox_cpu|--set Mode=0.77 --set 4=0.5"
)
for run in "${runs[@]}"; do
  IFS='|' read -r name peer options <<<"$run"
  [ -n "$options" ] || options="--set Distortion=0 --set 6=0"
  # shellcheck disable=SC2086
  cpu=$(measure "$render" --quiet --in "$work/in.wav" $options --out "$work/out.wav")
  ratio=""
  [ -n "$peer" ] && ratio=$(awk -v a="$cpu" -v b="$peer" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')
  printf '%-44s %8.4f %10s\n' "corvalent-render, $name" "$cpu" "$ratio"
done
