if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows tests run under Wine, which was not found "
                      "(scripts/setup.sh --for windows installs it; or -DORLUMEN_BUILD_TESTS=OFF)")
endif()

# GoogleTest: built from a source tree when ORLUMEN_GTEST_SOURCE_DIR names one (a googletest
# checkout; the cross builds here use the sources of Debian's googletest package), else the
# installed one through find_package (Debian's libgtest-dev, or vcpkg's gtest with vcpkg's
# toolchain file). Built here, it takes the project's C runtime (the DLL one on MSVC).
if(CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(_orlumen_gtest_default /usr/src/googletest)
else()
  set(_orlumen_gtest_default "")
endif()
set(ORLUMEN_GTEST_SOURCE_DIR "${_orlumen_gtest_default}" CACHE PATH
    "GoogleTest source tree to build the tests with (empty: find_package(GTest))")
if(ORLUMEN_GTEST_SOURCE_DIR)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORLUMEN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Under Wine a crash would start Wine's debugger, whose crash dialog waits for a click: without
# it the test ends at once with Wine's "Unhandled ..." line and a non-zero exit code. Also for a
# CTest run by hand, outside the scripts that set it (scripts/lib.sh).
set(ORLUMEN_EMULATOR_TEST_PROPERTIES)
if(CMAKE_CROSSCOMPILING)
  set(ORLUMEN_EMULATOR_TEST_PROPERTIES
      ENVIRONMENT_MODIFICATION "WINEDLLOVERRIDES=cmake_list_append:winedbg.exe=d")
endif()

# orlumen_add_gtest(<name> SOURCES <files...> LIBS <targets...> [PLATFORM <target>]
#                   [LABELS <labels...>] [PROPERTIES <property> <value>...])
# Builds one test executable into bin/ (beside Content/) and registers each of its tests with
# CTest, with further CTest properties where given (e.g. RESOURCE_LOCK). PLATFORM names the
# project's Win32 implementation (orlumen_platform_x11 or orlumen_platform_scripted) that the
# framework reaches through orlumen_win32; Windows has its own. Under cross-compilation CTest
# runs the tests through the emulator (Wine).
function(orlumen_add_gtest name)
  cmake_parse_arguments(ARG "" "PLATFORM" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(ARG_PLATFORM AND NOT WIN32)
    set_target_properties(${name} PROPERTIES ORLUMEN_PLATFORM ${ARG_PLATFORM})
  endif()
  orlumen_warnings(${name})
  add_dependencies(${name} orlumen_content)
  # NO_PRETTY_VALUES: a parameterised test is named by its index, not by a dump of its value.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120 ${ORLUMEN_EMULATOR_TEST_PROPERTIES}
               ${ARG_PROPERTIES})
endfunction()
