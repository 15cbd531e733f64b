# Sourced by ./test.sh and .ci/run: times the stages of a run.
#
# stage NAME COMMAND...   runs COMMAND; when REROV_STAGE_LOG names a file, appends
#                         "NAME<TAB>SECONDS<TAB>EXIT STATUS" to it; returns COMMAND's status
# print_stages FILE       prints the stages noted in FILE as a table, with their total

stage() {
  local name="$1" start=$SECONDS status=0
  shift
  "$@" || status=$?
  if [ -n "${REROV_STAGE_LOG:-}" ]; then
    printf '%s\t%d\t%d\n' "$name" $((SECONDS - start)) "$status" >>"$REROV_STAGE_LOG"
  fi
  return "$status"
}

print_stages() {
  [ -s "$1" ] || return 0
  awk -F '\t' '
    { printf "  %-24s %6d s  %5.1f min%s\n", $1, $2, $2 / 60, $3 == 0 ? "" : "  (failed, status " $3 ")"
      total += $2 }
    END { printf "  %-24s %6d s  %5.1f min\n", "total", total, total / 60 }' "$1"
}
