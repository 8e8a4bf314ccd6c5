"""The native window under a standard window manager (Debian's openbox, stock configuration):
framed, centred, of fixed size, full screen without a frame, and closed by the manager."""

import os
import re
import shutil
import signal
import subprocess
import time

import expect
from case import E2ECase
from cases_window import check_windowed_geometry
from image import Rect
from xsession import die_with_harness, poll


def frame_extents(display, wid):
    """(left, right, top, bottom) from _NET_FRAME_EXTENTS, or None when it is not set."""
    value = display.property(wid, "_NET_FRAME_EXTENTS")
    return tuple(int(v) for v in value.split(",")) if value else None


class WindowManagerCases(E2ECase):
    window_manager = "openbox"
    native_only = True
    autorepeat = False

    def started(self, hold_before=()):
        run = self.start(hold_before=hold_before)
        wid = self.wait_for_window(run)
        # The manager reparents and frames the window after it is mapped.
        poll("openbox to frame the window", lambda: frame_extents(self.display, wid),
             self.timeout(5))
        return run, wid

    def open_other_window(self):
        """Another client's window in the top-left corner, clear of the client area; the manager
        gives it the focus as it appears. Returns a function that closes it again."""
        title = "orlumen-e2e-other"
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "-title", title,
                                  "another window"], env=self.display.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True, preexec_fn=die_with_harness)

        def close():
            if other.poll() is None:
                os.killpg(other.pid, signal.SIGKILL)
                other.wait()

        self.addCleanup(close)
        other_wid = poll("the other window", lambda: (self.display.search("^%s$" % title) or
                                                       [None])[0], self.timeout(5))
        self.wait_until_active(other_wid, "the other window")
        return close

    def active_window(self):
        value = self.display.property(None, "_NET_ACTIVE_WINDOW") or ""
        m = re.search(r"0x[0-9a-f]+", value)
        return int(m.group(0), 16) if m else None

    def wait_until_active(self, wid, what):
        poll("%s to become the active window" % what,
             lambda: True if self.active_window() == wid else None, self.timeout(5))

    def test_geometry(self):
        _, wid = self.started()
        left, right, top, bottom = frame_extents(self.display, wid)
        self.assertGreater(top, 0, "a title bar above the client area")
        check_windowed_geometry(self, wid, self.display.screen_size())

    def test_fixed_size(self):
        _, wid = self.started()
        managed = self.display.geometry(wid).rect  # the window the manager frames
        hints = self.display.property(wid, "WM_NORMAL_HINTS") or ""
        minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
        maximum = re.search(r"maximum size: (\d+) by (\d+)", hints)
        self.assertTrue(minimum and maximum, "WM_NORMAL_HINTS without a minimum and maximum "
                        "size: %r" % hints)
        self.assertEqual((int(minimum.group(1)), int(minimum.group(2))), (managed.w, managed.h),
                         "minimum size in WM_NORMAL_HINTS")
        self.assertEqual((int(maximum.group(1)), int(maximum.group(2))), (managed.w, managed.h),
                         "maximum size in WM_NORMAL_HINTS")
        actions = self.display.property(wid, "_NET_WM_ALLOWED_ACTIONS") or ""
        for forbidden in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                          "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(forbidden, actions, "allowed actions")
        for allowed in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"):
            self.assertIn(allowed, actions, "allowed actions")

    def test_full_screen(self):
        _, wid = self.started()
        windowed = self.client_rect(wid)
        extents = frame_extents(self.display, wid)
        screen_w, screen_h = self.display.screen_size()
        full = Rect(0, 0, screen_w, screen_h)

        self.display.press("Alt_L", "Return")
        self.wait_for(wid, lambda: self.client_rect(wid) == full,
                      "the client area to cover the screen")
        self.wait_for(wid, lambda: frame_extents(self.display, wid) in (None, (0, 0, 0, 0)),
                      "the frame to go in full screen")
        shot = self.wait_for_frame(full)
        self.assertEqual(shot.run_extent(screen_w // 8, screen_h // 8, expect.CLEAR_COLOUR,
                                         expect.CLEAR_TOLERANCE), (0, 0, screen_w, screen_h),
                         "the clear colour covers the screen: no frame, no title bar")

        self.display.press("Alt_L", "Return")
        self.wait_for(wid, lambda: self.client_rect(wid) == windowed, "the window to come back")
        self.wait_for(wid, lambda: frame_extents(self.display, wid) == extents,
                      "the frame to come back")
        self.wait_for_frame(windowed)

    def wait_for(self, wid, condition, what):
        self.wait_until(what, condition, lambda: "client area %r, frame extents %s" % (
            self.client_rect(wid), frame_extents(self.display, wid)))

    def test_close_by_window_manager(self):
        if shutil.which("wmctrl") is None:
            self.fail("wmctrl is not installed (Debian package wmctrl)")
        run, wid = self.started()
        # _NET_CLOSE_WINDOW to the manager, which asks the program through WM_DELETE_WINDOW.
        self.display.run("wmctrl", "-i", "-c", hex(wid))
        self.expect_exit(run, 0, within=5)

    def test_space_and_escape(self):
        run, wid = self.started()
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        self.assert_turning(client, "before Space")
        self.display.press("space")
        time.sleep(0.2)
        self.assert_still(client, "after Space")
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_space_held_before_launch(self):
        # The manager gives the window the focus; a key held since before the launch is down in
        # the first frame all the same, which pauses the cube at once.
        run, wid = self.started(hold_before=("space",))
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        self.assert_still(client, "Space held since before the launch")
        self.display.key_up("space")
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def paused_by_space_held_at_focus(self, give_focus):
        """Space goes down while another window has the focus, so the program sees no key
        event for it; then `give_focus(wid, client)` hands the focus back. In the first frame with
        the focus Space is down, as it is on Windows, which pauses the cube at once; releasing it
        does not resume."""
        run, wid = self.started()
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        self.assert_turning(client, "while the window has the focus")
        self.open_other_window()
        self.display.key_down("space")
        time.sleep(0.2)
        give_focus(wid, client)
        self.wait_until_active(wid, "the program's window")
        time.sleep(0.2)
        self.assert_still(client, "Space held while the window got the focus")
        self.display.key_up("space")
        time.sleep(0.2)
        self.assert_still(client, "after Space was released")
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_space_held_while_the_manager_gives_the_focus(self):
        # _NET_ACTIVE_WINDOW to the manager, as a task bar sends it; the manager sets the focus.
        self.paused_by_space_held_at_focus(
            lambda wid, client: self.display.run("wmctrl", "-i", "-a", hex(wid)))

    def test_space_held_while_a_click_gives_the_focus(self):
        # The manager gives the focus to the window clicked in (openbox: click to focus).
        def click(wid, client):
            self.display.run("xdotool", "mousemove", str(client.x + client.w // 4),
                             str(client.y + client.h // 4), "click", "1")

        self.paused_by_space_held_at_focus(click)

    def test_inactive_window_stops_turning(self):
        _, wid = self.started()
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        self.assert_turning(client, "while the window has the focus")
        close_other = self.open_other_window()
        time.sleep(0.2)
        self.assert_still(client, "while another window has the focus")
        close_other()  # the manager hands the focus back to the window under the pointer
        self.wait_until_active(wid, "the program's window")
        time.sleep(0.2)
        self.assert_turning(client, "once the window has the focus again")

    def test_full_screen_minimised_when_deactivated(self):
        _, wid = self.started()
        screen_w, screen_h = self.display.screen_size()
        full = Rect(0, 0, screen_w, screen_h)
        self.display.press("Alt_L", "Return")
        self.wait_for(wid, lambda: self.client_rect(wid) == full, "full screen")
        self.open_other_window()
        self.wait_for(wid, lambda: "Iconic" in (self.display.property(wid, "WM_STATE") or ""),
                      "the full-screen window to be minimised when another window took the "
                      "focus")
        self.display.run("wmctrl", "-i", "-a", hex(wid))  # and back, as from the task bar
        self.wait_until_active(wid, "the program's window")
        self.wait_for(wid, lambda: self.client_rect(wid) == full,
                      "the restored window to be full screen still")
        self.wait_for_frame(full)
