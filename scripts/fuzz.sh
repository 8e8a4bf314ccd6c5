#!/usr/bin/env bash
# Fuzzes the image decoder (the libFuzzer target fuzz_image of the linux-asan build) for a while,
# starting from the seed corpus and every regression input. New inputs go to a working corpus in
# the build directory; what the fuzzer trips over (crash-*, oom-*, timeout-*, slow-unit-*) lands
# in <build>/fuzz/artifacts, to be copied to tests/fuzz/regressions once it is mended.
#
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--build DIR]
#
#   --seconds N   how long to fuzz (default 60)
#   --jobs N      fuzzing processes at once (default 1)
#   --build DIR   the build directory holding bin/fuzz_image (default: the linux-asan preset's)
#
# Exits non-zero when the fuzzer found anything. Each process runs under an RSS limit that holds
# the largest picture a valid input of -max_len bytes may describe, and a 10 s limit per input,
# so that an input costing more shows up as a finding.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

seconds=60
jobs=1
build="$(orlumen_build_dir linux-asan)"
while (($# > 0)); do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    --build) build="${2:?--build needs a directory}"; shift 2 ;;
    -h | --help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
target="$build/bin/fuzz_image"
[[ -x "$target" ]] || orlumen_die "no fuzz target at $target (build the linux-asan preset with Clang)"

work="$build/fuzz"
mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
tests="$ORLUMEN_ROOT/tests"
cp -n "$tests"/fuzz/corpus/* "$tests"/fuzz/regressions/* \
  "$tests"/resources/data/hostile/*.{jpg,png,gif,tif,ico} \
  "$work/corpus/" 2>/dev/null || true

orlumen_log "fuzzing the image decoder for ${seconds}s with $jobs process(es) (corpus: $work/corpus)"
# -jobs runs the processes in the background with their output in fuzz-N.log; the working
# directory decides where, so it is the build's.
cd "$work/logs" || exit 1
# The largest picture per input byte is a 1-bit PNG at deflate's best ratio: 1032 * 8 pixels a
# byte, 4 bytes each once decoded (JPEG's least data gives at most 512 pixels a byte, GIF's LZW
# at most about 2730, a TIFF's LZW about 2560; an RLE bitmap's deltas, a GIF's screen and CCITT
# rows describe any size, and the target passes over those claiming more).
# The decoders' peak is the bitmap (PNG, BMP) or 2.5 times it (progressive JPEG, whose pictures
# are smaller); AddressSanitizer adds an eighth for the shadow of what is touched, and the
# fuzzer's own runtime about 256 MB.
max_len=16384
bitmap_mb=$(( max_len * 1032 * 8 * 4 / 1048576 ))
rss_mb=$(( bitmap_mb * 9 / 8 + 256 ))
args=(-rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb" -timeout=10 -max_len="$max_len"
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/")
if ((jobs > 1)); then
  args+=(-jobs="$jobs" -workers="$jobs")
fi
# One process writes its progress to fuzz.log; with -jobs each writes fuzz-N.log itself.
rm -f "$work"/logs/fuzz*.log
ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}" \
  "$target" "${args[@]}" "$work/corpus" >"$work/logs/fuzz.log" 2>&1
rc=$?
grep -h -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done ' "$work"/logs/fuzz*.log || true
if ((rc != 0)); then
  tail -n 40 "$work"/logs/fuzz*.log >&2
fi
findings=$(find "$work/artifacts" -type f | wc -l)
if ((rc != 0 || findings > 0)); then
  orlumen_log "the fuzzer found $findings input(s): see $work/artifacts"
  exit 1
fi
orlumen_log "no findings"
