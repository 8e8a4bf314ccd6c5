"""The fixture every end-to-end case shares: a display (the one in DISPLAY, or a private Xvfb,
with openbox where the case asks for a window manager), a scratch directory with a copy of
Content/, runs of the program that are always killed at the end, and failure reports that carry
the evidence: a screenshot, the window tree and the program's standard error, kept under the
build directory."""

import functools
import os
import re
import shutil
import tempfile
import time
import unittest

import expect
from image import close
from program import Run, copy_content, end_wine_session, use_wine_prefix
from xsession import E2EError, OpenBox, PrivateXServer, Display, poll

# What a failure says when Wine did not start the program (scripts/test.sh looks for it).
WINE_DID_NOT_START = "Wine did not start it: no output at all"
# Long enough apart for the cube to turn visibly at half a radian per second.
STILL_GAP = 0.4


class Config:
    program = None  # ProgramUnderTest
    probe = None  # ProgramUnderTest: the input probe scene, for the input cases
    artifacts = None  # directory for logs and evidence, one subdirectory per case
    display = None  # run the cases on this display rather than on a private Xvfb each
    timeout_scale = float(os.environ.get("ORLUMEN_E2E_TIMEOUT_SCALE", "1"))


def case_name(test):
    """"window.geometry" for cases_window.WindowCases.test_geometry."""
    area = type(test).__module__.rpartition(".")[2].replace("cases_", "")
    return "%s.%s" % (area, test._testMethodName.replace("test_", "", 1))


def _with_evidence(method):
    @functools.wraps(method)
    def run_case(self):
        try:
            method(self)
        except unittest.SkipTest:
            raise
        except Exception as error:
            if isinstance(error, (AssertionError, E2EError)):
                what = str(error)
            else:
                what = "%s: %s" % (type(error).__name__, error)
            # One traceback, the case's own, with the evidence appended to its message.
            raise self.failureException(what + self._evidence()).with_traceback(
                error.__traceback__) from None
    return run_case


