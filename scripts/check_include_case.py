#!/usr/bin/python3
"""Checks that no include of the project finds another file when letter case is ignored.

    /usr/bin/python3 scripts/check_include_case.py [ROOT]

A Windows file system matches names ignoring case. There `#include <GL/gl.h>` with the project's
root on the include path opens the project's `gl/gl.h`, not the system's header, although every
build here finds the right one. For each `#include` in the project's C and C++ files this looks
the name up in the directories the compiler would search first (the including file's own for
quoted names, then the root, which every target has on its include path), once with the case as
written and once ignoring it, and reports every include where the two differ. It also reports
names in one directory that differ only in case (such a tree cannot be checked out there).
Exits 1 when it finds any, 0 otherwise.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIPPED_DIRS = {".git", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def lookup(base, name, fold):
    """The real path of `name` under `base`, each component matched exactly or ignoring case."""
    path = base
    for part in name.split("/"):
        if part in ("", "."):
            continue
        if part == "..":
            path = os.path.dirname(path)
            continue
        try:
            entries = os.listdir(path)
        except OSError:
            return None
        if fold:
            matches = [e for e in entries if e.casefold() == part.casefold()]
        else:
            matches = [e for e in entries if e == part]
        if not matches:
            return None
        path = os.path.join(path, sorted(matches)[0])
    return path if os.path.isfile(path) else None


def main():
    root = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    sources = []
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not (here == root and d in SKIPPED_DIRS))
        seen = {}
        for entry in sorted(dirs + files):
            other = seen.setdefault(entry.casefold(), entry)
            if other != entry:
                problems.append(f"{os.path.relpath(os.path.join(here, entry), root)}: "
                                f"differs from {other} only in case")
        sources += [os.path.join(here, f) for f in files if f.endswith(SOURCE_SUFFIXES)]

    for source in sorted(sources):
        with open(source, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            bases = ([os.path.dirname(source)] if kind == '"' else []) + [root]
            for base in bases:
                exact, folded = lookup(base, name, False), lookup(base, name, True)
                if exact == folded:
                    if exact:
                        break
                    continue
                where = os.path.relpath(source, root)
                found = os.path.relpath(folded, root)
                problems.append(f"{where}:{number}: {kind}{name}{'>' if kind == '<' else kind} "
                                f"finds {found} when case is ignored")
                break

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
