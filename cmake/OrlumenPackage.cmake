# CPack: on Linux the Debian packages orlumen (the Program component of the install rules,
# cmake/OrlumenInstall.cmake) and orlumen-dev (the Development component); for Windows
# orlumen-<version>-win64.zip from the Program component.
#
#   cpack --config <build>/CPackConfig.cmake     (in the build directory)
set(CPACK_PACKAGE_NAME orlumen)
set(CPACK_PACKAGE_VENDOR "Orlumen developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Textured, lit, turning cube on an OpenGL 3.x framework")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};Orlumen;Program;/")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME orlumen-${PROJECT_VERSION}-win64)
  # One folder, orlumen-<version>-win64\, holding orlumen.exe beside Content\: "Extract All"
  # leaves nothing else beside the zip, and the program runs from that folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Two packages from one build, as Debian splits a library: orlumen (the Program component) and
  # orlumen-dev (the Development component). Made from a build configured for /usr (so that
  # GNUInstallDirs gives Debian's multiarch library directory) with dpkg-buildflags' flags; see
  # tests/install/deb_checks.sh, which builds and checks them.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};Orlumen;ALL;/")
  set(CPACK_COMPONENTS_ALL Program Development)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORLUMEN_DEB_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME orlumen)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
      "graphics demo: a lit, textured cube turning on OpenGL 3
Orlumen opens a window and draws a textured cube turning about its vertical
axis, lit per fragment by one directional light, on an OpenGL 3.x context
(multisampled where the driver offers it). Alt+Enter switches to full screen,
Space pauses, Escape quits.")
  # Depends: the libraries the executable links, at the versions its symbols need.
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME orlumen-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
      "OpenGL 3.x application framework - development files
Orlumen's framework owns a window, an OpenGL 3.x context, the frame loop and
the keyboard and mouse state; a program derives its scene from
GL3Application. On Linux it runs over X11, GLX, libjpeg-turbo, libpng, giflib
and libtiff.
.
This package holds the static libraries, the headers, the CMake package
(find_package(Orlumen)), the pkg-config file and the example programs.")
  # What a program built on the static libraries links besides them (the X11 platform's
  # libraries, their headers and pkg-config files); cmake/OrlumenDebConfig.cmake puts the
  # program's own run-time dependencies before these.
  string(JOIN ", " CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS libx11-dev libxi-dev libxfixes-dev
         libgl-dev libopengl-dev libglx-dev libjpeg-dev libpng-dev libgif-dev libtiff-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "cmake, pkg-config")

  # At packaging time: the summaries, orlumen-dev's run-time dependencies (from the executable
  # as built), and stripping as Debian strips.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/OrlumenDebConfig.cmake)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/OrlumenDebStrip.cmake)
  set(CPACK_ORLUMEN_PROGRAM ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/orlumen)
  set(CPACK_ORLUMEN_STRIP ${CMAKE_STRIP})
  set(CPACK_ORLUMEN_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
endif()

include(CPack)
