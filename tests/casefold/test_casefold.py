#!/usr/bin/python3
"""Tests of the tools that show the tree as a Windows file system does: the include check and the
case-insensitive view. Run from a scratch directory (the build's), where the trees are made.

    /usr/bin/python3 test_casefold.py SCRIPTS_DIR check|view

`view` exits 77 (skipped) where FUSE cannot mount.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPTS = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class IncludeCheckTest(unittest.TestCase):
    # (name, files, the lines it must report: each a substring of one reported line)
    CASES = [
        ("system header shadowed by the project's directory",
         {"gl/gl.h": "", "platform/win32.h": "#include <GL/gl.h>\n"},
         ["platform/win32.h:1: <GL/gl.h> finds gl/gl.h"]),
        ("quoted name in other case beside the includer",
         {"app/Window.h": "", "app/Window.cpp": '#  include "window.h"\n'},
         ['app/Window.cpp:1: "window.h" finds app/Window.h']),
        ("names in one directory that differ only in case",
         {"math/Angles.h": "", "math/angles.h": ""},
         ["differs from", "only in case"]),
        ("includes found with their own spelling, system headers not in the tree",
         {"gl/GLFunctions.h": "#include <vector>\n#include <GL/gl.h>\n",
          "app/App.cpp": '#include "gl/GLFunctions.h"\n#include "App.h"\n', "app/App.h": ""},
         []),
        ("the build directory is not looked at",
         {"build/GL/gl.h": "", "build/x/y.cpp": "#include <gl/gl.h>\n", "a.cpp": "\n"},
         []),
    ]

    def test_cases(self):
        for name, files, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory(dir=os.getcwd()) as root:
                make_tree(root, files)
                run = subprocess.run(
                    [sys.executable, os.path.join(SCRIPTS, "check_include_case.py"), root],
                    capture_output=True, text=True)
                lines = run.stdout.splitlines()
                self.assertEqual(run.returncode, 1 if expected else 0, run.stdout + run.stderr)
                for want in expected:
                    self.assertTrue(any(want in line for line in lines), f"{want!r} in {lines}")
                if not expected:
                    self.assertEqual(lines, [])


def fuse_unavailable():
    if not os.path.exists("/dev/fuse"):
        return "no /dev/fuse"
    if subprocess.run(["/usr/bin/python3", "-c", "import fusepy"]).returncode != 0:
        return "no fusepy for /usr/bin/python3"
    if os.geteuid() != 0 and not shutil.which("fusermount"):
        return "not root and no fusermount (Debian package fuse)"
    return None


class CaseFoldViewTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(dir=os.getcwd())
        self.source = os.path.join(self.scratch, "source")
        self.view = os.path.join(self.scratch, "view")
        os.makedirs(self.view)
        make_tree(self.source, {"gl/gl.h": "project\n", "Content/Shaders/a.vert": "vert\n",
                                "both/Same.h": "upper\n", "both/same.h": "lower\n",
                                "build/x.txt": "built\n"})
        self.server = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(SCRIPTS, "casefold_mount.py"), self.source,
             self.view, "--hide", "build"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for _ in range(100):
            if os.path.ismount(self.view) or self.server.poll() is not None:
                break
            time.sleep(0.05)
        self.assertTrue(os.path.ismount(self.view), self.server.stdout.read() if
                        self.server.poll() is not None else "not mounted")

    def tearDown(self):
        if os.path.ismount(self.view):
            tool = ["fusermount", "-u"] if shutil.which("fusermount") else ["umount"]
            subprocess.run(tool + [self.view])
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        shutil.rmtree(self.scratch)

    def read(self, path):
        with open(os.path.join(self.view, path)) as f:
            return f.read()

    def test_every_component_matches_ignoring_case(self):
        for path, text in (("GL/gl.h", "project\n"), ("gl/GL.H", "project\n"),
                           ("content/shaders/A.VERT", "vert\n"), ("Content/Shaders/a.vert", "vert\n")):
            with self.subTest(path):
                self.assertEqual(self.read(path), text)

    def test_the_exact_spelling_wins(self):
        self.assertEqual(self.read("both/Same.h"), "upper\n")
        self.assertEqual(self.read("both/same.h"), "lower\n")

    def test_listings_keep_the_real_names_and_hide_the_build_directory(self):
        self.assertEqual(sorted(os.listdir(self.view)), ["Content", "both", "gl"])
        self.assertFalse(os.path.exists(os.path.join(self.view, "BUILD", "x.txt")))
        self.assertEqual(os.listdir(os.path.join(self.view, "GL")), ["gl.h"])

    def test_missing_names_and_writes_fail(self):
        self.assertFalse(os.path.exists(os.path.join(self.view, "gl", "glu.h")))
        for attempt in (lambda: open(os.path.join(self.view, "gl/gl.h"), "a"),
                        lambda: open(os.path.join(self.view, "new.txt"), "w"),
                        lambda: os.mkdir(os.path.join(self.view, "dir"))):
            with self.assertRaises(OSError):
                attempt()
        self.assertEqual(self.read("gl/gl.h"), "project\n")

    def test_copies_out_of_the_view_stay_writable(self):
        copy = os.path.join(self.scratch, "copy")
        shutil.copytree(os.path.join(self.view, "Content"), copy)
        # The mode bits themselves: root may write whatever they say.
        mode = os.stat(os.path.join(copy, "Shaders", "a.vert")).st_mode
        self.assertTrue(mode & stat.S_IWUSR, oct(mode))


if __name__ == "__main__":
    which = sys.argv[2] if len(sys.argv) > 2 else ""
    if which == "view":
        reason = fuse_unavailable()
        if reason:
            print(f"skipped: {reason}")
            sys.exit(77)
        suite = unittest.TestLoader().loadTestsFromTestCase(CaseFoldViewTest)
    elif which == "check":
        suite = unittest.TestLoader().loadTestsFromTestCase(IncludeCheckTest)
    else:
        sys.exit("usage: test_casefold.py SCRIPTS_DIR check|view")
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
