# A case-insensitive, read-only view of the source tree, as a Windows file system shows it to a
# compiler: source it after lib.sh, don't run it.
#
#   orlumen_casefold_available       true when FUSE can mount here; else says why on stderr
#   orlumen_casefold_mount <src> <mountpoint>
#                                    serves <src> at <mountpoint> (without <src>/build) until the
#                                    script exits; exports ORLUMEN_CASEFOLD_SRC=<mountpoint>
#   orlumen_cmake_fresh_flag <build dir> <source dir>
#                                    prints --fresh when the build directory was configured from
#                                    another source directory (CMake refuses to switch otherwise)

orlumen_casefold_available() {
  if [[ ! -e /dev/fuse ]]; then
    echo "no /dev/fuse" >&2
    return 1
  fi
  if ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    echo "/usr/bin/python3 cannot import fusepy (Debian's python3-fusepy)" >&2
    return 1
  fi
  # libfuse mounts by itself as root; anyone else goes through the setuid fusermount.
  if ((EUID != 0)) && ! command -v fusermount >/dev/null && ! command -v fusermount3 >/dev/null; then
    echo "not root and no fusermount (Debian package fuse)" >&2
    return 1
  fi
  return 0
}

_orlumen_casefold_unmount() { # mountpoint, pid of the server
  local mnt="$1" pid="$2" ticks
  # What serving the view cost, for the run's log: user + system time of the server so far.
  ticks="$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)"
  [[ -n "$ticks" ]] && orlumen_log "case-insensitive view: server used $(awk -v t="$ticks" -v h="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", t / h }') s of CPU"
  if mountpoint -q "$mnt"; then
    if command -v fusermount >/dev/null; then
      fusermount -u "$mnt" 2>/dev/null || fusermount -uz "$mnt" 2>/dev/null
    else
      umount "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null
    fi
  fi
  # The server ends once the kernel lets go of the mount; a lazy unmount may take a moment.
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rmdir "$mnt" 2>/dev/null
  return 0
}

orlumen_casefold_mount() {
  local src="$1" mnt="$2" log pid tries
  mkdir -p "$mnt"
  if mountpoint -q "$mnt"; then
    # Left behind by a session that was killed before its clean-up ran.
    umount -l "$mnt" 2>/dev/null || fusermount -uz "$mnt" 2>/dev/null || true
  fi
  log="$mnt.log"
  /usr/bin/python3 "$ORLUMEN_ROOT/scripts/casefold_mount.py" "$src" "$mnt" --hide build \
    </dev/null >"$log" 2>&1 &
  pid=$!
  orlumen_on_exit "_orlumen_casefold_unmount '$mnt' $pid"
  for ((tries = 0; tries < 100; tries++)); do
    if mountpoint -q "$mnt"; then
      export ORLUMEN_CASEFOLD_SRC="$mnt"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log" >&2
  return 1
}

orlumen_cmake_fresh_flag() {
  local cache="$1/CMakeCache.txt" home
  [[ -f "$cache" ]] || return 0
  home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
  [[ -z "$home" || "$home" -ef "$2" ]] || echo --fresh
  return 0
}
