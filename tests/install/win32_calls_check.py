#!/usr/bin/env python3
"""Runs tests/install/win32_calls as a person would and checks what they would see: on a private
virtual display the title the window manager reads (xprop: WM_NAME and _NET_WM_NAME) says where
the cursor is and that it is hidden; the pointer moved out of the window (xdotool) stays at the
client area's edge, where the title says it is; moved inside it goes where it is put; Escape ends
the program with exit code 0. The Windows build runs under Wine, with the same expectations.

    win32_calls_check.py --program PATH --cwd DIR --artifacts DIR [--wine LOADER --wine-prefix DIR]

Exits 0 when all of it held; otherwise prints what did not."""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from program import ProgramUnderTest, Run, end_wine_session, use_wine_prefix  # noqa: E402
from xsession import E2EError, PrivateXServer, poll  # noqa: E402

TITLE = re.compile(r"^Win32 calls: cursor (-?\d+),(-?\d+) shown (-?\d+)$")


def client_rect(display, wid):
    # Wine draws the client area into a child window of the one that carries the title.
    children = [rect for _, rect in display.children(wid)]
    if children:
        return max(children, key=lambda r: r.w * r.h)
    return display.geometry(wid).rect


def titles(display, wid):
    """WM_NAME and _NET_WM_NAME as xprop prints them, unquoted."""
    names = []
    for prop in ("WM_NAME", "_NET_WM_NAME"):
        value = display.property(wid, prop)
        names.append(value.strip('"') if value else None)
    return names


def pointer(display):
    out = display.run("xdotool", "getmouselocation", "--shell")
    return (int(re.search(r"^X=(-?\d+)", out, re.M).group(1)),
            int(re.search(r"^Y=(-?\d+)", out, re.M).group(1)))


def check(display, run, wine):
    def window():
        ids = display.search("^Win32 calls: cursor ")
        if ids:
            return ids[0]
        if not run.running():
            raise E2EError("the program ended with exit code %d before its window appeared"
                           % run.process.returncode)
        return None

    wid = poll("a window titled 'Win32 calls: cursor ...'", window, 30 if wine else 10)
    client = client_rect(display, wid)

    def title_says(x, y):
        def probe():
            wm_name, net_wm_name = titles(display, wid)
            m = TITLE.match(net_wm_name or "")
            if m and wm_name == net_wm_name and (int(m.group(1)), int(m.group(2))) == (x, y):
                return m
            return None
        return probe

    cases = [
        ("out of the window, above left", (5, 5), (client.x, client.y)),
        ("out of the window, below right", (client.right + 200, client.bottom + 100),
         (client.right - 1, client.bottom - 1)),
        ("inside", (client.x + 40, client.y + 30), (client.x + 40, client.y + 30)),
    ]
    for what, target, expected in cases:
        display.run("xdotool", "mousemove", str(target[0]), str(target[1]))
        try:
            poll("the pointer at %r (%s)" % (expected, what), lambda: pointer(display) == expected,
                 10, interval=0.1)
        except E2EError:
            raise E2EError("%s: the pointer is at %r, expected %r (the client area is %r)"
                           % (what, pointer(display), expected, client))
        try:
            m = poll("the title to say %r" % (expected,), title_says(*expected), 10,
                     interval=0.1)
        except E2EError:
            raise E2EError("%s: the title is %r, expected the cursor at %r"
                           % (what, titles(display, wid), expected))
        if int(m.group(3)) != -1:
            raise E2EError("ShowCursor(FALSE) gave %s, expected -1" % m.group(3))
        print("%s: pointer and title at %r" % (what, expected))

    display.press("Escape")
    code = run.exit_code(30 if wine else 10)
    if code != 0:
        raise E2EError("exit code %d after Escape, expected 0" % code)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--cwd", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--wine-prefix")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)

    program = ProgramUnderTest(args.program, wine=args.wine, content=args.cwd,
                               wine_prefix=args.wine_prefix)
    server = PrivateXServer(1920, 1080, os.path.join(args.artifacts, "xvfb.log"))
    run = None
    try:
        display = server.start()
        if program.under_wine:
            use_wine_prefix(program, display, os.path.join(args.artifacts, "wineboot.log"))
            end_wine_session(program)
        run = Run(program, display, args.cwd, args.artifacts)
        check(display, run, program.under_wine)
    except E2EError as error:
        tail = run.output_tail() if run else "    (not started)"
        print("%s: %s\n  program's standard error:\n%s\n  see %s" % (
            args.program, error, tail, args.artifacts), file=sys.stderr)
        return 1
    finally:
        if run:
            run.kill()
        end_wine_session(program)
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
