"""Broken data files: the program shows its error in a message box instead of a window, and ends
with exit code 1 once the box is dismissed. And the files at the edge of what it refuses: a
texture as large as the GL takes, or one that holds huge chunks beside its picture, is drawn."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import expect
from case import Config, E2ECase
from program import copy_content
from xsession import poll

VERTEX = ("Shaders", "phong_dir.vert")
FRAGMENT = ("Shaders", "phong_dir.frag")
TEXTURE = ("Textures", "classic_floor_tile_diffuse.jpg")
# Damaged and deceptive images (see make_hostile_images.py there).
HOSTILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "data",
                       "hostile")
# Peak resident memory a failed start may take: the program with its driver, far below the
# gigabytes these files once made it allocate.
PEAK_LIMIT_KIB = 400 * 1024
# Peak memory of a drawn texture above the program's own with the smallest one, in units of
# width x height x 4: the decoder's bitmap, the texture record's copy and the driver's
# (mipmaps included) make about 3.3 on both builds; and as much again for what the driver
# keeps besides and the run's noise.
PEAK_MULTIPLE = 6
BASE_NOISE_KIB = 24 * 1024


def remove_texture(content):
    os.remove(os.path.join(content, *TEXTURE))


def break_vertex_shader(content):
    """Puts a statement that is not GLSL right after the #version line."""
    path = os.path.join(content, *VERTEX)
    with open(path, "rb") as f:
        source = f.read()
    first, newline, rest = source.partition(b"\n")
    bad = b"this is not GLSL;\n"
    if first.lstrip().startswith(b"#version"):
        source = first + newline + bad + rest
    else:
        source = bad + source
    with open(path, "wb") as f:
        f.write(source)


def texture_from(name):
    """Puts the hostile file `name` in place of the texture, under the texture's name."""
    def prepare(content):
        shutil.copyfile(os.path.join(HOSTILE, name), os.path.join(content, *TEXTURE))
    return prepare


def generated(name, make):
    """A fixture too large to commit, made once per build under build/ (beside the artifacts)."""
    directory = os.path.join(os.path.dirname(Config.artifacts), "e2e-generated")
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name)
    if not os.path.exists(path):
        with open(path + ".part", "wb") as f:
            f.write(make())
        os.replace(path + ".part", path)
    return path


def huge_ztxt_png():
    return hostile_generator().huge_text_png()


def flat_progressive_jpeg(side):
    """A flat red progressive JPEG of side x side at 4:4:4, made by ImageMagick."""
    def make():
        with tempfile.TemporaryDirectory(dir=os.path.dirname(Config.artifacts)) as work:
            out = os.path.join(work, "flat.jpg")
            subprocess.run(["convert", "-size", "%dx%d" % (side, side), "xc:#e04020", "-strip",
                            "-quality", "90", "-interlace", "JPEG", "-sampling-factor", "1x1",
                            out], check=True)
            with open(out, "rb") as f:
                return f.read()
    return make


def hostile_generator():
    sys.dont_write_bytecode = True  # no __pycache__ in the source tree
    if HOSTILE not in sys.path:
        sys.path.insert(0, HOSTILE)
    import make_hostile_images
    return make_hostile_images


def most_scans_jpeg(side):
    """A lawful grey progressive JPEG of the most scans a one-component script has (883)."""
    def make():
        generator = hostile_generator()
        return generator.flat_grey_progressive(side, generator.most_lawful_scans())
    return make


def unlawful_scans_jpeg(side, count):
    """A grey progressive JPEG of `count` scans, all but the first three refining a bit again."""
    def make():
        generator = hostile_generator()
        return generator.flat_grey_progressive(side, generator.unlawful_scans(count))
    return make


def texture_fifo(content):
    path = os.path.join(content, *TEXTURE)
    os.remove(path)
    os.mkfifo(path)


