#!/usr/bin/env bash
# Builds and runs Orlumen from its bin/ directory (where Content/ is).
#
#   scripts/run.sh [--windows | --native] [--headless] [--screenshot FILE] [--seconds N]
#                  [--skip-setup] [-- ARGS...]
#
#   --native          the native Linux build (the default when it builds)
#   --windows         the Windows build under Wine (the default when the native one does not build)
#   --headless        run on a private virtual display even when DISPLAY is set; this is also
#                     what happens when there is no DISPLAY
#   --screenshot FILE where the headless run saves its screenshot (default:
#                     build/screenshot.png)
#   --seconds N       how long the headless run lets the window run before the screenshot
#                     (default 3)
#   --skip-setup      do not check the packages and the Wine prefix first
#
# With a display the program runs until it is closed (Escape), and its exit code is returned.
# Headless, the program runs N seconds after its window appears, the screen is saved, Escape is
# pressed, and the program's exit code is reported (and returned); a program that has not
# ended 5 s after Escape is killed, and run.sh then fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

kind=""
headless=0
screenshot="$ORLUMEN_ROOT/build/screenshot.png"
seconds=3
setup=1
while (($# > 0)); do
  case "$1" in
    --windows) kind=windows; shift ;;
    --native) kind=native; shift ;;
    --headless) headless=1; shift ;;
    --screenshot) screenshot="${2:?--screenshot needs a file}"; shift 2 ;;
    --screenshot=*) screenshot="${1#--screenshot=}"; shift ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --seconds=*) seconds="${1#--seconds=}"; shift ;;
    --skip-setup) setup=0; shift ;;
    --) shift; break ;;
    -h | --help) sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
program_args=("$@")
# The program changes directory; the screenshot path is the caller's.
[[ "$screenshot" == /* ]] || screenshot="$PWD/$screenshot"

# Only what building and running the program needs: Wine and the MinGW-w64 compilers (and the
# Wine prefix) only when the Windows build is what runs (below, on the fallback).
if ((setup)); then
  if [[ "$kind" == windows ]]; then
    bash "$ORLUMEN_ROOT/scripts/setup.sh" --for native --for windows
  else
    bash "$ORLUMEN_ROOT/scripts/setup.sh" --for native
  fi
fi

# The program alone, in a build directory of its own (run-<preset>): the preset's build directory
# also builds the tests and the benchmarks, which need what setup installs for those.
build() { # preset -> builds the program; true when it linked
  local dir
  dir="$(orlumen_build_dir "run-$1")"
  orlumen_log "building the $1 program in $dir"
  cmake --preset "$1" -B "$dir" -DORLUMEN_BUILD_TESTS=OFF -DORLUMEN_BUILD_BENCH=OFF \
    >"$dir.log" 2>&1 && cmake --build "$dir" --target orlumen -j "$(nproc)" >>"$dir.log" 2>&1
}

mkdir -p "$ORLUMEN_ROOT/build"
fallback=0
if [[ "$kind" != windows ]]; then
  if build linux && [[ -x "$(orlumen_build_dir run-linux)/bin/orlumen" ]]; then
    kind=native
  elif [[ "$kind" == native ]]; then
    tail -n 30 "$(orlumen_build_dir run-linux).log" >&2
    orlumen_die "the native program does not build (log: $(orlumen_build_dir run-linux).log)"
  else
    orlumen_log "the native program does not build; running the Windows build under Wine"
    kind=windows
    fallback=1
  fi
fi
if [[ "$kind" == windows ]]; then
  if ((setup)) && [[ "$fallback" == 1 ]]; then
    bash "$ORLUMEN_ROOT/scripts/setup.sh" --for windows || exit 1
  fi
  if ! build windows; then
    tail -n 30 "$(orlumen_build_dir run-windows).log" >&2
    orlumen_die "the Windows program does not build (log: $(orlumen_build_dir run-windows).log)"
  fi
  bin="$(orlumen_build_dir run-windows)/bin"
  orlumen_wine_env
  command=("$ORLUMEN_WINE" "$bin/orlumen.exe")
else
  bin="$(orlumen_build_dir run-linux)/bin"
  command=("$bin/orlumen")
fi
cd "$bin"

[[ -z "${DISPLAY:-}" ]] && headless=1
if ((!headless)); then
  orlumen_log "running ${command[*]}"
  status=0
  "${command[@]}" "${program_args[@]}" || status=$?
  orlumen_log "orlumen exited with code $status"
  exit "$status"
fi

# --- Headless: a private display, a few seconds, a screenshot, Escape ----------------------------
orlumen_need xdotool xdotool || exit 1
orlumen_need import imagemagick || exit 1
orlumen_xvfb_start
[[ "$kind" == windows ]] && orlumen_wine_up
orlumen_log "running ${command[*]} on DISPLAY=$DISPLAY"
"${command[@]}" "${program_args[@]}" </dev/null &
pid=$!
orlumen_on_exit "kill -9 $pid 2>/dev/null"

# Wait (at most 30 s: a first start under Wine is slow) for the window, then let it run.
window=""
for ((i = 0; i < 300; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  window="$(xdotool search --onlyvisible --name '^Orlumen$' 2>/dev/null | head -n 1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || orlumen_log "no window named \"Orlumen\" appeared"
sleep "$seconds"

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
orlumen_log "screenshot: $screenshot"

status=""
if kill -0 "$pid" 2>/dev/null; then
  [[ -n "$window" ]] && xdotool windowfocus "$window" 2>/dev/null || true
  # The program samples the keyboard once a frame: hold the key long enough to be seen.
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    orlumen_die "orlumen did not end within 5 s of Escape; killed it"
  fi
  wait "$pid" && status=0 || status=$?
  orlumen_log "orlumen ended after Escape with exit code $status"
else
  wait "$pid" && status=0 || status=$?
  orlumen_log "orlumen ended by itself before the screenshot, with exit code $status"
fi
exit "$status"
