# The compiler cache, when ccache is installed (without it the build is only slower).
#
# Its settings travel with the launcher, so a build started by hand gets them as the scripts'
# builds do:
# - base_dir is the source tree and the directory of the build is not hashed, so a clone in
#   another folder (CI's fresh clone) hits what an earlier clone put in the cache;
# - the sloppiness lets precompiled headers be cached and used: a header made a moment ago
#   and the macros the header was made with do not count against a hit.
# CCACHE_DIR and CCACHE_MAXSIZE from the environment still choose the cache and its size.
option(REROV_COMPILER_CACHE "Compile through ccache when it is installed" ON)
if(NOT REROV_COMPILER_CACHE)
  return()
endif()
find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  message(STATUS "ccache not found: building without a compiler cache")
  return()
endif()
set(_rerov_cache_env
    "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
    "CCACHE_NOHASHDIR=1"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
if(NOT DEFINED ENV{CCACHE_MAXSIZE})
  # Four builds (programs, two sanitizers, fuzz) with debug information fit with room.
  list(APPEND _rerov_cache_env "CCACHE_MAXSIZE=12G")
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;${_rerov_cache_env};${CCACHE_PROGRAM}")
set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_CXX_COMPILER_LAUNCHER}")
unset(_rerov_cache_env)
