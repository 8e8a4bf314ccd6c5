# shellcheck shell=bash disable=SC2154 # $out, $linux_dir and $ORLUMEN_ROOT: test_install.sh's
# The Debian packages, as Debian would have them and as a user gets them. Sourced by
# scripts/test_install.sh, whose check, run_check, $out, $linux_dir, $example and $ORLUMEN_ROOT it
# uses; deb_checks runs them all:
#
#   1. builds the framework and the program alone (no tests, no benchmarks) with the flags
#      dpkg-buildflags gives with every hardening feature, for /usr, in $linux_dir/deb-package
#      (kept between runs, so a second run rebuilds only what changed), and makes orlumen and
#      orlumen-dev there with cpack;
#   2. runs lintian on each package: no error, no warning;
#   3. checks their contents, their dependencies against what the executable and the pkg-config
#      file need, and that the executable is hardened and stripped;
#   4. installs both with apt-get (purging any left by an earlier run first), runs the installed
#      program from another directory, builds the installed example against /usr with
#      find_package and with pkg-config and runs both builds;
#   5. purges both and checks that nothing they installed is left.
#
# Installing needs root (or sudo without a password).

deb_dir="" deb_program="" deb_dev=""
deb_packages=(orlumen orlumen-dev)
deb_multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)"
if ((EUID == 0)); then deb_sudo=(); else deb_sudo=(sudo -n); fi
deb_apt=("${deb_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600)

# The flags of a Debian package build with every hardening feature, the source tree's path mapped
# to "." as in a package build. CMake has no CPPFLAGS: they join the compilers' flags, as
# debhelper passes them.
deb_flags() { (cd "$ORLUMEN_ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }

deb_configure() {
  local cppflags
  cppflags="$(deb_flags CPPFLAGS)" || return 1
  cmake -S "$ORLUMEN_ROOT" -B "$deb_dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DORLUMEN_BUILD_TESTS=OFF -DORLUMEN_BUILD_BENCH=OFF -DORLUMEN_WERROR=ON \
    -DCMAKE_C_FLAGS="$(deb_flags CFLAGS) $cppflags" -DCMAKE_CXX_FLAGS="$(deb_flags CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(deb_flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(deb_flags LDFLAGS)"
}

deb_make() {
  cmake --build "$deb_dir" -j 4 || return 1
  (cd "$deb_dir" && rm -rf packages && cpack -G DEB) || return 1
  ls -l "$deb_dir/packages"
  [[ -f "$deb_program" && -f "$deb_dev" ]] || { echo "expected $deb_program and $deb_dev"; return 1; }
}

# lintian with its default profile; informational tags are shown but do not fail.
deb_lint() { orlumen_with lintian lintian --info --display-info --fail-on error,warning "$@"; }

# deb_contents DEB PATH...: the package holds every PATH (./usr/...) and nothing of the other
# package's kind.
deb_contents() {
  local deb="$1" listing path bad=0
  shift
  listing="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|/$||')"
  echo "$listing"
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || { echo "missing: $path"; bad=1; }
  done
  case "$(dpkg-deb -f "$deb" Package)" in
    orlumen)
      if grep -E '^\./usr/(include|lib/[^/]+/(cmake|pkgconfig))(/|$)|\.a$|/examples(/|$)' <<<"$listing"; then
        echo "the program's package carries development files"
        bad=1
      fi ;;
    orlumen-dev)
      if grep -E '^\./usr/(bin|share/orlumen|share/applications|share/man)(/|$)' <<<"$listing"; then
        echo "the development package carries the program's files"
        bad=1
      fi
      # The examples as they are in the source tree, every file and no other.
      local want have
      want="$(cd "$ORLUMEN_ROOT" && { git ls-files examples 2>/dev/null || find examples -type f; } |
        sed 's|^|./usr/share/doc/orlumen-dev/|' | sort)"
      have="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' |
        grep '^\./usr/share/doc/orlumen-dev/examples/' | sort)"
      if [[ "$want" != "$have" ]]; then
        echo "examples differ from the source tree (< source, > package):"
        diff <(echo "$want") <(echo "$have")
        bad=1
      fi ;;
  esac
  return $bad
}

# deb_names DEPENDS: the package names of a Depends field, without versions, one per word.
deb_names() { sed -E 's/ *\([^)]*\)//g; s/[,|]/ /g' <<<"$1" | tr -s ' ' | sed 's/^ //; s/ $//'; }

# Every library the executable needs comes from a package orlumen depends on, libc6 at least at
# the newest GLIBC_ symbol version it uses; orlumen-dev depends on the same packages and on what
# the pkg-config modules orlumen.pc requires come from (directly or through a -dev package).
deb_depends() {
  local exe="$deb_dir/bin/orlumen" depends dev_depends lib pkg entry bad=0 glibc want
  depends="$(dpkg-deb -f "$deb_program" Depends)"
  dev_depends="$(dpkg-deb -f "$deb_dev" Depends)"
  echo "orlumen Depends: $depends"
  echo "orlumen-dev Depends: $dev_depends"
  for lib in $(objdump -p "$exe" | awk '$1 == "NEEDED" { print $2 }'); do
    lib="$(ldd "$exe" | awk -v l="$lib" '$1 == l { print $3 }')"
    # dpkg knows a library by one of its names: the link, its target, or (merged /usr) /lib/...
    pkg="$(dpkg -S "$lib" "$(readlink -f "$lib")" "$(readlink -f "$lib" | sed 's|^/usr/lib/|/lib/|')" \
      2>/dev/null | head -n 1 | cut -d: -f1)"
    echo "needs $(basename "$lib") from ${pkg:-no package}"
    [[ -n "$pkg" && " $(deb_names "$depends") " == *" $pkg "* ]] ||
      { echo "not in orlumen's Depends: ${pkg:-$lib}"; bad=1; }
  done
  glibc="$(objdump -p "$exe" | grep -oE 'GLIBC_[0-9.]+' | sed 's/GLIBC_//' | sort -V | tail -n 1)"
  want="$(grep -oE '(^|, )libc6 \(>= [^)]+\)' <<<"$depends" | sed -E 's/.*>= ([^)]+)\)/\1/')"
  echo "newest GLIBC_ version used: $glibc; libc6 (>= ${want:-none})"
  if [[ -z "$want" ]] || ! dpkg --compare-versions "$want" ge "$glibc"; then
    echo "libc6 is not asked for at $glibc or later"
    bad=1
  fi
  while IFS= read -r entry; do
    [[ ", $dev_depends," == *", $entry,"* ]] || { echo "orlumen-dev lacks: $entry"; bad=1; }
  done < <(sed 's/, /\n/g' <<<"$depends")
  local module pc direct
  for module in $(pkg-config --print-requires "$deb_dir/packaging/orlumen.pc" | awk '{ print $1 }'); do
    pc="$(pkg-config --variable=pcfiledir "$module")/$module.pc"
    pkg="$(dpkg -S "$pc" 2>/dev/null | head -n 1 | cut -d: -f1)"
    direct=""
    for entry in $(deb_names "$dev_depends"); do
      if [[ "$entry" == "$pkg" ||
        " $(deb_names "$(dpkg-query -W -f='${Depends}' "$entry" 2>/dev/null)") " == *" $pkg "* ]]; then
        direct="$entry"
        break
      fi
    done
    echo "pkg-config module $module from ${pkg:-no package}: ${direct:-not depended on}"
    [[ -n "$pkg" && -n "$direct" ]] || bad=1
  done
  return $bad
}

# The executable as Debian builds and strips it: position-independent, RELRO and BIND_NOW,
# stack protector and fortified functions called, no symbol table, debug information, .comment.
deb_hardened() {
  local root="$out/linux/deb-unpacked" exe headers dynamic symbols bad=0
  rm -rf "$root" && dpkg-deb -x "$deb_program" "$root" || return 1
  exe="$root/usr/lib/$deb_multiarch/orlumen/orlumen"
  headers="$(readelf -hlSW "$exe")" dynamic="$(readelf -dW "$exe")" symbols="$(readelf --dyn-syms -W "$exe")"
  grep -q 'Type: *DYN' <<<"$headers" || { echo "not position-independent"; bad=1; }
  grep -q 'GNU_RELRO' <<<"$headers" || { echo "no RELRO segment"; bad=1; }
  grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || { echo "no BIND_NOW"; bad=1; }
  grep -q '__stack_chk_fail' <<<"$symbols" || { echo "no stack protector"; bad=1; }
  grep -qE '__[a-z0-9_]+_chk\b' <<<"$symbols" || { echo "no fortified function called"; bad=1; }
  if grep -E ' \.(comment|symtab|debug_[a-z]+|note) ' <<<"$headers"; then
    echo "sections dh_strip removes are there"
    bad=1
  fi
  local lib
  dpkg-deb -x "$deb_dev" "$root" || return 1
  for lib in "$root/usr/lib/$deb_multiarch"/*.a; do
    if readelf -SW "$lib" | grep -E ' \.(comment|debug_[a-z]+) '; then
      echo "$(basename "$lib") keeps sections dh_strip removes"
      bad=1
    fi
  done
  return $bad
}

deb_installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q ' installed$'; }

# Packages a previous run left installed go first, so that the run installs these ones.
deb_purge_earlier() {
  local pkg earlier=()
  for pkg in "${deb_packages[@]}"; do deb_installed "$pkg" && earlier+=("$pkg"); done
  ((${#earlier[@]} == 0)) && { echo "none installed"; return 0; }
  "${deb_apt[@]}" purge "${earlier[@]}"
}

deb_install() {
  (cd "$deb_dir/packages" && "${deb_apt[@]}" install "./$(basename "$deb_program")" \
    "./$(basename "$deb_dev")") || return 1
  local pkg
  for pkg in "${deb_packages[@]}"; do deb_installed "$pkg" || { echo "$pkg not installed"; return 1; }; done
}

# The example, found where the packages put everything: no prefix or search path given.
deb_example_cmake() {
  local src="/usr/share/doc/orlumen-dev/examples/triangle" dir="$out/linux/deb-example"
  env -u CMAKE_PREFIX_PATH cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" || return 1
  grep -x "Orlumen_DIR:PATH=/usr/lib/$deb_multiarch/cmake/Orlumen" "$dir/CMakeCache.txt" ||
    { grep '^Orlumen_DIR' "$dir/CMakeCache.txt"; echo "not the packaged Orlumen"; return 1; }
  cmake --build "$dir"
}

deb_example_pkg_config() {
  local flags
  flags="$(env -u PKG_CONFIG_PATH -u PKG_CONFIG_LIBDIR pkg-config --cflags --libs orlumen)" || return 1
  echo "pkg-config: $flags"
  [[ "$(env -u PKG_CONFIG_PATH -u PKG_CONFIG_LIBDIR pkg-config --variable=pcfiledir orlumen)" -ef \
    "/usr/lib/$deb_multiarch/pkgconfig" ]] || { echo "not the packaged orlumen.pc"; return 1; }
  # shellcheck disable=SC2086 # the flags are words
  c++ -std=c++17 -Wall -Wextra -Werror /usr/share/doc/orlumen-dev/examples/triangle/Triangle.cpp \
    $flags -o "$out/linux/deb-example/triangle-pkg-config"
}

# deb_purge LISTING: both packages go, and of what they installed (the paths in LISTING) only
# directories that other packages share are left.
deb_purge() {
  local listing="$1" path left=0
  "${deb_apt[@]}" purge "${deb_packages[@]}" || return 1
  while IFS= read -r path; do
    path="${path#.}"
    [[ -n "$path" && ( -e "$path" || -L "$path" ) ]] || continue
    if [[ -d "$path" && ! -L "$path" ]] && dpkg-query -S "$path" >/dev/null 2>&1; then
      continue
    fi
    echo "left behind: $path"
    left=1
  done <"$listing"
  return $left
}

deb_checks() {
  local version="$1" listing="$out/linux/deb-listing.txt"
  deb_dir="$linux_dir/deb-package"
  deb_program="$deb_dir/packages/orlumen_${version}_$(dpkg --print-architecture).deb"
  deb_dev="$deb_dir/packages/orlumen-dev_${version}_$(dpkg --print-architecture).deb"
  check linux.deb-configure deb_configure || return 1
  check linux.deb-build deb_make || return 1
  check linux.deb-lintian-orlumen deb_lint "$deb_program"
  check linux.deb-lintian-orlumen-dev deb_lint "$deb_dev"
  check linux.deb-contents-orlumen deb_contents "$deb_program" ./usr/bin/orlumen \
    "./usr/lib/$deb_multiarch/orlumen/orlumen" \
    ./usr/share/orlumen/Content/Shaders/phong_dir.vert \
    ./usr/share/orlumen/Content/Shaders/phong_dir.frag \
    ./usr/share/orlumen/Content/Textures/classic_floor_tile_diffuse.jpg \
    ./usr/share/applications/orlumen.desktop \
    ./usr/share/icons/hicolor/64x64/apps/orlumen.png ./usr/share/man/man6/orlumen.6.gz \
    ./usr/share/doc/orlumen/copyright ./usr/share/doc/orlumen/changelog.gz
  check linux.deb-contents-orlumen-dev deb_contents "$deb_dev" \
    ./usr/include/orlumen/orlumen.h ./usr/include/orlumen/Version.h \
    "./usr/lib/$deb_multiarch/liborlumen_framework.a" "./usr/lib/$deb_multiarch/liborlumen_math.a" \
    "./usr/lib/$deb_multiarch/cmake/Orlumen/OrlumenConfig.cmake" \
    "./usr/lib/$deb_multiarch/pkgconfig/orlumen.pc" \
    ./usr/share/doc/orlumen-dev/copyright ./usr/share/doc/orlumen-dev/changelog.gz
  check linux.deb-depends deb_depends
  check linux.deb-hardened-and-stripped deb_hardened
  check linux.deb-purge-earlier deb_purge_earlier || return 1
  { dpkg-deb -c "$deb_program"; dpkg-deb -c "$deb_dev"; } | awk '{ print $6 }' | sed 's|/$||' >"$listing"
  if check linux.deb-install deb_install; then
    mkdir -p "$out/linux/elsewhere"
    check linux.deb-installed-program-from-elsewhere run_check --program /usr/bin/orlumen \
      --cwd "$out/linux/elsewhere" --artifacts "$out/linux/deb-installed-program"
    if check linux.deb-example-find_package-build deb_example_cmake; then
      check linux.deb-example-find_package-run run_check --program "$out/linux/deb-example/triangle" \
        --cwd "$out/linux/deb-example" --title "Orlumen Triangle" --artifacts "$out/linux/deb-example-run"
      if check linux.deb-example-pkg-config-build deb_example_pkg_config; then
        check linux.deb-example-pkg-config-run run_check \
          --program "$out/linux/deb-example/triangle-pkg-config" --cwd "$out/linux/deb-example" \
          --title "Orlumen Triangle" --artifacts "$out/linux/deb-example-pkg-config-run"
      fi
    fi
  fi
  check linux.deb-purge-leaves-nothing deb_purge "$listing"
}
