# The framework's public headers: what a program on it sees, installed under include/orlumen/ by
# the paths they have here (include/orlumen/orlumen.h at the top of that tree). They include each
# other by paths relative to themselves ("../platform/win32.h"), which the compiler resolves from
# the including file's directory before any -I path, so that nothing on a program's include path
# can stand in for them. The framework's own files (.cpp, private headers) include by paths from
# the source root.
set(ORLUMEN_PUBLIC_HEADERS
  app/GL3Application.h
  gl/GLFunctions.h
  gl/GLEntryPoints.h
  input/Keyboard.h
  input/Mouse.h
  math/Angles.h
  math/Matrix3.h
  math/Matrix4.h
  math/Vector3.h
  resources/Texture2D.h
  platform/win32.h)
if(NOT WIN32)
  # The project's own Win32 and OpenGL 1.1 declarations, which platform/win32.h includes where
  # there is no <windows.h>. GDI+ (platform/gdiplus.h, platform/api/gdiplus.h) stays private.
  list(APPEND ORLUMEN_PUBLIC_HEADERS
    platform/api/win32_types.h
    platform/api/user32.h
    platform/api/gdi32.h
    platform/api/kernel32.h
    platform/api/opengl32.h
    platform/api/dwmapi.h)
  # The opt-in <windows.h> and its kin (Orlumen::Win32Headers), which include the ones above.
  set(ORLUMEN_WIN32_HEADERS
    platform/win32/windows.h
    platform/win32/tchar.h
    platform/win32/dwmapi.h
    platform/win32/xinput.h)
endif()

# <orlumen/orlumen.h> and <orlumen/Version.h> in the build tree (add_subdirectory, the project's
# own targets): both in <build>/include/orlumen. There orlumen.h names the headers by their
# absolute paths in the source tree, since they do not lie beside it as they do installed.
set(ORLUMEN_GENERATED_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/include)
configure_file(${ORLUMEN_ROOT}/cmake/Version.h.in
               ${ORLUMEN_GENERATED_INCLUDE_DIR}/orlumen/Version.h @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${ORLUMEN_ROOT}/include/orlumen/orlumen.h)
file(READ ${ORLUMEN_ROOT}/include/orlumen/orlumen.h ORLUMEN_HEADER_TEXT)
string(REGEX REPLACE "#include \"([a-z]+/[A-Za-z0-9_]+\\.h)\"" "#include \"${ORLUMEN_ROOT}/\\1\""
       ORLUMEN_HEADER_TEXT "${ORLUMEN_HEADER_TEXT}")
file(GENERATE OUTPUT ${ORLUMEN_GENERATED_INCLUDE_DIR}/orlumen/orlumen.h
     CONTENT "// Made by CMake from ${ORLUMEN_ROOT}/include/orlumen/orlumen.h for the build tree.\n${ORLUMEN_HEADER_TEXT}")

target_include_directories(orlumen_framework PUBLIC
  $<BUILD_INTERFACE:${ORLUMEN_GENERATED_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
