"""The window as it first appears: its title, its place and size, and the frame's clear colour."""

import expect
from case import E2ECase
from image import Rect, close


def check_windowed_geometry(case, wid, screen):
    """The client area is half the screen and centred, by X geometry and by its pixels."""
    want = expect.windowed_client(*screen)
    client = case.client_rect(wid)
    case.assertEqual(client, want, "client area on a %dx%d screen" % screen)
    outer = case.display.geometry(wid).rect
    if case.program.under_wine:
        case.assertEqual(outer, want.inflated(expect.WINE_CLIENT_EDGE),
                         "X window of the Wine window (client area plus its 2-pixel edge)")
    elif not case.window_manager:
        case.assertEqual(outer, want, "X window of the native window (its client area)")

    # The cleared area itself: the runs of clear colour through a point left of the cube and
    # above it reach exactly the client edges.
    shot = case.wait_for_frame(client)
    probe_x, probe_y = client.x + client.w // 8, client.y + client.h // 8
    left, top, right, bottom = shot.run_extent(probe_x, probe_y, expect.CLEAR_COLOUR,
                                               expect.CLEAR_TOLERANCE)
    case.assertEqual(Rect(left, top, right - left, bottom - top), want,
                     "extent of the clear colour through (%d, %d)" % (probe_x, probe_y))


class WindowCases(E2ECase):
    def test_geometry(self):
        run = self.start()
        wid = self.wait_for_window(run)
        check_windowed_geometry(self, wid, self.display.screen_size())

    def test_clear_colour(self):
        run = self.start()
        client = self.client_rect(self.wait_for_window(run))
        shot = self.wait_for_frame(client)
        # Corners and edge midpoints of the client area, a few pixels in: nothing but the clear
        # colour is drawn there at any angle of the cube.
        inset = 3
        xs = (client.x + inset, client.x + client.w // 2, client.right - 1 - inset)
        ys = (client.y + inset, client.y + client.h // 2, client.bottom - 1 - inset)
        for x in xs:
            for y in ys:
                if (x, y) == (xs[1], ys[1]):
                    continue  # the cube
                self.assertTrue(close(shot.pixel(x, y), expect.CLEAR_COLOUR,
                                      expect.CLEAR_TOLERANCE),
                                "pixel (%d, %d) is %r, expected the clear colour %r +-%d"
                                % (x, y, shot.pixel(x, y), expect.CLEAR_COLOUR,
                                   expect.CLEAR_TOLERANCE))


class OddScreenCases(E2ECase):
    # Wine takes the screen size from its desktop process, which belongs to whichever display
    # started it first; another screen size cannot be shown to it within one prefix.
    private_screen = (1366, 767)
    native_only = True

    def test_odd_screen(self):
        """Halving and centring truncate: 1366x767 gives 683x383 at (341, 192)."""
        self.assertEqual(expect.windowed_client(1366, 767), Rect(341, 192, 683, 383))
        run = self.start()
        check_windowed_geometry(self, self.wait_for_window(run), (1366, 767))
