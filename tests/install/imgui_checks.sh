# shellcheck shell=bash disable=SC2154 # $out, $linux_dir, $windows_dir: test_install.sh's
# Sourced by scripts/test_install.sh, after its native and Windows installs: builds examples/imgui
# against each installed package as its README says, with -Wall -Wextra -Werror (natively on
# Debian's libimgui-dev, with MinGW-w64 on Debian's source package of Dear ImGui), and checks that
# the backends it compiles are libimgui-dev's files as the package installed them. Its runs are the
# end-to-end cases of every build (tests/e2e, suite imgui). Uses test_install.sh's check and $out.

imgui_example="$ORLUMEN_ROOT/examples/imgui"

# imgui_build DIR PREFIX [CMAKE_ARGS...]
imgui_build() {
  local dir="$1" from="$2"
  shift 2
  cmake -S "$imgui_example" -B "$dir" -DCMAKE_PREFIX_PATH="$from" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" "$@" && cmake --build "$dir" -j 2
}

# dpkg --verify prints a line for each file of the package that differs from what it installed.
imgui_backends_unmodified() {
  local changed
  changed="$(dpkg --verify libimgui-dev 2>&1)" || { echo "$changed"; return 1; }
  [[ -z "$changed" ]] || { echo "libimgui-dev's files differ from the package:"; echo "$changed"; return 1; }
  echo "libimgui-dev $(dpkg-query -W -f='${Version}' libimgui-dev): every file as installed"
}

if [[ -n "$linux_dir$windows_dir" ]]; then
  check imgui.backends-as-debian-ships-them imgui_backends_unmodified
fi

if [[ -n "$linux_dir" ]]; then
  orlumen_log "install: examples/imgui, native"
  check linux.imgui-build imgui_build "$out/linux/imgui" "$out/linux/prefix"
fi

if [[ -n "$windows_dir" ]]; then
  orlumen_log "install: examples/imgui, Windows"
  check windows.imgui-build imgui_build "$out/windows/imgui" "$out/windows/prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$ORLUMEN_ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DIMGUI_SOURCE_DIR="$(bash "$ORLUMEN_ROOT/scripts/fetch_imgui_source.sh" --print-dir)"
fi
