#!/usr/bin/env python3
"""Runs one program as a person would and checks what they would see: on a private virtual
display it starts the program in a given directory, waits for its window, sees frames drawn
(the framework's clear colour at the client area's corners, something else at its centre),
presses Escape and expects exit code 0. The Windows program runs under Wine.

    run_check.py --program PATH --cwd DIR --title NAME --artifacts DIR
                 [--wine LOADER --wine-prefix DIR]

Exits 0 when all of it held; otherwise prints what did not, with a screenshot in --artifacts.
The other checks of a program beside it (win32_calls_check.py) run on its session and helpers."""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import expect  # noqa: E402
from image import close  # noqa: E402
from program import ProgramUnderTest, Run, end_wine_session, use_wine_prefix  # noqa: E402
from xsession import E2EError, PrivateXServer, poll  # noqa: E402


def client_rect(display, wid):
    # Wine draws the client area into a child window of the one that carries the title.
    children = [rect for _, rect in display.children(wid)]
    if children:
        return max(children, key=lambda r: r.w * r.h)
    return display.geometry(wid).rect


def wait_for_window(display, run, pattern, what, wine):
    """The first window whose title matches the pattern, once there is one; an error when the
    program ends first. Wine starts a program more slowly than Linux does."""
    def window():
        ids = display.search(pattern)
        if ids:
            return ids[0]
        if not run.running():
            raise E2EError("the program ended with exit code %d before its window appeared"
                           % run.process.returncode)
        return None

    return poll(what, window, 30 if wine else 10)


def escape_ends_with_0(display, run, wine):
    display.press("Escape")
    code = run.exit_code(30 if wine else 10)
    if code != 0:
        raise E2EError("exit code %d after Escape, expected 0" % code)


def program_arguments(description):
    """A parser of what every check of a program takes: the program, the directory it runs in,
    where screenshots and logs go, and Wine's loader and prefix for a Windows build."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True)
    parser.add_argument("--cwd", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--wine-prefix")
    return parser


def run_on_display(args, check):
    """Starts args.program in args.cwd on a private virtual display (under Wine, in its prefix,
    when args.wine names a loader) and calls check(display, run, wine), which raises E2EError for
    what did not hold. Returns the exit code for the check: 0 when it held, 1 (with what did not
    and the program's standard error printed) when it did not."""
    os.makedirs(args.artifacts, exist_ok=True)
    # The directory to run in holds Content/ already (an installed or unpacked tree, or none at
    # all for the launcher, which changes directory itself).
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


def check(args, display, run, wine):
    wid = wait_for_window(display, run, "^%s$" % re.escape(args.title),
                          "a window named %r" % args.title, wine)
    client = client_rect(display, wid)
    corners = [(client.x + 1, client.y + 1), (client.right - 2, client.y + 1),
               (client.x + 1, client.bottom - 2), (client.right - 2, client.bottom - 2)]
    centre = (client.x + client.w // 2, client.y + client.h // 2)
    shot_path = os.path.join(args.artifacts, "window.png")

    def drawn():
        shot = display.screenshot()
        if (all(close(shot.pixel(x, y), expect.CLEAR_COLOUR, expect.CLEAR_TOLERANCE)
                for x, y in corners)
                and not close(shot.pixel(*centre), expect.CLEAR_COLOUR, 16)):
            shot.save_png(shot_path)
            return shot
        if not run.running():
            raise E2EError("the program ended with exit code %d before drawing"
                           % run.process.returncode)
        return None

    try:
        poll("frames drawn in the client area %r" % (client,), drawn, 20 if wine else 10,
             interval=0.2)
    except E2EError:
        display.screenshot().save_png(shot_path)
        raise
    escape_ends_with_0(display, run, wine)


def main():
    parser = program_arguments(__doc__.split("\n\n")[0])
    parser.add_argument("--title", default=expect.WINDOW_TITLE)
    args = parser.parse_args()
    return run_on_display(args, lambda display, run, wine: check(args, display, run, wine))


if __name__ == "__main__":
    sys.exit(main())
