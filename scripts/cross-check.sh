#!/usr/bin/env bash
# Checks that the targets agree with each other:
#   - the same renders through Corvalent.so (Linux) and Corvalent_x64.dll (the
#     Windows render host under wine64) give the same WAV files, byte for byte
#     (one of them reads a WAV file as its input);
#   - the render programs of the other formats' test hosts write the same
#     bytes built for Linux and run natively as built for win64 under wine64;
#   - Corvalent_x64.dll and Corvalent_x86.dll export exactly VSTPluginMain and
#     main, the VST 3 bundle's Windows binaries exactly GetPluginFactory,
#     InitDll and ExitDll, and both Corvalent.clap files exactly clap_entry,
#     undecorated, and import only the Windows system DLLs they need;
#   - the binding's protocol tests built for i386 Linux pass under qemu-i386.
#   scripts/cross-check.sh [LINUX_DIR WIN64_DIR WIN32_DIR [I386_DIR]]
# The directories default to the presets' build trees under build/.
#
# Sample agreement: both modules are built with -ffp-contract=off from the same
# source, and the demo riff is synthesized without libm, so every render has
# been bit-identical. The only legitimate source of difference is the C
# run-time's sin, cos, sinh, exp and pow, which enter only the filter and level
# coefficients; a last-bit difference there moves output samples by well under
# 1e-6 of full scale (a coefficient error of 2^-52 amplified by the gain of the
# voicing cascade). MAX_DIFF is that bound.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
linux=${1:-build/linux}
win64=${2:-build/win64}
win32=${3:-build/win32}
i386=${4:-build/linux-i386}
max_diff=${MAX_DIFF:-0.000001}

