#!/usr/bin/python3
"""Serves a directory read-only at a mount point, matching every path component ignoring case.

    /usr/bin/python3 scripts/casefold_mount.py SOURCE MOUNTPOINT [--hide NAME]...

It gives a view of SOURCE as a Windows file system looks to a compiler: `GL/gl.h` opens
`gl/gl.h` when only that exists. A name that exists with its own spelling wins; otherwise the
first entry, in sorted order, that equals it ignoring case. Top-level entries named by --hide are
left out of the view (the build directory, which may hold the mount point itself). It runs in the
foreground until the file system is unmounted (`fusermount -u` or, as root, `umount`).
Needs Debian's python3-fusepy (module `fusepy`, with libfuse2) and /dev/fuse.
"""

import argparse
import errno
import os
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations


class CaseFoldView(Operations):
    def __init__(self, root, hidden):
        self.root = os.path.realpath(root)
        self.hidden = {name.casefold() for name in hidden}
        # The tree does not change while it is served, so each directory is listed once.
        self.listings = {}
        self._guard = threading.Lock()

    def _listing(self, real_dir):
        with self._guard:
            names = self.listings.get(real_dir)
        if names is None:
            try:
                entries = sorted(os.listdir(real_dir))
            except OSError as e:
                raise FuseOSError(e.errno)
            names = {}
            for entry in entries:
                names.setdefault(entry.casefold(), entry)
            with self._guard:
                self.listings[real_dir] = names
        return names

    def _real(self, path):
        real = self.root
        top = True
        for part in path.split("/"):
            if not part:
                continue
            if top and part.casefold() in self.hidden:
                raise FuseOSError(errno.ENOENT)
            top = False
            if not os.path.isdir(real):
                raise FuseOSError(errno.ENOTDIR)
            exact = os.path.join(real, part)
            if os.path.lexists(exact):
                real = exact
                continue
            match = self._listing(real).get(part.casefold())
            if match is None:
                raise FuseOSError(errno.ENOENT)
            real = os.path.join(real, match)
        return real

    # --- Read-only passthrough -------------------------------------------------------------------
    def getattr(self, path, fh=None):
        st = os.lstat(self._real(path))
        keys = ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid",
                "st_atime", "st_mtime", "st_ctime")
        # The modes stay as they are: what is copied out of the view (Content/ beside the
        # executables) must stay writable, as a checkout is. The mount itself refuses writes.
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        real = self._real(path)
        names = [".", ".."]
        for entry in sorted(os.listdir(real)):
            if path == "/" and entry.casefold() in self.hidden:
                continue
            names.append(entry)
        return names

    def readlink(self, path):
        return os.readlink(self._real(path))

    def access(self, path, amode):
        if amode & os.W_OK:
            raise FuseOSError(errno.EROFS)
        if not os.access(self._real(path), amode):
            raise FuseOSError(errno.EACCES)

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR | os.O_APPEND | os.O_CREAT | os.O_TRUNC):
            raise FuseOSError(errno.EROFS)
        return os.open(self._real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        sv = os.statvfs(self.root)
        keys = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
                "f_files", "f_flag", "f_frsize", "f_namemax")
        return {key: getattr(sv, key) for key in keys}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("mountpoint")
    parser.add_argument("--hide", action="append", default=[], metavar="NAME")
    args = parser.parse_args()
    if not os.path.isdir(args.source):
        sys.exit(f"not a directory: {args.source}")
    # Nothing changes underneath, so the kernel may keep names, misses and attributes.
    FUSE(CaseFoldView(args.source, args.hide), args.mountpoint, foreground=True, ro=True,
         entry_timeout=600, negative_timeout=600, attr_timeout=600, kernel_cache=True,
         fsname="orlumen-casefold")


if __name__ == "__main__":
    main()
