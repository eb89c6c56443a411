#!/bin/bash
# Qtractor's plug-in scanner reads TYPE:path lines and answers one line per
# plug-in: TYPE|name|audio ins:outs|MIDI ins:outs|params:outputs|hints|path|index|id.
# The module must list as the plug-ins expected, in order, each with its GUI.
#   qtractor-scan.sh SCANNER TYPE MODULE "TYPE|NAME|AUDIO|MIDI|PARAMS"...
set -uo pipefail
scanner=${1:?usage: qtractor-scan.sh SCANNER TYPE MODULE EXPECTED...}
type=${2:?usage: qtractor-scan.sh SCANNER TYPE MODULE EXPECTED...}
module=${3:?usage: qtractor-scan.sh SCANNER TYPE MODULE EXPECTED...}
shift 3
mapfile -t lines < <(echo "$type:$module" | QT_QPA_PLATFORM=offscreen timeout 60 "$scanner")
printf '%s\n' "${lines[@]}"
fail=0
[ ${#lines[@]} -eq $# ] || { echo "qtractor-scan: ${#lines[@]} plug-ins listed, wanted $#" >&2; fail=1; }
index=0
for expected in "$@"; do
  line=${lines[$index]:-}
  IFS='|' read -r found_type name audio midi params hints path _ <<<"$line"
  found="$found_type|$name|$audio|$midi|$params"
  [ "$found" = "$expected" ] || { echo "qtractor-scan: plug-in $index is '$found', wanted '$expected'" >&2; fail=1; }
  [ "$path" = "$module" ] || { echo "qtractor-scan: plug-in $index has path '$path'" >&2; fail=1; }
  case ",$hints," in
    *,GUI,*) ;;
    *) echo "qtractor-scan: plug-in $index has no GUI among the hints '$hints'" >&2; fail=1 ;;
  esac
  index=$((index + 1))
done
exit $fail
