"""examples/imgui, a Dear ImGui window drawn by Dear ImGui's own Win32 and OpenGL 3 backends,
used with the mouse and the keyboard: a slider dragged sets the clear colour, typed text arrives
whole, the wheel scrolls a list, leaving the window ends the hover, and the text field shows the
I-beam cursor. The program runs with --report and prints what Dear ImGui sees, a line each
("rect NAME X0 Y0 X1 Y1" in client coordinates, "text ...", "scroll Y", "hover 0|1", "leave")."""

import re
import time

import expect
from case import E2ECase
from image import close
from xsession import poll

TITLE = "Orlumen ImGui"


class ImGuiCases(E2ECase):
    suite = "imgui"
    needs_content = False

    def started(self):
        run = self.start(args=("--report",))
        wid = self.wait_for_window(run, TITLE)
        client = self.client_rect(wid)
        self.wait_for_frame(client)
        rects = self.wait_for_rects(run, ("red", "text", "list"))
        return run, client, rects

    # --- what the program reports ----------------------------------------------------------------

    def report(self, run):
        return [line for line in run.stdout().splitlines() if line]  # CR LF under Wine

    def wait_for_rects(self, run, names):
        def probe():
            found = {}
            for line in self.report(run):
                m = re.match(r"rect (\w+) (-?\d+) (-?\d+) (-?\d+) (-?\d+)$", line)
                if m:
                    found[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
            return found if all(n in found for n in names) else None

        return poll("the widgets' rectangles on standard output", probe, self.timeout(10))

    def wait_for_line(self, run, what, predicate, since=0):
        """The first reported line after the first `since` ones that satisfies predicate."""
        def probe():
            for line in self.report(run)[since:]:
                if predicate(line):
                    return line
            return None

        try:
            return poll(what, probe, self.timeout(5, wine=10))
        except Exception as error:
            self.fail("%s; reported: %r" % (error, self.report(run)[since:]))

    def point(self, client, rect, fx=0.5, fy=0.5):
        """A point of a reported widget rectangle on the screen (fractions of its size)."""
        x0, y0, x1, y1 = rect
        return (client.x + int(x0 + (x1 - x0) * fx), client.y + int(y0 + (y1 - y0) * fy))

    def press_button(self, button=1):
        """A click that lasts a few frames: Dear ImGui 1.86 reads the button's state once a
        frame, and a press and release between two frames is no click to it."""
        self.display.button_down(button)
        time.sleep(0.15)
        self.display.button_up(button)

    def clear_pixel(self, client):
        """The colour of the client area's bottom right corner, where no Dear ImGui window is."""
        return self.screenshot().pixel(client.right - 3, client.bottom - 3)

    def wait_for_clear(self, client, colour, what):
        self.wait_until(what, lambda: close(self.clear_pixel(client), colour, 3),
                        lambda: "the clear colour is %r" % (self.clear_pixel(client),))

    # --- cases -----------------------------------------------------------------------------------

    def test_slider_drag_sets_clear_colour(self):
        run, client, rects = self.started()
        x0, y = self.point(client, rects["red"], 0.0)
        x1, _ = self.point(client, rects["red"], 1.0)
        green, blue = expect.CLEAR_COLOUR[1], expect.CLEAR_COLOUR[2]
        self.display.mouse_move(x0 + 2, y)
        time.sleep(0.1)
        self.display.button_down(1)
        # Pressed at its left end, the slider goes to 0; dragged past its right end, to 1.
        self.wait_for_clear(client, (0, green, blue), "red at 0 with the button down at the "
                            "slider's left end")
        for x in range(x0 + 20, x1 + 60, 40):
            self.display.mouse_move(x, y)
            time.sleep(0.03)
        self.wait_for_clear(client, (255, green, blue), "red at 1 once dragged past the "
                            "slider's right end")
        self.display.button_up(1)
        self.display.mouse_move(x0 + 2, y + 200)  # moving on without the button changes nothing
        time.sleep(0.3)
        self.assertTrue(close(self.clear_pixel(client), (255, green, blue), 3),
                        "the clear colour after the release: %r" % (self.clear_pixel(client),))
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_typed_text_arrives_whole(self):
        run, client, rects = self.started()
        self.display.mouse_move(*self.point(client, rects["text"], 0.3))
        self.press_button()
        time.sleep(0.2)
        typed = "Hello, world"
        self.display.type_text(typed)
        self.wait_for_line(run, "the text field holding %r" % typed,
                           lambda line: line == "text " + typed)
        texts = [line[len("text "):] for line in self.report(run) if line.startswith("text ")]
        # One edit per key: every prefix once, in order, with no letter lost or doubled.
        self.assertEqual(texts, [typed[:n] for n in range(1, len(typed) + 1)],
                         "the text field after each key")
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_wheel_scrolls_list(self):
        run, client, rects = self.started()
        self.display.mouse_move(*self.point(client, rects["list"]))
        time.sleep(0.1)
        self.display.click(5, repeat=3)  # three notches towards the user
        down = self.wait_for_line(run, "the list scrolled down by the wheel",
                                  lambda line: re.match(r"scroll [1-9]\d*$", line))
        since = len(self.report(run))
        self.display.click(4, repeat=6)
        self.wait_for_line(run, "the list back at its top after the wheel turned back",
                           lambda line: line == "scroll 0", since=since)
        self.assertGreater(int(down.split()[1]), 0, down)
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_leaving_the_window_ends_hover(self):
        run, client, rects = self.started()
        self.display.mouse_move(*self.point(client, rects["list"]))
        self.wait_for_line(run, "the Dear ImGui window hovered", lambda line: line == "hover 1")
        since = len(self.report(run))
        # Out across the client area's top edge, away from any window.
        self.display.mouse_move(client.x + client.w // 2, max(0, client.y - 40))
        self.wait_for_line(run, "WM_MOUSELEAVE once the pointer left", lambda l: l == "leave",
                           since=since)
        self.wait_for_line(run, "the hover ended", lambda line: line == "hover 0", since=since)
        # Back in, for Escape: with no window manager the keys go to the window under the pointer.
        self.display.mouse_move(client.right - 20, client.bottom - 20)
        time.sleep(0.2)
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def test_text_field_shows_ibeam(self):
        run, client, rects = self.started()
        self.display.mouse_move(*self.point(client, rects["list"]))
        arrow = self.wait_for_cursor("the arrow over the list", lambda c: not narrow(c))
        self.display.mouse_move(*self.point(client, rects["text"], 0.3))
        ibeam = self.wait_for_cursor("the I-beam over the text field", narrow)
        self.assertNotEqual(ibeam.pixels, arrow.pixels, "the I-beam is the arrow's image")
        # Each move within the field asks the window for its cursor again (WM_SETCURSOR), which
        # Dear ImGui answers; the class's arrow must not come back.
        for fx in (0.35, 0.4, 0.45):
            self.display.mouse_move(*self.point(client, rects["text"], fx))
            time.sleep(0.1)
        still = self.display.cursor_image()
        self.assertTrue(narrow(still), "after moves within the text field: %r" % still)
        self.display.mouse_move(client.right - 20, client.bottom - 20)
        self.wait_for_cursor("the arrow again over the clear area", lambda c: not narrow(c))
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)

    def wait_for_cursor(self, what, predicate):
        seen = []

        def probe():
            cursor = self.display.cursor_image()
            seen[:] = [cursor]
            return cursor if cursor.opaque_box() is not None and predicate(cursor) else None

        try:
            return poll(what, probe, self.timeout(5, wine=10))
        except Exception as error:
            self.fail("%s; the cursor: %r" % (error, seen[0] if seen else None))


def narrow(cursor):
    """An I-beam's shape: at least twice as tall as it is wide (an arrow is not)."""
    box = cursor.opaque_box()
    return box is not None and box.w * 2 <= box.h
