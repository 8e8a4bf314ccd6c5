# Shared helpers for the project's scripts: source it, don't run it.
#
#   orlumen_log / orlumen_die            messages on standard error
#   orlumen_on_exit <command>            run <command> when the script exits (last in, first out)
#   orlumen_need <tool> <package>        true when <tool> is on PATH, else names its Debian package
#   orlumen_with <package> <tool> ARGS   runs <tool> ARGS, or names <package> when <tool> is missing
#   orlumen_xvfb_start                   a private Xvfb on a display it picks; exports DISPLAY
#   orlumen_wine_env                     exports WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES (no
#                                        crash debugger), finds the loader
#   orlumen_wine_up                      keeps a wineserver of the session's own up until exit
#   orlumen_wine_prefix_make             makes the prefix in WINEPREFIX (wineboot)
#   orlumen_build_dir <preset>           where a preset builds (ORLUMEN_BUILD_PREFIX moves it)
#
# Environment that changes them:
#   ORLUMEN_WINEPREFIX    the Wine prefix (default ~/.cache/orlumen/wine)
#   ORLUMEN_BUILD_PREFIX  prepended to the preset name to give the build directory
#                         (default <repo>/build/, so the presets' own build/<preset>)
#   ORLUMEN_XVFB_SCREEN   the virtual screen (default 1920x1080x24)

ORLUMEN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ORLUMEN_ROOT

orlumen_log() { printf '==> %s\n' "$*" >&2; }
orlumen_die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Seconds since the epoch with a fraction, for phase timings.
orlumen_now() { date +%s.%N; }
orlumen_elapsed() { awk -v a="$1" -v b="$(orlumen_now)" 'BEGIN { printf "%.1f", b - a }'; }

# --- Tools ---------------------------------------------------------------------------------------
# A tool that is missing is named with the Debian package that brings it (and that
# scripts/packages.txt lists), rather than left to the shell's "command not found".
orlumen_need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  printf 'error: %s is missing: it comes with the Debian package %s (scripts/setup.sh installs it)\n' \
    "$1" "$2" >&2
  return 127
}

orlumen_with() {
  local package="$1"
  shift
  orlumen_need "$1" "$package" || return 127
  "$@"
}

# --- Clean-up on exit ----------------------------------------------------------------------------
# One EXIT trap runs every registered command, newest first, so a display outlives the programs
# that were started on it. INT and TERM go through the same path.
_orlumen_cleanups=()

