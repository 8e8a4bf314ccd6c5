# GoogleTest: the installed one for native builds; for Windows, built from the sources that
# Debian's googletest package installs.
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# orlumen_add_gtest(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                   [PROPERTIES <property> <value>...])
# Builds one test executable into bin/ (beside Content/) and registers each of its tests with
# CTest, with further CTest properties where given (e.g. RESOURCE_LOCK). Under cross-compilation
# CTest runs them through the emulator (Wine).
function(orlumen_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  orlumen_warnings(${name})
  add_dependencies(${name} orlumen_content)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120 ${ARG_PROPERTIES})
endfunction()
