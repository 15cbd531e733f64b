# Sourced by ./test.sh and .ci/run: times the stages of a run.
#
# stage NAME COMMAND...   runs COMMAND; when REROV_STAGE_LOG names a file, appends
#                         "NAME<TAB>SECONDS<TAB>CPU SECONDS<TAB>EXIT STATUS" to it; returns
#                         COMMAND's status. CPU seconds are those of the processes COMMAND
#                         ran (user and system), which a busy machine changes far less than the
#                         wall time.
# print_stages FILE       prints the stages noted in FILE as a table, with their total

# The user and system seconds of this shell's finished children, as a whole number, into the
# variable named $1 (`times` must run in this shell, not in a command substitution's).
_stage_cpu_seconds() {
  local file
  file="$(mktemp)"
  times >"$file"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%d", total }' "$file")"
  rm -f "$file"
}

stage() {
  local name="$1" start=$SECONDS cpu_start cpu_end status=0
  shift
  _stage_cpu_seconds cpu_start
  "$@" || status=$?
  _stage_cpu_seconds cpu_end
  if [ -n "${REROV_STAGE_LOG:-}" ]; then
    printf '%s\t%d\t%d\t%d\n' "$name" $((SECONDS - start)) $((cpu_end - cpu_start)) "$status" \
      >>"$REROV_STAGE_LOG"
  fi
  return "$status"
}

print_stages() {
  [ -s "$1" ] || return 0
  awk -F '\t' '
    BEGIN { printf "  %-24s %8s %9s %9s\n", "stage", "seconds", "minutes", "CPU s" }
    { printf "  %-24s %8d %9.1f %9d%s\n", $1, $2, $2 / 60, $3, $4 == 0 ? "" : "  (failed, status " $4 ")"
      total += $2; cpu += $3 }
    END { printf "  %-24s %8d %9.1f %9d\n", "total", total, total / 60, cpu }' "$1"
}
