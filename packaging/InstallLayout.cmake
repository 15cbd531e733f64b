# Where `cmake --install` puts each part of the program, defined once for every folder's
# install rules and for the programs' own lookup (src/profiles/install_layout.cpp).
#   programs            <prefix>/bin
#   companion           <prefix>/libexec/rerov-ever
#   skin, DefaultData   <prefix>/share/rerov-ever
set(REROV_PACKAGE_NAME rerov-ever)
set(REROV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/${REROV_PACKAGE_NAME})
set(REROV_INSTALL_COMPANION_DIR ${CMAKE_INSTALL_LIBEXECDIR}/${REROV_PACKAGE_NAME})
# Who answers for the package (its control file and its change log).
set(REROV_PACKAGE_MAINTAINER "REROV ER60 EVER developers <developers@rerov-ever.invalid>")
# The desktop entry's and the metainfo's id (reverse domain name, as AppStream wants).
set(REROV_APP_ID com.rerov.ever)
# The udev rules' file name; the build keeps a copy in <build>/packaging/linux.
set(REROV_UDEV_RULES_NAME 70-${REROV_PACKAGE_NAME}.rules)

# The programs find their data relative to their own folder, so the installed tree can be
# moved to another prefix (CPack installs it under /usr) and a prefix may hold spaces.
foreach(_part DATA COMPANION)
  set(_from "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
  set(_to "${REROV_INSTALL_${_part}_DIR}")
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(_from "${CMAKE_INSTALL_BINDIR}")
  endif()
  if(NOT IS_ABSOLUTE "${_to}")
    set(_to "${CMAKE_INSTALL_PREFIX}/${_to}")
  endif()
  file(RELATIVE_PATH REROV_${_part}_FROM_BIN "${_from}" "${_to}")
endforeach()
