# shellcheck shell=bash disable=SC2154 # $out, $linux_dir, $windows_dir: test_install.sh's
# Sourced by scripts/test_install.sh: the guide's install step (docs/writing-a-scene.md, "Install
# the framework"), its Linux lines in the native phase and its Windows lines in the Windows one,
# run as written from a copy of the source tree, with a home of their own and a cmake that finds
# neither GoogleTest nor GLFW, as on a machine without them; each prefix must then hold the
# framework, and no test or benchmark be built. The same cmake refuses the project's full build
# (tests on), so that the check can fail.

guide_page="$ORLUMEN_ROOT/docs/writing-a-scene.md"
guide_dir="$out/guide"

# guide_install_block N: the Nth sh block under the heading "### Install the framework".
guide_install_block() {
  awk -v want="$1" '/^#+ / { section = ($0 == "### Install the framework") }
    section && $0 == "```sh" { if (++n == want) { inside = 1; next } }
    inside && $0 == "```" { exit }
    inside { print }' "$guide_page"
}

# guide_machine: the source tree's files (not its build/), an empty home, and a cmake whose
# configure step finds neither GoogleTest (installed or as sources) nor GLFW.
guide_machine() {
  local cmake
  cmake="$(command -v cmake)" || return 1
  rm -rf "$guide_dir" && mkdir -p "$guide_dir/src" "$guide_dir/home" "$guide_dir/bin" || return 1
  if git -C "$ORLUMEN_ROOT" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$ORLUMEN_ROOT" && git ls-files -z --cached --others --exclude-standard |
      xargs -0 cp --parents -t "$guide_dir/src") || return 1
  else
    tar -C "$ORLUMEN_ROOT" --exclude=./build -cf - . | tar -C "$guide_dir/src" -xf - || return 1
  fi
  cat >"$guide_dir/bin/cmake" <<EOF
#!/usr/bin/env bash
# cmake as on a machine without GoogleTest and GLFW: a configure step finds neither.
case "\${1:-}" in
  --build | --install | -E | -P | --version) exec "$cmake" "\$@" ;;
esac
exec "$cmake" "\$@" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON \\
  -DORLUMEN_GTEST_SOURCE_DIR="$guide_dir/no-googletest"
EOF
  chmod +x "$guide_dir/bin/cmake"
}

# guide_run COMMANDS: runs the lines in the copied tree, on that machine.
guide_run() {
  (cd "$guide_dir/src" && HOME="$guide_dir/home" PATH="$guide_dir/bin:$PATH" \
    bash -euo pipefail -c "$1")
}

# guide_install N PREFIX FILE...: block N runs, PREFIX then holds every FILE, and no test or
# benchmark executable was built.
guide_install() {
  local n="$1" prefix="$2" block file built bad=0
  shift 2
  block="$(guide_install_block "$n")"
  if [[ -z "$block" ]]; then
    echo "no sh block $n under 'Install the framework' in $guide_page"
    return 1
  fi
  echo "$block"
  guide_run "$block" || return 1
  for file in "$@"; do
    [[ -e "$prefix/$file" ]] || { echo "not installed: $prefix/$file"; bad=1; }
  done
  built="$(find "$guide_dir/src" -type f -perm -u+x \( -name 'test_*' -o -name 'bench_*' -o \
    -name 'orlumen_peer*' -o -name 'orlumen_floor*' \) ! -path '*/CMakeFiles/*' \
    ! -path "$guide_dir/src/tests/*" ! -path "$guide_dir/src/bench/*" \
    ! -path "$guide_dir/src/scripts/*")"
  [[ -z "$built" ]] || { echo "built beside what is installed:"; echo "$built"; bad=1; }
  return $bad
}

# The project's own full build needs GoogleTest: on that machine it does not configure.
guide_full_build_refused() {
  local log="$guide_dir/full-build.log"
  if guide_run "cmake -S . -B '$guide_dir/full-build' -DCMAKE_BUILD_TYPE=Release" >"$log" 2>&1; then
    echo "the full build configured without GoogleTest"
    return 1
  fi
  grep -E 'GTest|googletest' "$log" && return 0
  cat "$log"
  echo "it failed, but not for GoogleTest"
  return 1
}

if [[ -n "$linux_dir$windows_dir" ]]; then
  orlumen_log "install: the guide's install step, without GoogleTest and GLFW"
  if check guide.machine-without-googletest-and-glfw guide_machine; then
    check guide.full-build-needs-googletest guide_full_build_refused
    if [[ -n "$linux_dir" ]]; then
      check guide.install-step-linux guide_install 1 "$guide_dir/home/orlumen/linux" \
        include/orlumen/orlumen.h include/orlumen/testing.h lib/liborlumen_framework.a \
        lib/liborlumen_testing.a lib/cmake/Orlumen/OrlumenConfig.cmake lib/pkgconfig/orlumen.pc
    fi
    if [[ -n "$windows_dir" ]]; then
      check guide.install-step-windows guide_install 2 "$guide_dir/home/orlumen/windows" \
        include/orlumen/orlumen.h lib/liborlumen_framework.a \
        lib/cmake/Orlumen/OrlumenConfig.cmake lib/cmake/Orlumen/mingw-w64-x86_64.cmake \
        lib/cmake/Orlumen/clang-mingw-w64-x86_64.cmake lib/pkgconfig/orlumen.pc
    fi
  fi
fi
