#!/usr/bin/env bash
# Makes a Debian 12 machine ready for what a command needs: installs the missing packages of the
# groups in scripts/packages.txt that it names, and, for the windows group, creates the Wine
# prefix the Windows build runs in; for the test and windows groups together it also fetches
# Debian's source package of Dear ImGui, which the Windows builds of examples/imgui compile
# (scripts/fetch_imgui_source.sh: into ~/.cache/orlumen/imgui-source). Safe to run again: it
# installs nothing that is there, and reuses an existing prefix and source tree.
#
#   scripts/setup.sh [--for GROUP]... [--no-wine-prefix]
#
#   --for GROUP       native, windows, test, bench or freshroot; may be repeated (default: every
#                     group)
#   --no-wine-prefix  do not create the Wine prefix
#
# Runs apt-get as root, through sudo otherwise. The prefix is ORLUMEN_WINEPREFIX
# (default ~/.cache/orlumen/wine).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

list="$ORLUMEN_ROOT/scripts/packages.txt"
groups=()
make_prefix=1
while (($# > 0)); do
  case "$1" in
    --for) groups+=("${2:?--for needs a group}"); shift 2 ;;
    --for=*) groups+=("${1#--for=}"); shift ;;
    --no-wine-prefix) make_prefix=0; shift ;;
    -h | --help) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
known="$(sed -n 's/^\[\([a-z]*\)\].*/\1/p' "$list")"
((${#groups[@]} > 0)) || mapfile -t groups <<<"$known"
for g in "${groups[@]}"; do
  grep -qx "$g" <<<"$known" || orlumen_die "unknown package group: $g (groups: $(echo $known))"
done
wants_windows=0 wants_test=0
for g in "${groups[@]}"; do
  [[ "$g" == windows ]] && wants_windows=1
  [[ "$g" == test ]] && wants_test=1
done
((wants_windows)) || make_prefix=0

# --- Packages ------------------------------------------------------------------------------------
t0=$(orlumen_now)
# The packages of the named groups: a "[group]" line switches the group the lines below belong to.
mapfile -t wanted < <(awk -v want=" ${groups[*]} " '
  { sub(/#.*/, ""); gsub(/[[:space:]]/, "") }
  /^\[[a-z]+\]$/ { group = substr($0, 2, length($0) - 2); next }
  $0 != "" && index(want, " " group " ") { print }' "$list" | sort -u)
declare -A have=()
while read -r pkg status; do
  [[ "$status" == installed ]] && have[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [[ -n "${have[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]} > 0)); then
  orlumen_log "installing ${#missing[@]} packages: ${missing[*]}"
  if ((EUID == 0)); then
    sudo=()
  elif command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    orlumen_die "not root and no sudo: install these packages by hand: ${missing[*]}"
  fi
  apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update >/dev/null
  "${apt[@]}" install --no-install-recommends "${missing[@]}" </dev/null >/dev/null ||
    orlumen_die "apt-get install failed for: ${missing[*]}"
fi
orlumen_log "packages (${groups[*]}): ${#wanted[@]} wanted, ${#missing[@]} installed now ($(orlumen_elapsed "$t0") s)"

if ((wants_windows)); then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    orlumen_die "x86_64-w64-mingw32-g++-posix is missing after installing g++-mingw-w64-x86-64"
fi

# --- Dear ImGui's sources for the Windows builds of examples/imgui ----------------------------------
if ((wants_windows && wants_test)); then
  bash "$ORLUMEN_ROOT/scripts/fetch_imgui_source.sh"
fi

# --- Wine prefix ---------------------------------------------------------------------------------
((make_prefix)) || exit 0
orlumen_wine_env
if [[ -f "$WINEPREFIX/system.reg" ]]; then
  orlumen_log "Wine prefix: reusing $WINEPREFIX"
  exit 0
fi
# wineboot opens windows; give it a display of its own so that none appears on the user's screen.
orlumen_xvfb_start
orlumen_wine_prefix_make
