# Read by cpack before it makes packages (CPACK_PROJECT_CONFIG_FILE); for the Debian packages it
# completes what only exists once the program is built.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The packages install in /usr, and the build must have been configured for it: the man page names
# its paths, and only for /usr does GNUInstallDirs choose the multiarch library directory that
# cross-compilers' pkg-config searches.
if(NOT CPACK_ORLUMEN_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian packages need a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
                      "(this one has ${CPACK_ORLUMEN_INSTALL_PREFIX}); see tests/install/deb_checks.sh")
endif()

# CPack puts the package-wide summary before each component's description unless that summary is
# its default; every package's description here begins with a summary of its own.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")

# A program linked with orlumen-dev's static libraries needs at run time what the Orlumen
# executable, built from the same libraries, needs: the same libraries at the same versions.
# dpkg-shlibdeps wants a debian/control in its working directory, even an empty one.
if(NOT EXISTS "${CPACK_ORLUMEN_PROGRAM}")
  message(FATAL_ERROR "${CPACK_ORLUMEN_PROGRAM}: not built (build the project, with "
                      "ORLUMEN_BUILD_PROGRAM, before cpack)")
endif()
set(_dir "${CPACK_PACKAGE_DIRECTORY}/_shlibdeps")
file(MAKE_DIRECTORY "${_dir}/debian")
file(TOUCH "${_dir}/debian/control")
execute_process(COMMAND dpkg-shlibdeps -O "${CPACK_ORLUMEN_PROGRAM}"
  WORKING_DIRECTORY "${_dir}" OUTPUT_VARIABLE _deps ERROR_VARIABLE _err RESULT_VARIABLE _rc
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${_dir}")
if(NOT _rc EQUAL 0 OR NOT _deps MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps on ${CPACK_ORLUMEN_PROGRAM} failed (${_rc}): ${_err}")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS}")
