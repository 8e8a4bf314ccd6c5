# Sourced by scripts/test_install.sh after its native and Windows phases, with its check function
# and variables: builds tests/install/coexist (a program with its own math/Vector3.h and
# platform/win32.h on its include path, its own Rect, Ok, Point, Image, Size and Matrix, Xlib or
# <windows.h> included first) against each installed package, with CMake and with the pkg-config
# line, natively and with MinGW-w64, warnings as errors; and looks at what the installed headers
# hold.
coexist_src="$ORLUMEN_ROOT/tests/install/coexist"

# installed_headers_public PREFIX: nothing of GDI+ or of the framework's internals is installed,
# and no installed header opens a namespace into the program's.
installed_headers_public() {
  local include="$1/include" bad=0 name
  find "$include" -type f | sort
  for name in gdiplus.h DummyGLWindow.h MultisampleAttributes.h GLContextAttributes.h \
    WGL_ARB_create_context.h WGL_ARB_multisample.h EntryPoint.h ExtensionTokens.h \
    ImageFileCheck.h ShaderLoader.h TextureLoader.h FrameTimer.h MouseSmoothing.h; do
    if [[ -n "$(find "$include" -name "$name")" ]]; then
      echo "installed: $name"
      bad=1
    fi
  done
  if grep -rnE 'Gdiplus|Gdip[A-Z]|GpStatus|using namespace' "$include"; then
    echo "an installed header names GDI+ or opens a namespace"
    bad=1
  fi
  return $bad
}

# The set-up catches what it is there for: a header that includes "math/Vector3.h" by that path
# gets the program's own and fails to compile.
coexist_catches_generic_include() {
  local fixture="$out/coexist-fixture"
  mkdir -p "$fixture"
  printf '#include "math/Vector3.h"\nVector3 v = {1.0f, 2.0f, 3.0f};\n' >"$fixture/generic.h"
  printf '#include "generic.h"\n' >"$fixture/use.cpp"
  ! c++ -std=c++17 -fsyntax-only -I "$coexist_src/include" "$fixture/use.cpp"
}

coexist_cmake_build() {
  local dir="$1" prefix="$2"
  shift 2
  cmake -S "$coexist_src" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" "$@" && cmake --build "$dir"
}

if [[ -n "$linux_dir" ]]; then
  prefix="$out/linux/prefix"
  check linux.headers-public-only installed_headers_public "$prefix"
  check linux.coexist-catches-generic-include coexist_catches_generic_include
  check linux.coexist-find_package-build coexist_cmake_build "$out/linux/coexist" "$prefix"
  check linux.coexist-pkg-config-build bash -c 'c++ -std=c++17 -Wall -Wextra -Werror -I "$1/include" \
      "$1/main.cpp" $(PKG_CONFIG_PATH="$2" pkg-config --cflags --libs orlumen x11) -o "$3"' \
    _ "$coexist_src" "$prefix/lib/pkgconfig" "$out/linux/coexist-pkg-config"
fi

if [[ -n "$windows_dir" ]]; then
  prefix="$out/windows/prefix"
  check windows.headers-public-only installed_headers_public "$prefix"
  check windows.coexist-find_package-build coexist_cmake_build "$out/windows/coexist" "$prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Orlumen/mingw-w64-x86_64.cmake"
  check windows.coexist-pkg-config-build bash -c 'x86_64-w64-mingw32-g++-posix -std=c++17 -Wall \
      -Wextra -Werror -I "$1/include" "$1/main.cpp" \
      $(PKG_CONFIG_LIBDIR="$2" pkg-config --cflags --libs orlumen) -static -mwindows -o "$3"' \
    _ "$coexist_src" "$prefix/lib/pkgconfig" "$out/windows/coexist-pkg-config.exe"
fi
