#!/usr/bin/env bash
# Installs what is missing, builds, checks the package list and runs every test; ends with a
# short summary (the count, the time, each failure with its first failed assertion) and exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/stages.sh
stage packages scripts/install-deps.sh
stage build scripts/build.sh
# Before the tests: a package the dev machine has but the list misses fails here, not on a
# fresh machine.
scripts/check-deps.sh build

run_tests() {
  local log=build/Testing/ctest-output.log status=0
  mkdir -p build/Testing
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" \
    --timeout 300) | tee "$log" || status=$?
  echo
  scripts/test-summary.sh "$log" "tests" || status=1
  return "$status"
}
stage tests run_tests
