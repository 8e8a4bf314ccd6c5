# Sourced by scripts/test_install.sh after its native and Windows phases, with its check function
# and variables: the program and the CMake lines the README shows build as they stand against
# each installed package, natively and with MinGW-w64, warnings as errors.

# readme_block LANGUAGE: the first fenced block of that language in the README.
readme_block() {
  awk -v lang="$1" '$0 == "```" lang { inside = 1; next } inside && $0 == "```" { exit }
                    inside { print }' "$ORLUMEN_ROOT/README.md"
}

# readme_program_build DIR PREFIX [TOOLCHAIN]: the README's program and CMake lines, in a project.
readme_program_build() {
  local dir="$1" prefix="$2" toolchain="${3:-}" args=()
  rm -rf "$dir" && mkdir -p "$dir/build" || return 1
  readme_block cpp >"$dir/scene.cpp"
  { echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(readme_scene CXX)'
    readme_block cmake; } >"$dir/CMakeLists.txt"
  [[ -s "$dir/scene.cpp" ]] && grep -q 'Orlumen::Framework' "$dir/CMakeLists.txt" ||
    { echo "the README has no C++ program or CMake lines"; return 1; }
  cat "$dir/scene.cpp" "$dir/CMakeLists.txt"
  [[ -n "$toolchain" ]] && args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  cmake -S "$dir" -B "$dir/build" "${args[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" && cmake --build "$dir/build"
}

if [[ -n "$linux_dir" ]]; then
  check linux.readme-program-build readme_program_build "$out/linux/readme" "$out/linux/prefix"
fi
if [[ -n "$windows_dir" ]]; then
  check windows.readme-program-build readme_program_build "$out/windows/readme" \
    "$out/windows/prefix" "$out/windows/prefix/lib/cmake/Orlumen/mingw-w64-x86_64.cmake"
fi
