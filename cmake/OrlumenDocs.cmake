# The API reference, made by Doxygen from the public headers (cmake/OrlumenHeaders.cmake) into
# <build>/docs/api/html: the target orlumen_docs, built with the rest where Doxygen is found; in a
# native build the CTest test docs.api-reference, which fails on any undocumented public name; and the install
# rule into ORLUMEN_DEV_DOCDIR/html (component Development).
# Pulled in by another project, the framework makes no documents of its own unless asked.
option(ORLUMEN_BUILD_DOCS "Make the API reference with Doxygen" ${PROJECT_IS_TOP_LEVEL})
if(NOT ORLUMEN_BUILD_DOCS)
  return()
endif()
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found (Debian package doxygen): no API reference")
  return()
endif()

set(ORLUMEN_DOCS_DIR ${PROJECT_BINARY_DIR}/docs/api)
set(ORLUMEN_DOCS_INPUT "${ORLUMEN_ROOT}/include/orlumen/orlumen.h \"${ORLUMEN_GENERATED_INCLUDE_DIR}/orlumen/Version.h\"")
set(ORLUMEN_DOCS_DEPENDS ${ORLUMEN_ROOT}/include/orlumen/orlumen.h ${ORLUMEN_ROOT}/docs/Doxyfile.in)
foreach(header ${ORLUMEN_PUBLIC_HEADERS})
  if(NOT header MATCHES "^platform/api/")
    string(APPEND ORLUMEN_DOCS_INPUT " \"${ORLUMEN_ROOT}/${header}\"")
    list(APPEND ORLUMEN_DOCS_DEPENDS ${ORLUMEN_ROOT}/${header})
  endif()
endforeach()
# The test kit's header, where the kit is built (not on Windows).
if(TARGET orlumen_testing)
  string(APPEND ORLUMEN_DOCS_INPUT " \"${ORLUMEN_ROOT}/include/orlumen/testing.h\"")
  list(APPEND ORLUMEN_DOCS_DEPENDS ${ORLUMEN_ROOT}/include/orlumen/testing.h)
endif()
# Names are shown by their installed paths (app/GL3Application.h, orlumen.h, Version.h).
set(ORLUMEN_DOCS_STRIP "\"${ORLUMEN_ROOT}/include/orlumen\" \"${ORLUMEN_ROOT}\" \"${ORLUMEN_GENERATED_INCLUDE_DIR}/orlumen\"")
configure_file(${ORLUMEN_ROOT}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/docs/Doxyfile @ONLY)

add_custom_command(
  OUTPUT ${ORLUMEN_DOCS_DIR}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORLUMEN_DOCS_DIR}
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/docs/Doxyfile
  DEPENDS ${ORLUMEN_DOCS_DEPENDS} ${PROJECT_BINARY_DIR}/docs/Doxyfile
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs
  COMMENT "Making the API reference (Doxygen)")
add_custom_target(orlumen_docs ALL DEPENDS ${ORLUMEN_DOCS_DIR}/html/index.html)

if(ORLUMEN_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  # Made afresh, so that the test fails on an undocumented name whatever the build did before.
  add_test(NAME docs.api-reference
           COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/docs/Doxyfile
           WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  set_tests_properties(docs.api-reference PROPERTIES LABELS docs)
endif()

if(ORLUMEN_INSTALL)
  install(DIRECTORY ${ORLUMEN_DOCS_DIR}/html DESTINATION ${ORLUMEN_DEV_DOCDIR}
          COMPONENT Development)
endif()
