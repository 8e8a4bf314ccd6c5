# The API reference, made by Doxygen from the public headers (cmake/OrlumenHeaders.cmake) and its
# main page (docs/mainpage.dox) into <build>/docs/api/html, with the guide beside it as it is
# installed (the main page links ../writing-a-scene.md): the target orlumen_docs, built with the
# rest where Doxygen is found; in a native build the CTest test docs.api-reference, which fails
# on any Doxygen warning (an undocumented public name, parameter or return value among them) and
# on any member without a brief or a version (tests/docs/check_reference.py); and the install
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
set(ORLUMEN_DOCS_INPUT "\"${ORLUMEN_ROOT}/docs/mainpage.dox\" ${ORLUMEN_ROOT}/include/orlumen/orlumen.h")
string(APPEND ORLUMEN_DOCS_INPUT " \"${ORLUMEN_GENERATED_INCLUDE_DIR}/orlumen/Version.h\"")
set(ORLUMEN_DOCS_DEPENDS ${ORLUMEN_ROOT}/docs/mainpage.dox ${ORLUMEN_ROOT}/include/orlumen/orlumen.h
    ${ORLUMEN_ROOT}/docs/Doxyfile.in ${ORLUMEN_ROOT}/docs/writing-a-scene.md)
# The Linux build's Win32, a page of its own (checked by the test docs.win32-functions).
if(NOT WIN32)
  string(APPEND ORLUMEN_DOCS_INPUT " \"${ORLUMEN_ROOT}/docs/win32-on-linux.md\"")
  list(APPEND ORLUMEN_DOCS_DEPENDS ${ORLUMEN_ROOT}/docs/win32-on-linux.md)
endif()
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
  COMMAND ${CMAKE_COMMAND} -E copy ${ORLUMEN_ROOT}/docs/writing-a-scene.md ${ORLUMEN_DOCS_DIR}
  DEPENDS ${ORLUMEN_DOCS_DEPENDS} ${PROJECT_BINARY_DIR}/docs/Doxyfile
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs
  COMMENT "Making the API reference (Doxygen)")
add_custom_target(orlumen_docs ALL DEPENDS ${ORLUMEN_DOCS_DIR}/html/index.html)

if(ORLUMEN_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  # Made afresh, so that the test fails on an undocumented name whatever the build did before.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME docs.api-reference
           COMMAND Python3::Interpreter ${ORLUMEN_ROOT}/tests/docs/check_reference.py
                   --doxygen ${DOXYGEN_EXECUTABLE} --doxyfile ${PROJECT_BINARY_DIR}/docs/Doxyfile
                   --xml ${ORLUMEN_DOCS_DIR}/xml
           WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
  # The check names what a member lacks (and so can fail): a fixture with a member without a
  # brief and one without a version.
  set(ORLUMEN_DOCS_FIXTURE_DIR ${PROJECT_BINARY_DIR}/docs/fixture)
  configure_file(${ORLUMEN_ROOT}/tests/docs/fixture/Doxyfile.in ${ORLUMEN_DOCS_FIXTURE_DIR}/Doxyfile
                 @ONLY)
  add_test(NAME docs.check-names-what-lacks
           COMMAND Python3::Interpreter ${ORLUMEN_ROOT}/tests/docs/check_reference.py
                   --doxygen ${DOXYGEN_EXECUTABLE} --doxyfile ${ORLUMEN_DOCS_FIXTURE_DIR}/Doxyfile
                   --xml ${ORLUMEN_DOCS_FIXTURE_DIR}/xml)
  set_tests_properties(docs.check-names-what-lacks PROPERTIES
    PASS_REGULAR_EXPRESSION
      "function lacksBrief: no brief\nfunction lacksSince: no @since\n1 compounds read, 2 faults")
  set_tests_properties(docs.api-reference docs.check-names-what-lacks PROPERTIES LABELS docs)
endif()

if(ORLUMEN_INSTALL)
  install(DIRECTORY ${ORLUMEN_DOCS_DIR}/html DESTINATION ${ORLUMEN_DEV_DOCDIR}
          COMPONENT Development)
endif()
