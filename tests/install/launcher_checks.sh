# shellcheck shell=bash disable=SC2154
# The installed program as a desktop starts it, and the installed CMake package's version, on the
# native install that scripts/test_install.sh made: sourced by it after the install, with its
# `check`, `run_check`, $python, $prefix, $version and $out
# (hence no complaint about unassigned variables).
#
#   - bin/orlumen through a symbolic link in another directory, with a relative and with an
#     absolute target: the launcher finds the installed tree from where it really is;
#   - the desktop entry's Exec, started as a menu starts it (tests/install/desktop_exec.py), and
#     desktop-file-validate's verdict on the entry;
#   - OrlumenConfigVersion.cmake: find_package(Orlumen X.Y) takes X.Y.z alone, as a 0.x minor
#     version may break the interface; and a copy of the package at the next minor version is
#     refused by find_package(Orlumen <this minor>).

launcher_links="$out/linux/launcher-links"
mkdir -p "$launcher_links/relative" "$launcher_links/absolute" "$out/linux/elsewhere"
ln -sfn "$(realpath -s --relative-to="$launcher_links/relative" "$prefix/bin/orlumen")" \
  "$launcher_links/relative/orlumen"
ln -sfn "$prefix/bin/orlumen" "$launcher_links/absolute/orlumen"
for link in relative absolute; do
  check "linux.launcher-through-$link-symlink" run_check \
    --program "$launcher_links/$link/orlumen" --cwd "$out/linux/elsewhere" \
    --artifacts "$out/linux/launcher-$link-symlink"
done

desktop_entry="$prefix/share/applications/orlumen.desktop"
desktop_path="$prefix/bin:/usr/local/bin:/usr/bin:/bin"
desktop_exec() {
  "$python" "$ORLUMEN_ROOT/tests/install/desktop_exec.py" --path "$desktop_path" "$@"
}

# A menu starts Exec with no file or URL, in whatever directory it runs in.
desktop_entry_starts() {
  local argv
  argv="$(desktop_exec "$desktop_entry")" || return 1
  echo "Exec starts: $argv"
  if [[ "$argv" == *$'\n'* ]]; then
    echo "Exec passes arguments; run_check.py starts a program without any"
    return 1
  fi
  run_check --program "$argv" --cwd "$out/linux/elsewhere" \
    --artifacts "$out/linux/desktop-entry-run"
}

# desktop_fixture NAME LINE...: an application's entry with these lines, written as they are.
desktop_fixture() {
  local file="$out/linux/desktop-entry-fixtures/$1.desktop"
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "[Desktop Entry]" "Type=Application" "Name=N" "$@" >"$file"
  echo "$file"
}

# The check must be able to fail: entries whose Exec or TryExec names no program on PATH, or
# whose Exec is badly quoted, are refused; field codes and quoting are undone.
desktop_exec_catches_broken_entries() {
  local entry got bad=0
  # shellcheck disable=SC2016  # the quoting and escapes are the entries' own
  for entry in "$(desktop_fixture missing-exec 'Exec=orlumen-not-installed %U')" \
    "$(desktop_fixture missing-tryexec 'TryExec=orlumen-not-installed' 'Exec=orlumen')" \
    "$(desktop_fixture bad-quoting 'Exec=orlumen "unterminated')" \
    "$(desktop_fixture unquoted-reserved 'Exec=orlumen;')" \
    "$(desktop_fixture unknown-field-code 'Exec=orlumen %z')" \
    "$(desktop_fixture terminal 'Exec=orlumen' 'Terminal=true')"; do
    if desktop_exec "$entry"; then
      echo "$entry: accepted"
      bad=1
    fi
  done
  # shellcheck disable=SC2016
  entry="$(desktop_fixture codes 'TryExec=orlumen' 'Exec=orlumen %f "a \\\\ \\$b" 100%% --x=%k')"
  got="$(desktop_exec "$entry")" || bad=1
  # shellcheck disable=SC2016
  if [[ "$got" != "$prefix/bin/orlumen"$'\n''a \ $b'$'\n''100%'$'\n''--x=' ]]; then
    printf '%s: got\n%s\n' "$entry" "$got"
    bad=1
  fi
  return $bad
}

check linux.desktop-entry-validates orlumen_with desktop-file-utils desktop-file-validate "$desktop_entry"
check linux.desktop-check-catches-broken-entries desktop_exec_catches_broken_entries
check linux.desktop-entry-exec-starts-the-program desktop_entry_starts

