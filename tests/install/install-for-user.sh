#!/usr/bin/env bash
# cmake --install of a build tree puts every format in the installing user's
# plug-in folders: a home folder of the test's own stands for the user's.
#   install-for-user.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install-for-user.sh BUILD_DIR}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME=$home cmake --install "$build" >/dev/null
status=0
for file in .vst/Corvalent.so \
            .vst3/Corvalent.vst3/Contents/x86_64-linux/Corvalent.so \
            .clap/Corvalent.clap \
            .lv2/Corvalent.lv2/manifest.ttl .lv2/Corvalent.lv2/Corvalent.ttl \
            .lv2/Corvalent.lv2/Corvalent.so .lv2/Corvalent.lv2/Corvalent_ui.so; do
  if [ -s "$home/$file" ]; then
    echo "installed ~/$file"
  else
    echo "missing ~/$file" >&2
    status=1
  fi
done
# Installing again over what is there is how a user updates.
HOME=$home cmake --install "$build" >/dev/null || { echo "a second install failed" >&2; status=1; }
exit $status
