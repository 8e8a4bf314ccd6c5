#!/usr/bin/env python3
"""End-to-end cases for Orlumen: run the real program, press its keys through XTEST, look at its
windows and its pixels, check its exit code.

  e2e.py --program build/linux/bin/orlumen [CASE...]
  e2e.py --program build/windows/bin/orlumen.exe --wine /usr/lib/wine/wine64 [CASE...]
  e2e.py --list [--wine WINE]        the cases, one a line, with what each one needs
  e2e.py --suite imgui --program build/linux/bin/imgui_scene [CASE...]
                                     the cases of examples/imgui (Dear ImGui) instead

--probe names the input probe scene (tests/e2e/probe/input_probe.cpp), which the input cases run
in place of the program.

Each case runs on an Xvfb of its own (1920x1080 unless it asks for another size; with openbox on
it where it asks for a window manager): key presses go to whatever has the focus, and another
client on a shared display can take it. --display runs them on a given display instead (to
watch them); nothing else may use it meanwhile.

Under Wine the cases use a prefix of their own, made on first use: --wine-prefix (CTest gives
each build directory one), else ORLUMEN_E2E_WINEPREFIX, else WINEPREFIX with "-e2e" appended.
All programs of one prefix share one foreground window, even
across displays, so a Wine program elsewhere in the prefix would deactivate the one under test.
For the same reason two Wine cases must not run at once.

Evidence of a failure (screenshots, window tree, the program's output) goes to --artifacts, by
default e2e-artifacts/ beside the program's bin/ directory. ORLUMEN_E2E_TIMEOUT_SCALE stretches
every wait; ORLUMEN_E2E_WINEDEBUG adds Wine debug channels (",+key")."""

import argparse
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cases_failures  # noqa: E402
import cases_input  # noqa: E402
import cases_imgui  # noqa: E402
import cases_keys  # noqa: E402
import cases_window  # noqa: E402
import cases_wm  # noqa: E402
from case import Config, E2ECase, case_name  # noqa: E402
from program import ProgramUnderTest  # noqa: E402

MODULES = (cases_window, cases_keys, cases_input, cases_failures, cases_wm, cases_imgui)
SUITES = ("orlumen", "imgui")
SKIPPED = 77  # every case asked for was skipped (CTest's SKIP_RETURN_CODE)


def all_cases(suite):
    """(name, test, class) for every case of the suite, in file order."""
    found = []
    loader = unittest.TestLoader()
    loader.sortTestMethodsUsing = None
    for module in MODULES:
        for test in loader.loadTestsFromModule(module):
            for case in (test if isinstance(test, unittest.TestSuite) else [test]):
                if isinstance(case, E2ECase) and case.suite == suite:
                    found.append((case_name(case), case, type(case)))
    return found


def needs(cls):
    return "window-manager" if cls.window_manager else "display"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", help="the orlumen executable (or the suite's program)")
    parser.add_argument("--suite", choices=SUITES, default="orlumen",
                        help="the program the cases are for (default: orlumen)")
    parser.add_argument("--probe", help="the input probe scene (tests/e2e/probe), for the input "
                        "cases")
    parser.add_argument("--wine", help="run the program through this Wine loader")
    parser.add_argument("--wine-prefix", help="the Wine prefix the cases use (made if missing)")
    parser.add_argument("--content", help="the Content/ directory (default: beside the program)")
    parser.add_argument("--artifacts", help="where failure evidence goes")
    parser.add_argument("--display", help="run on this X display, not on a private Xvfb each")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    parser.add_argument("cases", nargs="*", help="case names (default: all)")
    args = parser.parse_args()

    cases = all_cases(args.suite)
    if args.list:
        for name, _, cls in cases:
            if not (cls.native_only and args.wine):
                print("%s %s" % (name, needs(cls)))
        return 0
    if not args.program:
        parser.error("--program is required")

    Config.program = ProgramUnderTest(args.program, wine=args.wine, content=args.content,
                                      wine_prefix=args.wine_prefix)
    Config.display = args.display
    if args.probe:
        Config.probe = ProgramUnderTest(args.probe, wine=args.wine,
                                        content=Config.program.content,
                                        wine_prefix=args.wine_prefix)
    Config.artifacts = os.path.abspath(args.artifacts or os.path.join(
        os.path.dirname(os.path.dirname(Config.program.path)), "e2e-artifacts"))

    by_name = {name: case for name, case, _ in cases}
    unknown = [name for name in args.cases if name not in by_name]
    if unknown:
        parser.error("unknown case(s): %s (see --list)" % ", ".join(unknown))
    suite = unittest.TestSuite(by_name[name] for name in args.cases) if args.cases else \
        unittest.TestSuite(case for _, case, _ in cases)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.testsRun and len(result.skipped) == result.testsRun else 0


if __name__ == "__main__":
    sys.exit(main())
