# Links with lld when the compiler can use it: it links the test programs, with their debug
# information, several times faster than the default linker. Without it the default one links.
option(REROV_FAST_LINKER "Link with lld when it is installed" ON)
if(NOT REROV_FAST_LINKER)
  return()
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" REROV_HAVE_LLD)
if(REROV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
else()
  message(STATUS "lld not found: linking with the default linker")
endif()
