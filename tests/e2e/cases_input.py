"""Input that loses nothing, and the window and context a scene asks for, seen through the input
probe scene (probe/input_probe.cpp): text typed fast and slow arrives whole, a tap shorter than a
frame is counted, the mouse's movement per frame is what the hand moved and stops with it, and
the window and context are those requested."""

import os
import time

from case import Config, E2ECase
from xsession import poll

PROBE_TITLE = "Orlumen Input Probe"
VK_T = 0x54
VK_F1 = 0x70
VK_ESCAPE = 0x1B


class ProbeLog:
    """probe.log as the probe has written it so far."""

    def __init__(self, directory):
        self.path = os.path.join(directory, "probe.log")

    def lines(self):
        try:
            with open(self.path) as f:
                return [line.split() for line in f.read().splitlines() if line]
        except FileNotFoundError:
            return []

    def first(self, kind):
        for fields in self.lines():
            if fields[0] == kind:
                return [int(v) for v in fields[1:]]
        return None

    def events(self, kind):
        """(frame, fields) of each `<frame> <kind> ...` line."""
        return [(int(f[0]), f[2:]) for f in self.lines() if len(f) > 1 and f[1] == kind]

    def typed(self):
        return "".join(chr(int(code, 16)) for _, fields in self.events("typed") for code in fields)

    def presses(self, vk):
        return sum(int(fields[1]) for _, fields in self.events("press")
                   if int(fields[0], 16) == vk)

    def last_frame(self):
        frames = [int(f[0]) for f in self.lines() if f[0].isdigit()]
        return max(frames) if frames else 0


class InputCases(E2ECase):
    autorepeat = False

    def setUp(self):
        super().setUp()
        if Config.probe is None:
            self.skipTest("no input probe given (--probe)")

    def started(self, *args):
        run = self.start(program=Config.probe, args=args)
        wid = self.wait_for_window(run, PROBE_TITLE)
        log = ProbeLog(run.directory)
        # Frames are running once the probe has said it is alive, and keys reach it once it has
        # seen one: the window manager (or Wine) may hand the window the focus a little later.
        self.wait_until("the probe's first frames", lambda: log.last_frame() >= 10,
                        lambda: "log %r" % log.lines(), timeout=20)
        deadline = time.monotonic() + self.timeout(10)
        while log.presses(VK_F1) == 0:  # F1 types nothing and counts for nothing here
            self.assertLess(time.monotonic(), deadline, "no key reached the probe")
            self.display.run("xdotool", "key", "F1")
            time.sleep(0.5)
        return run, wid, log

    def quit(self, run):
        self.display.press("Escape")
        self.expect_exit(run, 0, within=10)

    def test_text_typed_fast_and_slow_arrives_whole(self):
        run, _, log = self.started()
        want = ""
        for text, delay in (("fast", 0), ("Hello, world", 0), ("Hello, world", 40)):
            self.display.run("xdotool", "type", "--delay", str(delay), text)
            want += text
            self.wait_until("%r typed with --delay %d" % (text, delay),
                            lambda: log.typed() == want, lambda: "typed %r" % log.typed())
        self.quit(run)

    def test_a_tap_during_a_slow_frame_is_counted(self):
        # Frames of 300 ms; xdotool's key press lasts about 12 ms, within one frame.
        run, _, log = self.started("--slow", "300")
        for taps in (1, 2):
            self.display.run("xdotool", "key", "t")
            self.wait_until("tap %d of T counted" % taps, lambda: log.presses(VK_T) == taps,
                            lambda: "presses %d, typed %r" % (log.presses(VK_T), log.typed()))
        self.assertEqual(log.typed(), "tt")
        self.quit(run)

    def test_mouse_movement_is_what_the_hand_moved_and_stops_with_it(self):
        run, wid, log = self.started()
        client = self.client_rect(wid)
        centre_x, centre_y = client.x + client.w // 2, client.y + client.h // 2
        # Absolute moves (no raw motion on this server) and relative ones (raw motion).
        self.display.run("xdotool", "mousemove", str(centre_x), str(centre_y))
        time.sleep(0.3)
        start = len(log.events("move"))
        moves = [("mousemove", centre_x + 40, centre_y + 10), ("mousemove_relative", 25, -5),
                 ("mousemove", centre_x - 20, centre_y), ("mousemove_relative", -15, 30)]
        x, y = centre_x, centre_y
        for how, a, b in moves:
            self.display.run("xdotool", how, "--", str(a), str(b))
            if how == "mousemove":
                a, b = a - x, b - y
            x, y = x + a, y + b
            time.sleep(0.2)
        want = (x - centre_x, y - centre_y)

        def summed():
            events = log.events("move")[start:]
            return (sum(int(f[0]) for _, f in events), sum(int(f[1]) for _, f in events))

        self.wait_until("the movement summed to %r" % (want,), lambda: summed() == want,
                        lambda: "summed %r from %r" % (summed(), log.events("move")[start:]))
        # The hand has stopped: frames go on, the camera stays where it is.
        last_move = log.events("move")[-1][0]
        frame = log.last_frame()
        self.wait_until("frames after the mouse stopped", lambda: log.last_frame() > frame + 30)
        self.assertEqual(log.events("move")[-1][0], last_move, "movement after the mouse stopped")
        self.quit(run)

    def test_the_pointer_resting_hovers_once_where_it_rests(self):
        # The probe asks for hover tracking on every WM_MOUSEMOVE, with the system's time (400
        # ms). In from outside the window in steps of 8 pixels (twice the hover rectangle's size)
        # every 40 ms, then at rest.
        run, wid, log = self.started("--hover", "1")
        client = self.client_rect(wid)
        self.display.run("xdotool", "mousemove", "2", "2")
        time.sleep(0.5)
        before = len(log.events("hover"))  # the pointer may have rested in the window at first
        y = client.y + client.h // 2
        steps = []
        for x in range(client.x - 80, client.x + client.w // 2, 8):
            steps += ["mousemove", str(x), str(y), "sleep", "0.04"]
        self.display.run("xdotool", *steps[:-2])  # no sleep after the last move
        rest_x = int(steps[-4])

        def hovers():
            return [[int(v) for v in fields] for _, fields in log.events("hover")[before:]]

        self.wait_until("a hover after the pointer came to rest", hovers,
                        lambda: "log %r" % log.lines()[-5:])
        time.sleep(1.0)  # room for a second one, which must not come
        # A hover while the pointer kept moving would be at another place.
        self.assertEqual(hovers(), [[rest_x - client.x, y - client.y]],
                         "one hover, at the resting point in client coordinates")
        self.quit(run)

    def test_the_requested_window_and_context(self):
        run, wid, log = self.started("--size", "800x600", "--swap", "1", "--samples", "-1")
        client = self.client_rect(wid)
        self.assertEqual((client.w, client.h), (800, 600), "client area %r" % client)
        screen_w, screen_h = self.display.screen_size()
        self.assertEqual((client.x, client.y), ((screen_w - 800) // 2, (screen_h - 600) // 2),
                         "centred")
        self.assertEqual(log.first("client"), [800, 600])
        major, minor, profile, flags, depth, stencil, samples, swap = log.first("context")
        self.assertEqual((major, minor, profile, flags), (4, 5, 1, 1),
                         "4.5 core, forward-compatible")
        self.assertEqual((depth, stencil, samples), (24, 8, 4))
        # Read back through GLX where its swap control is offered; Mesa's software renderer on
        # Xvfb has none, and both Wine and the native platform then keep the interval.
        self.assertEqual(swap, 1, "swap interval read back")
        self.quit(run)