def peak_resident_kib(pid):
    """The process's peak resident size so far (VmHWM), or None once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def unlinkable_shaders(content):
    """Two shaders that compile on their own, but pass a varying between them under two
    different types."""
    with open(os.path.join(content, *VERTEX), "w") as f:
        f.write("#version 150\n"
                "in vec3 VertexPosition;\n"
                "out vec3 Shade;\n"
                "void main() {\n"
                "  Shade = VertexPosition;\n"
                "  gl_Position = vec4(VertexPosition, 1.0);\n"
                "}\n")
    with open(os.path.join(content, *FRAGMENT), "w") as f:
        f.write("#version 150\n"
                "in vec4 Shade;\n"
                "out vec4 FragColor;\n"
                "void main() { FragColor = Shade; }\n")


def remove_vertex_shader(content):
    os.remove(os.path.join(content, *VERTEX))


def directory_for_vertex_shader(content):
    """A directory where the vertex shader should be: seeking to its end reports a huge length on
    some file systems."""
    path = os.path.join(content, *VERTEX)
    os.remove(path)
    os.mkdir(path)


def fifo_for_vertex_shader(content):
    """A FIFO where the vertex shader should be, with no writer: opening it for reading blocks."""
    path = os.path.join(content, *VERTEX)
    os.remove(path)
    os.mkfifo(path)


# What glShaderSource can be given at most: its lengths are GLints.
SHADER_CAP = 2**31 - 1


def sparse_vertex_shader(content):
    """A vertex shader one byte longer than the GL takes, holding no disk."""
    with open(os.path.join(content, *VERTEX), "wb") as f:
        f.truncate(SHADER_CAP + 1)


def megabyte_error_line(content):
    """A vertex shader whose #error line is a megabyte long: the compile log, and with it the
    message, carries the whole line."""
    with open(os.path.join(content, *VERTEX), "w") as f:
        f.write("#version 130\n#error " + "x" * (1 << 20) + "\n")


class FailureCases(E2ECase):
    def run_to_message_box(self, prepare):
        """Starts the program with altered data, waits for its message box while making sure the
        main window never shows, dismisses the box with Return and expects exit code 1.
        Returns the texts of the message boxes it showed."""
        run = self.start(prepare=prepare)
        caption = "^%s$" % re.escape(expect.MESSAGE_BOX_CAPTION)
        main = "^%s$" % re.escape(expect.WINDOW_TITLE)

        def main_window_hidden():
            if self.display.search(main):
                self.fail("the window %r became visible although start-up failed"
                          % expect.WINDOW_TITLE)

        def probe():
            main_window_hidden()
            boxes = self.display.search(caption)
            if boxes:
                return boxes
            if not run.running():
                self.fail("the program ended with exit code %d without a message box captioned %r"
                          % (run.process.returncode, expect.MESSAGE_BOX_CAPTION))
            return None

        boxes = poll("a message box captioned %r" % expect.MESSAGE_BOX_CAPTION, probe,
                     self.timeout(10, wine=30))
        self.assertEqual(len(boxes), 1, "message boxes on the screen")
        deadline = time.monotonic() + 0.5  # and the window stays hidden while the box is up
        while time.monotonic() < deadline:
            main_window_hidden()
            time.sleep(0.05)
        self.screenshot()
        self.peak_kib = peak_resident_kib(run.process.pid)

        self.display.press("Return")
        self.expect_exit(run, 1, within=5)
        self.assertEqual(self.display.search(caption), [], "the message box outlived the program")
        return run.message_box_texts()

    def assert_message(self, texts, prefix, exact):
        """One message box, whose text is `prefix` (exact) or begins with it and goes on with the
        driver's info log. Wine's trace may cut a long text short; the beginning is still there."""
        self.assertEqual(len(texts), 1, "message box texts reported on standard error: %r" % texts)
        text, complete = texts[0]
        if exact:
            self.assertEqual(text, prefix, "message box text")
            self.assertTrue(complete, "message box text %r was cut short" % text)
            return
        self.assertTrue(text.startswith(prefix),
                        "message box text %r should begin with %r" % (text, prefix))
        if complete:
            self.assertNotEqual(text[len(prefix):].strip(), "",
                                "message box text %r lacks the driver's info log" % text)

    def test_missing_texture(self):
        texts = self.run_to_message_box(remove_texture)
        self.assert_message(texts, expect.texture_failure(), exact=True)

    def assert_texture_refused(self, prepare, bounded=True):
        """The program refuses the texture with the usual message; `bounded`: within the memory
        limit too."""
        texts = self.run_to_message_box(prepare)
        self.assert_message(texts, expect.texture_failure(), exact=True)
        if bounded:
            self.assertIsNotNone(self.peak_kib, "the program's peak memory could not be read")
            self.assertLess(self.peak_kib, PEAK_LIMIT_KIB, "peak resident memory in KiB")

    def assert_vertex_shader_refused(self, prepare, reason=None):
        """The box names the vertex shader as one that did not compile, and gives the driver's
        log or, for a file the GL was not given, `reason` in its place."""
        texts = self.run_to_message_box(prepare)
        prefix = expect.vertex_compile_failure_prefix(self.program.content_path(*VERTEX))
        if reason is None:
            self.assert_message(texts, prefix, exact=False)
        else:
            self.assert_message(texts, prefix + reason + "\n", exact=True)

    def native_decoder_only(self, what_wine_does):
        """Under Wine the image decoder is Wine's own, which these files defeat."""
        if self.program.under_wine:
            self.skipTest("Wine 8's image decoder " + what_wine_does)

    def test_texture_claims_a_huge_size(self):
        # Wine's own decoder crashes on the first and decodes the others; the program refuses
        # them before any decoder sees them.
        for name in ("huge_baseline.jpg", "huge_progressive.jpg", "claim_8192_baseline.jpg",
                     "claim_4096_progressive.jpg"):
            with self.subTest(name):
                self.assert_texture_refused(texture_from(name))

    def test_texture_png_claims_a_huge_size(self):
        self.assert_texture_refused(texture_from("huge_claim.png"))

    def test_texture_cut_short(self):
        # A PNG must reach its end chunk. A JPEG cut short without its end marker is shown by
        # the platform's own decoder (TextureShownCases); Wine's refuses it.
        names = ["truncated_before_iend.png"]
        if self.program.under_wine:
            names.append("half_texture.jpg")
        for name in names:
            with self.subTest(name):
                self.assert_texture_refused(texture_from(name))

    def test_texture_png_with_a_huge_text_chunk(self):
        self.assert_texture_refused(texture_from("huge_text.png"))

    def test_texture_wider_than_the_gl_takes(self):
        self.assert_texture_refused(texture_from("flat_16385x16.png"))

    def test_texture_progressive_without_a_dc_scan(self):
        # AC scans of a component before any DC scan of it: a script the standard forbids.
        self.assert_texture_refused(texture_from("progressive_no_dc.jpg"))

    def test_texture_progressive_of_5000_unlawful_scans(self):
        # 8192 x 8192 whose scans refine the same bit again and again: decoded, each would cost
        # a pass over the picture (minutes on either build); refused before any decoder sees it.
        path = generated("unlawful_5000_scans_8192.jpg", unlawful_scans_jpeg(8192, 5000))
        self.assert_texture_refused(lambda content: shutil.copyfile(
            path, os.path.join(content, *TEXTURE)))

    def test_texture_gif_tiff_ico_claiming_more_than_their_data(self):
        # 43 to 158 bytes claiming 16384 x 16384 (a later GIF frame 65535 x 65535): refused by
        # the check before any decoder, Wine's included, allocates for the claim.
        for name in ("huge_claim.gif", "huge_later_frame.gif", "huge_claim.tif",
                     "huge_claim.ico"):
            with self.subTest(name):
                self.assert_texture_refused(texture_from(name))

    def test_texture_is_a_fifo(self):
        self.assert_texture_refused(texture_fifo)

    def test_vertex_shader_syntax_error(self):
        self.assert_vertex_shader_refused(break_vertex_shader)

    def test_shaders_do_not_link(self):
        texts = self.run_to_message_box(unlinkable_shaders)
        self.assert_message(
            texts, expect.link_failure_prefix(self.program.content_path(*VERTEX),
                                              self.program.content_path(*FRAGMENT)),
            exact=False)

    def test_missing_vertex_shader(self):
        self.assert_vertex_shader_refused(remove_vertex_shader,
                                          "The file cannot be opened: it does not exist.")

    def test_directory_for_vertex_shader(self):
        self.assert_vertex_shader_refused(directory_for_vertex_shader,
                                          "The file cannot be opened: it is a directory.")

    def test_fifo_for_vertex_shader(self):
        self.assert_vertex_shader_refused(fifo_for_vertex_shader,
                                          "The file cannot be opened: it is not a regular file.")

    def test_vertex_shader_larger_than_the_gl_takes(self):
        self.assert_vertex_shader_refused(
            sparse_vertex_shader,
            "The file is larger than the GL takes: more than %d bytes." % SHADER_CAP)
        self.assertLess(self.peak_kib, PEAK_LIMIT_KIB, "peak resident memory in KiB")

    def test_megabyte_error_line(self):
        self.assert_vertex_shader_refused(megabyte_error_line)

    def test_no_display(self):
        # Where the window cannot be made the program says so and ends with 1; natively the
        # message box, with no display to open, writes its text on standard error.
        if self.program.under_wine:
            self.skipTest("Wine needs a display to run the program at all")
        number = next(n for n in range(5000, 5100)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                      and not os.path.exists("/tmp/.X%d-lock" % n))
        env = dict(self.display.env, DISPLAY=":%d" % number)
        run_dir = tempfile.mkdtemp(prefix="run-", dir=self.workdir)
        copy_content(self.program, run_dir)
        with open(os.path.join(self.artifacts, "no-display.stderr"), "wb") as err:
            process = subprocess.Popen([self.program.path], cwd=run_dir, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=err, start_new_session=True)
            try:
                code = process.wait(timeout=self.timeout(10))
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                self.fail("the program was still running 10 s after it started without a display")
        with open(err.name, "rb") as f:
            stderr = f.read().decode("utf-8", errors="replace")
        self.assertEqual(code, 1, "exit code; standard error:\n" + stderr)
        self.assertIn("%s: %s\n" % (expect.MESSAGE_BOX_CAPTION, expect.window_failure()), stderr)


