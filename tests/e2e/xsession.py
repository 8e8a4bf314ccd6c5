"""The X display the program runs on, seen and driven from outside: windows found by name, their
geometry and properties (xdotool, xwininfo, xprop), screenshots (import), the pointer's cursor
image (XFixes), real key presses and mouse moves, buttons and wheel notches through XTEST
(xdotool), and private X servers with or without a window manager."""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from image import Image, Rect


class E2EError(Exception):
    """The harness could not do what the case asked (a tool failed, something timed out)."""


def die_with_harness():
    """For preexec_fn: the child is killed when the harness ends, however it ends. A case cut
    short by CTest's timeout must not leave an X server, a window manager or the program behind
    (each runs in a session of its own, out of reach of a signal to the harness's group)."""
    parent = os.getppid()
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG
    if os.getppid() != parent:  # the harness ended before the request took effect
        os._exit(1)


def poll(what, probe, timeout, interval=0.05):
    """Calls probe() until it returns something other than None and returns that; raises
    E2EError naming `what` when `timeout` seconds pass first."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value is not None:
            return value
        if time.monotonic() >= deadline:
            raise E2EError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


class WindowInfo:
    def __init__(self, rect, viewable, border):
        self.rect, self.viewable, self.border = rect, viewable, border

    def __repr__(self):
        return "%r%s" % (self.rect, "" if self.viewable else " (not viewable)")


class Display:
    """One X display, addressed by name (":43")."""

    def __init__(self, name):
        self.name = name
        self.env = dict(os.environ, DISPLAY=name)
        self._held = []
        self._buttons = []

    def run(self, *args, timeout=10, check=True):
        try:
            done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError("%s did not finish within %d s" % (" ".join(args), timeout))
        if check and done.returncode != 0:
            raise E2EError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                   done.stderr.decode(errors="replace").strip()))
        return done.stdout.decode(errors="replace")

    # --- windows ---------------------------------------------------------------------------------

    def screen_size(self):
        info = self.run("xwininfo", "-root")
        return (int(re.search(r"Width: (\d+)", info).group(1)),
                int(re.search(r"Height: (\d+)", info).group(1)))

    def search(self, name_pattern, viewable_only=True):
        """Ids of the windows whose name matches the regular expression."""
        args = ["xdotool", "search"] + (["--onlyvisible"] if viewable_only else [])
        out = self.run(*args, "--name", name_pattern, check=False)
        return [int(line) for line in out.split() if line.isdigit()]

    def geometry(self, wid):
        info = self.run("xwininfo", "-id", str(wid))

        def field(label):
            return int(re.search(label + r":\s+(-?\d+)", info).group(1))

        rect = Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                    field("Width"), field("Height"))
        return WindowInfo(rect, "IsViewable" in info, field("Border width"))

    def children(self, wid):
        """The direct children of a window as (id, absolute rectangle)."""
        out = self.run("xwininfo", "-children", "-id", str(wid))
        found = []
        # "     0x800016 (has no name): ()  960x540+2+2  +480+270": size, relative, absolute
        line = r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$"
        for m in re.finditer(line, out, re.M):
            found.append((int(m.group(1), 16),
                          Rect(int(m.group(4)), int(m.group(5)), int(m.group(2)), int(m.group(3)))))
        return found

    def tree(self):
        return self.run("xwininfo", "-root", "-tree", check=False)

    def property(self, wid, name):
        """The value text of a window property as xprop prints it, or None when it is not set."""
        target = ["-root"] if wid is None else ["-id", str(wid)]
        out = self.run("xprop", *target, name, check=False).strip()
        if not out or "not found" in out or "no such atom" in out:
            return None
        _, sep, value = out.partition("=")
        if sep:
            return value.strip()
        _, sep, value = out.partition(":")  # the multi-line form of WM_NORMAL_HINTS
        return value.strip()

    # --- keyboard --------------------------------------------------------------------------------

    def key_down(self, *keys):
        self.run("xdotool", "keydown", *keys)
        self._held.extend(keys)

    def key_up(self, *keys):
        self.run("xdotool", "keyup", *keys)
        for key in keys:
            if key in self._held:
                self._held.remove(key)

    def press(self, *keys, hold=0.12):
        """Presses the keys in order, holds them long enough for a frame's keyboard snapshot to
        see them, then releases them in reverse order."""
        for key in keys:
            self.key_down(key)
            time.sleep(hold)
        self.key_up(*reversed(keys))

    def release_all(self):
        if self._held:
            self.run("xdotool", "keyup", *reversed(self._held), check=False)
            self._held = []
        for button in reversed(self._buttons):
            self.run("xdotool", "mouseup", str(button), check=False)
        self._buttons = []

    def type_text(self, text, delay_ms=40):
        """Types the text key by key, each key pressed and released (xdotool type)."""
        self.run("xdotool", "type", "--delay", str(delay_ms), text, timeout=10 + len(text))

    # --- mouse -----------------------------------------------------------------------------------

    def mouse_move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def button_down(self, button=1):
        self.run("xdotool", "mousedown", str(button))
        self._buttons.append(button)

    def button_up(self, button=1):
        self.run("xdotool", "mouseup", str(button))
        if button in self._buttons:
            self._buttons.remove(button)

    def click(self, button=1, repeat=1):
        """Presses and releases a button; buttons 4 and 5 are a wheel notch up and down."""
        self.run("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))

    def cursor_image(self):
        """The cursor the pointer shows now, as the server has it (XFixesGetCursorImage)."""
        return _cursor_image(self.name)

    # --- pixels ----------------------------------------------------------------------------------

    def screenshot(self):
        return Image.from_ppm(_run_bytes(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                         self.env))


class CursorImage:
    """A cursor's size, hot spot and ARGB pixels (rows top to bottom)."""

    def __init__(self, width, height, hot, pixels, serial):
        self.width, self.height, self.hot, self.pixels, self.serial = (width, height, hot,
                                                                       pixels, serial)

    def opaque_box(self):
        """The smallest Rect around the pixels with any alpha, or None."""
        xs, ys = [], []
        for i, argb in enumerate(self.pixels):
            if argb >> 24:
                xs.append(i % self.width)
                ys.append(i // self.width)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def __repr__(self):
        return "%dx%d cursor, hot spot %r, opaque %r" % (self.width, self.height, self.hot,
                                                          self.opaque_box())


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),  # one ARGB value per long
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def _cursor_image(display_name):
    try:
        x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
    except OSError as error:
        raise E2EError("cannot read the cursor: %s (libxfixes3)" % error)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
    dpy = x11.XOpenDisplay(display_name.encode())
    if not dpy:
        raise E2EError("cannot open the display %s" % display_name)
    try:
        event, error = ctypes.c_int(), ctypes.c_int()
        if not xfixes.XFixesQueryExtension(dpy, ctypes.byref(event), ctypes.byref(error)):
            raise E2EError("the display %s has no XFIXES extension" % display_name)
        image = xfixes.XFixesGetCursorImage(dpy)
        if not image:
            raise E2EError("XFixesGetCursorImage failed on %s" % display_name)
        c = image.contents
        pixels = [c.pixels[i] & 0xFFFFFFFF for i in range(c.width * c.height)]
        found = CursorImage(c.width, c.height, (c.xhot, c.yhot), pixels, c.cursor_serial)
        x11.XFree(image)
        return found
    finally:
        x11.XCloseDisplay(dpy)


