# What `cmake --install` puts where, in two components:
#
#   Program      the program and its Content/: on Linux the launcher bin/orlumen, the executable in
#                lib/orlumen/, Content/ in share/orlumen/, the desktop entry, icon and man page,
#                copyright and changelog in share/doc/orlumen/;
#                on Windows orlumen.exe with Content/ beside it, a README and the licence
#   Development  the framework's static libraries, its headers under include/orlumen/, the CMake
#                package (lib/cmake/Orlumen/) and orlumen.pc; the example programs' sources in
#                share/doc/orlumen-dev/examples/ (on Linux with copyright and changelog)
#
# The packages (cmake/OrlumenPackage.cmake): on Linux orlumen from the Program component and
# orlumen-dev from the Development component; on Windows the zip from the Program component.
include(CMakePackageConfigHelpers)

set(ORLUMEN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orlumen)

# --- Documentation directories -------------------------------------------------------------------
# The Development component's documents: API reference (html/), examples, copyright, changelog.
set(ORLUMEN_DEV_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/orlumen-dev)
if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/OrlumenDebianDocs.cmake)
endif()

# --- Program -------------------------------------------------------------------------------------
if(NOT ORLUMEN_BUILD_PROGRAM)
  # The framework alone (a parent project asked for the install rules, not for the program).
