# shellcheck shell=bash disable=SC2154 # $out, $linux_dir, $windows_dir: test_install.sh's
# Sourced by scripts/test_install.sh, after its native and Windows installs: builds examples/quad
# against each installed package with -Wall -Wextra -Werror, alone and with the system's
# <GL/gl.h> or <GL/glext.h> (with GL_GLEXT_PROTOTYPES) before and after <orlumen/orlumen.h>, and
# runs each build (under Wine for Windows) with run_check: window drawn, Escape, exit code 0.
# Uses test_install.sh's check, run_check, $out, $linux_dir, $windows_dir and $ORLUMEN_WINE.

quad_example="$ORLUMEN_ROOT/examples/quad"
quad_variants=(none gl.h-before gl.h-after glext.h-before glext.h-after)

# quad_build DIR PREFIX VARIANT [CMAKE_ARGS...]
quad_build() {
  local dir="$1" from="$2" variant="$3"
  shift 3
  cmake -S "$quad_example" -B "$dir" -DCMAKE_PREFIX_PATH="$from" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" -DQUAD_SYSTEM_GL="$variant" "$@" &&
    cmake --build "$dir"
}

# quad_uses_own_entry_points EXECUTABLE: the program defines the later entry points itself, so
# its calls reach the framework's loader and not libOpenGL's exports of the same names.
quad_uses_own_entry_points() {
  local name defined bad=0
  defined="$(nm --defined-only "$1")"
  for name in glBufferSubData glUniform3fv glGenVertexArrays; do
    grep -qE " T $name\$" <<<"$defined" || { echo "not defined by the program: $name"; bad=1; }
  done
  return $bad
}

if [[ -n "$linux_dir" ]]; then
  orlumen_log "install: examples/quad, native"
  for variant in "${quad_variants[@]}"; do
    dir="$out/linux/quad-$variant"
    if check "linux.quad-$variant-build" quad_build "$dir" "$out/linux/prefix" "$variant"; then
      check "linux.quad-$variant-own-entry-points" quad_uses_own_entry_points "$dir/quad"
      check "linux.quad-$variant-run" run_check --program "$dir/quad" --cwd "$dir" \
        --title "Orlumen Quad" --artifacts "$dir-run"
    fi
  done
fi

if [[ -n "$windows_dir" ]]; then
  orlumen_log "install: examples/quad, Windows"
  for variant in "${quad_variants[@]}"; do
    dir="$out/windows/quad-$variant"
    if check "windows.quad-$variant-build" quad_build "$dir" "$out/windows/prefix" "$variant" \
      -DCMAKE_TOOLCHAIN_FILE="$out/windows/prefix/lib/cmake/Orlumen/mingw-w64-x86_64.cmake"; then
      check "windows.quad-$variant-run" run_check --program "$dir/quad.exe" --cwd "$dir" \
        --title "Orlumen Quad" --wine "$ORLUMEN_WINE" --wine-prefix "$windows_dir/e2e-wineprefix" \
        --artifacts "$dir-run"
    fi
  done
fi
