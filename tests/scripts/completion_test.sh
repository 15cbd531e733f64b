#!/usr/bin/env bash
# rerovctl's bash completion: each line typed (the cursor at its end) and the words it must
# offer, as bash calls the function (the line split at '=' too).
set -uo pipefail
source_root="$1"
source /usr/share/bash-completion/bash_completion || { echo "bash-completion is missing"; exit 1; }
source "$source_root/packaging/linux/rerovctl.bash-completion"

offered() {
  COMP_LINE="$1"
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"${1//=/ = }"
  [[ "$1" == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _rerovctl
  echo "${COMPREPLY[*]}"
}

failures=0
while IFS='|' read -r line expected; do
  [ -z "$line" ] && continue
  got="$(offered "$line")"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' offered '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
done <<'CASES'
rerovctl |list info raw keyboard profile macro app sim doctor
rerovctl d|doctor
rerovctl doctor |--json --help
rerovctl --sim|--simulate= --sim-latency-us --sim-fault --sim-out-of-reach
rerovctl --simulate=ke|keyboard keyboard-receiver
rerovctl --simulate=keyboard,mouse-|keyboard,mouse-receiver
rerovctl --trace out.txt sim pl|plug
rerovctl --simulate=keyboard sim unplug |keyboard keyboard-receiver mouse mouse-receiver mousepad headset
rerovctl sim reach mouse |on off
rerovctl sim memory keyboard-receiver l|ledtable link
rerovctl sim memory mouse s|shoot session
rerovctl sim memory headset l|lights
rerovctl sim onboard |keyboard mouse mousepad headset
rerovctl profile |keyboard mouse MousePad HD --help
rerovctl profile HD re|rename reset
rerovctl macro mouse |list add rename delete import export show
rerovctl app ui |list click select text value
rerovctl keyboard |read apply set-key set-lighting set-system --help
CASES
[ "$failures" -eq 0 ] && echo "all completion cases pass"
exit $((failures > 0))
