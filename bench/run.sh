#!/usr/bin/env bash
# Builds what the benchmarks need and runs them all on private virtual displays; prints one
# table of ratios and writes results.md and frame_times.png to build/bench-results (with
# --publish also to bench/, and the table to docs/benchmarks.md). About 5 minutes.
#
#   bench/run.sh [--skip-setup] [--no-wine] [--publish] [--display N] [--peer-display N]
#                [--wine-display N] [-- BENCH_ARGS...]
#
#   --publish         copy the results into bench/ and the table into docs/benchmarks.md (bench/publish.py)
#   --skip-setup      do not check the packages and the Wine prefix first
#   --no-wine         leave out the Windows build under Wine
#   --display N       run the native programs on the existing display :N (default: a new Xvfb)
#   --peer-display N  where the peer runs while it takes turns with the program (default: a new
#                     Xvfb): on one display one window would cover the other
#   --wine-display N  run Wine on the existing display :N (default: another new Xvfb). Wine's
#                     desktop process takes the focus on its display now and then, so it gets a
#                     display of its own; its wineserver must be on that display.
#   BENCH_ARGS        passed to bench/bench.py (--slices, --rounds, --only, ...; see its --help)
#
# Builds in build/bench-linux and build/bench-windows and writes build/bench-results
# (ORLUMEN_BUILD_PREFIX moves them); the Wine prefix is ORLUMEN_WINEPREFIX (default
# ~/.cache/orlumen/wine).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

setup=1
wine=1
publish=0
display=""
peer_display=""
wine_display=""
while (($# > 0)); do
  case "$1" in
    --skip-setup) setup=0; shift ;;
    --no-wine) wine=0; shift ;;
    --display) display="${2:?--display needs a number}"; shift 2 ;;
    --peer-display) peer_display="${2:?--peer-display needs a number}"; shift 2 ;;
    --wine-display) wine_display="${2:?--wine-display needs a number}"; shift 2 ;;
    --) shift; break ;;
    --publish) publish=1; shift ;;
    -h | --help) sed -n '2,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
bench_args=("$@")

((setup)) && bash "$ORLUMEN_ROOT/scripts/setup.sh" --for native --for bench $( ((wine)) && echo --for windows)

linux_dir="$(orlumen_build_dir bench-linux)"
windows_dir="$(orlumen_build_dir bench-windows)"
mkdir -p "$(dirname "$linux_dir")"
t0=$(orlumen_now)
orlumen_log "building the native program and the benchmarks in $linux_dir"
{
  cmake --preset linux -B "$linux_dir" -DORLUMEN_BUILD_BENCH=ON &&
    cmake --build "$linux_dir" -j "$(nproc)" --target orlumen orlumen_peer orlumen_floor bench_swap_shim \
      bench_focus_window bench_texture bench_frames bench_loaders_check
} >"$linux_dir.log" 2>&1 || {
  tail -n 30 "$linux_dir.log" >&2
  orlumen_die "the native build failed (log: $linux_dir.log)"
}
if ((wine)); then
  orlumen_log "building the Windows program in $windows_dir"
  {
    cmake --preset windows -B "$windows_dir" &&
      cmake --build "$windows_dir" -j "$(nproc)" --target orlumen
  } >"$windows_dir.log" 2>&1 || {
    tail -n 30 "$windows_dir.log" >&2
    orlumen_die "the Windows build failed (log: $windows_dir.log)"
  }
fi
orlumen_log "built ($(orlumen_elapsed "$t0") s)"

if [[ -n "$display" ]]; then
  export DISPLAY=":$display"
else
  orlumen_xvfb_start
fi
native_display="$DISPLAY"
if [[ -n "$peer_display" ]]; then
  export DISPLAY=":$peer_display"
else
  orlumen_xvfb_start
fi
args=(--bin "$linux_dir/bin" --peer-display "$DISPLAY")
export DISPLAY="$native_display"

if ((wine)); then
  if [[ -n "$wine_display" ]]; then
    export DISPLAY=":$wine_display"
  else
    orlumen_xvfb_start
  fi
  orlumen_wine_up
  args+=(--wine-bin "$windows_dir/bin" --wine "$ORLUMEN_WINE" --wine-display "$DISPLAY")
  wine_display_used="$DISPLAY"
  export DISPLAY="$native_display"
fi

results="$(orlumen_build_dir bench-results)"
mkdir -p "$results"
python3 "$ORLUMEN_ROOT/bench/bench.py" "${args[@]}" --out "$results" "${bench_args[@]}"

# The texture loader over 100 MB files, and the program's peak memory over hostile textures.
{
  echo "## bench_loaders_check (ms, best of 3)"
  (cd "$linux_dir/bin" && ./bench_loaders_check "$(orlumen_build_dir bench-loaders)")
  echo "## texture_memory.py, native"
  python3 "$ORLUMEN_ROOT/bench/loaders/texture_memory.py" --bin "$linux_dir/bin" \
    --work "$(orlumen_build_dir bench-loaders)"
  if ((wine)); then
    echo "## texture_memory.py, Windows build under Wine"
    DISPLAY="$wine_display_used" python3 "$ORLUMEN_ROOT/bench/loaders/texture_memory.py" \
      --bin "$windows_dir/bin" --wine "$ORLUMEN_WINE" --work "$(orlumen_build_dir bench-loaders)"
  fi
} | tee "$results/loaders.txt"

((publish)) && python3 "$ORLUMEN_ROOT/bench/publish.py" "$results"
orlumen_log "results in $results"
