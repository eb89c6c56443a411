#!/usr/bin/env bash
# Redraws the artwork into a scratch folder and compares it byte for byte with
# the images in effect/img/.
#   tools/artwork/check_artwork.sh <scratch-folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
img="$here/../../effect/img"
out=${1:?scratch folder}
rm -rf "$out"
/usr/bin/python3 "$here/make_artwork.py" "$out"
status=0
for f in "$img"/*.png; do
  cmp -s "$f" "$out/$(basename "$f")" || { echo "differs from the generator: effect/img/$(basename "$f")"; status=1; }
done
for f in "$out"/*.png; do
  [ -e "$img/$(basename "$f")" ] || { echo "not committed: effect/img/$(basename "$f")"; status=1; }
done
exit $status