class E2ECase(unittest.TestCase):
    suite = "orlumen"  # the program the case is for (e2e.py --suite)
    needs_content = True  # the program reads Content/ from its working directory
    private_screen = None  # (width, height): run on a private Xvfb of that size
    window_manager = None  # "openbox": run on a private Xvfb managed by openbox
    native_only = False  # the case asks something only the native program can answer
    # False: keys held on the private display do not repeat, so that a key seen down was seen
    # as it went down, not through a repeated press that came later.
    autorepeat = True

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        for name, member in list(vars(cls).items()):
            if name.startswith("test_") and callable(member):
                setattr(cls, name, _with_evidence(member))

    # --- fixture ---------------------------------------------------------------------------------

    def setUp(self):
        self.program = Config.program
        if self.native_only and self.program.under_wine:
            self.skipTest("only meaningful for the native program")
        self.name = case_name(self)
        self.artifacts = os.path.join(Config.artifacts, self.name)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self.workdir = tempfile.mkdtemp(prefix="orlumen-e2e-%s-" % self.name)
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.runs = []
        self.display = None
        self.last_screenshot = None

        # A display of its own by default: key presses go to whatever has the focus, and any
        # other client on a shared display (another test's window) can take it.
        if self.private_screen or self.window_manager or not Config.display:
            width, height = self.private_screen or (1920, 1080)
            server = PrivateXServer(width, height, os.path.join(self.artifacts, "xvfb.log"),
                                    autorepeat=self.autorepeat)
            self.addCleanup(server.stop)
            self.display = server.start()
            if self.window_manager == "openbox":
                wm = OpenBox(self.display, os.path.join(self.artifacts, "openbox.log"))
                self.addCleanup(wm.stop)
                wm.start()
        else:
            self.display = Display(Config.display)
        self.addCleanup(self.display.release_all)  # never leave a key held on the display
        self.program.check_present(self.needs_content)
        if self.program.under_wine:
            if self.program.wine_prefix is None:
                use_wine_prefix(self.program, self.display,
                                os.path.join(self.artifacts, "wineboot.log"))
            end_wine_session(self.program)  # anything left by a case that was cut short
            self.addCleanup(end_wine_session, self.program)  # before the display goes

    def timeout(self, native, wine=None):
        seconds = wine if (wine is not None and self.program.under_wine) else native
        return seconds * Config.timeout_scale

    def start(self, prepare=None, hold=(), hold_before=(), program=None, args=()):
        """Starts the program (or `program`, with `args`) in the scratch directory;
        `prepare(content_dir)` may alter the copy of Content/ first, the keys in `hold_before`
        go down before the program starts and those in `hold` right after the start."""
        run_dir = tempfile.mkdtemp(prefix="run-", dir=self.workdir)
        if self.needs_content:
            content = copy_content(self.program, run_dir)
            if prepare:
                prepare(content)
        if hold_before:
            self.display.key_down(*hold_before)
        run = Run(program or self.program, self.display, run_dir, self.artifacts,
                  name="program%d" % (len(self.runs) + 1), args=args)
        run.directory = run_dir
        self.addCleanup(run.kill)
        self.runs.append(run)
        if hold:
            self.display.key_down(*hold)
        return run

    # --- looking at the program ------------------------------------------------------------------

    def wait_for_window(self, run, name=expect.WINDOW_TITLE):
        """The id of the one viewable window with exactly this name."""
        pattern = "^%s$" % re.escape(name)

        def probe():
            ids = self.display.search(pattern)
            if len(ids) > 1:
                self.fail("%d viewable windows are named %r, expected one" % (len(ids), name))
            if ids:
                return ids[0]
            if not run.running():
                # Under Wine every failure of the program shows a message box, which prints on
                # standard error and waits: an end with nothing said is Wine not starting it.
                # scripts/test.sh runs a test that fails so once more.
                silent = run.program.under_wine and not run.stdout() and not run.stderr()
                self.fail("the program ended with exit code %d before a window named %r appeared%s"
                          % (run.process.returncode, name,
                             " (" + WINE_DID_NOT_START + ")" if silent else ""))
            return None

        return poll("a viewable window named %r" % name, probe, self.timeout(10, wine=30))

    def client_rect(self, wid):
        """The client area on the screen: the drawable child that covers it where the window
        has one (Wine always does; it draws the client edge around it), else the window."""
        children = [rect for _, rect in self.display.children(wid)]
        if children:
            return max(children, key=lambda r: r.w * r.h)
        return self.display.geometry(wid).rect

    def screenshot(self):
        self.last_screenshot = self.display.screenshot()
        return self.last_screenshot

    def wait_for_frame(self, client):
        """A screenshot taken once the client area shows the clear colour at its four corners,
        i.e. once frames are being drawn there at its current size."""
        corners = [(client.x + 1, client.y + 1), (client.right - 2, client.y + 1),
                   (client.x + 1, client.bottom - 2), (client.right - 2, client.bottom - 2)]

        def probe():
            shot = self.screenshot()
            if all(close(shot.pixel(x, y), expect.CLEAR_COLOUR, expect.CLEAR_TOLERANCE)
                   for x, y in corners):
                return shot
            return None

        return poll("frames cleared to %r in the client area %r" % (expect.CLEAR_COLOUR, client),
                    probe, self.timeout(10, wine=15), interval=0.1)

    def client_pixels(self, client):
        return self.screenshot().crop(client).data

    def assert_still(self, client, what):
        first = self.client_pixels(client)
        time.sleep(STILL_GAP)
        self.assertTrue(first == self.client_pixels(client),
                        "%s: two screenshots %.1f s apart differ" % (what, STILL_GAP))

    def assert_turning(self, client, what):
        first = self.client_pixels(client)
        time.sleep(STILL_GAP)
        self.assertFalse(first == self.client_pixels(client),
                         "%s: two screenshots %.1f s apart are identical" % (what, STILL_GAP))

    def wait_until(self, what, condition, state=None, timeout=5):
        """Polls condition() until it holds; fails naming `what` and, where given, what state()
        describes at that moment."""
        try:
            poll(what, lambda: True if condition() else None, self.timeout(timeout))
        except E2EError as error:
            self.fail("%s%s" % (error, "; now %s" % state() if state else ""))

    def expect_exit(self, run, code, within):
        try:
            got = run.exit_code(self.timeout(within))
        except E2EError as error:
            self.fail("expected the program to end with exit code %d: %s" % (code, error))
        self.assertEqual(got, code, "exit code")

    # --- failure reports -------------------------------------------------------------------------

    def _evidence(self):
        lines = ["", "", "program: %s %s" % (self.program.kind, self.program.path)]
        if self.display is not None:
            lines.append("display: %s" % self.display.name)
            try:
                shot = self.display.screenshot()
                path = os.path.join(self.artifacts, "failure.png")
                shot.save_png(path)
                lines.append("screenshot at failure: %s" % path)
            except Exception as error:  # the display may be gone by now
                lines.append("no screenshot: %s" % error)
            if self.last_screenshot is not None:
                path = os.path.join(self.artifacts, "last-screenshot.png")
                self.last_screenshot.save_png(path)
                lines.append("last screenshot the case looked at: %s" % path)
            try:
                path = os.path.join(self.artifacts, "windows.txt")
                with open(path, "w") as f:
                    f.write(self.display.tree())
                lines.append("window tree: %s" % path)
            except Exception:
                pass
        for run in self.runs:
            state = ("running" if run.running() else "exit code %d" % run.process.returncode)
            lines.append("%s (%s), standard error:" % (os.path.basename(run.stderr_path), state))
            lines.append(run.output_tail())
        return "\n".join(lines)
