#!/usr/bin/python3
"""The committed OpenGL files are what scripts/generate_gl.py makes of the registry today.

  check_generated.py ROOT WORK_DIR

Generates into WORK_DIR from ROOT's own sources and compares each file byte for byte with ROOT's.
"""
import difflib
import os
import subprocess
import sys

FILES = [
    "platform/api/opengl32.h",
    "gl/GLEntryPoints.h",
    "gl/GLEntryPoints.cpp",
    "platform/scripted/scripted_gl_fallback.h",
    "platform/scripted/scripted_gl_fallback.cpp",
]


def main():
    root, work = sys.argv[1], sys.argv[2]
    subprocess.run(["/usr/bin/python3", os.path.join(root, "scripts", "generate_gl.py"),
                    "--source", root, "--out", work], check=True)
    stale = []
    for path in FILES:
        with open(os.path.join(root, path), "rb") as f:
            committed = f.read()
        with open(os.path.join(work, path), "rb") as f:
            generated = f.read()
        if committed == generated:
            print(f"{path}: same")
            continue
        stale.append(path)
        print(f"{path}: differs from what the registry makes")
        diff = difflib.unified_diff(committed.decode(errors="replace").splitlines(),
                                    generated.decode(errors="replace").splitlines(),
                                    "committed", "generated", lineterm="", n=1)
        print("\n".join(list(diff)[:40]))
    if stale:
        print("make them again with: /usr/bin/python3 scripts/generate_gl.py")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
