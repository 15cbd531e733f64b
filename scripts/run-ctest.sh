#!/usr/bin/env bash
# Runs ctest in BUILD_DIR with the given arguments, keeps what it printed in
# BUILD_DIR/Testing/ctest-output.log, and ends with scripts/test-summary.sh's short summary.
# Usage: scripts/run-ctest.sh BUILD_DIR TITLE [CTEST ARGUMENTS...]
# Exits non-zero when ctest or the summary finds a failure.
set -uo pipefail
build_dir="${1:?usage: scripts/run-ctest.sh BUILD_DIR TITLE [CTEST ARGUMENTS...]}"
title="${2:?usage: scripts/run-ctest.sh BUILD_DIR TITLE [CTEST ARGUMENTS...]}"
shift 2
log="$build_dir/Testing/ctest-output.log"
mkdir -p "$build_dir/Testing"
status=0
(cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)" "$@") | tee "$log" || status=$?
echo
"$(dirname "$0")/test-summary.sh" "$log" "$title" || status=1
exit "$status"
