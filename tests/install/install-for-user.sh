#!/usr/bin/env bash
# cmake --install of a build tree puts every format in the installing user's
# plug-in folders: a folder of the test's own stands for the one the
# environment variable names (HOME on Linux, LOCALAPPDATA on Windows).
#   install-for-user.sh BUILD_DIR VARIABLE FILE...
# FILE: what must be installed, relative to that folder.
set -uo pipefail
build=${1:?usage: install-for-user.sh BUILD_DIR VARIABLE FILE...}
variable=${2:?usage: install-for-user.sh BUILD_DIR VARIABLE FILE...}
shift 2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

install_into() { env "$variable=$1" cmake --install "$build" >/dev/null 2>"$folder.log"; }

status=0
install_into "$folder" || { cat "$folder.log" >&2; echo "the install failed" >&2; status=1; }
for file in "$@"; do
  if [ -s "$folder/$file" ]; then
    echo "installed $variable/$file"
  else
    echo "missing $variable/$file" >&2
    status=1
  fi
done
# Installing again over what is there is how a user updates.
install_into "$folder" || { echo "a second install failed" >&2; status=1; }
# With nowhere named to go, the install says so instead of writing elsewhere.
if install_into ""; then
  echo "an install with $variable empty succeeded" >&2
  status=1
elif ! grep -q "$variable is not set" "$folder.log"; then
  echo "an install with $variable empty did not say why it failed" >&2
  status=1
fi
rm -f "$folder.log"
exit $status
