# shellcheck shell=bash disable=SC2154 # $prefix, $example and $out: test_install.sh's
# The test kit as a program's tests use it, from the installed package (sourced by
# scripts/test_install.sh in its native part, after the install: uses its check function and
# $prefix, $example, $out). The example's tests are built with CMake (Orlumen::Testing) and with
# the pkg-config line (orlumen-testing), and run with no display. Two copies of the example with
# a fault put in (a buffer never deleted; Escape ignored) must fail those tests, naming the fault.

# testkit_build SOURCE BUILD: the example with its tests, against the installed package.
testkit_build() {
  cmake -S "$1" -B "$2" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" -DTRIANGLE_BUILD_TESTS=ON && cmake --build "$2" -j 4
}

# testkit_ctest BUILD: its tests, with no display to reach.
testkit_ctest() {
  env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$1" --output-on-failure --no-tests=error
}

# testkit_fault_caught NAME LINE EXPECTED: a copy of the example without the line of Triangle.cpp
# that matches LINE (a fixed string) builds, and its tests fail with EXPECTED in their output.
testkit_fault_caught() {
  local src="$out/linux/testkit-fault-$1" log
  log="$src-tests.log"
  rm -rf "$src" "$src-build"
  cp -r "$example" "$src" || return 1
  grep -qF -- "$2" "$src/Triangle.cpp" || { echo "no line with '$2' in Triangle.cpp"; return 1; }
  grep -vF -- "$2" "$example/Triangle.cpp" >"$src/Triangle.cpp"
  testkit_build "$src" "$src-build" || return 1
  if testkit_ctest "$src-build" >"$log" 2>&1; then
    cat "$log"
    echo "the tests passed a triangle without '$2'"
    return 1
  fi
  grep -F -- "$3" "$log" || { cat "$log"; echo "the failures do not show '$3'"; return 1; }
}

# testkit_pkg_config: the example's tests with a plain compiler line, run from beside Content/.
testkit_pkg_config() {
  local dir="$out/linux/testkit-pkg-config"
  mkdir -p "$dir" && cp -r "$example/Content" "$dir/" || return 1
  # shellcheck disable=SC2046 # pkg-config's flags are words of their own
  c++ -std=c++17 -Wall -Wextra -Werror "$example/tests/test_triangle.cpp" "$example/Triangle.cpp" \
    $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs orlumen-testing gtest_main) \
    -o "$dir/triangle_tests" || return 1
  (cd "$dir" && for t in $(./triangle_tests --gtest_list_tests | awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }'); do
    env -u DISPLAY -u WAYLAND_DISPLAY ./triangle_tests --gtest_filter="$t" || exit 1
  done)
}

# testkit_with_framework_too: tests that link Orlumen::Framework as well and name the kit's
# platform in their ORLUMEN_PLATFORM property get that one alone.
testkit_with_framework_too() {
  local src="$out/linux/testkit-with-framework"
  rm -rf "$src" "$src-build"
  cp -r "$example" "$src" || return 1
  cat >>"$src/tests/CMakeLists.txt" <<'CMAKE'
target_link_libraries(triangle_tests PRIVATE Orlumen::Framework)
set_target_properties(triangle_tests PROPERTIES ORLUMEN_PLATFORM Orlumen::PlatformScripted)
CMAKE
  testkit_build "$src" "$src-build" && testkit_ctest "$src-build"
}

# guide_block LANGUAGE FIRST-LINE: the fenced block of docs/writing-a-scene.md's "Testing a scene
# headless" that is in LANGUAGE and begins with FIRST-LINE, as the guide writes it.
guide_block() {
  awk -v lang="$1" -v first="$2" '
    /^## / { inside = ($0 == "## Testing a scene headless") }
    inside && $0 == "```" lang { block = ""; open = 1; next }
    open && $0 == "```" { open = 0; if (index(block, first "\n") == 1) { printf "%s", block; exit } next }
    open { block = block $0 "\n" }' "$ORLUMEN_ROOT/docs/writing-a-scene.md"
}

# testkit_guide_lines: the guide's test and its CMake lines, as written, in a program's project
# against the installed package; CTest must find and pass its test.
testkit_guide_lines() {
  local src="$out/linux/testkit-guide" build="$out/linux/testkit-guide-build"
  rm -rf "$src" "$build"
  mkdir -p "$src" || return 1
  guide_block cpp "#include <gtest/gtest.h>" >"$src/test_app.cpp"
  guide_block cmake "enable_testing()" >"$src/guide.cmake"
  [[ -s "$src/test_app.cpp" && -s "$src/guide.cmake" ]] || { echo "the guide's blocks are gone"; return 1; }
  # The program: a scene that quits on Escape and leaks nothing.
  cat >"$src/app.h" <<'CPP'
#include <orlumen/orlumen.h>
class MyScene : public GL3Application {
 protected:
  void update(float) override;
};
CPP
  cat >"$src/app.cpp" <<'CPP'
#include "app.h"
void MyScene::update(float) {
  if (Keyboard::instance().keyWentDown(VK_ESCAPE)) quit(0);
}
CPP
  {
    printf 'cmake_minimum_required(VERSION 3.21)\nproject(App LANGUAGES CXX)\n'
    printf 'set(CMAKE_CXX_STANDARD 17)\nfind_package(Orlumen 0.1 CONFIG REQUIRED)\n'
    cat "$src/guide.cmake"
  } >"$src/CMakeLists.txt"
  cmake -S "$src" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" &&
    cmake --build "$build" -j 4 && testkit_ctest "$build"
}

check linux.testkit-guide-cmake-lines testkit_guide_lines
if check linux.testkit-example-build testkit_build "$example" "$out/linux/testkit-example"; then
  check linux.testkit-example-tests testkit_ctest "$out/linux/testkit-example"
fi
check linux.testkit-example-pkg-config testkit_pkg_config
check linux.testkit-with-the-framework-too testkit_with_framework_too
check linux.testkit-catches-a-leaked-buffer testkit_fault_caught leak \
  'glDeleteBuffers(1, &m_vertexBuffer)' 'buffer 1'
check linux.testkit-catches-ignored-escape testkit_fault_caught escape \
  'if (keyboard.keyWentDown(VK_ESCAPE)) quit(0);' 'run.framesDrawn()'
