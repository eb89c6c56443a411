#!/usr/bin/env bash
# Runs one fuzz target for longer than the test run does, niced and bounded:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
# TARGET is one of fuzz_chunk, fuzz_events, fuzz_dispatcher, fuzz_png,
# fuzz_jpeg, fuzz_wav, fuzz_chunk_file, fuzz_editor. New inputs land in build/linux-fuzz/corpus/TARGET (the committed
# seeds in tests/fuzz/corpus are only read); crashes in build/linux-fuzz/crashes.
# Copy a crashing input into the seed corpus once its fault is fixed. To keep
# going past crashes: -fork=1 -ignore_crashes=1.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
[ $# -ge 2 ] || { echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]" >&2; exit 2; }
target=$1
seconds=$2
case $target in
  fuzz_chunk) seeds=chunk ;;
  fuzz_events) seeds=events ;;
  fuzz_dispatcher) seeds=dispatcher ;;
  fuzz_png) seeds=png ;;
  fuzz_jpeg) seeds=jpeg ;;
  fuzz_wav) seeds=wav ;;
  fuzz_chunk_file) seeds=chunk ;;
  fuzz_editor) seeds=editor ;;
  *) echo "fuzz.sh: unknown target $target" >&2; exit 2 ;;
esac
cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz --target "$target"
work=build/linux-fuzz/corpus/$target
mkdir -p "$work" build/linux-fuzz/crashes
exec nice -n 19 "build/linux-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
  -print_final_stats=1 -artifact_prefix=build/linux-fuzz/crashes/ "${@:3}" "$work" \
  "tests/fuzz/corpus/$seeds"
