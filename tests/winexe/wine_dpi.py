#!/usr/bin/env python3
"""A Wine prefix of its own at 144 DPI (150 %), and what a program finds in it.

    wine_dpi.py prefix --wine LOADER --prefix DIR
        makes DIR (wineboot, once) and sets it to 144 DPI (LogPixels in
        HKCU\\Control Panel\\Desktop) and to Windows 10, so that the manifest's supportedOS shows
    wine_dpi.py probe --wine LOADER --prefix DIR --with EXE --without EXE --icons-of EXE
                      --artifacts DIR
        runs manifest_probe built with the program's manifest and without one on a private
        1920x1080 display, and checks what each found; the first also looks at the icons of
        --icons-of (the program) as the shell finds them

Exits 0 when all of it held; otherwise prints what did not."""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from program import (ProgramUnderTest, _wineserver, end_wine_session,  # noqa: E402
                     use_wine_prefix, without_crash_debugger)
from xsession import E2EError, PrivateXServer  # noqa: E402

DPI = 144
SCREEN = (1920, 1080)


def wine_env(program, display):
    return dict(display.env, WINEPREFIX=program.wine_prefix, WINEDEBUG="-all",
                WINEDLLOVERRIDES=without_crash_debugger("winemenubuilder.exe=d"))


def run_wine(program, display, args, log):
    done = subprocess.run([program.wine] + args, env=wine_env(program, display),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    log.write(b"$ wine %s\n" % " ".join(args).encode() + done.stdout + done.stderr)
    if done.returncode != 0:
        raise E2EError("wine %s failed (%d): %s" % (" ".join(args), done.returncode,
                                                    done.stderr.decode(errors="replace")))
    return done.stdout.decode(errors="replace")


def make_prefix(program, display, artifacts):
    use_wine_prefix(program, display, os.path.join(artifacts, "wineboot.log"))
    with open(os.path.join(artifacts, "prefix.log"), "ab") as log:
        run_wine(program, display, ["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                                    "/t", "REG_DWORD", "/d", str(DPI), "/f"], log)
        run_wine(program, display, ["reg", "add", r"HKCU\Software\Wine", "/v", "Version",
                                    "/t", "REG_SZ", "/d", "win10", "/f"], log)
    # The registry reaches the disk when the server ends.
    subprocess.run([_wineserver(program), "-w"], env=wine_env(program, display), timeout=60,
                   check=False)


def windows_path(path):
    """The path as a Windows program names it: Wine's drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def probe(program, display, exe, artifacts, icons_of=None):
    args = [exe] + ([windows_path(icons_of)] if icons_of else [])
    with open(os.path.join(artifacts, os.path.basename(exe) + ".log"), "wb") as log:
        out = run_wine(program, display, args, log)
    answers = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(" ")
        answers[key] = value
    return answers


def is_v6_comctl32(path):
    path = path.lower()
    return "\\winsxs\\" in path and "microsoft.windows.common-controls_6595b64144ccf1df_6." in path


# (key, what it must be, why): with the manifest, and without it.
WITH_MANIFEST = [
    ("manifest_dpiAwareness", lambda v: v == "PerMonitorV2, PerMonitor",
     "Windows read dpiAwareness from the embedded manifest"),
    ("manifest_dpiAware", lambda v: v == "true/pm", "Windows read dpiAware from it"),
    ("dpi_awareness", lambda v: v == "2", "the thread is per-monitor DPI aware (2)"),
    ("per_monitor_v2", lambda v: v in ("1", "unknown"),
     "per-monitor v2 where the system knows that context"),
    ("system_dpi", lambda v: v == str(DPI), "GetDpiForSystem answers the prefix's DPI"),
    ("screen", lambda v: v == "%dx%d" % SCREEN, "GetSystemMetrics answers in physical pixels"),
    ("windows", lambda v: v == "10.0", "supportedOS lets GetVersionExA report Windows 10"),
    ("comctl32", is_v6_comctl32, "the common controls v6 assembly is loaded"),
    ("shell_icons", lambda v: v == "1", "the shell finds the program's one icon group"),
    ("shell_icon_large", lambda v: v == "48x48",
     "the shell's large icon is 48 pixels at 144 DPI (SM_CXICON of a DPI-aware process)"),
]
WITHOUT_MANIFEST = [
    ("manifest_dpiAwareness", lambda v: v == "none", "no manifest, no dpiAwareness"),
    ("manifest_dpiAware", lambda v: v == "none", "no manifest, no dpiAware"),
    ("windows", lambda v: v not in ("", "10.0"),
     "without supportedOS Windows reports an older version"),
    ("comctl32", lambda v: v != "" and not is_v6_comctl32(v), "the old comctl32.dll is loaded"),
]


def check(answers, table, which):
    faults = []
    for key, ok, why in table:
        value = answers.get(key, "")
        if not ok(value):
            faults.append("%s: %s is %r; expected that %s" % (which, key, value, why))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=("prefix", "probe"))
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--with", dest="with_manifest")
    parser.add_argument("--without")
    parser.add_argument("--icons-of")
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)

    program = ProgramUnderTest(args.wine, wine=args.wine, wine_prefix=args.prefix)
    server = PrivateXServer(SCREEN[0], SCREEN[1], os.path.join(args.artifacts, "xvfb.log"))
    faults = []
    try:
        display = server.start()
        if args.action == "prefix":
            make_prefix(program, display, args.artifacts)
        else:
            if not os.path.exists(os.path.join(args.prefix, "system.reg")):
                raise E2EError("no prefix at %s (wine_dpi.py prefix makes it)" % args.prefix)
            program.wine_prefix = os.path.abspath(args.prefix)
            end_wine_session(program)
            for exe, icons_of, table, which in (
                    (args.with_manifest, args.icons_of, WITH_MANIFEST, "with the manifest"),
                    (args.without, None, WITHOUT_MANIFEST, "without a manifest")):
                answers = probe(program, display, exe, args.artifacts, icons_of)
                print("%s: %s" % (which, ", ".join("%s=%s" % kv for kv in answers.items())))
                faults += check(answers, table, which)
    except (E2EError, subprocess.TimeoutExpired) as error:
        faults.append(str(error))
    finally:
        end_wine_session(program)
        server.stop()
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
