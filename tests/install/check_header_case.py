#!/usr/bin/env python3
"""Checks that no installed header can be mistaken for a system header, or for another installed
one, where file names ignore case (Windows, macOS): every path a program can include, relative to
each include directory the package hands out, is compared, lowercased, with every path below the
system's include directories.

    check_header_case.py INCLUDEDIR

INCLUDEDIR is the installed include/; the package puts it and its orlumen/ on the include path.
Exits 1 and names each collision."""

import glob
import os
import sys

SYSTEM_ROOTS = ["/usr/include", "/usr/include/x86_64-linux-gnu", "/usr/x86_64-w64-mingw32/include"]
SYSTEM_ROOTS += glob.glob("/usr/include/c++/*") + glob.glob("/usr/include/x86_64-linux-gnu/c++/*")
SYSTEM_ROOTS += glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*/include/c++")
SYSTEM_ROOTS += glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*/include")


def relative_files(root):
    for directory, _, files in os.walk(root):
        for name in files:
            yield os.path.relpath(os.path.join(directory, name), root)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    include = os.path.abspath(sys.argv[1])
    ours = {}  # lowercased include path -> the installed file
    problems = []
    for root in (include, os.path.join(include, "orlumen")):
        for rel in relative_files(root):
            key = rel.lower()
            full = os.path.join(root, rel)
            if key in ours and ours[key] != full:
                problems.append("%s and %s are the same include <%s> when case is ignored"
                                % (ours[key], full, rel))
            ours.setdefault(key, full)
    if not ours:
        sys.exit("no headers below %s" % include)

    system = {}
    roots = [r for r in SYSTEM_ROOTS if os.path.isdir(r)]
    for root in roots:
        for rel in relative_files(root):
            system.setdefault(rel.lower(), os.path.join(root, rel))
    for key, full in sorted(ours.items()):
        if key in system:
            problems.append("%s shadows %s when case is ignored" % (full, system[key]))

    for line in problems:
        print(line, file=sys.stderr)
    print("%d installed include paths, %d system ones below %d directories: %d collisions"
          % (len(ours), len(system), len(roots), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