# find_version VERSION_FILE FIND: what the version file answers find_package(Orlumen FIND).
find_version() {
  cmake -DVERSION_FILE="$1" -DFIND="$2" -P "$ORLUMEN_ROOT/tests/install/find_version.cmake"
}

# The installed version file takes every request for its own minor version up to its own patch
# level, and refuses another minor or major version and a later patch level.
cmake_version_file_answers() {
  local file="$prefix/lib/cmake/Orlumen/OrlumenConfigVersion.cmake" major minor patch want find got
  local bad=0
  IFS=. read -r major minor patch <<<"$version"
  local -a cases=("$major.$minor=compatible" "$major.$minor.0=compatible"
    "$major.$minor.$((patch + 1))=refused" "$major.$((minor + 1))=refused"
    "$((major + 1)).0=refused")
  ((patch == 0)) || cases+=("$major.$minor.$patch=compatible")
  ((minor == 0)) || cases+=("$major.$((minor - 1))=refused")
  for want in "${cases[@]}"; do
    find="${want%%=*}"
    got="$(find_version "$file" "$find")" || return 1
    echo "find_package(Orlumen $find) against $version: $got"
    [[ "$got" == "${want#*=}" ]] || { echo "  expected ${want#*=}"; bad=1; }
  done
  return $bad
}

# find_package_finds PREFIX FIND yes|no: a configure step that asks for Orlumen FIND in PREFIX.
find_package_finds() {
  local src="$out/linux/find-package-src" dir
  dir="$out/linux/find-package-$2-in-$(basename "$1")"
  mkdir -p "$src"
  cat >"$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(FindsOrlumen LANGUAGES C CXX)
find_package(Orlumen ${FIND} CONFIG QUIET NO_DEFAULT_PATH PATHS "${ORLUMEN_PREFIX}")
message(STATUS "Orlumen_FOUND=${Orlumen_FOUND} considered: ${Orlumen_CONSIDERED_VERSIONS}")
if(Orlumen_FOUND AND NOT EXPECT)
  message(FATAL_ERROR "find_package(Orlumen ${FIND}) took version ${Orlumen_VERSION}")
elseif(NOT Orlumen_FOUND AND EXPECT)
  message(FATAL_ERROR "find_package(Orlumen ${FIND}) found none: ${Orlumen_CONSIDERED_VERSIONS}")
elseif(NOT Orlumen_FOUND AND NOT Orlumen_CONSIDERED_VERSIONS)
  message(FATAL_ERROR "no package was even looked at in ${ORLUMEN_PREFIX}")
endif()
CMAKE
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" -DORLUMEN_PREFIX="$1" -DFIND="$2" \
    -DEXPECT="$([[ "$3" == yes ]] && echo ON || echo OFF)"
}

# A copy of the installed package whose version file says it is the next minor version.
next_minor_package() {
  local copy="$out/linux/next-minor-prefix" major minor patch file
  IFS=. read -r major minor patch <<<"$version"
  next_minor_version="$major.$((minor + 1)).0"
  rm -rf "$copy"
  cp -a "$prefix" "$copy" || return 1
  file="$copy/lib/cmake/Orlumen/OrlumenConfigVersion.cmake"
  sed -i "s/\"${version//./\\.}\"/\"$next_minor_version\"/g" "$file"
  grep -F "set(PACKAGE_VERSION \"$next_minor_version\")" "$file" ||
    { echo "the copy's version file still says $(grep 'set(PACKAGE_VERSION' "$file")"; return 1; }
  if grep -F "\"$version\"" "$file"; then
    echo "the copy's version file still names $version"
    return 1
  fi
}

check linux.cmake-version-file-answers cmake_version_file_answers
IFS=. read -r _major _minor _patch <<<"$version"
check linux.cmake-find_package-takes-this-minor find_package_finds "$prefix" "$_major.$_minor" yes
if check linux.cmake-next-minor-package next_minor_package; then
  check linux.cmake-find_package-refuses-next-minor find_package_finds \
    "$out/linux/next-minor-prefix" "$_major.$_minor" no
  check linux.cmake-find_package-takes-copy-own-minor find_package_finds \
    "$out/linux/next-minor-prefix" "$_major.$((_minor + 1))" yes
fi
