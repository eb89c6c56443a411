#!/usr/bin/env bash
# corvalent-render --editor, driven by hand through xdotool: the Level knob
# dragged up 40 pixels (0.5 to 0.75) shows in the summary, in the state saved
# once the window is closed, and in the output, rendered after that. The drag's two moves may reach the editor
# in one tick or in two, so the count of changes is not fixed.
#   render_editor_test.sh RENDER WORKDIR     (run under scripts/with-xvfb.sh)
set -euo pipefail
render=$1
dir=$2
mkdir -p "$dir"
rm -f "$dir/editor.wav" "$dir/editor.bin"

"$render" --editor --out "$dir/editor.wav" --save-chunk "$dir/editor.bin" 2>"$dir/editor.log" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^corvalent-render: ')
xdotool mousemove --window "$window" 208 57 mousedown 1 \
  mousemove --window "$window" 208 37 mousemove --window "$window" 208 17 mouseup 1
sleep 0.5
xdotool windowclose "$window"
wait "$pid"

cat "$dir/editor.log"
grep -Eq 'automation: Level [12] changes?, last 0\.7500' "$dir/editor.log"
if grep -q 'X error' "$dir/editor.log"; then exit 1; fi
test -s "$dir/editor.wav"
"$render" --load-chunk "$dir/editor.bin" --list --out "$dir/unused.wav" | grep -Eq '^ +0 +Level .* 0\.7500 '
"$render" --quiet --load-chunk "$dir/editor.bin" --out "$dir/restored.wav"
cmp "$dir/editor.wav" "$dir/restored.wav"
echo "render_editor_test: ok"
