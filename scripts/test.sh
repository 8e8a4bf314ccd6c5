#!/usr/bin/env bash
# Builds Orlumen in every preset and runs every test: the Windows build under Wine, the native
# build, and the native build under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, all on a private virtual display; then installs, packages and builds on the
# linux and windows builds as their users would (scripts/test_install.sh). Writes a JUnit file
# per phase under the build directories. Exits non-zero when anything fails.
#
#   scripts/test.sh [--preset NAME]... [--skip-setup] [-j JOBS]
#
#   --preset NAME   only this preset (windows, windows-clang, linux, linux-asan); may be repeated
#   --skip-setup    do not check the packages and the Wine prefix first
#   -j JOBS         parallel compile jobs (default: the number of processors)
#
# Build directories are the presets' build/<preset>; ORLUMEN_BUILD_PREFIX=/some/dir/ moves them
# to /some/dir/<preset>. ORLUMEN_CTEST_JOBS sets the number of tests run at once (default 4).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/test_windows.sh"

presets=()
setup=1
jobs="$(nproc)"
while (($# > 0)); do
  case "$1" in
    --preset) presets+=("${2:?--preset needs a name}"); shift 2 ;;
    --preset=*) presets+=("${1#--preset=}"); shift ;;
    --skip-setup) setup=0; shift ;;
    -j) jobs="${2:?-j needs a number}"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    -h | --help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
((${#presets[@]} > 0)) || presets=(windows windows-clang linux linux-asan)
for p in "${presets[@]}"; do
  case "$p" in windows | windows-clang | linux | linux-asan) ;; *) orlumen_die "unknown preset: $p" ;; esac
done
ctest_jobs="${ORLUMEN_CTEST_JOBS:-4}"
cd "$ORLUMEN_ROOT"

# --- Bookkeeping for the summary -----------------------------------------------------------------
summary=()   # "phase|status|seconds"
failures=0
total_passed=0
total_failed=0
total_skipped=0

record() { summary+=("$1|$2|$3"); [[ "$2" == ok* ]] || failures=$((failures + 1)); }

print_summary() {
  local line phase status secs
  printf '\n%-42s %-22s %8s\n' "phase" "status" "seconds"
  printf '%-42s %-22s %8s\n' "------------------------------------------" "----------------------" "--------"
  for line in "${summary[@]}"; do
    IFS='|' read -r phase status secs <<<"$line"
    printf '%-42s %-22s %8s\n' "$phase" "$status" "$secs"
  done
  printf '%-42s %-22s %8s\n\n' "all" "$( ((failures == 0)) && echo ok || echo "FAILED ($failures)")" \
    "$(orlumen_elapsed "$start")"
  local skipped=""
  ((total_skipped > 0)) && skipped=", $total_skipped skipped"
  printf 'Total: %d passed, %d failed%s\n' "$total_passed" "$total_failed" "$skipped"
}

start=$(orlumen_now)

# --- Set-up --------------------------------------------------------------------------------------
if ((setup)); then
  t=$(orlumen_now)
  # Wine, MinGW-w64 and the Wine prefix only when Windows code will be built and run. The native
  # build also builds the benchmarks.
  setup_args=(--for native --for test --for bench)
  for p in "${presets[@]}"; do
    orlumen_windows_preset "$p" && { setup_args+=(--for windows); break; }
  done
  if ! bash "$ORLUMEN_ROOT/scripts/setup.sh" "${setup_args[@]}"; then
    record "setup" "FAILED" "$(orlumen_elapsed "$t")"
    print_summary
    exit 1
  fi
  record "setup (packages, Wine prefix)" "ok" "$(orlumen_elapsed "$t")"
fi

# --- Builds --------------------------------------------------------------------------------------
for p in "${presets[@]}"; do
  orlumen_windows_preset "$p" && { orlumen_include_case_check; orlumen_windows_view_up; break; }
done
declare -A built=()
for p in "${presets[@]}"; do
  dir="$(orlumen_build_dir "$p")"
  log="$dir.log"
  mkdir -p "$(dirname "$dir")"
  t=$(orlumen_now)
  orlumen_log "$p: configure and build in $dir (log: $log)"
  mapfile -t configure < <(orlumen_configure_args "$p" "$dir")
  if { cmake "${configure[@]}" && cmake --build "$dir" -j "$jobs"; } >"$log" 2>&1; then
    built[$p]=1
    record "$p: configure + build" "ok" "$(orlumen_elapsed "$t")"
  else
    # The first error is what matters; the tail shows where the build stopped.
    grep -m 20 -E 'error|Error|CMake Error' "$log" >&2 || true
    echo "..." >&2
    tail -n 30 "$log" >&2
    record "$p: configure + build" "FAILED" "$(orlumen_elapsed "$t")"
  fi
done

# --- The Windows executables must be 64-bit PE files ---------------------------------------------
for p in "${presets[@]}"; do
  orlumen_windows_preset "$p" && [[ -n "${built[$p]:-}" ]] && orlumen_pe_check "$p"
done

# --- Tests ---------------------------------------------------------------------------------------
# One virtual display for all of them; tests that need one of their own start it themselves.
orlumen_xvfb_start
orlumen_log "tests run on DISPLAY=$DISPLAY"

# True when every test that failed in the last CTest run of the build directory printed nothing at
# all, or is an end-to-end case that says the program it started printed nothing at all: Wine did
# not start it (tests/e2e/case.py, WINE_DID_NOT_START).
wine_start_failures_only() {
  local log="$1/Testing/Temporary/LastTest.log" failed
  failed="$(grep -c '^Test Failed\.$' "$log" 2>/dev/null || true)"
  ((failed > 0)) || return 1
  awk '/^Output:$/ { getline; getline; empty = ($0 == "<end of output>"); silent = 0; next }
       index($0, "Wine did not start it: no output at all") { silent = 1 }
       /^Test Failed\.$/ { if (!empty && !silent) bad = 1 }
       END { exit bad }' "$log"
}

run_ctest() { # preset, then extra environment assignments
  local p="$1" dir out t rc line failed total passed skipped
  shift
  dir="$(orlumen_build_dir "$p")"
  out="$dir/ctest.out"
  t=$(orlumen_now)
  orlumen_log "$p: ctest"
  # A test preset reads its configure preset's binaryDir and ignores --test-dir, so a build
  # directory moved by ORLUMEN_BUILD_PREFIX gets the preset's settings spelled out.
  local args=(--preset "$p")
  [[ "$dir" -ef "$ORLUMEN_ROOT/build/$p" ]] || args=(--test-dir "$dir" --output-on-failure)
  env "$@" ctest "${args[@]}" -j "$ctest_jobs" --no-tests=error --output-junit "$dir/junit.xml" \
    2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1)"
  if [[ -n "$line" ]]; then
    failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
  else
    failed=0 total=0
  fi
  skipped="$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$out" || true)"
  # Under load, Wine now and then fails to start a process: the test ends at once with no output
  # at all. Tests that failed so are run once more, one at a time, and named in the summary; a
  # test that fails with output, or fails again, fails the run.
  local rerun=""
  if ((rc != 0 && failed > 0)) && orlumen_windows_preset "$p" && wine_start_failures_only "$dir"; then
    orlumen_log "$p: running again the $failed test(s) Wine did not start"
    if env "$@" ctest "${args[@]}" --rerun-failed --output-on-failure 2>&1 | tee "$dir/ctest-rerun.out" &&
      [[ "${PIPESTATUS[0]}" == 0 ]]; then
      rc=0
      rerun=", $failed not started by Wine at first"
      failed=0
    fi
  fi
  passed=$((total - failed - skipped))
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  if ((rc == 0)); then
    record "$p: tests" "ok $passed/$total$( ((skipped > 0)) && echo ", $skipped skipped")$rerun" \
      "$(orlumen_elapsed "$t")"
  else
    record "$p: tests" "FAILED $failed/$total" "$(orlumen_elapsed "$t")"
  fi
}

