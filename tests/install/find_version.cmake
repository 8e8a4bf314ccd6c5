# Asks a package version file what find_package(<Package> FIND) would ask it, and prints
# "compatible" or "refused" (a version file may also call itself unsuitable: refused too).
#
#   cmake -DVERSION_FILE=.../OrlumenConfigVersion.cmake -DFIND=0.1 -P find_version.cmake
if(NOT EXISTS "${VERSION_FILE}" OR NOT FIND MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "give -DVERSION_FILE=<existing file> -DFIND=<version>")
endif()

# The variables find_package sets before it includes the file.
set(PACKAGE_FIND_NAME Orlumen)
set(PACKAGE_FIND_VERSION "${FIND}")
string(REPLACE "." ";" parts "${FIND}")
list(LENGTH parts PACKAGE_FIND_VERSION_COUNT)
set(index 0)
foreach(name MAJOR MINOR PATCH TWEAK)
  set(PACKAGE_FIND_VERSION_${name} 0)
  if(index LESS PACKAGE_FIND_VERSION_COUNT)
    list(GET parts ${index} PACKAGE_FIND_VERSION_${name})
  endif()
  math(EXPR index "${index} + 1")
endforeach()

include("${VERSION_FILE}")
if(PACKAGE_VERSION_COMPATIBLE AND NOT PACKAGE_VERSION_UNSUITABLE)
  set(answer compatible)
else()
  set(answer refused)
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${answer}")
