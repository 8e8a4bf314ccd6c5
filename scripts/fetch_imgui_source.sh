#!/usr/bin/env bash
# Fetches Debian's source package of Dear ImGui, of the version of the installed libimgui-dev, for
# the MinGW-w64 builds of examples/imgui: Debian ships Dear ImGui's core compiled for Linux only
# (libimgui.a), while its backends' sources are in libimgui-dev already.
#
#   scripts/fetch_imgui_source.sh [--print-dir]
#
#   --print-dir  print the directory the sources are (or would be) in, and do nothing else
#
# apt-get runs on a configuration of its own (a deb-src list for deb.debian.org bookworm, its own
# package lists and cache, removed again afterwards), so the machine's apt configuration is
# neither read for sources nor changed. apt checks the source package against the archive's
# signed Release file (debian-archive-keyring). The unpacked tree lands in
# ORLUMEN_IMGUI_SOURCE_CACHE (default ~/.cache/orlumen/imgui-source), as
# <cache>/imgui-<upstream version>; a tree already there is reused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

print_dir=0
while (($# > 0)); do
  case "$1" in
    --print-dir) print_dir=1; shift ;;
    -h | --help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done

cache="${ORLUMEN_IMGUI_SOURCE_CACHE:-${HOME:-/root}/.cache/orlumen/imgui-source}"
# "imgui 1.86+ds-1" for the binary package 1.86+ds-1+b1 (a binary rebuild of that source).
read -r source_name source_version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' \
  libimgui-dev 2>/dev/null) || orlumen_die "libimgui-dev is not installed (scripts/setup.sh --for test)"
upstream="${source_version#*:}"
upstream="${upstream%-*}"
upstream="${upstream%%+*}"
tree="$cache/imgui-$upstream"
if ((print_dir)); then
  echo "$tree"
  exit 0
fi
if [[ -f "$tree/imgui.cpp" && "$(cat "$tree/.debian-version" 2>/dev/null)" == "$source_version" ]]; then
  orlumen_log "Dear ImGui sources: reusing $tree ($source_name $source_version)"
  exit 0
fi

state="$cache/apt"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/etc/sources.list.d" \
  "$state/etc/preferences.d"
cat >"$state/etc/sources.list.d/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
: >"$state/etc/sources.list"
apt_opts=(
  -o "Dir::Etc::sourcelist=$state/etc/sources.list"
  -o "Dir::Etc::sourceparts=$state/etc/sources.list.d"
  -o "Dir::Etc::preferencesparts=$state/etc/preferences.d"
  -o "Dir::State::Lists=$state/lists"
  -o "Dir::Cache=$state/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  # Its own lock files live in the directories above; the downloads need not drop to _apt,
  # which cannot write into a directory under root's home.
  -o "APT::Sandbox::User=$(id -un)"
)
orlumen_log "Dear ImGui sources: fetching $source_name $source_version into $tree"
apt-get -q "${apt_opts[@]}" update >"$state/update.log" 2>&1 ||
  { cat "$state/update.log" >&2; orlumen_die "apt-get update (deb-src) failed"; }
work="$(mktemp -d "$cache/fetch.XXXXXX")"
orlumen_on_exit "rm -rf '$work'"
(cd "$work" && apt-get -q "${apt_opts[@]}" source --download-only "$source_name=$source_version") \
  >"$state/source.log" 2>&1 || { cat "$state/source.log" >&2; orlumen_die "apt-get source failed"; }
dsc="$(ls "$work"/*.dsc)"
dpkg-source --no-check -x "$dsc" "$work/tree" >>"$state/source.log" 2>&1 ||
  { cat "$state/source.log" >&2; orlumen_die "dpkg-source -x failed"; }
[[ -f "$work/tree/imgui.cpp" ]] || orlumen_die "no imgui.cpp in $source_name $source_version"
echo "$source_version" >"$work/tree/.debian-version"
rm -rf "$tree"
mv "$work/tree" "$tree"
rm -rf "$state"  # the package lists (some 20 MB) served this fetch only
orlumen_log "Dear ImGui sources: $tree"