elseif(WIN32)
  # Started from its folder (or a shortcut whose "Start in" is that folder), the program finds
  # Content\ beside itself.
  install(TARGETS orlumen RUNTIME DESTINATION . COMPONENT Program)
  install(DIRECTORY Content DESTINATION . COMPONENT Program)
  # The README and the licence with Windows line endings, made from the LF sources.
  set(ORLUMEN_WINDOWS_TEXTS)
  foreach(pair "packaging/README-windows.txt=README.txt" "LICENSE=LICENSE.txt")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 name)
    set(made ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
    add_custom_command(
      OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/${source} -DOUT=${made}
              -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/crlf.cmake
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/crlf.cmake
      COMMENT "Writing ${name} with Windows line endings")
    list(APPEND ORLUMEN_WINDOWS_TEXTS ${made})
  endforeach()
  add_custom_target(orlumen_windows_texts ALL DEPENDS ${ORLUMEN_WINDOWS_TEXTS})
  install(FILES ${ORLUMEN_WINDOWS_TEXTS} DESTINATION . COMPONENT Program)
else()
  set(ORLUMEN_EXE_DIR ${CMAKE_INSTALL_LIBDIR}/orlumen)
  set(ORLUMEN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orlumen)
  # The launcher finds the installed tree from its own place, so the whole prefix may move.
  file(RELATIVE_PATH ORLUMEN_BIN_TO_PREFIX /prefix/${CMAKE_INSTALL_BINDIR} /prefix)
  configure_file(packaging/orlumen.sh.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen @ONLY)

  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.png
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/packaging/make_icon.py
            ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.png
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/make_icon.py
    COMMENT "Drawing the icon")
  add_custom_target(orlumen_icon ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.png)

  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Program)
  install(TARGETS orlumen RUNTIME DESTINATION ${ORLUMEN_EXE_DIR} COMPONENT Program)
  install(DIRECTORY Content DESTINATION ${ORLUMEN_DATA_DIR} COMPONENT Program
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
          DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
  install(FILES packaging/orlumen.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Program)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps COMPONENT Program)
  configure_file(packaging/orlumen.6.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.6 @ONLY)
  orlumen_gzip(${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.6 ORLUMEN_MAN_GZ)
  add_custom_target(orlumen_man ALL DEPENDS ${ORLUMEN_MAN_GZ})
  install(FILES ${ORLUMEN_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT Program)
  orlumen_install_package_docs(${CMAKE_INSTALL_DATADIR}/doc/orlumen Program)
endif()

# --- Development ---------------------------------------------------------------------------------
set_target_properties(orlumen_math PROPERTIES EXPORT_NAME Math)
set_target_properties(orlumen_win32 PROPERTIES EXPORT_NAME Win32)
set_target_properties(orlumen_framework PROPERTIES EXPORT_NAME FrameworkLibrary)
set_target_properties(orlumen_with_platform PROPERTIES EXPORT_NAME Framework)
set_target_properties(orlumen_win32_headers PROPERTIES EXPORT_NAME Win32Headers)
set(ORLUMEN_EXPORTED orlumen_math orlumen_win32 orlumen_framework orlumen_with_platform
    orlumen_win32_headers)
if(NOT WIN32)
  set_target_properties(orlumen_platform_x11 PROPERTIES EXPORT_NAME PlatformX11)
  set_target_properties(orlumen_platform_x11_main PROPERTIES EXPORT_NAME PlatformX11Main)
  list(APPEND ORLUMEN_EXPORTED orlumen_platform_x11 orlumen_platform_x11_main)
endif()
install(TARGETS ${ORLUMEN_EXPORTED} EXPORT OrlumenTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(EXPORT OrlumenTargets NAMESPACE Orlumen:: DESTINATION ${ORLUMEN_CMAKE_DIR}
        COMPONENT Development)

# The public headers only (cmake/OrlumenHeaders.cmake), by the paths they include each other
# with, below include/orlumen beside orlumen.h and Version.h.
foreach(header ${ORLUMEN_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orlumen/${dir}
          COMPONENT Development)
endforeach()
install(FILES include/orlumen/orlumen.h ${CMAKE_CURRENT_BINARY_DIR}/include/orlumen/Version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orlumen COMPONENT Development)
# Orlumen::Win32Headers' directory, which nothing else puts on an include path.
if(ORLUMEN_WIN32_HEADERS)
  install(FILES ${ORLUMEN_WIN32_HEADERS}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orlumen/platform/win32 COMPONENT Development)
endif()

# The MinGW-w64 toolchain files, so that a program cross-compiles against an installed Windows
# framework without Orlumen's sources: -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/Orlumen/...
install(FILES cmake/mingw-w64-x86_64.cmake cmake/clang-mingw-w64-x86_64.cmake
        DESTINATION ${ORLUMEN_CMAKE_DIR} COMPONENT Development)

configure_package_config_file(cmake/OrlumenConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/OrlumenConfig.cmake
  INSTALL_DESTINATION ${ORLUMEN_CMAKE_DIR})
# 0.x: a minor version may break the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/packaging/OrlumenConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/OrlumenConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/OrlumenConfigVersion.cmake
        DESTINATION ${ORLUMEN_CMAKE_DIR} COMPONENT Development)

# pkg-config: the same libraries in link order, for a plain compiler line.
if(WIN32)
  set(ORLUMEN_PC_REQUIRES "")
  set(ORLUMEN_PC_LIBS "-lorlumen_framework -lorlumen_math -lopengl32 -lgdiplus -lgdi32 -luser32 -lole32")
  set(ORLUMEN_PC_CFLAGS "")
else()
  set(ORLUMEN_PC_REQUIRES "x11 xi xfixes opengl glx libjpeg libpng libgif libtiff-4")
  set(ORLUMEN_PC_LIBS "-lorlumen_framework -lorlumen_math -lorlumen_platform_x11_main -lorlumen_platform_x11 -pthread")
  set(ORLUMEN_PC_CFLAGS "-pthread")
endif()
# Found from its own place, like the launcher, so that the installed tree may move.
file(RELATIVE_PATH ORLUMEN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(packaging/orlumen.pc.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.pc @ONLY)
# orlumen-win32: Orlumen::Win32Headers for a plain compiler line.
if(WIN32)
  set(ORLUMEN_WIN32_PC_CFLAGS "")
  set(ORLUMEN_WIN32_PC_LIBS "-ldwmapi")
else()
  set(ORLUMEN_WIN32_PC_CFLAGS "-I\${includedir}/orlumen/platform/win32")
  set(ORLUMEN_WIN32_PC_LIBS "")
endif()
configure_file(packaging/orlumen-win32.pc.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen-win32.pc
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen.pc
              ${CMAKE_CURRENT_BINARY_DIR}/packaging/orlumen-win32.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# The example programs, as sources: what a build of them leaves in their directories stays out.
install(DIRECTORY examples/ DESTINATION ${ORLUMEN_DEV_DOCDIR}/examples COMPONENT Development
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE
        REGEX "/(build|build-[^/]*|CMakeFiles|CMakeCache\\.txt|Testing|\\.[^/]*)$" EXCLUDE)
# The guide, which the API reference's main page links beside it (../writing-a-scene.md).
install(FILES docs/writing-a-scene.md DESTINATION ${ORLUMEN_DEV_DOCDIR} COMPONENT Development)
if(NOT WIN32)
  orlumen_install_package_docs(${ORLUMEN_DEV_DOCDIR} Development)
endif()

include(cmake/OrlumenTestKit.cmake)