for p in "${presets[@]}"; do
  if [[ -z "${built[$p]:-}" ]]; then
    record "$p: tests" "NOT RUN (build failed)" "0.0"
    continue
  fi
  case "$p" in
    windows | windows-clang)
      [[ -n "${wine_up:-}" ]] || { orlumen_wine_up; wine_up=1; }
      run_ctest "$p" WINEPREFIX="$WINEPREFIX" WINEDEBUG="$WINEDEBUG" DISPLAY="$DISPLAY"
      ;;
    linux)
      run_ctest linux DISPLAY="$DISPLAY"
      ;;
    linux-asan)
      # Leaks that the system's own libraries have with every caller are theirs; lsan.supp names
      # only those (Mesa's llvmpipe), so that the project's leaks of what they hand out still show.
      run_ctest linux-asan DISPLAY="$DISPLAY" \
        ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        LSAN_OPTIONS="suppressions=$ORLUMEN_ROOT/scripts/lsan.supp:print_suppressions=0"
      # A bounded minute of fuzzing the image decoder (the replay of its inputs is a test above).
      t=$(orlumen_now)
      if bash "$ORLUMEN_ROOT/scripts/fuzz.sh" --seconds 60 --build "$(orlumen_build_dir linux-asan)"; then
        record "linux-asan: fuzz decoder 60 s" "ok" "$(orlumen_elapsed "$t")"
      else
        record "linux-asan: fuzz decoder 60 s" "FAILED" "$(orlumen_elapsed "$t")"
      fi
      ;;
  esac
done

# --- Installed, packaged and built on: the linux and windows builds used as their users would ---
install_args=()
[[ -n "${built[linux]:-}" ]] && install_args+=(--linux "$(orlumen_build_dir linux)")
[[ -n "${built[windows]:-}" ]] && install_args+=(--windows "$(orlumen_build_dir windows)")
if ((${#install_args[@]} > 0)); then
  t=$(orlumen_now)
  out="$(orlumen_build_dir install-test).out"
  bash "$ORLUMEN_ROOT/scripts/test_install.sh" "${install_args[@]}" --out "$(orlumen_build_dir install-test)" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  read -r passed failed < <(sed -nE 's/^install: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/p' "$out")
  total_passed=$((total_passed + ${passed:-0}))
  total_failed=$((total_failed + ${failed:-0}))
  record "install, packages, example" "$( ((rc == 0)) && echo "ok ${passed:-0}" || echo "FAILED ${failed:-?}")" "$(orlumen_elapsed "$t")"
fi

print_summary
((failures == 0))
