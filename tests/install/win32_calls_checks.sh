# shellcheck shell=bash disable=SC2154 # $out, $linux_dir, $windows_dir: test_install.sh's
# Sourced by scripts/test_install.sh, after its native and Windows installs: builds
# tests/install/win32_calls (a scene calling SetWindowTextA, CallWindowProcA, ShowCursor,
# ClipCursor and GetCursorPos) against each installed package with -Wall -Wextra -Werror, and
# runs each build (under Wine for Windows) with win32_calls_check.py: the title xprop reads and
# the pointer xdotool finds agree, the same on both builds.
# Uses test_install.sh's check, $python, $out, $linux_dir, $windows_dir and $ORLUMEN_WINE.

win32_calls_source="$ORLUMEN_ROOT/tests/install/win32_calls"

# win32_calls_build DIR PREFIX [CMAKE_ARGS...]
win32_calls_build() {
  local dir="$1" from="$2"
  shift 2
  cmake -S "$win32_calls_source" -B "$dir" -DCMAKE_PREFIX_PATH="$from" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" "$@" &&
    cmake --build "$dir"
}

win32_calls_run() { "$python" "$ORLUMEN_ROOT/tests/install/win32_calls_check.py" "$@"; }

if [[ -n "$linux_dir" ]]; then
  orlumen_log "install: tests/install/win32_calls, native"
  dir="$out/linux/win32_calls"
  if check linux.win32-calls-build win32_calls_build "$dir" "$out/linux/prefix"; then
    check linux.win32-calls-run win32_calls_run --program "$dir/win32_calls" --cwd "$dir" \
      --artifacts "$dir-run"
  fi
fi

if [[ -n "$windows_dir" ]]; then
  orlumen_log "install: tests/install/win32_calls, Windows"
  dir="$out/windows/win32_calls"
  if check windows.win32-calls-build win32_calls_build "$dir" "$out/windows/prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$ORLUMEN_ROOT/cmake/mingw-w64-x86_64.cmake"; then
    check windows.win32-calls-run win32_calls_run --program "$dir/win32_calls.exe" --cwd "$dir" \
      --wine "$ORLUMEN_WINE" --wine-prefix "$windows_dir/e2e-wineprefix" --artifacts "$dir-run"
  fi
fi
