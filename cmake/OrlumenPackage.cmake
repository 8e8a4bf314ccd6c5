# CPack: the program as a Debian package on Linux and as orlumen-<version>-win64.zip for Windows,
# both from the Program component of the install rules (cmake/OrlumenInstall.cmake).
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
  # orlumen.exe and Content\ at the top of the archive: unpacked anywhere, it runs from there.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orlumen developers <orlumen@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_PACKAGE_DESCRIPTION
      "Draws a textured cube turning about its vertical axis, lit per fragment by one\ndirectional light, on an OpenGL 3.x context. Alt+Enter switches to full screen,\nSpace pauses, Escape quits.")
  # The run-time libraries of the executable (the X11 platform: Xlib, XInput2, GLVND's OpenGL and
  # GLX, libjpeg-turbo, libpng) by their Debian 12 package names.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libx11-6, libxi6, libopengl0, libglx0, libjpeg62-turbo, libpng16-16")
endif()

include(CPack)
