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

stage tests env QT_QPA_PLATFORM=offscreen scripts/run-ctest.sh build tests --timeout 300