failures=0
fail() {
  echo "cross-check: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line per render: the options given to corvalent-render (the pedal is
# parameter 4). INPUT stands for a WAV file both hosts read.
renders=(
  "--set Distortion=0 --set 6=0"
  "--set Mode=0.77 --set Distortion=0 --ramp 4=0:1:0:2"
  "--set Mode=0.3 --set 4=1 --set Distortion=0"
  "--set 6=0 --set Drive=0.8 --set Tone=0.3"
  "--set Mode=0.77 --ramp 4=0:1:0:2 --cc-ramp 9=0:127:1:5 --cc 3:13:0"
  "--set Mode=0.1 --set 4=0.6 --process double --block 300"
  "--set Mode=0.9 --set 4=0.4 --process accumulate --block 64"
  "--in INPUT --set Mode=0.5 --set 4=0.3 --bits 24"
)

compare_renders() {
  local linux_host=$linux/corvalent-render win_host=$win64/corvalent-render.exe
  [ -x "$linux_host" ] && [ -f "$linux/Corvalent.so" ] || { fail "no Linux build in $linux"; return; }
  [ -f "$win_host" ] && [ -f "$win64/Corvalent_x64.dll" ] || { fail "no win64 build in $win64"; return; }
  # A 16-bit stereo WAV at 44.1 kHz, written by the Linux host, read by both.
  "$linux_host" --quiet --rate 44100 --bits 16 --out "$work/input.wav" --set Distortion=0 --set 6=0 ||
    { fail "cannot write the input file"; return; }
  local i=0 args
  for args in "${renders[@]}"; do
    i=$((i + 1))
    # shellcheck disable=SC2086
    "$linux_host" --quiet ${args//INPUT/$work/input.wav} --out "$work/linux$i.wav" ||
      { fail "Linux render failed: $args"; continue; }
    # shellcheck disable=SC2086
    bash scripts/wine-run.sh "$win_host" --quiet ${args//INPUT/Z:$work/input.wav} --out "Z:$work/win$i.wav" ||
      { fail "Windows render failed: $args"; continue; }
    if cmp -s "$work/linux$i.wav" "$work/win$i.wav"; then
      echo "render $i identical: $args"
      continue
    fi
    local diff
    diff=$(sox -m "$work/linux$i.wav" -v -1 "$work/win$i.wav" -n stat 2>&1 | awk '/Maximum amplitude|Minimum amplitude/ {
        v = $3 < 0 ? -$3 : $3; if (v > m) m = v } END { printf "%.9f", m }')
    if awk -v d="$diff" -v m="$max_diff" 'BEGIN { exit !(d <= m) }'; then
      echo "render $i within $max_diff (largest difference $diff): $args"
    else
      fail "render $i differs by $diff (bound $max_diff): $args"
    fi
  done
}

# A test host's render program (PROGRAM OUTPUT_FILE, every render into one
# file) built for Linux and for win64: both must write the same bytes.
#   compare_program_renders NAME LINUX_PROGRAM WIN64_PROGRAM
compare_program_renders() {
  local name=$1 linux_program=$2 win_program=$3
  [ -x "$linux_program" ] || { fail "no Linux $name render program $linux_program"; return; }
  [ -f "$win_program" ] || { fail "no win64 $name render program $win_program"; return; }
  "$linux_program" "$work/$name-linux.raw" || { fail "$name: the Linux render program failed"; return; }
  bash scripts/wine-run.sh "$win_program" "Z:$work/$name-win.raw" ||
    { fail "$name: the Windows render program failed"; return; }
  if cmp -s "$work/$name-linux.raw" "$work/$name-win.raw"; then
    echo "$name renders identical ($(wc -c <"$work/$name-linux.raw") bytes)"
  else
    fail "$name renders differ: $(cmp "$work/$name-linux.raw" "$work/$name-win.raw" 2>&1 | head -n 1)"
  fi
}

# The DLLs a plug-in may import: the kernel and C run-time every build needs,
# and what the editor window uses (user32 and gdi32 for the window and its
# painting, comdlg32 for the file and colour dialogs, shell32 and wininet for
# the web link). Anything else is a run-time the host machine may not have.
system_dlls='^(kernel32|msvcrt|user32|gdi32|comdlg32|shell32|wininet)\.dll$'

# check_dll OBJDUMP DLL EXPORT...   (the exports in any order)
check_dll() {
  local objdump=$1 dll=$2
  shift 2
  local expected
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
  [ -f "$dll" ] || { fail "missing $dll"; return; }
  local dump exports imports
  dump=$("$objdump" -p "$dll") || { fail "cannot read $dll"; return; }
  exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^\t\[/ { print $NF } on && !/^\t\[/ { on = 0 }' <<<"$dump" | LC_ALL=C sort | tr '\n' ' ')
  [ "$exports" = "$expected" ] || fail "$dll exports '$exports', not exactly '$expected'"
  imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$dump")
  local bad
  bad=$(grep -Ev "$system_dlls" <<<"$imports" | tr '\n' ' ')
  [ -z "$bad" ] || fail "$dll imports non-system DLLs: $bad"
  echo "$dll: exports $exports; imports $(tr '\n' ' ' <<<"$imports")"
}

run_i386_tests() {
  local tests=$i386/tests/vst/vst_tests
  [ -x "$tests" ] || { fail "no i386 build of vst_tests in $i386"; return; }
  qemu-i386 "$tests" --gtest_brief=1 >"$work/i386.log" 2>&1 || { cat "$work/i386.log"; fail "i386 vst_tests failed"; return; }
  echo "i386 vst_tests: $(grep -E 'PASSED' "$work/i386.log")"
}

compare_renders
compare_program_renders VST3 "$linux/tests/vst3/vst3_render" "$win64/tests/vst3/vst3_render.exe"
compare_program_renders CLAP "$linux/tests/clap/clap_render" "$win64/tests/clap/clap_render.exe"
check_dll x86_64-w64-mingw32-objdump "$win64/Corvalent_x64.dll" VSTPluginMain main
check_dll i686-w64-mingw32-objdump "$win32/Corvalent_x86.dll" VSTPluginMain main
vst3_exports=(GetPluginFactory InitDll ExitDll)
check_dll x86_64-w64-mingw32-objdump "$win64/vst3/Corvalent.vst3/Contents/x86_64-win/Corvalent.vst3" "${vst3_exports[@]}"
check_dll i686-w64-mingw32-objdump "$win32/vst3/Corvalent.vst3/Contents/x86-win/Corvalent.vst3" "${vst3_exports[@]}"
check_dll x86_64-w64-mingw32-objdump "$win64/Corvalent.clap" clap_entry
check_dll i686-w64-mingw32-objdump "$win32/Corvalent.clap" clap_entry
run_i386_tests

[ $failures -eq 0 ] || { echo "cross-check: $failures failed" >&2; exit 1; }
echo "cross-check: all passed"
