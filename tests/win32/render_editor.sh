#!/usr/bin/env bash
# The Windows render host with --editor under wine on a virtual X server: the
# window shows the headless editor's picture pixel for pixel, real wheel turns over the Drive knob change the parameter, the summary lists them
# as automation, and closing the window writes the output and the state, which
# a second, windowless render restores.
#   tests/win32/render_editor.sh RENDER_EXE SNAPSHOT_EXE WORK_DIR   (inside scripts/with-xvfb.sh)
set -u
render=$1
snapshot=$2
work=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"
rm -f "$work"/editor.raw "$work"/editor.state "$work"/restored.raw "$work"/summary.txt
fail() {
  echo "render_editor: $*" >&2
  exit 1
}

bash "$here/scripts/wine-run.sh" "$render" --editor --set Drive=0.2 --save-chunk "Z:$work/editor.state" \
  --out "Z:$work/editor.raw" 2>"$work/summary.txt" &
host=$!
trap 'kill $host 2>/dev/null' EXIT

window=$(timeout 60 xdotool search --sync --name '^corvalent-render: Corvalent$' | head -n1)
[ -n "$window" ] || fail "no editor window appeared"
# As it opens, the window shows what the headless editor draws.
sleep 2
xwd -silent -id "$window" >"$work/window.xwd" || fail "no screenshot of the window"
printf 'set Drive 0.2\ntick\n' | bash "$here/scripts/wine-run.sh" "$snapshot" --script - \
  --out "Z:$work/headless.png" || fail "no headless snapshot"
python3 "$(dirname "$0")/compare_screenshot.py" "$work/window.xwd" "$work/headless.png" ||
  fail "the window's pixels are not the headless editor's"
# The Drive knob's centre, in the window's client area.
xdotool mousemove --window "$window" 321 57
for _ in 1 2 3; do
  xdotool click 4
  sleep 0.2
done
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" alt+F4
for _ in $(seq 300); do
  kill -0 $host 2>/dev/null || break
  sleep 0.1
done
kill -0 $host 2>/dev/null && fail "the render host did not end once its window was closed"
wait $host || fail "the render host failed: $(cat "$work/summary.txt")"
trap - EXIT

cat "$work/summary.txt"
grep -Eq 'automation: Drive [0-9]+ change' "$work/summary.txt" ||
  fail "the wheel turns are not in the summary"
[ -s "$work/editor.raw" ] || fail "no output written"
[ -s "$work/editor.state" ] || fail "no state written"
bash "$here/scripts/wine-run.sh" "$render" --quiet --load-chunk "Z:$work/editor.state" \
  --out "Z:$work/restored.raw" || fail "the saved state does not render"
echo "render_editor: passed"