_orlumen_run_cleanups() {
  local i
  for ((i = ${#_orlumen_cleanups[@]} - 1; i >= 0; i--)); do
    eval "${_orlumen_cleanups[i]}" || true
  done
  _orlumen_cleanups=()
}

orlumen_on_exit() {
  if ((${#_orlumen_cleanups[@]} == 0)); then
    trap _orlumen_run_cleanups EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
  fi
  _orlumen_cleanups+=("$1")
}

# --- Build directories ---------------------------------------------------------------------------
orlumen_build_dir() { printf '%s%s\n' "${ORLUMEN_BUILD_PREFIX:-$ORLUMEN_ROOT/build/}" "$1"; }

# Mesa keeps compiled shaders in ~/.cache/mesa_shader_cache by default; the scripts' programs,
# tests and benchmarks keep theirs with the builds.
export MESA_SHADER_CACHE_DIR="${MESA_SHADER_CACHE_DIR:-$(orlumen_build_dir mesa-shader-cache)}"

# --- Virtual display -----------------------------------------------------------------------------
# Starts Xvfb on a display number it picks itself (-displayfd: the server takes a free number,
# holding its lock file, and writes it once it accepts connections) and exports DISPLAY.
orlumen_xvfb_start() {
  orlumen_need Xvfb xvfb || exit 1
  local pid log number tries n=""
  log="$(mktemp /tmp/orlumen-xvfb.XXXXXX)"
  number="$(mktemp /tmp/orlumen-xvfb-display.XXXXXX)"
  Xvfb -displayfd 3 -screen 0 "${ORLUMEN_XVFB_SCREEN:-1920x1080x24}" +extension GLX -nolisten tcp \
    -noreset </dev/null >"$log" 2>&1 3>"$number" &
  pid=$!
  for ((tries = 0; tries < 150; tries++)); do
    kill -0 "$pid" 2>/dev/null || break
    n="$(head -n 1 "$number")"
    [[ "$n" =~ ^[0-9]+$ && "$(wc -l <"$number")" -ge 1 ]] && break
    n=""
    sleep 0.1
  done
  rm -f "$number"
  if [[ -z "$n" ]]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cat "$log" >&2
    rm -f "$log"
    orlumen_die "could not start Xvfb"
  fi
  export DISPLAY=":$n"
  ORLUMEN_XVFB_PID=$pid
  orlumen_on_exit "kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f '$log'"
}

# Gives the caller a display: the one in DISPLAY when it answers, else a private Xvfb.
orlumen_display_ensure() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  orlumen_xvfb_start
}

# --- Wine ----------------------------------------------------------------------------------------
# Debian's wine64 package has the loader only in /usr/lib/wine; the wine package adds wrappers to
# /usr/bin.
orlumen_wine_env() {
  export WINEPREFIX="${ORLUMEN_WINEPREFIX:-${HOME:-/root}/.cache/orlumen/wine}"
  export WINEDEBUG="${WINEDEBUG:--all}"
  # A crash starts Wine's debugger, whose crash dialog waits for a click that no test gives.
  # Without it the process ends at once, with Wine's "Unhandled ..." line on standard error and a
  # non-zero exit code.
  # winemenubuilder would write menu entries and file associations into the home directory.
  local dll
  for dll in winedbg.exe winemenubuilder.exe; do
    case ";${WINEDLLOVERRIDES:-};" in
      *";$dll=d;"*) ;;
      *) export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$dll=d" ;;
    esac
  done
  local c
  ORLUMEN_WINE=""
  for c in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [[ -n "$c" && -x "$c" ]]; then ORLUMEN_WINE="$c"; break; fi
  done
  ORLUMEN_WINESERVER=""
  for c in /usr/lib/wine/wineserver "$(command -v wineserver || true)"; do
    if [[ -n "$c" && -x "$c" ]]; then ORLUMEN_WINESERVER="$c"; break; fi
  done
  [[ -n "$ORLUMEN_WINE" && -n "$ORLUMEN_WINESERVER" ]] ||
    orlumen_die "Wine is missing: it comes with the Debian package wine64 (scripts/setup.sh --for windows installs it)"
}

# Makes a Wine prefix in WINEPREFIX (wineboot, five to fifteen seconds) on the display in DISPLAY,
# where wineboot's windows open: a private one, so that none appears on the user's screen.
orlumen_wine_prefix_make() {
  local log t0
  t0=$(orlumen_now)
  orlumen_log "Wine prefix: creating $WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  log="$(mktemp /tmp/orlumen-wineboot.XXXXXX)"
  # No Mono or Gecko installer prompts and no desktop menu entries: the programs here need neither.
  if ! WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    timeout 600 "$ORLUMEN_WINE" wineboot -i </dev/null >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    orlumen_die "wineboot -i failed"
  fi
  # The server writes the registry when it shuts down; wait for it so that the prefix is complete.
  timeout 120 "$ORLUMEN_WINESERVER" -w || true
  rm -f "$log"
  [[ -f "$WINEPREFIX/system.reg" ]] || orlumen_die "wineboot left no registry in $WINEPREFIX"
  orlumen_log "Wine prefix: created ($(orlumen_elapsed "$t0") s)"
}

# Keeps a wineserver up for the prefix so that each program starts in well under a second, and
# starts the prefix's services with their output on /dev/null. The first Wine process after a
# server start launches services.exe and friends; they inherit that process's standard output, and
# a caller reading it to the end (CTest's test discovery does) would wait for them until its
# timeout. Call it with DISPLAY set: the session's programs run there.
#
# The session owns the server it uses. All programs of one prefix share its server, and with it
# one desktop and one foreground window, even across X displays, and the desktop process belongs
# to the display of the program that started it. A window shown on another display deactivates
# the ones here; worse, hiding a full-screen window here makes Wine's X11 driver unmap the
# desktop's cursor-clipping window by the X id it has on the desktop's display, which on this
# display names no window (the program dies with BadWindow on X_UnmapWindow) or someone else's.
# So when the prefix's server is already running (another session, a program started by hand, a
# `wineserver -p`), the session moves to a prefix of its own display, <prefix>-display<N>, made
# on first use and kept for the next session there. The session's server is stopped at exit.
orlumen_wine_up() {
  orlumen_wine_env
  [[ -f "$WINEPREFIX/system.reg" ]] ||
    orlumen_die "no Wine prefix in $WINEPREFIX (run scripts/setup.sh)"
  if ! "$ORLUMEN_WINESERVER" -p </dev/null >/dev/null 2>&1; then
    # The display number is ours while our X server holds it; so is the prefix named after it.
    local n="${DISPLAY:?orlumen_wine_up needs DISPLAY}"
    n="${n##*:}"
    n="${n%%.*}"
    orlumen_log "Wine prefix $WINEPREFIX is in use by another session; using $WINEPREFIX-display$n"
    export WINEPREFIX="$WINEPREFIX-display$n"
    [[ -f "$WINEPREFIX/system.reg" ]] || orlumen_wine_prefix_make
    # Still running: left behind by an earlier session on this display, which has gone with it.
    "$ORLUMEN_WINESERVER" -p </dev/null >/dev/null 2>&1 ||
      orlumen_log "reusing the wineserver already running for $WINEPREFIX"
  fi
  orlumen_on_exit "'$ORLUMEN_WINESERVER' -k 2>/dev/null; '$ORLUMEN_WINESERVER' -w 2>/dev/null"
  "$ORLUMEN_WINE" wineboot </dev/null >/dev/null 2>&1 || true
}
