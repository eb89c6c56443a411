#!/bin/bash
# Qtractor's plug-in scanner reads TYPE:path lines and answers one line per
# plug-in: TYPE|name|audio ins:outs|MIDI ins:outs|params:outputs|hints|path|index|id.
# The CLAP module must list as the pedal: two audio inputs and outputs, its
# MIDI input, seven parameters and its GUI.
#   qtractor-scan.sh SCANNER MODULE
set -euo pipefail
scanner=${1:?usage: qtractor-scan.sh SCANNER MODULE}
module=${2:?usage: qtractor-scan.sh SCANNER MODULE}
line=$(echo "CLAP:$module" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner" | head -n 1)
echo "$line"
IFS='|' read -r type name audio midi params hints path _ <<<"$line"
fail=0
check() {
  if [ "$2" != "$3" ]; then
    echo "qtractor-scan: $1 is '$2', wanted '$3'" >&2
    fail=1
  fi
}
check type "$type" CLAP
check name "$name" Corvalent
check "audio ins:outs" "$audio" 2:2
check "MIDI ins:outs" "$midi" 1:0
check "params:outputs" "$params" 7:0
check path "$path" "$module"
case ",$hints," in
  *,GUI,*) ;;
  *) echo "qtractor-scan: no GUI among the hints '$hints'" >&2; fail=1 ;;
esac
exit $fail
