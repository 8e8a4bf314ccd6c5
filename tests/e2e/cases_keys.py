"""The three keyboard commands, pressed as a person presses them: Space pauses and resumes the
rotation, Alt+Enter switches between the window and full screen, Escape quits."""

import time

import expect
from case import E2ECase
from image import Rect


class KeyCases(E2ECase):
    autorepeat = False

    def started(self, hold=(), hold_before=()):
        run = self.start(hold=hold, hold_before=hold_before)
        wid = self.wait_for_window(run)
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        return run, wid, client

    def assert_front_face(self, client):
        """At angle 0 only the +Z face is drawn: a square centred in the client area."""
        shot = self.screenshot()
        box = shot.bounding_box_unlike(client, expect.CLEAR_COLOUR, threshold=12)
        self.assertIsNotNone(box, "nothing but the clear colour in the client area %r" % client)
        want_w, want_h = expect.front_face_size(client.w, client.h)
        centre_x = (box.x - client.x) + box.w / 2
        centre_y = (box.y - client.y) + box.h / 2
        self.assertLessEqual(abs(centre_x - client.w / 2), 2,
                             "face %r not centred horizontally in the client area %r"
                             % (box, client))
        self.assertLessEqual(abs(centre_y - client.h / 2), 2,
                             "face %r not centred vertically in the client area %r" % (box, client))
        self.assertLessEqual(abs(box.w - box.h), 2, "face %r is not square" % box)
        self.assertLessEqual(abs(box.w - want_w), 2,
                             "face %r: width %d, expected %.1f" % (box, box.w, want_w))
        self.assertLessEqual(abs(box.h - want_h), 2,
                             "face %r: height %d, expected %.1f" % (box, box.h, want_h))

    def skip_held_key_under_wine(self):
        # Wine 8.0 brings a key held before the window took the focus into the async key state
        # only; GetKeyboardState does not show it until the key is pressed again.
        if self.program.under_wine:
            self.skipTest("Wine does not carry a key held before the focus into the thread's "
                          "key state")

    def test_space_held_at_start(self):
        # Space goes down before the window exists; the first frame sees it go down and pauses
        # the cube before it has turned at all.
        self.skip_held_key_under_wine()
        run, _, client = self.started(hold=("space",))
        self.assert_front_face(client)
        self.assert_still(client, "Space held since start-up")
        self.display.key_up("space")
        time.sleep(0.2)
        self.assert_still(client, "after Space was released")  # releasing does not resume
        self.assert_front_face(client)
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_space_held_before_launch(self):
        # Space is already down when the process starts, before it connects to the display; the
        # first frame sees it go down all the same, as on Windows.
        self.skip_held_key_under_wine()
        run, _, client = self.started(hold_before=("space",))
        self.assert_front_face(client)
        self.assert_still(client, "Space held since before the launch")
        self.display.key_up("space")
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_space_pauses_and_resumes(self):
        run, _, client = self.started()
        self.assert_turning(client, "before Space")
        self.display.press("space")
        time.sleep(0.2)
        self.assert_still(client, "after the first Space")
        self.display.press("space")
        time.sleep(0.1)
        self.assert_turning(client, "after the second Space")
        self.display.press("space")
        time.sleep(0.2)
        self.assert_still(client, "after the third Space")

    def test_alt_enter_toggles_full_screen(self):
        run, wid, windowed = self.started()
        screen_w, screen_h = self.display.screen_size()
        full = Rect(0, 0, screen_w, screen_h)
        outer_before = self.display.geometry(wid).rect

        self.display.press("Alt_L", "Return")
        self.wait_for_client(wid, full, "full screen after Alt+Enter")
        self.assertEqual(self.display.geometry(wid).rect, full,
                         "the X window in full screen (no edge, no frame)")
        shot = self.wait_for_frame(full)  # drawn at the new size, right up to the screen edges
        self.assertEqual(shot.run_extent(screen_w // 8, screen_h // 8, expect.CLEAR_COLOUR,
                                         expect.CLEAR_TOLERANCE), (0, 0, screen_w, screen_h),
                         "the clear colour covers the screen")

        self.display.press("Alt_L", "Return")
        self.wait_for_client(wid, windowed, "the window back after a second Alt+Enter")
        self.assertEqual(self.display.geometry(wid).rect, outer_before,
                         "X window back at its place and size")
        self.wait_for_frame(windowed)
        self.assertTrue(run.running(), "the program ended while toggling")

    def wait_for_client(self, wid, want, what):
        self.wait_until(what, lambda: self.client_rect(wid) == want,
                        lambda: "client area %r, expected %r" % (self.client_rect(wid), want))

    def test_escape_quits(self):
        run, _, _ = self.started()
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)
