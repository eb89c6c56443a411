#!/usr/bin/env bash
# Runs a command whose Windows programs show windows: on a virtual X server of
# its own (scripts/with-xvfb.sh) and in a wine prefix of their own, so that
# wine's desktop belongs to that server. The windowless tests running beside
# share the build's other prefix, whose desktop has no display. The prefix's
# previous server is waited for, as it still holds the previous display.
#   tests/win32/with-wine-desktop.sh command args...
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
export CORVALENT_WINEPREFIX=$here/build/wineprefix-desktop
export PATH=/usr/lib/wine:$PATH
WINEPREFIX=$CORVALENT_WINEPREFIX wineserver -w 2>/dev/null || WINEPREFIX=$CORVALENT_WINEPREFIX wineserver64 -w 2>/dev/null || true
exec "$here/scripts/with-xvfb.sh" "$@"
