#!/usr/bin/env bash
# Runs the README's two commands on a new machine: makes a minimal Debian 12 root (mmdebstrap's
# minbase with only a compiler, CMake, git, GoogleTest, Mesa, Python and the CA certificates),
# from this machine's own apt sources, clones the checkout's HEAD into it, and runs there, as
# root, `scripts/run.sh` and then `CI=true bash .ci/run`, with /proc, /sys, /dev, /dev/pts and
# /dev/shm mounted for the virtual display, Wine and FUSE. A set-up step, tool or package that
# the scripts take from this machine without saying so shows up there as a failure. Afterwards,
# also when interrupted, everything is unmounted and the root removed.
#
#   scripts/fresh-root.sh [--dir DIR] [--keep] [--reuse] [--with-changes] [--cpus N]
#                         [--skip-run] [-- TEST_ARGS...]
#
#   --dir DIR        where the root (DIR/root) and the logs go (default /var/tmp/orlumen-fresh-root)
#   --keep           keep the root afterwards (unmounted), for a look inside or --reuse
#   --reuse          use the root a --keep run left (its packages stay installed, so this is no
#                    longer a new machine: for trying the script or a phase quickly); the
#                    checkout is cloned afresh
#   --with-changes   also apply the checkout's uncommitted changes to tracked files to the clone
#   --cpus N         run the commands on N of this machine's processors (taskset), so that
#                    `nproc` and the test command's jobs follow (default: all it may use)
#   --skip-run       do not run scripts/run.sh first
#   -- TEST_ARGS...  run `CI=true bash scripts/test.sh TEST_ARGS...` in place of `.ci/run`, e.g.
#                    `-- --preset linux` for a quicker trial
#
# Prints what the root holds before and after the commands (packages, size), and the test
# command's summary at the end. Exits with the test command's exit code, or 1 when that passed
# but scripts/run.sh failed. Needs root (mmdebstrap, chroot, mount) and installs mmdebstrap
# (packages.txt's freshroot group). Logs stay in DIR: mmdebstrap.log, run.log, test.log, and the
# run command's screenshot.png.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dir=/var/tmp/orlumen-fresh-root
keep=0
reuse=0
with_changes=0
cpus=""
skip_run=0
test_args=()
custom_test=0
while (($# > 0)); do
  case "$1" in
    --dir) dir="${2:?--dir needs a directory}"; shift 2 ;;
    --dir=*) dir="${1#--dir=}"; shift ;;
    --keep) keep=1; shift ;;
    --reuse) reuse=1; keep=1; shift ;;
    --with-changes) with_changes=1; shift ;;
    --cpus) cpus="${2:?--cpus needs a number}"; shift 2 ;;
    --cpus=*) cpus="${1#--cpus=}"; shift ;;
    --skip-run) skip_run=1; shift ;;
    --) shift; test_args=("$@"); custom_test=1; break ;;
    -h | --help) sed -n '2,29p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orlumen_die "unknown option: $1 (see --help)" ;;
  esac
