#!/usr/bin/env bash
# corvalent-render beside `sox in.wav out.wav` on the same 60 s stereo file,
# as CPU-time ratios measured in one run (the machine may be loaded: compare
# the ratios, not the seconds), and the render host's peak memory for a 60 s
# and a 10-minute file (it streams, so the two should match). Then the peers
# on that file: a 29-biquad sox equaliser chain against the full chain, and
# soundstretch's fastest pitch shift against pitch only, and the floor under
# pitch only: bench/render/pitch_only_floor, the same output bytes with
# nothing but raw file I/O, the conversions and the engine.
#   bench/render/render-vs-sox.sh [BUILD_DIR]      (default build/linux)
# Needs sox, soundstretch and GNU time (scripts/bootstrap.sh test).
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

# Prints "user+system seconds per run" and "peak resident kB" of a command
# run `measure REPEATS COMMAND...` times under one clock (GNU time counts in
# 10 ms steps): the best of $rounds such batches, as other work on the
# machine only ever adds time.
rounds=5
measure() {
  local repeats=$1 best="" cpu mem
  shift
  for ((round = 0; round < rounds; ++round)); do
    /usr/bin/time -f "%U %S %M" -o "$work/time" \
      bash -c 'for ((i = 0; i < $0; ++i)); do "$@" >/dev/null 2>&1; done' "$repeats" "$@"
    read -r cpu mem < <(awk -v n="$repeats" '{ printf "%.4f %d\n", ($1 + $2) / n, $3 }' "$work/time")
    if [ -z "$best" ] || awk -v a="$cpu" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$cpu; fi
  done
  echo "$best $mem"
}

read -r sox_cpu sox_mem < <(measure 10 sox "$work/in60.wav" "$work/sox.wav")
printf '%-38s %8s %8s %10s\n' "60 s stereo, 48 kHz" "CPU s" "x sox" "peak MB"
printf '%-38s %8.4f %8.2f %10.1f\n' "sox in.wav out.wav" "$sox_cpu" 1 "$(awk -v m="$sox_mem" 'BEGIN { print m / 1024 }')"
pitch_only="--set Distortion=0 --set Mode=0.77 --set 4=0.5"
full_chain="--set Mode=0.77 --set 4=0.5"
runs=(
  "both sections off|--set Distortion=0 --set 6=0"
  "pitch only|$pitch_only"
  "drive only|--set 6=0"
  "full chain|$full_chain"
)
for run in "${runs[@]}"; do
  IFS='|' read -r name options <<<"$run"
  # shellcheck disable=SC2086
  read -r cpu mem < <(measure 10 "$render" --quiet --in "$work/in60.wav" $options --out "$work/out.wav")
  printf '%-38s %8.4f %8.2f %10.1f\n' "corvalent-render, $name" "$cpu" \
    "$(awk -v a="$cpu" -v b="$sox_cpu" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
    "$(awk -v m="$mem" 'BEGIN { print m / 1024 }')"
done
read -r long_cpu long_mem < <(rounds=1 measure 1 "$render" --quiet --in "$work/in600.wav" --set Distortion=0 --set 6=0 --out "$work/out.wav")
printf '%-38s %8.4f %8s %10.1f\n' "10 min, both sections off" "$long_cpu" "" "$(awk -v m="$long_mem" 'BEGIN { print m / 1024 }')"

# 29 peaking biquads across the band, as many as the effect's whole filter set.
eq=()
for ((band = 0; band < 29; ++band)); do
  eq+=(equalizer "$(awk -v b="$band" 'BEGIN { printf "%.0f", 40 * 1.25 ^ b }')" 1q "$((band % 5 - 2))")
done
printf '\n%-38s %8s %8s %10s\n' "peers, 60 s stereo" "CPU s" "peer CPU" "x faster"
peers=(
  "full chain|$full_chain|sox $work/in60.wav $work/eq.wav ${eq[*]}|sox, 29 biquads"
  "pitch only|$pitch_only|soundstretch $work/in60.wav $work/st.wav -pitch=3 -quick -naa|soundstretch -quick -naa"
)
for run in "${peers[@]}"; do
  IFS='|' read -r name options peer peer_name <<<"$run"
  # shellcheck disable=SC2086
  read -r peer_cpu _ < <(measure 2 $peer)
  # The floor below is set beside the same soundstretch figure.
  [ "$name" = "pitch only" ] && st_cpu=$peer_cpu
  # shellcheck disable=SC2086
  read -r cpu _ < <(measure 10 "$render" --quiet --in "$work/in60.wav" $options --out "$work/out.wav")
  printf '%-38s %8.4f %8.4f %10.2f   (%s)\n' "corvalent-render, $name" "$cpu" "$peer_cpu" \
    "$(awk -v a="$cpu" -v b="$peer_cpu" 'BEGIN { print (a > 0 ? b / a : 0) }')" "$peer_name"
done

floor=$build/bench/render/pitch_only_floor
[ -x "$floor" ] || { echo "no $floor: build the pitch_only_floor target for the floor" >&2; exit 0; }
"$floor" "$work/in60.wav" "$work/floor.wav"
# shellcheck disable=SC2086
"$render" --quiet --in "$work/in60.wav" $pitch_only --out "$work/out.wav"
cmp -s "$work/floor.wav" "$work/out.wav" || { echo "the floor's output differs from the render's" >&2; exit 1; }
read -r copy_cpu _ < <(measure 10 "$floor" "$work/in60.wav" "$work/floor.wav" --copy)
read -r floor_cpu _ < <(measure 10 "$floor" "$work/in60.wav" "$work/floor.wav")
printf '\n%-38s %8s %8s\n' "pitch only's floor, 60 s stereo" "CPU s" "x st"
printf '%-38s %8.4f %8.2f\n' "raw I/O and conversions alone" "$copy_cpu" \
  "$(awk -v a="$copy_cpu" -v b="$st_cpu" 'BEGIN { print (a > 0 ? b / a : 0) }')"
printf '%-38s %8.4f %8.2f   (same bytes as the render)\n' "with the pitch engine" "$floor_cpu" \
  "$(awk -v a="$floor_cpu" -v b="$st_cpu" 'BEGIN { print (a > 0 ? b / a : 0) }')"
