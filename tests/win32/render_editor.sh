#!/usr/bin/env bash
# The Windows render host with --editor under wine on a virtual X server,
# driven by hand through xdotool. After each action the window's pixels must
# equal the headless editor's after the script that means the same
# (corvalent-snapshot); on close the summary lists the changes as automation,
# and the output and the state are written.
#   tests/win32/render_editor.sh RENDER_EXE SNAPSHOT_EXE WORK_DIR   (inside scripts/with-xvfb.sh)
set -u
render=$1
snapshot=$2
work=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$work"
rm -f "$work"/editor.raw "$work"/editor.state "$work"/summary.txt "$work"/list.txt
fail() {
  echo "render_editor: $*" >&2
  exit 1
}
wine_run() {
  bash "$here/scripts/wine-run.sh" "$@"
}

wine_run "$render" --editor --save-chunk "Z:$work/editor.state" --out "Z:$work/editor.raw" \
  2>"$work/summary.txt" &
host=$!
trap 'kill $host 2>/dev/null' EXIT
window=$(timeout 60 xdotool search --sync --name '^corvalent-render: Corvalent$' | head -n1)
[ -n "$window" ] || fail "no editor window appeared"

script=""
# The window must come to show the headless picture after the steps so far.
shows() {
  local what=$1
  printf '%s\ntick\ntick\n' "$script" | wine_run "$snapshot" --script - \
    --out "Z:$work/headless.png" >/dev/null 2>&1 || fail "no headless snapshot after: $what"
  for _ in $(seq 20); do
    xwd -silent -id "$window" >"$work/window.xwd" || fail "no screenshot of the window"
    if python3 "$(dirname "$0")/compare_screenshot.py" "$work/window.xwd" "$work/headless.png" \
      >"$work/compare.txt" 2>&1; then
      echo "render_editor: $what: the window equals the headless picture"
      return
    fi
    sleep 0.2
  done
  fail "$what: $(cat "$work/compare.txt")"
}
# The window ticks between one action and the next; so does the script.
step() {
  script+=$'\n'"$1"$'\ntick\ntick'
}

shows "as it opens"

xdotool mousemove --window "$window" 208 57 mousedown 1 sleep 0.1 \
  mousemove --window "$window" 208 37 sleep 0.1 mousemove --window "$window" 208 17 sleep 0.1 mouseup 1
step $'press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17'
shows "Level knob dragged up 40 pixels"

xdotool mousemove --window "$window" 321 57 sleep 0.1 click 4 sleep 0.1 click 4 sleep 0.1 click 4
step "wheel 321 57 3"
shows "Drive knob wheeled three notches"

xdotool mousemove --window "$window" 300 255 sleep 0.1 click 1
step $'press 300 255\ntick\nrelease 300 255'
shows "Drive foot switch pressed"

xdotool mousemove --window "$window" 40 170 sleep 0.1 click 1
step $'press 40 170\nrelease 40 170'
shows "pedal badge pressed: the information panel"
xdotool mousemove --window "$window" 260 130 sleep 0.1 click 1
step $'press 260 130\nrelease 260 130'
shows "information panel pressed: it closes"

# A right press on the Tone knob opens the entry box under the pointer (the
# release must not open the box's own menu, or the typing below goes nowhere);
# a click into the box gives it the keys, and its text is selected to be
# replaced.
# Keys go through XTest to the window with the X input focus (there is no
# window manager to give it).
xdotool windowfocus "$window" 2>/dev/null
xdotool mousemove --window "$window" 264 57 sleep 0.1 click 3 sleep 0.5
xdotool mousemove --window "$window" 264 57 sleep 0.1 click 1 sleep 0.2
xdotool key ctrl+Home ctrl+shift+End type --delay 50 "0.25" 2>/dev/null
xdotool key Return 2>/dev/null
step "set Tone 0.25"
shows "value typed into the entry box"

xdotool key alt+F4 2>/dev/null
for _ in $(seq 300); do
  kill -0 $host 2>/dev/null || break
  sleep 0.1
done
kill -0 $host 2>/dev/null && fail "the render host did not end once its window was closed"
wait $host || fail "the render host failed: $(cat "$work/summary.txt")"
trap - EXIT

cat "$work/summary.txt"
for change in 'Level [0-9]+ changes?, last 0.7500' 'Drive 3 changes, last 0.5300' \
  'Distortion 1 change, last 0.0000' 'Tone 1 change, last 0.2500'; do
  grep -Eq "automation: $change" "$work/summary.txt" || fail "not in the summary: $change"
done
[ -s "$work/editor.raw" ] || fail "no output written"
wine_run "$render" --load-chunk "Z:$work/editor.state" --list --out "Z:$work/unused.raw" \
  >"$work/list.txt" || fail "the saved state does not load"
for row in 'Level .* 0\.7500' 'Drive .* 0\.5300' 'Tone .* 0\.2500' 'Distortion .* Off'; do
  grep -Eq "^ +[0-9]+ +$row" "$work/list.txt" || fail "the saved state lacks: $row"
done
echo "render_editor: passed"
