#!/usr/bin/env bash
# Uses Orlumen as its users do, from the `linux` and `windows` builds (built already): installs
# each into a temporary prefix; runs the installed program from another directory; builds the
# example program (examples/triangle) against the installed package with CMake and with the
# pkg-config line (natively and with MinGW-w64), and natively through add_subdirectory, and runs
# the CMake builds; builds examples/quad (and runs it) and examples/imgui against each installed
# package (tests/install/quad_checks.sh, imgui_checks.sh); builds and checks the Debian packages
# orlumen and orlumen-dev, installs them, uses them and removes them
# (tests/install/deb_checks.sh); makes the Windows zip, unpacks it into a new directory and runs
# the program from there under Wine; runs the guide's install step as written, on what looks like
# a machine without GoogleTest and GLFW (guide_checks.sh); builds a scene calling Win32 beyond the
# framework's (tests/install/win32_calls) against each package and checks its title and pointer
# (tests/install/win32_calls_check.py). Every run is on a private virtual display, sees the window
# drawn, presses Escape and expects exit code 0 (tests/install/run_check.py).
#
#   scripts/test_install.sh [--linux BUILD_DIR] [--windows BUILD_DIR] [--out DIR]
#
# Everything it makes goes below --out (default build/install-test, emptied first), apart from
# the packages, which CPack puts in each build's packages/ (the Debian packages' build is the
# linux build's deb-package/, and installing them needs root), and the Wine prefix, which is the
# Windows build's e2e-wineprefix (shared with its end-to-end cases). Ends with a line
# "install: N passed, M failed" and writes DIR/junit.xml.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

linux_dir="" windows_dir="" out="$ORLUMEN_ROOT/build/install-test"
while (($# > 0)); do
  case "$1" in
    --linux) linux_dir="${2:?--linux needs a directory}"; shift 2 ;;
    --windows) windows_dir="${2:?--windows needs a directory}"; shift 2 ;;
    --out) out="${2:?--out needs a directory}"; shift 2 ;;
    -h | --help) sed -n '2,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
[[ -n "$linux_dir$windows_dir" ]] || orlumen_die "give --linux or --windows (or both)"
python=/usr/bin/python3
example="$ORLUMEN_ROOT/examples/triangle"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
[[ -z "$linux_dir" ]] || linux_dir="$(cd "$linux_dir" && pwd)" || exit 1
[[ -z "$windows_dir" ]] || windows_dir="$(cd "$windows_dir" && pwd)" || exit 1

passed=0 failed=0
junit_cases=""

# check NAME COMMAND...: runs one check with its output in $out/NAME.log.
check() {
  local name="$1" t log rc secs
  shift
  log="$out/$name.log"
  t=$(orlumen_now)
  "$@" >"$log" 2>&1
  rc=$?
  secs="$(orlumen_elapsed "$t")"
  if ((rc == 0)); then
    passed=$((passed + 1))
    printf '  %-44s ok      %6s s\n' "$name" "$secs"
    junit_cases+="<testcase classname=\"install\" name=\"$name\" time=\"$secs\"/>"
  else
    failed=$((failed + 1))
    printf '  %-44s FAILED  %6s s (log: %s)\n' "$name" "$secs" "$log"
    tail -n 25 "$log" | sed 's/^/    | /'
    junit_cases+="<testcase classname=\"install\" name=\"$name\" time=\"$secs\"><failure message=\"see $log\"/></testcase>"
  fi
  return $rc
}

project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }

# same_version WANT WHAT=VALUE...: every VALUE is WANT.
same_version() {
  local want="$1" pair bad=0
  shift
  for pair in "$@"; do
    echo "${pair%%=*}: ${pair#*=}"
    [[ "${pair#*=}" == "$want" ]] || bad=1
  done
  ((bad == 0)) || echo "expected all to be $want"
  return $bad
}

# The ProductVersion string of a Windows executable's version resource (UTF-16 text).
exe_version() { [[ -f "$1" ]] && strings -el "$1" | grep -A 1 -x ProductVersion | sed -n 2p; }
header_version() { sed -n 's/^#define ORLUMEN_VERSION_STRING "\(.*\)"$/\1/p' "$1/include/orlumen/Version.h"; }
cmake_package_version() {
  sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/lib/cmake/Orlumen/OrlumenConfigVersion.cmake"
}