class TextureShownCases(E2ECase):
    def run_drawn(self, prepare):
        """Starts the program with `prepare`d data, waits for its frames, and returns the colour
        at the client's centre, where the cube is, and the peak resident KiB; Escape then ends
        it with 0."""
        run = self.start(prepare=prepare)
        client = self.client_rect(self.wait_for_window(run))
        shot = self.wait_for_frame(client)
        centre = shot.pixel(client.x + client.w // 2, client.y + client.h // 2)
        peak = peak_resident_kib(run.process.pid)
        self.display.press("Escape")
        self.expect_exit(run, 0, within=5)
        self.assertIsNotNone(peak, "the program's peak memory could not be read")
        return centre, peak

    def assert_red_cube(self, centre):
        red, green, blue = centre
        # The specular highlight adds white; the texture keeps red ahead of the others.
        self.assertTrue(red > blue + 40 and red > green + 20,
                        "the cube's centre is %r, not the texture's red" % (centre,))

    def base_peak(self):
        """The program's peak with a 3 x 2 texture."""
        small = os.path.join(HOSTILE, "..", "rows_3x2.png")
        _, peak = self.run_drawn(lambda content: shutil.copyfile(
            small, os.path.join(content, *TEXTURE)))
        return peak

    def test_texture_cut_short_after_its_picture(self):
        # Half a picture, then the end marker (or nothing): shown with its missing part grey, as
        # GDI+ shows it. Wine's decoder refuses the one without an end marker (FailureCases).
        names = ["half_texture_eoi.jpg"]
        if not self.program.under_wine:
            names.append("half_texture.jpg")
        for name in names:
            with self.subTest(name):
                self.run_drawn(texture_from(name))

    def test_texture_rle_ends_with_end_of_bitmap(self):
        # 196 bytes of 8192 x 8192 whose codes end the bitmap in its first rows: the rest is
        # blank, as GDI+ shows it.
        for name in ("rle8_early_end.bmp", "rle4_early_end.bmp"):
            with self.subTest(name):
                self.run_drawn(texture_from(name))

    def test_texture_baseline_cut_after_its_first_scan(self):
        # A scan per component, cut after the first and closed: the others are grey.
        self.run_drawn(texture_from("baseline_first_of_three_scans.jpg"))

    def test_texture_progressive_of_the_most_lawful_scans(self):
        # 883 scans, the most a grey picture's script may have: each is read.
        path = generated("most_scans_2048.jpg", most_scans_jpeg(2048))
        self.run_drawn(lambda content: shutil.copyfile(path, os.path.join(content, *TEXTURE)))

    def test_shader_held_open_for_writing(self):
        # Another program (an editor, a build step) holds the vertex shader open for writing
        # while the program starts: the shader is read as it stands.
        holders = []

        def hold(content):
            shader = os.path.join(content, *VERTEX)
            if self.program.under_wine:
                helper = os.path.join(os.path.dirname(self.program.path), "orlumen_hold_open.exe")
                self.assertTrue(os.path.exists(helper), "no %s" % helper)
                env = dict(self.display.env, WINEPREFIX=self.program.wine_prefix,
                           WINEDEBUG="-all")
                # Its output to files: the first Wine process of a session starts the prefix's
                # services, which keep a pipe of it open.
                out = os.path.join(self.artifacts, "hold_open.out")
                with open(out, "wb") as log:
                    holder = subprocess.Popen([self.program.wine, helper, shader], env=env,
                                              stdin=subprocess.PIPE, stdout=log, stderr=log)
                holders.append(holder)

                def held():
                    with open(out, "rb") as f:
                        text = f.read()
                    if b"held" in text:
                        return True
                    if holder.poll() is not None:
                        self.fail("the helper did not hold the shader: %r" % text)
                    return None
                poll("the helper holding the shader", held, self.timeout(10, wine=30))
            else:
                # POSIX has no share modes: an open for writing is all there is to hold.
                holders.append(open(shader, "r+b"))

        def release():
            for holder in holders:
                if isinstance(holder, subprocess.Popen):
                    holder.stdin.close()
                    holder.wait(timeout=10)
                else:
                    holder.close()
        self.addCleanup(release)
        self.run_drawn(hold)

    def test_texture_gif_tiff_ico(self):
        # A red picture in each (an LZW TIFF, an icon's PNG entry), under the JPEG's name: the
        # content decides the format, on both builds.
        for name in ("flat_red.gif", "flat_red.tif", "flat_red.ico"):
            with self.subTest(name):
                centre, _ = self.run_drawn(texture_from(name))
                self.assert_red_cube(centre)

    def test_texture_as_wide_as_the_gl_takes(self):
        # The widest picture the GL takes (16384 with Mesa's llvmpipe, which draws every case
        # here) is drawn, not a black cube.
        centre, _ = self.run_drawn(texture_from("flat_16384x16.png"))
        self.assert_red_cube(centre)

    def test_texture_past_the_old_pixel_cap(self):
        # 8200 x 8200 is more than the 2^26 pixels once refused, and well within the GL's limit:
        # a progressive 4:4:4 JPEG, whose coefficients libjpeg holds for the whole picture.
        path = generated("flat_8200_progressive.jpg", flat_progressive_jpeg(8200))
        base = self.base_peak()
        centre, peak = self.run_drawn(lambda content: shutil.copyfile(
            path, os.path.join(content, *TEXTURE)))
        self.assert_red_cube(centre)
        allowed = base + BASE_NOISE_KIB + PEAK_MULTIPLE * 8200 * 8200 * 4 // 1024
        self.assertLess(peak, allowed, "peak resident KiB (base %d KiB)" % base)

    def test_texture_png_with_a_zTXt_of_a_gigabyte(self):
        # 1 MB of compressed text beside a 64 x 64 picture: the decoder is never handed it.
        path = generated("huge_ztxt.png", huge_ztxt_png)
        base = self.base_peak()
        _, peak = self.run_drawn(lambda content: shutil.copyfile(
            path, os.path.join(content, *TEXTURE)))
        allowed = base + BASE_NOISE_KIB + PEAK_MULTIPLE * 64 * 64 * 4 // 1024
        self.assertLess(peak, allowed, "peak resident KiB (base %d KiB)" % base)