done
((EUID == 0)) || orlumen_die "run it as root: mmdebstrap, chroot and mount need it"
[[ -z "$cpus" || "$cpus" =~ ^[1-9][0-9]*$ ]] || orlumen_die "--cpus needs a positive number"
[[ "$dir" == /* ]] || dir="$PWD/$dir"
dir="${dir%/}"
[[ -n "$dir" && "$dir" != / ]] || orlumen_die "--dir must not be /"
# findmnt lists mount points with blanks escaped, which the clean-up compares with the root's path.
[[ "$dir" != *[[:space:]\\]* ]] || orlumen_die "--dir must not hold blanks or backslashes: $dir"
root="$dir/root"
# The clone sits where a user would have it: in root's home, which is also where the Wine prefix
# goes (~/.cache/orlumen/wine).
src=/root/orlumen
start=$(orlumen_now)
started_at="$(date -u '+%F %T UTC')"

# --- The directory: ours alone, and nothing left over -----------------------------------------
# A marker says the directory was made here, so that nothing else is ever removed; a lock keeps
# two runs out of one directory.
marker="$dir/.orlumen-fresh-root"
if [[ -e "$dir" && ! -e "$marker" ]] && [[ -n "$(ls -A "$dir" 2>/dev/null)" ]]; then
  orlumen_die "$dir exists and was not made by scripts/fresh-root.sh: choose another --dir"
fi
mkdir -p "$dir" || exit 1
touch "$marker"
# Nothing started from here inherits the lock (the trailing 9>&- below), so a holder is a run.
exec 9>"$dir/lock"
if ! flock -n 9; then
  holders="$(find /proc -mindepth 3 -maxdepth 3 -path '/proc/[0-9]*/fd/*' -lname "$dir/lock" 2>/dev/null |
    cut -d/ -f3 | grep -vx "$$" | sort -u | tr '\n' ' ')"
  orlumen_die "another scripts/fresh-root.sh run is using $dir (lock: $dir/lock, held by process ${holders:-?})"
fi

# What is tested is the checkout as it is now, before the root is made: its HEAD, and with
# --with-changes its uncommitted changes.
head="$(git -C "$ORLUMEN_ROOT" rev-parse HEAD)" || orlumen_die "$ORLUMEN_ROOT is not a git checkout"
rm -f "$dir/changes.patch" "$dir/run.log" "$dir/test.log" "$dir/screenshot.png" "$dir/times"
if ((with_changes)); then
  git -C "$ORLUMEN_ROOT" diff --binary HEAD >"$dir/changes.patch" || exit 1
elif [[ -n "$(git -C "$ORLUMEN_ROOT" status --porcelain --untracked-files=no)" ]]; then
  orlumen_log "the checkout has uncommitted changes; the root gets HEAD only (--with-changes adds them)"
fi

# Mount points at or under the root, deepest first.
mounts_under_root() {
  findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1' |
    awk '{ print gsub("/", "/"), $0 }' | sort -rn | cut -d' ' -f2-
}

# Processes whose root directory is the root: whatever the commands left running there (Xvfb,
# wineserver, a test) would keep its mounts busy.
# (One find over /proc: a shell loop over every process of a busy machine takes seconds a pass.)
root_processes() {
  find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root" 2>/dev/null |
    sed -n 's|^/proc/\([0-9]*\)/root$|\1|p'
}

kill_root_processes() {
  local pids tries
  for ((tries = 0; tries < 100; tries++)); do
    mapfile -t pids < <(root_processes)
    ((${#pids[@]} > 0)) || return 0
    # TERM first, so that a server may tidy up; KILL what is still there two seconds later (and
    # whatever a dying process started meanwhile).
    if ((tries < 20)); then
      ((tries > 0)) || orlumen_log "stopping ${#pids[@]} processes left in the root"
      kill -TERM "${pids[@]}" 2>/dev/null
    else
      kill -KILL "${pids[@]}" 2>/dev/null
    fi
    sleep 0.1
  done
  orlumen_log "processes still in the root: $(root_processes | tr '\n' ' ')"
}

unmount_root() {
  local m
  kill_root_processes
  while read -r m; do
    [[ -n "$m" ]] || continue
    umount "$m" 2>/dev/null || { orlumen_log "$m is busy: unmounting it lazily"; umount -l "$m"; }
  done < <(mounts_under_root)
}

remove_root() {
  [[ -e "$root" ]] || return 0
  rm -f "$dir/root.complete"
  unmount_root
  # Never remove through a mount: a bound /dev or /proc would lose the machine's own files.
  if [[ -n "$(mounts_under_root)" ]]; then
    orlumen_log "still mounted under $root, so it is left in place:"
    mounts_under_root >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}

if [[ -e "$root" ]]; then
  if ((reuse)) && [[ -x "$root/usr/bin/apt-get" && -e "$dir/root.complete" ]]; then
    orlumen_log "reusing the root in $root (kept by an earlier run; not a new machine any more)"
    unmount_root
  else
    ((reuse)) && orlumen_log "no complete root to reuse in $root: making a new one"
    orlumen_log "removing the root an earlier run left in $root"
    remove_root || orlumen_die "could not clear $root; unmount what is listed above and remove it"
    reuse=0
  fi
else
  reuse=0
fi

mmdebstrap_pid=""
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  if [[ -n "$mmdebstrap_pid" ]]; then
    kill -TERM "$mmdebstrap_pid" 2>/dev/null
    wait "$mmdebstrap_pid" 2>/dev/null
  fi
  if [[ -e "$root" ]]; then
    if ((keep)); then
      unmount_root
      [[ -z "$(mounts_under_root)" ]] || orlumen_log "still mounted under $root: $(mounts_under_root | tr '\n' ' ')"
      orlumen_log "kept the root in $root (unmounted)"
    else
      remove_root && orlumen_log "removed the root $root" ||
        orlumen_log "could not remove $root; unmount what is listed above and remove it"
    fi
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'orlumen_log "interrupted"; exit 130' INT
trap 'orlumen_log "terminated"; exit 143' TERM

# --- The root -------------------------------------------------------------------------------
snapshot() { # what the root holds: packages and size
  local packages size
  packages="$(chroot "$root" dpkg-query -W -f='${db:Status-Status}\n' 2>/dev/null | grep -cx installed)"
  size="$(du -sxh "$root" 2>/dev/null | cut -f1)"
  printf '%s packages installed, %s on disk' "$packages" "$size"
  local part s
  for part in "$src/build" /root/.cache /var/cache/apt; do
    [[ -d "$root$part" ]] || continue
    s="$(du -sxh "$root$part" 2>/dev/null | cut -f1)"
    printf ', %s %s' "$part" "$s"
  done
  echo
}

root_secs=0
if ((!reuse)); then
  bash "$ORLUMEN_ROOT/scripts/setup.sh" --for freshroot 9>&- || exit 1
  sources="$dir/sources.sources"
  # This machine's apt sources, only the Debian archive's: another repository's key is not in the
  # new root (nor would a new machine have that repository).
  /usr/bin/python3 "$ORLUMEN_ROOT/scripts/debian_sources.py" >"$sources" ||
    orlumen_die "no Debian archive among this machine's apt sources (/etc/apt)"
  t=$(orlumen_now)
  orlumen_log "making a minimal Debian 12 root in $root (log: $dir/mmdebstrap.log)"
  rm -f "$dir/root.complete"
  # In the background, so that a TERM reaches the trap at once; the trap stops mmdebstrap, which
  # unmounts what it mounted in the root, before the root is removed.
  mmdebstrap --variant=minbase \
    --include=build-essential,cmake,git,googletest,libgtest-dev,libgl1-mesa-dri,python3,ca-certificates \
    bookworm "$root" "$sources" >"$dir/mmdebstrap.log" 2>&1 9>&- &
  mmdebstrap_pid=$!
  wait "$mmdebstrap_pid"
  rc=$?
  mmdebstrap_pid=""
  if ((rc != 0)); then
    tail -n 30 "$dir/mmdebstrap.log" >&2
    orlumen_die "mmdebstrap failed (log: $dir/mmdebstrap.log)"
  fi
  touch "$dir/root.complete"
  root_secs="$(orlumen_elapsed "$t")"
  orlumen_log "root made in $root_secs s"
fi
# apt in the root resolves the archive's name as this machine does.
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# --- The checkout: a clean clone of HEAD ----------------------------------------------------
rm -rf --one-file-system "$root$src"
git clone -q "$ORLUMEN_ROOT" "$root$src" &&
  { git -C "$root$src" cat-file -e "$head^{commit}" 2>/dev/null ||
    git -C "$root$src" fetch -q "$ORLUMEN_ROOT" "$head"; } &&
  git -C "$root$src" -c advice.detachedHead=false checkout -q --detach "$head" ||
  orlumen_die "could not clone $ORLUMEN_ROOT into the root"
if [[ -s "$dir/changes.patch" ]]; then
  git -C "$root$src" apply --whitespace=nowarn "$dir/changes.patch" ||
    orlumen_die "the uncommitted changes do not apply to HEAD's clone"
  orlumen_log "applied the uncommitted changes ($(git -C "$root$src" diff --shortstat HEAD))"
fi
orlumen_log "cloned $(git -C "$root$src" log -1 --format='%h %s') into $src"

# --- Mounts ----------------------------------------------------------------------------------
# Each private: where / is shared (systemd's default), a mount on the root's /dev/pts would
# otherwise also appear on the machine's own /dev/pts.
bind() { mount --bind "$1" "$root$1" && mount --make-private "$root$1"; }
mount -t proc proc "$root/proc" && mount --make-private "$root/proc" &&
  bind /sys && bind /dev && bind /dev/pts && bind /dev/shm ||
  orlumen_die "could not mount /proc, /sys and /dev in the root"

# --- The README's commands ----------------------------------------------------------------------
# A new login's environment, not this shell's: no DISPLAY (so the run command is headless), no
# Wine prefix or build settings of this machine's.
pin=()
if [[ -n "$cpus" ]]; then
  mapfile -t allowed < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
  ((cpus <= ${#allowed[@]})) || orlumen_die "--cpus $cpus: only ${#allowed[@]} processors here"
  pin=(taskset -c "$(IFS=,; echo "${allowed[*]:0:cpus}")")
fi
in_root() { # LOG COMMAND: runs COMMAND (a bash line) in the clone, as root in the root
  local log="$1"
  shift
  (
    set -o pipefail
    "${pin[@]}" chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
      TERM=dumb LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      /bin/bash -c "cd $src && $*" </dev/null 2>&1 | tee "$log"
  ) 9>&- &
  # Waiting on a background job lets INT and TERM through to the traps at once.
  wait $!
}
cores="$("${pin[@]}" chroot "$root" nproc)"

echo
echo "fresh root: before the commands: $(snapshot)"
echo "fresh root: commit $(git -C "$root$src" rev-parse --short HEAD), $cores processors, started $started_at"
echo

run_rc=0 run_secs=0
if ((!skip_run)); then
  t=$(orlumen_now)
  orlumen_log "in the root: scripts/run.sh (log: $dir/run.log)"
  in_root "$dir/run.log" scripts/run.sh
  run_rc=$?
  run_secs="$(orlumen_elapsed "$t")"
  [[ -f "$root$src/build/screenshot.png" ]] && cp "$root$src/build/screenshot.png" "$dir/screenshot.png"
  if ((run_rc == 0)); then
    orlumen_log "scripts/run.sh: ok ($run_secs s; screenshot: $dir/screenshot.png)"
  else
    orlumen_log "scripts/run.sh FAILED with exit code $run_rc ($run_secs s; log: $dir/run.log)"
  fi
fi

if ((custom_test)); then
  test_line="CI=true bash scripts/test.sh ${test_args[*]}"
  test_command="CI=true bash scripts/test.sh $(printf '%q ' "${test_args[@]}")"
else
  test_line="CI=true bash .ci/run"
  test_command="$test_line"
fi
t=$(orlumen_now)
orlumen_log "in the root: $test_line (log: $dir/test.log)"
in_root "$dir/test.log" "$test_command"
test_rc=$?
test_secs="$(orlumen_elapsed "$t")"

echo
echo "fresh root: after the commands: $(snapshot)"
echo
echo "fresh root: the test command's summary ($test_line):"
# The summary is the test command's last table: from its header to its Total line.
summary="$(awk '/^phase +status +seconds$/ { buf = ""; on = 1 } on { buf = buf $0 "\n" }
                /^Total: / { on = 0 } END { printf "%s", buf }' "$dir/test.log")"
echo "${summary:-(none: the test command ended before its summary; see $dir/test.log)}"
echo
((reuse)) || printf 'fresh root: the root made in %s s\n' "$root_secs"
((skip_run)) || printf 'fresh root: scripts/run.sh %s in %s s\n' \
  "$( ((run_rc == 0)) && echo ok || echo "FAILED (exit code $run_rc)")" "$run_secs"
printf 'fresh root: %s %s in %s s on %s processors\n' "$test_line" \
  "$( ((test_rc == 0)) && echo ok || echo "FAILED (exit code $test_rc)")" "$test_secs" "$cores"
printf 'fresh root: all of it %s s, ended %s\n' "$(orlumen_elapsed "$start")" "$(date -u '+%F %T UTC')"
# The processor time of everything this script waited for (mmdebstrap, both commands and what
# they ran): how many of the processors the run kept busy on average. Into a file: a pipe would run
# `times` in a subshell, whose children have used nothing yet.
times >"$dir/times"
awk -v wall="$(orlumen_elapsed "$start")" 'NR == 2 {
  split($1, u, /[ms]/); split($2, s, /[ms]/); cpu = u[1] * 60 + u[2] + s[1] * 60 + s[2]
  printf "fresh root: processor time %.0f s (user + system), %.1f processors busy on average\n",
    cpu, cpu / wall }' "$dir/times"
# What the commands found missing: a tool named with its package, or the shell's own words.
if ((test_rc != 0 || run_rc != 0)); then
  grep -hoE '[^|]*(command not found|is missing: .*)$' "$dir/run.log" "$dir/test.log" 2>/dev/null |
    sed 's/^ *//' | sort -u | head -n 20 | sed 's/^/fresh root: missing: /'
fi
((test_rc != 0)) && exit "$test_rc"
((run_rc != 0)) && exit 1
exit 0