# The check must be able to fail: the header layout before gl/GLFunctions.h (gl/gl.h, which a
# case-insensitive lookup of <GL/gl.h> finds) is caught.
header_check_catches_gl_h() {
  local tree="$out/header-case-fixture/include"
  mkdir -p "$tree/orlumen/gl"
  touch "$tree/orlumen/orlumen.h" "$tree/orlumen/gl/gl.h"
  ! "$python" "$ORLUMEN_ROOT/tests/install/check_header_case.py" "$tree"
}

# The example's source pulled in with add_subdirectory: only the framework is built (no program,
# no tests, no benchmarks), and Orlumen::Framework links it as the installed one does.
example_add_subdirectory() {
  local src="$out/linux/add_subdirectory" dir="$out/linux/add_subdirectory-build" made
  mkdir -p "$src"
  cat >"$src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(TriangleWithOrlumenInside LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
add_subdirectory("$ORLUMEN_ROOT" orlumen)
add_executable(triangle WIN32 "$example/Triangle.cpp")
target_link_libraries(triangle PRIVATE Orlumen::Framework)
CMAKE
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release && cmake --build "$dir" -j 4 || return 1
  [[ -x "$dir/triangle" ]] || { echo "no triangle built"; return 1; }
  made="$(find "$dir/orlumen" -type f -perm -u+x -name '*' ! -name '*.so' ! -name '*.sh' | grep -v CMakeFiles)"
  [[ -z "$made" ]] || { echo "built besides the framework:"; echo "$made"; return 1; }
  ctest --test-dir "$dir" -N | grep -q 'Total Tests: 0' || { echo "tests were configured"; return 1; }
}

run_check() { "$python" "$ORLUMEN_ROOT/tests/install/run_check.py" "$@"; }

# The Debian packages' checks (deb_checks).
# shellcheck source=../tests/install/deb_checks.sh
source "$ORLUMEN_ROOT/tests/install/deb_checks.sh"

# The Windows zip's checks (zip_unpacked).
# shellcheck source=../tests/install/winexe_checks.sh
source "$ORLUMEN_ROOT/tests/install/winexe_checks.sh"

# --- Native ----------------------------------------------------------------------------------------
if [[ -n "$linux_dir" ]]; then
  orlumen_log "install: native, from $linux_dir"
  prefix="$out/linux/prefix"
  version="$(project_version "$linux_dir")"
  check linux.install cmake --install "$linux_dir" --prefix "$prefix"
  check linux.headers-case-insensitive "$python" "$ORLUMEN_ROOT/tests/install/check_header_case.py" \
    "$prefix/include"
  check linux.headers-check-catches-gl.h header_check_catches_gl_h
  mkdir -p "$out/linux/elsewhere"
  check linux.installed-program-from-elsewhere run_check --program "$prefix/bin/orlumen" \
    --cwd "$out/linux/elsewhere" --artifacts "$out/linux/installed-program"
  source "$ORLUMEN_ROOT/tests/install/launcher_checks.sh"
  if check linux.example-find_package-build bash -c 'cmake -S "$1" -B "$2" -DCMAKE_PREFIX_PATH="$3" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" && cmake --build "$2"' \
      _ "$example" "$out/linux/example" "$prefix"; then
    check linux.example-run run_check --program "$out/linux/example/triangle" \
      --cwd "$out/linux/example" --title "Orlumen Triangle" --artifacts "$out/linux/example-run"
  fi
  check linux.example-add_subdirectory-build example_add_subdirectory
  check linux.example-pkg-config-build bash -c 'c++ -std=c++17 -Wall -Wextra -Werror "$1" \
      $(PKG_CONFIG_PATH="$2" pkg-config --cflags --libs orlumen) -o "$3"' \
    _ "$example/Triangle.cpp" "$prefix/lib/pkgconfig" "$out/linux/triangle-pkg-config"
  source "$ORLUMEN_ROOT/tests/install/testkit_checks.sh"
  deb_checks "$version"
  check linux.versions-agree same_version "$version" \
    "header=$(header_version "$prefix")" "cmake-package=$(cmake_package_version "$prefix")" \
    "pkg-config=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion orlumen)" \
    "deb=$([[ -f "$deb_program" ]] && dpkg-deb -f "$deb_program" Version)" \
    "deb-dev=$([[ -f "$deb_dev" ]] && dpkg-deb -f "$deb_dev" Version)"
