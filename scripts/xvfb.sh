#!/usr/bin/env bash
# Runs a command on a private virtual display (Xvfb, 1920x1080x24 with GLX) with a wineserver kept
# up for the project's Wine prefix, and takes both down afterwards. For running tests by hand:
#
#   scripts/xvfb.sh ctest --preset windows
#   scripts/xvfb.sh --no-wine build/linux/bin/orlumen
#
# The command sees DISPLAY, WINEPREFIX and WINEDEBUG (default -all); its exit code is returned.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wine=1
while (($# > 0)); do
  case "$1" in
    --no-wine) wine=0; shift ;;
    --) shift; break ;;
    -h | --help) sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
(($# > 0)) || orlumen_die "no command given (see --help)"

orlumen_xvfb_start
((wine)) && orlumen_wine_up
status=0
"$@" || status=$?
exit "$status"
