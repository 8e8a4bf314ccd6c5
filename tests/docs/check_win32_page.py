#!/usr/bin/python3
"""Checks that the API reference's page of the Linux build's Win32 lists exactly what it provides.

    /usr/bin/python3 tests/docs/check_win32_page.py ROOT

Three lists must agree, DLL by DLL: the functions declared in platform/api/ (user32.h, gdi32.h,
kernel32.h, opengl32.h, dwmapi.h; OpenGL's own gl* functions and the program's WinMain aside), the
X11 platform's table of the functions it provides (platform/x11/posix_module.cpp, which
GetProcAddress reads), and the tables of docs/win32-on-linux.md. Prints every difference and exits
1 when there is one.
"""

import os
import re
import sys

DLLS = ("user32", "gdi32", "kernel32", "opengl32", "dwmapi")
# Declared for the framework's tests on the scripted platform, which answers it; the X11 platform
# does not provide it.
SCRIPTED_ONLY = {"GetRegisteredRawInputDevices"}
NOT_WIN32 = re.compile(r"^gl[A-Z]|^WinMain$")


def declared(root):
    out = {}
    for dll in DLLS:
        with open(os.path.join(root, "platform", "api", dll + ".h"), encoding="utf-8") as f:
            text = f.read()
        names = re.findall(r"\bWINAPI\s+(\w+)\s*\(", text)
        out[dll] = {n for n in names if not NOT_WIN32.search(n) and n not in SCRIPTED_ONLY}
    return out


def exported(root):
    with open(os.path.join(root, "platform", "x11", "posix_module.cpp"), encoding="utf-8") as f:
        text = f.read()
    out = {dll: set() for dll in DLLS}
    for dll, name, function in re.findall(r'\{"(\w+)", "(\w+)", entry\(&(\w+)\)\}', text):
        if name != function:
            print(f"posix_module.cpp: {dll} exports {name} as {function}")
            out.setdefault(dll, set()).add("?" + name)
        out.setdefault(dll, set()).add(name)
    return out


def documented(root):
    with open(os.path.join(root, "docs", "win32-on-linux.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    out = {dll: set() for dll in DLLS}
    dll = None
    for line in lines:
        heading = re.match(r"^### (\w+)\s*$", line)
        if heading:
            dll = heading.group(1)
            continue
        row = re.match(r"^\| `(\w+)` \|", line)
        if row and dll:
            out.setdefault(dll, set()).add(row.group(1))
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    lists = {"declared in platform/api": declared(root),
             "provided (posix_module.cpp)": exported(root),
             "listed in docs/win32-on-linux.md": documented(root)}
    failures = 0
    reference_name = "provided (posix_module.cpp)"
    reference = lists[reference_name]
    for dll in sorted(set().union(*(l.keys() for l in lists.values()))):
        for name, found in lists.items():
            if name == reference_name:
                continue
            missing = reference.get(dll, set()) - found.get(dll, set())
            extra = found.get(dll, set()) - reference.get(dll, set())
            for n in sorted(missing):
                print(f"{dll}: {n} is provided but not {name}")
                failures += 1
            for n in sorted(extra):
                print(f"{dll}: {n} is {name} but not provided")
                failures += 1
    total = sum(len(v) for v in reference.values())
    print(f"{total} functions provided; {failures} difference(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
