#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build, run and test Orlumen: installs the packages listed in
# scripts/packages.txt that are missing, and creates the Wine prefix the Windows build runs in.
# Safe to run again: it installs nothing that is there and reuses an existing prefix.
#
#   scripts/setup.sh [--no-wine-prefix]
#
# Runs apt-get as root, through sudo otherwise. The prefix is ORLUMEN_WINEPREFIX
# (default ~/.cache/orlumen/wine).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_prefix=1
for arg in "$@"; do
  case "$arg" in
    --no-wine-prefix) make_prefix=0 ;;
    -h | --help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $arg" ;;
  esac
done

# --- Packages ------------------------------------------------------------------------------------
t0=$(orlumen_now)
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$ORLUMEN_ROOT/scripts/packages.txt")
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
orlumen_log "packages: ${#wanted[@]} wanted, ${#missing[@]} installed now ($(orlumen_elapsed "$t0") s)"

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  orlumen_die "x86_64-w64-mingw32-g++-posix is missing after the install"

# --- Wine prefix ---------------------------------------------------------------------------------
((make_prefix)) || exit 0
t0=$(orlumen_now)
orlumen_wine_env
if [[ -f "$WINEPREFIX/system.reg" ]]; then
  orlumen_log "Wine prefix: reusing $WINEPREFIX"
  exit 0
fi

orlumen_log "Wine prefix: creating $WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
# wineboot opens windows; give it a display of its own so that none appears on the user's screen.
orlumen_xvfb_start
log="$(mktemp /tmp/orlumen-wineboot.XXXXXX)"
# No Mono or Gecko installer prompts and no desktop menu entries: the programs here need neither.
if ! WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
  timeout 600 "$ORLUMEN_WINE" wineboot -i </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  orlumen_die "wineboot -i failed"
fi
# The server writes the registry when it shuts down; wait for it so that the prefix is complete.
timeout 120 "$ORLUMEN_WINESERVER" -w || true
rm -f "$log"
[[ -f "$WINEPREFIX/system.reg" ]] || orlumen_die "wineboot left no registry in $WINEPREFIX"
orlumen_log "Wine prefix: created ($(orlumen_elapsed "$t0") s)"
