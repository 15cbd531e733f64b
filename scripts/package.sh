#!/usr/bin/env bash
# Builds the Debian package: the programs and their data in BUILD_DIR (default build/,
# configured when missing), then `cpack -G DEB` from the install rules; the .deb lands in
# OUT_DIR (default BUILD_DIR/package). Prints the package's path on its last line.
#   scripts/package.sh [BUILD_DIR [OUT_DIR]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$build/package}")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
if [ ! -f "$build/CPackConfig.cmake" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# What the package holds, nothing else (no tests, no benchmarks).
cmake --build "$build" --parallel "${REROV_JOBS:-$(nproc)}" --target rerov-ever rerovctl \
  rerov-audio-capture rerov_man_pages rerov_changelog
mkdir -p "$out"
rm -f "$out"/rerov-ever_*.deb
(cd "$build" && cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log") || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb="$(ls "$out"/rerov-ever_*.deb)"
echo "$deb"
