# The Windows phases of scripts/test.sh: source it there, after lib.sh, don't run it.
#
#   orlumen_windows_preset <preset>    true for the presets that build Windows executables
#   orlumen_windows_view_up            mounts the case-insensitive view of the source tree, or says
#                                      in one line why it cannot; records the phase
#   orlumen_source_dir <preset>        the source directory a preset is configured from: the view
#                                      for the Windows presets while it is mounted, else the tree
#   orlumen_configure_args <preset> <build dir>
#                                      the arguments of `cmake` that configure the preset there
#   orlumen_pe_check <preset>          records whether every .exe of the preset is PE32+ x86-64
#   orlumen_include_case_check         records whether every include of the project finds the same
#                                      file when case is ignored (scripts/check_include_case.py)
#
# Windows file systems ignore case, so an include that names another file with other letter case
# (`#include <GL/gl.h>` against the project's own gl/ directory) compiles here and fails there.
# Building the Windows presets from such a view of the tree proves it cannot happen.
source "$(dirname "${BASH_SOURCE[0]}")/casefold.sh"

orlumen_windows_preset() { [[ "$1" == windows || "$1" == windows-clang ]]; }

orlumen_windows_view_up() {
  local t why
  t=$(orlumen_now)
  if ! why="$(orlumen_casefold_available 2>&1)"; then
    orlumen_log "case-insensitive view of the source: FUSE unavailable ($why); the Windows presets build from the tree itself"
    return 0
  fi
  if orlumen_casefold_mount "$ORLUMEN_ROOT" "$(orlumen_build_dir casefold-src)"; then
    orlumen_log "Windows presets build from the case-insensitive view $ORLUMEN_CASEFOLD_SRC"
    record "case-insensitive source view" "ok" "$(orlumen_elapsed "$t")"
  else
    record "case-insensitive source view" "FAILED (mount)" "$(orlumen_elapsed "$t")"
  fi
}

orlumen_source_dir() {
  if orlumen_windows_preset "$1" && [[ -n "${ORLUMEN_CASEFOLD_SRC:-}" ]]; then
    printf '%s\n' "$ORLUMEN_CASEFOLD_SRC"
  else
    printf '%s\n' "$ORLUMEN_ROOT"
  fi
}

orlumen_configure_args() {
  local src
  src="$(orlumen_source_dir "$1")"
  # CMake keeps one source directory per build directory; moving between the tree and the view
  # takes a fresh configure.
  printf '%s\n' $(orlumen_cmake_fresh_flag "$2" "$src") -S "$src" --preset "$1" -B "$2"
}

orlumen_pe_check() {
  local p="$1" t dir exe n=0 bad=0
  t=$(orlumen_now)
  dir="$(orlumen_build_dir "$p")"
  if ! orlumen_need file file; then
    record "$p: PE32+ x86-64 check" "FAILED (no file)" "$(orlumen_elapsed "$t")"
    return
  fi
  for exe in "$dir"/bin/*.exe; do
    [[ -e "$exe" ]] || continue
    n=$((n + 1))
    if ! file -b "$exe" | grep -q '^PE32+ executable .*x86-64'; then
      echo "not a 64-bit PE file: $exe: $(file -b "$exe")" >&2
      bad=$((bad + 1))
    fi
  done
  if ((n > 0 && bad == 0)); then
    record "$p: $n .exe are PE32+ x86-64" "ok" "$(orlumen_elapsed "$t")"
  else
    record "$p: PE32+ x86-64 check" "FAILED ($bad of $n)" "$(orlumen_elapsed "$t")"
  fi
}

# Catches the same fault without FUSE and names the include: one that finds another file (or the
# same one under another spelling) when case is ignored.
orlumen_include_case_check() {
  local t
  t=$(orlumen_now)
  if /usr/bin/python3 "$ORLUMEN_ROOT/scripts/check_include_case.py" "$ORLUMEN_ROOT" >&2; then
    record "includes unique ignoring case" "ok" "$(orlumen_elapsed "$t")"
  else
    record "includes unique ignoring case" "FAILED" "$(orlumen_elapsed "$t")"
  fi
}
