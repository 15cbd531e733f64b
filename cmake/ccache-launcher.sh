#!/bin/sh
# The compiler launcher: compiles through ccache when it is installed and directly when it is
# not (removed since the build was configured), so a missing cache only makes the build slower.
# Usage: ccache-launcher.sh SOURCE_DIR COMPILER ARGUMENTS...
#
# - base_dir is the source tree and the build's directory is not hashed, so a clone in another
#   folder (CI's fresh clone) hits what an earlier clone put in the cache;
# - the sloppiness lets precompiled headers be cached and used: a header made a moment ago and
#   the macros it was made with do not count against a hit.
# CCACHE_DIR and CCACHE_MAXSIZE from the environment still choose the cache and its size.
base_dir="$1"
shift
if command -v ccache >/dev/null 2>&1; then
  CCACHE_BASEDIR="$base_dir"
  CCACHE_NOHASHDIR=1
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Four builds (programs, two sanitizers, fuzz) with their debug information fit with room.
  CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
  export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS CCACHE_MAXSIZE
  exec ccache "$@"
fi
exec "$@"
