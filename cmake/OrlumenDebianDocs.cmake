# The documents a Debian package carries in /usr/share/doc/<package>/ (the machine-readable
# copyright file and the compressed changelog), and gzip as Debian compresses (-9n: no name, no
# time stamp, so that the same sources give the same bytes).
#
#   orlumen_gzip(FILE OUT_VAR)                      FILE.gz in the build tree, made at build time
#   orlumen_install_package_docs(DESTINATION COMPONENT)
find_program(ORLUMEN_GZIP gzip REQUIRED)

# Who answers for the packages (their Maintainer field, the copyright file's contact).
set(ORLUMEN_DEB_MAINTAINER "Orlumen developers <orlumen@example.org>"
    CACHE STRING "The Debian packages' maintainer (Name <address>)")

function(orlumen_gzip file out_var)
  get_filename_component(name ${file} NAME)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/packaging/gz)
  add_custom_command(
    OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dir}/${name}
    COMMAND ${ORLUMEN_GZIP} -9nf ${dir}/${name}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out_var} ${dir}/${name}.gz PARENT_SCOPE)
endfunction()

# copyright: the LICENSE in Debian's machine-readable copyright format (DEP-5, 1.0). The
# licence is the Expat (MIT) one; its copyright line names the years and the holders.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _orlumen_license)
if(NOT _orlumen_license MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line")
endif()
set(ORLUMEN_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
# The text after the copyright line, each line indented by one space, empty lines as " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n*" "" _orlumen_license "${_orlumen_license}")
string(STRIP "${_orlumen_license}" _orlumen_license)
string(REGEX REPLACE "\n\n" "\n.\n" _orlumen_license "${_orlumen_license}")
string(REGEX REPLACE "\n" "\n " ORLUMEN_LICENSE_TEXT " ${_orlumen_license}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright @ONLY)
# changelog: kept by hand in Debian's format; its latest entry is the project's version.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog _orlumen_entry LIMIT 200)
string(REGEX MATCH "^[^\n]*" _orlumen_entry "${_orlumen_entry}")
if(NOT _orlumen_entry MATCHES "^orlumen \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is \"${_orlumen_entry}\", "
                      "not one for version ${PROJECT_VERSION}")
endif()
orlumen_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ORLUMEN_CHANGELOG_GZ)
add_custom_target(orlumen_changelog ALL DEPENDS ${ORLUMEN_CHANGELOG_GZ})

function(orlumen_install_package_docs destination component)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright ${ORLUMEN_CHANGELOG_GZ}
          DESTINATION ${destination} COMPONENT ${component})
endfunction()
