#!/usr/bin/env python3
"""Runs tests/install/win32_calls as a person would and checks what they would see: on a private
virtual display the title the window manager reads (xprop: WM_NAME and _NET_WM_NAME) says where
the cursor is and that it is hidden; the pointer moved out of the window (xdotool) stays at the
client area's edge, where the title says it is; moved inside it goes where it is put; Escape ends
the program with exit code 0. The Windows build runs under Wine, with the same expectations.

    win32_calls_check.py --program PATH --cwd DIR --artifacts DIR [--wine LOADER --wine-prefix DIR]

Exits 0 when all of it held; otherwise prints what did not."""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from run_check import (client_rect, escape_ends_with_0, program_arguments,  # noqa: E402
                       run_on_display, wait_for_window)
from xsession import E2EError, poll  # noqa: E402

TITLE = re.compile(r"^Win32 calls: cursor (-?\d+),(-?\d+) shown (-?\d+)$")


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
    wid = wait_for_window(display, run, "^Win32 calls: cursor ",
                          "a window titled 'Win32 calls: cursor ...'", wine)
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

    escape_ends_with_0(display, run, wine)


def main():
    args = program_arguments(__doc__.split("\n\n")[0]).parse_args()
    return run_on_display(args, check)


if __name__ == "__main__":
    sys.exit(main())