fi

# --- Windows -----------------------------------------------------------------------------------
if [[ -n "$windows_dir" ]]; then
  orlumen_log "install: Windows, from $windows_dir"
  orlumen_wine_env
  wine=(--wine "$ORLUMEN_WINE" --wine-prefix "$windows_dir/e2e-wineprefix")
  prefix="$out/windows/prefix"
  version="$(project_version "$windows_dir")"
  check windows.install cmake --install "$windows_dir" --prefix "$prefix"
  check windows.headers-case-insensitive "$python" \
    "$ORLUMEN_ROOT/tests/install/check_header_case.py" "$prefix/include"
  if check windows.example-find_package-build bash -c 'cmake -S "$1" -B "$2" \
      -DCMAKE_TOOLCHAIN_FILE="$4" -DCMAKE_PREFIX_PATH="$3" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" && cmake --build "$2"' \
      _ "$example" "$out/windows/example" "$prefix" "$prefix/lib/cmake/Orlumen/mingw-w64-x86_64.cmake"; then
    check windows.example-run run_check --program "$out/windows/example/triangle.exe" \
      --cwd "$out/windows/example" --title "Orlumen Triangle" "${wine[@]}" \
      --artifacts "$out/windows/example-run"
  fi
  # The MinGW-w64 compiler line; only the package's own pkg-config directory is searched.
  check windows.example-pkg-config-build bash -c 'x86_64-w64-mingw32-g++-posix -std=c++17 -Wall \
      -Wextra -Werror "$1" $(PKG_CONFIG_LIBDIR="$2" pkg-config --cflags --libs orlumen) -static \
      -mwindows -o "$3"' _ "$example/Triangle.cpp" "$prefix/lib/pkgconfig" \
    "$out/windows/triangle-pkg-config.exe"
  zip="$windows_dir/packages/orlumen-$version-win64.zip"
  unpacked="$out/windows/unpacked/orlumen-$version-win64"
  if check windows.zip-build bash -c 'cd "$1" && rm -rf packages && cpack -G ZIP && test -f "$2"' \
    _ "$windows_dir" "$zip"; then
    if check windows.zip-contents zip_unpacked "$zip" "$out/windows/unpacked" \
      "orlumen-$version-win64"; then
      check windows.unpacked-program-run run_check --program "$unpacked/orlumen.exe" \
        --cwd "$unpacked" "${wine[@]}" --artifacts "$out/windows/unpacked-run"
    fi
  fi
  check windows.versions-agree same_version "$version" \
    "header=$(header_version "$prefix")" "cmake-package=$(cmake_package_version "$prefix")" \
    "pkg-config=$(sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/orlumen.pc")" \
    "zip=$([[ -f "$zip" ]] && basename "$zip" | sed -E 's/^orlumen-(.*)-win64\.zip$/\1/')" \
    "orlumen.exe=$(exe_version "$unpacked/orlumen.exe")"
fi

source "$ORLUMEN_ROOT/tests/install/coexist_checks.sh"
# shellcheck source=../tests/install/quad_checks.sh
source "$ORLUMEN_ROOT/tests/install/quad_checks.sh"
# shellcheck source=../tests/install/imgui_checks.sh
source "$ORLUMEN_ROOT/tests/install/imgui_checks.sh"
# shellcheck source=../tests/install/readme_checks.sh
source "$ORLUMEN_ROOT/tests/install/readme_checks.sh"
# shellcheck source=../tests/install/guide_checks.sh
source "$ORLUMEN_ROOT/tests/install/guide_checks.sh"
# shellcheck source=../tests/install/win32_calls_checks.sh
source "$ORLUMEN_ROOT/tests/install/win32_calls_checks.sh"

printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="install" tests="%d" failures="%d">%s</testsuite>\n' \
  $((passed + failed)) "$failed" "$junit_cases" >"$out/junit.xml"
echo "install: $passed passed, $failed failed"
((failed == 0))
