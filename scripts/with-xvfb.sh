#!/usr/bin/env bash
# Runs a command against a virtual X server of its own on a free display
# number, and stops the server afterwards:  scripts/with-xvfb.sh command args...
set -u
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do
  [ -s "$fdfile" ] && break
  kill -0 $server 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$fdfile" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }
DISPLAY=:$(head -n1 "$fdfile") "$@"