def _run_bytes(args, env, timeout=20):
    try:
        done = subprocess.run(args, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise E2EError("%s did not finish within %d s" % (" ".join(args), timeout))
    if done.returncode != 0:
        raise E2EError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                               done.stderr.decode(errors="replace").strip()))
    return done.stdout


def _stop(process, grace=2.0):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=grace)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


class PrivateXServer:
    """An Xvfb of its own, on a display number the server picks (-displayfd). It never resets:
    by default an X server starts afresh whenever its last client leaves, and a program that
    connects just then (while the harness's own short-lived clients come and go) is refused."""

    def __init__(self, width, height, log_path, autorepeat=True):
        self.width, self.height, self._log_path = width, height, log_path
        self.autorepeat = autorepeat
        self.process = None
        self.display = None

    def start(self):
        read_fd, write_fd = os.pipe()
        log = open(self._log_path, "ab")
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-screen", "0", "%dx%dx24" % (self.width, self.height),
                 "+extension", "GLX", "-nolisten", "tcp", "-noreset",
                 "-displayfd", str(write_fd)]
                # A held key repeats after an hour: never within a case.
                + ([] if self.autorepeat else ["-ardelay", "3600000"]),
                pass_fds=(write_fd,), stdout=log, stderr=log, start_new_session=True,
                preexec_fn=die_with_harness)
        finally:
            os.close(write_fd)
            log.close()
        # The server takes a free number (holding its lock file) and writes it and then a line
        # feed, in two writes, once it accepts connections: closing the pipe before the second
        # one kills it.
        answer, deadline = b"", time.monotonic() + 15
        try:
            while not answer.endswith(b"\n"):
                ready, _, _ = select.select([read_fd], [], [], max(0, deadline - time.monotonic()))
                chunk = os.read(read_fd, 64) if ready else b""
                if not chunk:
                    break
                answer += chunk
        finally:
            os.close(read_fd)
        if not answer.strip().isdigit():
            _stop(self.process)
            self.process = None
            raise E2EError("could not start a private Xvfb (see %s)" % self._log_path)
        self.display = Display(":%d" % int(answer))
        return self.display

    def stop(self):
        _stop(self.process)
        self.process = None


class OpenBox:
    """Debian's openbox on a display, with its stock configuration (an empty configuration home
    keeps any user's rc.xml out of it, and its log goes there rather than into ~/.cache)."""

    def __init__(self, display, log_path):
        self.display, self._log_path = display, log_path
        self.process = None
        self._config_home = None

    def start(self, timeout=15):
        if shutil.which("openbox") is None:
            raise E2EError("openbox is not installed (Debian package openbox)")
        self._config_home = tempfile.mkdtemp(prefix="orlumen-e2e-openbox-")
        env = dict(self.display.env, XDG_CONFIG_HOME=self._config_home,
                   XDG_CACHE_HOME=self._config_home)
        with open(self._log_path, "ab") as log:
            self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log,
                                            stderr=log, start_new_session=True,
                                            preexec_fn=die_with_harness)

        def running():
            if self.process.poll() is not None:
                raise E2EError("openbox exited with %d (see %s)" % (self.process.returncode,
                                                                    self._log_path))
            return True if self.display.property(None, "_NET_SUPPORTING_WM_CHECK") else None

        poll("openbox to manage the display", running, timeout)

    def stop(self):
        _stop(self.process)
        self.process = None
        if self._config_home:
            shutil.rmtree(self._config_home, ignore_errors=True)
