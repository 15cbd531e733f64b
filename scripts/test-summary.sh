#!/usr/bin/env bash
# Reads what `ctest --output-on-failure` printed and says it short: how many tests ran, how
# long they took, and each failure by name with the line of its first failed assertion (or the
# first line that reads as an error), so that a failure is found without scrolling.
#
# Usage: scripts/test-summary.sh LOG [TITLE]
#   LOG    ctest's output, as saved with tee
#   TITLE  what ran (default "tests")
# Ends with "N passed, N failed[, N skipped]"; exits 1 when a test failed or none ran.
set -euo pipefail
log="${1:?usage: scripts/test-summary.sh LOG [TITLE]}"
title="${2:-tests}"
[ -r "$log" ] || {
  echo "test-summary: cannot read $log" >&2
  exit 2
}

# A result line: "  12/345 Test  #67: name ......   Passed    0.12 sec"; the output of a failed
# test follows it until the next result line.
awk -v title="$title" '
function flush() {
  if (current != "") {
    failures[++failed] = sprintf("  %-60s %s", current " (" why ")", first == "" ? "(no output)" : first)
  }
  current = ""; first = ""; fallback = ""
}
# "/any/clone/tests/x.cpp:8: Failure" and "../tests/x.cpp:8: Failure" read "tests/x.cpp:8: Failure".
function tidy(line,    head, parts, n) {
  sub(/^[[:space:]]+/, "", line)
  if (match(line, /^[^:]*\/(tests|tools|bench|fuzz|scripts)\//)) {
    head = substr(line, 1, RLENGTH - 1)
    n = split(head, parts, "/")
    line = substr(line, RLENGTH - length(parts[n]))
  }
  return substr(line, 1, 160)
}
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
  flush()
  ran++
  name = $0
  sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
  sub(/ \.*.*$/, "", name)
  if ($0 ~ /(\*\*\*| )Skipped /) {
    skipped++
  } else if ($0 ~ /\*\*\*|Not Run/) {
    why = $0
    sub(/.*\*\*\*/, "", why)
    if ($0 ~ /Not Run/) why = "Not Run"
    sub(/ +[0-9.]+ sec.*$/, "", why)
    current = name
  } else {
    passed++
  }
  next
}
/^Total Test time \(real\) = / { seconds = $6; flush(); next }
current != "" && first == "" {
  if ($0 ~ /: Failure$|: error:|^\[  FAILED  \]|runtime error|ERROR: AddressSanitizer|ERROR: ThreadSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|FAIL|[Aa]ssert/) {
    first = tidy($0)
  }
}
END {
  flush()
  printf "%s: %d run in %s s\n", title, ran, seconds == "" ? "?" : seconds
  if (failed > 0) {
    print "failed:"
    for (i = 1; i <= failed; i++) print failures[i]
  }
  line = sprintf("%d passed, %d failed", passed, failed)
  if (skipped > 0) line = line sprintf(", %d skipped", skipped)
  print line
  exit (failed > 0 || ran == 0) ? 1 : 0
}' "$log"
