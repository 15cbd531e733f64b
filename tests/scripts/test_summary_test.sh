#!/usr/bin/env bash
# scripts/test-summary.sh on small ctest logs: the counts, each failure named with its first
# failed assertion (paths read from the repository root), and its exit status.
set -uo pipefail
source_root="$1"
summary="$source_root/scripts/test-summary.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # NAME EXPECTED-STATUS LOG EXPECTED-LINES...
  local name="$1" want_status="$2" log="$3" out status
  shift 3
  out="$("$summary" "$log" suite 2>&1)"
  status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "FAIL: $name: status $status, expected $want_status"$'\n'"$out"
    failures=$((failures + 1))
  fi
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$out"; then
      echo "FAIL: $name: no line '$line' in:"$'\n'"$out"
      failures=$((failures + 1))
    fi
  done
}

cat >"$work/mixed.log" <<'LOG'
Test project /work/clone/build
  1/5 Test  #1: Codec.Reads ................................   Passed    0.10 sec
  2/5 Test  #2: Blocks/PowerStatus.Reads/Charging ..........***Failed    0.30 sec
[ RUN      ] Blocks/PowerStatus.Reads/Charging
/work/other clone/tests/devices/power_test.cpp:88: Failure
Expected equality of these values:
/work/other clone/tests/devices/power_test.cpp:90: Failure
[  FAILED  ] Blocks/PowerStatus.Reads/Charging (0 ms)
  3/5 Test  #3: capture_x11 ................................***Timeout 300.00 sec
../tests/shell/x11/capture_test.cpp:12: Failure
  4/5 Test  #4: Later.Skips ................................***Skipped   0.01 sec
  5/5 Test  #5: Crashes.Silently ...........................***Exception: SegFault  0.02 sec

40% tests passed, 3 tests failed out of 5

Total Test time (real) =  12.34 sec
LOG
check "failures named with their first assertion" 1 "$work/mixed.log" \
  "suite: 5 run in 12.34 s" \
  "1 passed, 3 failed, 1 skipped"
out="$("$summary" "$work/mixed.log" 2>&1)"
# Compared with the columns' padding squeezed to one space.
for want in "Blocks/PowerStatus.Reads/Charging (Failed) tests/devices/power_test.cpp:88: Failure" \
  "capture_x11 (Timeout) tests/shell/x11/capture_test.cpp:12: Failure" \
  "Crashes.Silently (Exception: SegFault) (no output)"; do
  tr -s ' ' <<<"$out" | grep -qxF -- " $want" || {
    echo "FAIL: no line matching '$want' in:"$'\n'"$out"
    failures=$((failures + 1))
  }
done
grep -q "power_test.cpp:90" <<<"$out" && {
  echo "FAIL: a later assertion was named instead of the first"
  failures=$((failures + 1))
}

cat >"$work/green.log" <<'LOG'
  1/2 Test  #1: A.b ........................................   Passed    0.10 sec
  2/2 Test  #2: style ......................................   Passed    1.00 sec

100% tests passed, 0 tests failed out of 2

Total Test time (real) =   1.20 sec
LOG
check "all passed" 0 "$work/green.log" "suite: 2 run in 1.20 s" "2 passed, 0 failed"

printf 'Test project /x\nNo tests were found!!!\n' >"$work/none.log"
check "nothing ran" 1 "$work/none.log" "0 passed, 0 failed"

check "unreadable log" 2 "$work/missing.log"

[ "$failures" -eq 0 ] && echo "all summary cases pass"
exit $((failures > 0))
