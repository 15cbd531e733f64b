# Compiles through ccache when it is installed; cmake/ccache-launcher.sh holds its settings and
# compiles directly should ccache be removed later. Without ccache the build is only slower.
option(REROV_COMPILER_CACHE "Compile through ccache when it is installed" ON)
if(NOT REROV_COMPILER_CACHE)
  return()
endif()
find_program(CCACHE_PROGRAM ccache)
if(NOT CCACHE_PROGRAM)
  message(STATUS "ccache not found: building without a compiler cache")
  return()
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER /bin/sh "${PROJECT_SOURCE_DIR}/cmake/ccache-launcher.sh"
                                "${PROJECT_SOURCE_DIR}")
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
