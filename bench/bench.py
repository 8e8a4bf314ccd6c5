#!/usr/bin/env python3
"""Runs Orlumen's benchmarks and prints one table of ratios; bench/run.sh builds and calls it.

Every ratio is measured side by side in the same run: the programs take turns, round after
round, and the table gives the median over the rounds with the lowest and highest round beside
it. The machines this runs on are shared and noisy, so absolute times are only context.

Needs a display in DISPLAY (bench/run.sh starts a private Xvfb) and the native build's bin/
directory; the Windows build's bin/ is optional. Standard library only.
"""

import argparse
import array
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def log(message):
    print("==> " + message, file=sys.stderr, flush=True)


def now_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


# --- Statistics ----------------------------------------------------------------------------------


class Figure:
    """A ratio (or a count) measured once per round."""

    def __init__(self, name, how, goal, unit="x", rounds="rounds"):
        self.name, self.how, self.goal, self.unit, self.rounds = name, how, goal, unit, rounds
        self.values = []
        self.context = ""  # absolute numbers, for the reader
        self.verdict = None  # True, False, or None when there is no goal to meet

    def median(self):
        return statistics.median(self.values) if self.values else float("nan")

    def spread(self):
        return (min(self.values), max(self.values)) if self.values else (float("nan"),) * 2

    def cell(self):
        if getattr(self, "text", None):
            return self.text
        if not self.values:
            return "not measured"
        if self.unit == "x":
            low, high = self.spread()
            return "%.2f x (%.2f-%.2f, %d %s)" % (self.median(), low, high, len(self.values),
                                                 self.rounds)
        return self.unit % self.median()


def ratio_pairs(numerators, denominators):
    return [a / b for a, b in zip(numerators, denominators) if b > 0]


# --- Programs ------------------------------------------------------------------------------------


class Run:
    """One program started on the display, with its swaps and start-up steps logged by the
    shim."""

    def __init__(self, kind, command, cwd, env, title, workdir):
        self.kind, self.title = kind, title
        self.display_env = dict(os.environ, DISPLAY=env.get("DISPLAY", ""))
        self.swap_log = os.path.join(workdir, "%s-%d.swaps" % (kind, now_ns()))
        self.step_log = self.swap_log[: -len(".swaps")] + ".steps"
        self.hud_dir = tempfile.mkdtemp(prefix="hud-", dir=workdir)
        env = dict(env)
        env.update(
            BENCH_SWAP_LOG=self.swap_log,
            BENCH_STEP_LOG=self.step_log,
            GALLIUM_HUD="fps",
            GALLIUM_HUD_DUMP_DIR=self.hud_dir,
            GALLIUM_HUD_PERIOD="0.25",
            GALLIUM_HUD_VISIBLE="false",
        )
        self.window = None
        self.stderr_path = self.swap_log + ".stderr"
        with open(self.stderr_path, "wb") as stderr:
            self.start_ns = now_ns()
            self.process = subprocess.Popen(
                command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=stderr, start_new_session=True)

    def stderr_tail(self):
        try:
            with open(self.stderr_path, errors="replace") as f:
                return f.read()[-2000:]
        except FileNotFoundError:
            return ""

    def swaps(self):
        try:
            with open(self.swap_log, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return array.array("q")
        times = array.array("q")
        times.frombytes(data[: len(data) // 8 * 8])
        return times

    def steps(self):
        """The shim's record of the start-up until the first drawn swap returned: {"loaded": ns,
        "steps": {name: (calls, ms)}, "events": [(name, begin ns, end ns)]}, or None."""
        try:
            with open(self.step_log) as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return None
        record = {"loaded": None, "steps": {}, "events": []}
        for line in lines:
            fields = line.split()
            if fields[:1] == ["loaded"]:
                record["loaded"] = int(fields[1])
            elif fields[:1] == ["step"]:
                record["steps"][fields[1]] = (int(fields[2]), int(fields[3]) / 1e6)
            elif fields[:1] == ["event"]:
                record["events"].append((fields[1], int(fields[2]), int(fields[3])))
        return record if record["steps"] else None

    def hud_fps(self):
        try:
            with open(os.path.join(self.hud_dir, "fps")) as f:
                return [float(line) for line in f if line.strip()]
        except (FileNotFoundError, ValueError):
            return []

    def alive(self):
        return self.process.poll() is None

    def find_window(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            found = subprocess.run(["xdotool", "search", "--name", "^%s$" % re.escape(self.title)],
                                   env=self.display_env, capture_output=True,
                                   text=True).stdout.split()
            if found:
                self.window = found[0]
                return self.window
            time.sleep(0.02)
        return None

    def focus(self):
        if self.window:
            subprocess.run(["xdotool", "windowfocus", self.window], env=self.display_env,
                           capture_output=True)

    def wait_first_swap(self, timeout, scene=True):
        """The first swap (with scene, the first that shows something drawn: the shim marks
        those with the lowest bit), or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            for t in self.swaps():
                if t & 1 or not scene:
                    return t
            time.sleep(0.003)
        return None

    def wait_first_hud(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.alive():
            if self.hud_fps():
                return now_ns()
            time.sleep(0.01)
        return None

    def status(self, field):
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])  # kB
        except (FileNotFoundError, ProcessLookupError):
            pass
        return None

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime

    def stop(self):
        if self.alive():
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        shutil.rmtree(self.hud_dir, ignore_errors=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.abspath(args.bin)
        self.wine_bin = os.path.abspath(args.wine_bin) if args.wine_bin else None
        self.workdir = tempfile.mkdtemp(prefix="orlumen-bench-")
        shim = os.path.join(self.bin, "libbench_swap_shim.so")
        self.env = dict(os.environ)
        self.env["LD_PRELOAD"] = shim
        self.programs = {
            "orlumen": ([os.path.join(self.bin, "orlumen")], self.bin, "Orlumen"),
            "peer": ([os.path.join(self.bin, "orlumen_peer")], self.bin, "Orlumen GLFW peer"),
            "floor": ([os.path.join(self.bin, "orlumen_floor")], self.bin, "Orlumen GLX floor"),
            "floor-one": ([os.path.join(self.bin, "orlumen_floor"), "--steps", "one"], self.bin,
                          "Orlumen GLX floor"),
        }
        if self.wine_bin:
            wine = args.wine or "/usr/lib/wine/wine64"
            self.programs["wine"] = ([wine, os.path.join(self.wine_bin, "orlumen.exe")],
                                     self.wine_bin, "Orlumen")
            if args.wine_baseline_bin:
                baseline = os.path.abspath(args.wine_baseline_bin)
                self.programs["wine-baseline"] = (
                    [wine, os.path.join(baseline, "orlumen.exe")], baseline, "Orlumen")
        # Wine's desktop process sets the focus on its display now and then; it gets its own.
        self.displays = {kind: os.environ.get("DISPLAY", "") for kind in self.programs}
        if args.wine_display:
            self.displays["wine"] = args.wine_display
            if "wine-baseline" in self.displays:
                self.displays["wine-baseline"] = args.wine_display
        # Taking turns, the peer needs a display of its own: on the program's, one window would
        # cover the other, and the covered one would present fewer pixels.
        self.displays_sliced = dict(self.displays)
        self.displays_sliced["peer"] = args.peer_display or self.displays["peer"]
        geometry = re.search(r"dimensions:\s+(\d+)x(\d+)",
                             subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout)
        self.screen = (int(geometry.group(1)), int(geometry.group(2))) if geometry else (1920, 1080)
        self.figures = []
        self.frame_times = {kind: [] for kind in self.programs}
        self.notes = []

    def start(self, kind, display=None):
        # Without a window manager nothing gives a new window the focus, and a program that
        # draws only while active (as Windows programs do) would wait. The X server's initial
        # state, focus under the pointer, with the pointer where every window here appears (the
        # middle of the screen), gives it as a window manager would, for every run alike.
        env = dict(self.env, DISPLAY=display or self.displays[kind])
        subprocess.run([os.path.join(self.bin, "bench_focus_window"), "--pointer-root"],
                       env=env, check=True)
        subprocess.run(["xdotool", "mousemove", str(self.screen[0] // 2),
                        str(self.screen[1] // 2)], env=env, capture_output=True)
        command, cwd, title = self.programs[kind]
        return Run(kind, command, cwd, env, title, self.workdir)

    # --- Frames per second, peak memory, frame times ---------------------------------------------

    def frame_rounds(self):
        warmup, window = self.args.warmup, self.args.seconds
        kinds = [kind for kind in self.programs if kind != "wine-baseline"]
        fps = {kind: [] for kind in kinds}
        hud = {kind: [] for kind in kinds}
        peak = {kind: [] for kind in kinds}
        for round_index in range(-1, self.args.rounds):  # round -1 warms the caches; not counted
            order = kinds[round_index % len(kinds):] + kinds[: round_index % len(kinds)]
            for kind in order:
                if kind not in kinds:
                    continue
                run = self.start(kind)
                try:
                    run.find_window(30)
                    if kind == "wine":
                        # Wine's window waits for the activation that, with no window manager,
                        # only the focus brings; its swaps are counted by the HUD alone.
                        run.focus()
                        first = run.wait_first_hud(30)
                    else:
                        first = run.wait_first_swap(3)
                        if first is None:  # waiting for activation, as Wine's does
                            run.focus()
                            first = run.wait_first_swap(30)
                    if first is None:
                        raise RuntimeError("%s drew no frame:\n%s" % (kind, run.stderr_tail()))
                    begin = first + int(warmup * 1e9)
                    end = begin + int(window * 1e9)
                    memory_at = run.start_ns + int(self.args.memory_after * 1e9)
                    hwm = None
                    while now_ns() < end + 300_000_000:  # the shim writes at least every 0.2 s
                        if hwm is None and now_ns() >= memory_at:
                            hwm = run.status("VmHWM")
                        if not run.alive():
                            raise RuntimeError("%s ended early:\n%s" % (kind, run.stderr_tail()))
                        time.sleep(0.05)
                    if hwm is None:
                        hwm = run.status("VmHWM")
                    times = [t & ~1 for t in run.swaps() if begin <= t < end]
                    hud_values = run.hud_fps()
                except RuntimeError as error:
                    if kind != "wine":
                        raise
                    # Wine is context only: without it the rest still measures.
                    self.notes.append("The Windows build under Wine was left out: " +
                                      str(error).replace("\n", " ")[:300])
                    log(self.notes[-1])
                    kinds.remove("wine")
                    continue
                finally:
                    run.stop()
                if round_index < 0:
                    continue
                # The first period is cut short by the start (by the first HUD line for Wine).
                skip = int(warmup / 0.25) + 1
                periods = hud_values[skip: skip + int(window / 0.25)]
                hud[kind].append(statistics.fmean(periods) if periods else 0.0)
                if kind != "wine":
                    fps[kind].append(len(times) / window)
                    peak[kind].append(hwm or 0)
                log("round %d: %-7s %7.1f fps (HUD %7.1f), VmHWM %s kB" % (
                    round_index + 1, kind, fps[kind][-1] if kind != "wine" else hud[kind][-1],
                    hud[kind][-1], hwm))

        self.sequential_native = (ratio_pairs(fps["orlumen"], fps["peer"]),
                                  ratio_pairs(hud["orlumen"], hud["peer"]))

        if "wine" in kinds:
            figure = Figure("Frames per second, Windows build under Wine",
                            "GALLIUM_HUD fps dump over the same %g s, against the peer's" % window,
                            "reported")
            figure.values = ratio_pairs(hud["wine"], hud["peer"])
            figure.context = "Wine %.0f fps, peer %.0f fps by the HUD (medians)" % (
                statistics.median(hud["wine"]), statistics.median(hud["peer"]))
            self.figures.append(figure)

        figure = Figure("Peak resident memory", "VmHWM %g s after the start" %
                        self.args.memory_after, "<= 1.2 x the peer")
        figure.values = ratio_pairs(peak["orlumen"], peak["peer"])
        figure.context = "orlumen %.1f MB, peer %.1f MB (medians)" % (
            statistics.median(peak["orlumen"]) / 1024, statistics.median(peak["peer"]) / 1024)
        figure.verdict = figure.median() <= 1.2
        self.figures.append(figure)

    def sliced_frames(self):
        """The program and the peer run at once, each on a display of its own, but take turns:
        one is stopped (SIGSTOP) while the other runs for a slice, in the order A B B A, for many
        slices. Both see the same moments of a noisy machine, and never compete with each other.
        Frames are the shim's swaps inside a slice, after a short settling time."""
        slice_s, pairs, settle = self.args.slice, self.args.slices, 0.05
        kinds = ["orlumen", "peer"]
        runs = {}
        try:
            for kind in kinds:
                runs[kind] = self.start(kind, display=self.displays_sliced[kind])
            for kind in kinds:
                run = runs[kind]
                run.find_window(30)
                if run.wait_first_swap(3) is None:
                    run.focus()
                    if run.wait_first_swap(30) is None:
                        raise RuntimeError("%s drew no frame:\n%s" % (kind, run.stderr_tail()))
            time.sleep(self.args.warmup)  # both run: caches, the driver's threads, the JIT
            for run in runs.values():
                os.killpg(run.process.pid, signal.SIGSTOP)
            time.sleep(0.1)
            slices = {kind: [] for kind in kinds}
            for i in range(2 * pairs):
                kind = kinds[(i + 1) // 2 % 2]  # orlumen, peer, peer, orlumen, orlumen, ...
                pid = runs[kind].process.pid
                begin = now_ns()
                os.killpg(pid, signal.SIGCONT)
                time.sleep(slice_s)
                os.killpg(pid, signal.SIGSTOP)
                end = now_ns()
                slices[kind].append((begin + int(settle * 1e9), end))
                time.sleep(0.02)
            for run in runs.values():
                os.killpg(run.process.pid, signal.SIGCONT)
            time.sleep(0.3)  # the shim's last block reaches the file
            swaps = {kind: [t & ~1 for t in runs[kind].swaps()] for kind in kinds}
        finally:
            for run in runs.values():
                try:
                    os.killpg(run.process.pid, signal.SIGCONT)
                except ProcessLookupError:
                    pass
                run.stop()

        rates = {kind: [] for kind in kinds}
        for kind in kinds:
            times = swaps[kind]
            for begin, end in slices[kind]:
                inside = [t for t in times if begin <= t < end]
                rates[kind].append(len(inside) / ((end - begin) / 1e9))
                self.frame_times[kind].extend((b - a) / 1e6 for a, b in zip(inside, inside[1:]))
        # Each slice of the program against the peer's slice next to it (A B B A: pairs 0-1, 3-2).
        figure = Figure("Frames per second, native",
                        "swaps counted by the LD_PRELOAD shim in %d slices of %g s each, the "
                        "program and the peer taking turns (SIGSTOP/SIGCONT)" % (
                            2 * pairs, slice_s), ">= 1.0 x the peer", rounds="pairs of turns")
        figure.values = ratio_pairs(rates["orlumen"], rates["peer"])
        total = {kind: sum(rates[kind]) / len(rates[kind]) for kind in kinds}
        figure.context = "orlumen %.0f fps, peer %.0f fps (means over their slices); overall " \
            "%.3f x" % (total["orlumen"], total["peer"], total["orlumen"] / total["peer"])
        figure.verdict = figure.median() >= 1.0
        self.figures.insert(0, figure)

    # --- Time to first frame ---------------------------------------------------------------------

    def first_frame_rounds(self):
        # The floor takes its turns with them: the same scene on bare GLX, once with the
        # framework's start-up steps and once with GLFW's one context.
        kinds = ["orlumen", "peer", "floor", "floor-one"]
        ttff = {kind: [] for kind in kinds}
        any_swap = {kind: [] for kind in kinds}
        steps = {kind: [] for kind in kinds}
        for round_index in range(-1, self.args.first_frame_rounds):
            order = kinds if round_index % 2 == 0 else kinds[::-1]
            for kind in order:
                first, swaps, record = self.first_frame(kind)
                if round_index >= 0:
                    ttff[kind].append(first)
                    any_swap[kind].append(swaps)
                    if record:
                        steps[kind].append(record)
        figure = Figure("Time to first frame", "process start (taken by the runner before the "
                        "fork) to the return of the first glXSwapBuffers that shows a drawn frame "
                        "(shim), the two programs started in turn", "<= 0.9 x the peer")
        figure.values = ratio_pairs(ttff["orlumen"], ttff["peer"])
        figure.context = (
            "orlumen %.0f ms, peer %.0f ms (medians). Counting any swap, as the peer's GLFW swaps "
            "a cleared buffer inside glfwCreateWindow before the scene is loaded: orlumen %.0f ms, "
            "peer %.0f ms, %.2f x" % (
                statistics.median(ttff["orlumen"]), statistics.median(ttff["peer"]),
                statistics.median(any_swap["orlumen"]), statistics.median(any_swap["peer"]),
                statistics.median(ratio_pairs(any_swap["orlumen"], any_swap["peer"]))))
        figure.verdict = figure.median() <= 0.9
        self.figures.append(figure)
        floors = [
            ("floor", "peer", "Time to first frame, bare GLX with the program's steps",
             "the scene on bare Xlib and GLX (bench/floor/) making the framework's GLX calls in "
             "their order, against the peer, started in turn with the two above"),
            ("floor-one", "peer", "Time to first frame, bare GLX with one context",
             "the same with GLFW's steps: the window shown first, one context"),
            ("orlumen", "floor", "Time to first frame against bare GLX with the same steps",
             "the program against the floor with its steps: what the framework and the X11 "
             "platform add to the steps themselves"),
        ]
        for kind, base, name, how in floors:
            floor = Figure(name, how, "reported")
            floor.values = ratio_pairs(ttff[kind], ttff[base])
            floor.context = "%s %.0f ms, %s %.0f ms (medians)" % (
                kind, statistics.median(ttff[kind]), base, statistics.median(ttff[base]))
            self.figures.append(floor)
        self.step_table = step_table(ttff, steps, {
            "orlumen": "Orlumen", "peer": "GLFW peer", "floor": "bare GLX, the program's steps",
            "floor-one": "bare GLX, one context"})
        if self.wine_bin and self.args.wine_baseline_bin:
            self.wine_first_frames()

    def first_frame(self, kind):
        """One start of `kind`: ms to the first drawn frame and to the first swap, and the
        shim's steps."""
        run = self.start(kind)
        try:
            # Under Wine the window waits for the activation that only the focus brings here.
            first = run.wait_first_swap(3 if kind.startswith("wine") else 10)
            if first is None and kind.startswith("wine"):
                run.find_window(30)
                run.focus()
                first = run.wait_first_swap(30)
            swaps = run.swaps()
            record = run.steps()
        finally:
            run.stop()
        if first is None:
            raise RuntimeError("%s drew no frame:\n%s" % (kind, run.stderr_tail()))
        return (first - run.start_ns) / 1e6, (swaps[0] - run.start_ns) / 1e6, \
            dict(record, start=run.start_ns) if record else None

    def wine_first_frames(self):
        """The Windows build against another Windows build (--wine-baseline-bin), started in
        turn under Wine, timed by the shim as natively."""
        kinds = ["wine", "wine-baseline"]
        ttff = {kind: [] for kind in kinds}
        steps = {kind: [] for kind in kinds}
        for round_index in range(-1, self.args.first_frame_rounds):
            order = kinds if round_index % 2 == 0 else kinds[::-1]
            for kind in order:
                first, _, record = self.first_frame(kind)
                if round_index >= 0:
                    ttff[kind].append(first)
                    if record:
                        steps[kind].append(record)
        figure = Figure("Time to first frame, Windows build under Wine",
                        "as natively, against the Windows build of %s, started in turn" %
                        self.args.wine_baseline_bin, "<= 1.0 x the baseline")
        figure.values = ratio_pairs(ttff["wine"], ttff["wine-baseline"])
        figure.context = "this build %.0f ms, the baseline %.0f ms (medians)" % (
            statistics.median(ttff["wine"]), statistics.median(ttff["wine-baseline"]))
        figure.verdict = figure.median() <= 1.0
        self.figures.append(figure)
        self.wine_step_table = step_table(ttff, steps, {"wine": "this build",
                                                        "wine-baseline": "baseline"})

    # --- Processor time while inactive -----------------------------------------------------------

    def inactive_rounds(self):
        values, frames = [], []
        for _ in range(self.args.inactive_rounds):
            run = self.start("orlumen")
            focus = None
            try:
                run.find_window(30)
                if run.wait_first_swap(3) is None:
                    run.focus()
                    if run.wait_first_swap(10) is None:
                        raise RuntimeError("orlumen drew no frame:\n" + run.stderr_tail())
                time.sleep(0.5)
                focus = subprocess.Popen([os.path.join(self.bin, "bench_focus_window")],
                                         stdout=subprocess.PIPE, text=True)
                if focus.stdout.readline().strip() != "focused":
                    raise RuntimeError("bench_focus_window did not take the focus")
                time.sleep(1.0)  # the last frames and the driver's threads settle
                before, swaps_before = run.cpu_seconds(), len(run.swaps())
                time.sleep(self.args.inactive_seconds)
                after = run.cpu_seconds()
                time.sleep(0.3)
                swaps_after = len(run.swaps())
            finally:
                if focus:
                    focus.kill()
                    focus.wait()
                run.stop()
            values.append(100.0 * (after - before) / self.args.inactive_seconds)
            frames.append(swaps_after - swaps_before)
        figure = Figure("Processor time while inactive", "utime+stime from /proc/<pid>/stat over "
                        "%g s while another window has the focus" % self.args.inactive_seconds,
                        "< 1 % of one core", unit="%.2f %% of one core")
        figure.values = values
        figure.context = "%s %% per round; frames drawn meanwhile: %s" % (
            ", ".join("%.2f" % v for v in values), ", ".join(str(f) for f in frames))
        figure.verdict = figure.median() < 1.0
        self.figures.append(figure)

    # --- Texture load ----------------------------------------------------------------------------

    def texture(self):
        out = subprocess.run([os.path.join(self.bin, "bench_texture"), self.workdir,
                              str(self.args.texture_rounds)], cwd=self.bin, env=self.env_plain(),
                             capture_output=True, text=True, timeout=600)
        if out.returncode != 0:
            raise RuntimeError("bench_texture failed:\n" + out.stderr)
        rows = {}
        for line in out.stdout.splitlines():
            parts = line.split()
            if len(parts) == 5 and parts[0] == "texture":
                rows.setdefault(int(parts[1]), []).append((float(parts[3]), float(parts[4])))
        for size in sorted(rows):
            bare = [b for b, _ in rows[size]]
            load = [l for _, l in rows[size]]
            figure = Figure("Texture load, %d x %d" % (size, size), "loadTexture against libjpeg-"
                            "turbo BGRA decode + glTexImage2D + glGenerateMipmap + glFinish, same "
                            "context", "<= 1.15 x the bare path")
            figure.values = ratio_pairs(load, bare)
            figure.context = "loadTexture %.1f ms, bare %.1f ms (medians). loadTexture also " \
                "copies the pixels into the record it keeps; the X11 platform's decoder puts " \
                "large bitmaps on transparent huge pages, the bare path uses new[]" % (
                    statistics.median(load) * 1e3, statistics.median(bare) * 1e3)
            figure.verdict = figure.median() <= 1.15
            self.figures.append(figure)

    def env_plain(self):
        env = dict(self.env)
        env.pop("LD_PRELOAD", None)
        return env

    # --- The scripted platform: allocations and instructions per frame ---------------------------

    def allocations(self):
        # Also with a key pressed, its character typed and four raw mouse moves before each frame
        # (counted from the second frame: the platform's recorder names each message once).
        for extra, name, after in (([], "Heap allocations per frame", "the first"),
                                   (["--input"], "Heap allocations per frame, typing and moving "
                                    "the mouse", "the second")):
            frames = 1000
            out = subprocess.run([os.path.join(self.bin, "bench_frames"), str(frames),
                                  "--allocations"] + extra,
                                 cwd=self.bin, env=self.env_plain(), capture_output=True,
                                 text=True, timeout=120)
            match = re.search(r"allocations (\d+) (\d+) (\d+)", out.stdout)
            if out.returncode != 0 or not match:
                raise RuntimeError("bench_frames failed:\n" + out.stderr)
            count, counted = int(match.group(1)), int(match.group(2))
            figure = Figure(name, "malloc/operator new hook, the real Demo on the scripted "
                            "platform, %d frames after %s" % (counted, after), "0", unit="%g")
            figure.values = [count / counted]
            figure.context = "%d allocations in %d frames (and %s before them, which shows the " \
                "hook counting)" % (count, counted, match.group(3))
            figure.verdict = count == 0
            self.figures.append(figure)

    def callgrind(self):
        if not shutil.which("valgrind"):
            raise RuntimeError("valgrind is missing (Debian package valgrind)")
        n = self.args.callgrind_frames
        totals, functions, areas = {}, {}, {}
        for frames in (n, 2 * n):
            out_file = os.path.join(self.workdir, "callgrind.%d" % frames)
            run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file,
                                  os.path.join(self.bin, "bench_frames"), str(frames)],
                                 cwd=self.bin, env=self.env_plain(), capture_output=True,
                                 text=True, timeout=600)
            if run.returncode != 0:
                raise RuntimeError("callgrind failed:\n" + run.stderr[-3000:])
            totals[frames] = callgrind_total(out_file)
            functions[frames] = annotate(out_file, inclusive=True)
            areas[frames] = platform_cost(out_file)
        per_frame = (totals[2 * n] - totals[n]) / n
        figure = Figure("Framework cost per frame", "callgrind, the real Demo on the scripted "
                        "platform: (Ir of %d frames - Ir of %d frames) / %d" % (2 * n, n, n),
                        "reported", unit="%.0f instructions")
        figure.values = [per_frame]
        entries = {name: (areas[2 * n].get(name, 0) - areas[n].get(name, 0)) / n
                   for name in set(areas[n]) | set(areas[2 * n])}
        platform = sum(entries.values())
        self.callgrind_entries = sorted(((cost, name) for name, cost in entries.items()
                                         if cost >= 1), reverse=True)[:8]
        parts = ["the framework, the scene and the libraries they call %.0f" % (per_frame - platform),
                 "the scripted platform standing in for Win32, WGL, GL and GDI+ %.0f" % platform]
        figure.context = "; ".join(parts)
        figure.text = "%.0f instructions: framework and scene %.0f, platform %.0f" % (
            per_frame, per_frame - platform, platform)
        self.figures.append(figure)
        self.callgrind_input(n, totals)
        items = []
        for name in set(functions[n]) | set(functions[2 * n]):
            delta = (functions[2 * n].get(name, 0) - functions[n].get(name, 0)) / n
            items.append((delta, name))
        items.sort(reverse=True)
        # The framework's and the scene's own functions, inclusive.
        root = os.path.dirname(HERE) + "/"
        self.callgrind_items = [(d, name.replace(root, "")) for d, name in items
                                if d >= 1 and "::run()" not in name and re.match(
                                    r"(%s)?(app|demo|gl|input|math|resources)/[^/:]+:" %
                                    re.escape(root), name)][:10]

    def callgrind_input(self, n, quiet):
        """The frame again, with a key pressed, its character typed and four raw mouse moves
        before each: what handling that input costs a frame, platform included."""
        totals = {}
        for frames in (n, 2 * n):
            out_file = os.path.join(self.workdir, "callgrind-input.%d" % frames)
            run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file,
                                  os.path.join(self.bin, "bench_frames"), str(frames), "--input"],
                                 cwd=self.bin, env=self.env_plain(), capture_output=True,
                                 text=True, timeout=600)
            if run.returncode != 0:
                raise RuntimeError("callgrind failed:\n" + run.stderr[-3000:])
            totals[frames] = callgrind_total(out_file)
        per_frame = (totals[2 * n] - totals[n]) / n
        figure = Figure("Framework cost per frame, typing and moving the mouse",
                        "callgrind as above, with a key press, its character and four raw mouse "
                        "moves (each with its cursor move) before each frame", "reported",
                        unit="%.0f instructions")
        figure.values = [per_frame]
        figure.context = "%.0f more than the frame without input" % (
            per_frame - (quiet[2 * n] - quiet[n]) / n)
        self.figures.append(figure)

    # --- Output ----------------------------------------------------------------------------------

    def table(self):
        rows = [("Figure", "Result (median, lowest-highest round)", "Goal", "Met")]
        for f in self.figures:
            met = "" if f.verdict is None else ("yes" if f.verdict else "NO")
            rows.append((f.name, f.cell(), f.goal, met))
        widths = [max(len(r[i]) for r in rows) for i in range(4)]
        lines = []
        for i, row in enumerate(rows):
            lines.append("| " + " | ".join(c.ljust(w) for c, w in zip(row, widths)) + " |")
            if i == 0:
                lines.append("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        return "\n".join(lines)


# What the shim's steps stand for (bench/shim/swap_shim.c), in the order of the table.
STEPS = [
    ("connect", "XOpenDisplay"),
    ("configs", "GLX configurations, version, extensions (the first call loads the driver)"),
    ("config-attribs", "glXGetFBConfigAttrib, glXGetVisualFromFBConfig"),
    ("create-context", "context creation"),
    ("make-current", "make-current"),
    ("drawables", "GLX windows made and destroyed, contexts destroyed"),
    ("xsync", "XSync"),
    ("replies", "other X replies waited for"),
    ("event-wait", "X events waited for (poll)"),
    ("shaders", "glCompileShader, glLinkProgram"),
    ("tex-image", "glTexImage2D"),
    ("mipmap", "glGenerateMipmap"),
    ("swap", "swaps before the first drawn one"),
    ("first-drawn-swap", "the first drawn swap"),
]


def step_table(ttff, steps, labels):
    """Markdown lines: the medians of each step's time (and number of calls) for each program,
    the time before the shim was loaded, and the rest (the programs' own code, files read and
    decoded, libraries loaded later), which is the total less all of those, round by round."""
    kinds = [kind for kind in labels if steps[kind]]
    if not kinds:
        return []
    def median(values):
        return statistics.median(values) if values else float("nan")
    header = "| step | " + " | ".join("%s, ms (calls)" % labels[k] for k in kinds) + " |"
    lines = [header, "|---|" + "---:|" * len(kinds)]
    lines.append("| **to the first drawn frame** | " + " | ".join(
        "**%.1f**" % median(ttff[k]) for k in kinds) + " |")
    lines.append("| process start to the shim's loading (exec, dynamic linking) | " + " | ".join(
        "%.1f" % median([(r["loaded"] - r["start"]) / 1e6 for r in steps[k]]) for k in kinds) +
        " |")
    for name, text in STEPS:
        cells = []
        for k in kinds:
            ms = median([r["steps"].get(name, (0, 0.0))[1] for r in steps[k]])
            calls = median([r["steps"].get(name, (0, 0.0))[0] for r in steps[k]])
            cells.append("%.1f (%g)" % (ms, calls))
        lines.append("| %s | %s |" % (text, " | ".join(cells)))
    cells = []
    for k in kinds:
        rest = []
        for r, total in zip(steps[k], ttff[k]):
            spent = sum(ms for _, ms in r["steps"].values())
            rest.append(total - (r["loaded"] - r["start"]) / 1e6 - spent)
        cells.append("%.1f" % median(rest))
    lines.append("| the rest: the programs' own code, files read and decoded, libraries loaded "
                 "later | %s |" % " | ".join(cells))
    return lines


def callgrind_total(path):
    with open(path) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError("no total in " + path)


def annotate(path, inclusive):
    """Cost per whole function ("file:function"), from callgrind_annotate's flat listing. Lines
    without an object in brackets are code inlined from a header; their function also has a
    line of its own."""
    out = subprocess.run(["callgrind_annotate", "--inclusive=%s" % ("yes" if inclusive else "no"),
                          "--threshold=100", path], capture_output=True, text=True).stdout
    costs = {}
    for line in out.splitlines():
        match = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+(\S.*?):(.*)\s\[([^\]]*)\]\s*$", line)
        if match:
            name = "%s:%s" % (match.group(2), match.group(3).strip())
            costs[name] = costs.get(name, 0) + int(match.group(1).replace(",", ""))
    return costs


def platform_cost(path):
    """Instructions spent in calls from outside the scripted platform into it: the inclusive cost
    of every call whose callee is a platform function and whose caller is not. callgrind_annotate
    splits a function's cost by the source file of each instruction (its own .cpp, the headers
    inlined into it), so functions are told apart by name alone."""
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller",
                          "--threshold=100", path], capture_output=True, text=True).stdout
    entry = re.compile(r"\s*([\d,]+)\s+\([^)]*\)\s+([<*])\s+(\S.*?):(.*?)(?:\s\(\d[\d,]*x\))?"
                       r"(?:\s\[[^\]]*\])?\s*$")
    blocks, callers, platform = [], [], set()
    for line in out.splitlines():
        match = entry.match(line)
        if not match:
            continue
        cost, kind, source, function = (int(match.group(1).replace(",", "")), match.group(2),
                                        match.group(3), match.group(4).strip())
        if re.search(r"/platform/scripted/[^/]+\.cpp$", source):  # not a header inlined elsewhere
            platform.add(function)
        if kind == "<":
            callers.append((function, cost))
        else:
            blocks.append((function, callers))
            callers = []
    entries = {}
    for function, block in blocks:
        if function in platform:
            for caller, cost in block:
                if caller not in platform:
                    entries[function] = entries.get(function, 0) + cost
    return entries


def machine():
    def read(command):
        try:
            return subprocess.run(command, capture_output=True, text=True, timeout=60).stdout
        except (OSError, subprocess.TimeoutExpired):
            return ""

    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    glx = read(["glxinfo", "-B"])
    renderer = re.search(r"OpenGL renderer string: (.*)", glx)
    version = re.search(r"OpenGL core profile version string: (.*)", glx)
    glfw = read(["dpkg-query", "-W", "-f=${Version}", "libglfw3"]).strip()
    wine = read(["/usr/lib/wine/wine64", "--version"]).strip()
    return [
        ("System", " ".join(platform.uname()[i] for i in (0, 2, 4))),
        ("Processor", "%s, %d logical cores" % (cpu, os.cpu_count())),
        ("OpenGL", "%s, %s" % (renderer.group(1) if renderer else "?",
                               version.group(1) if version else "?")),
        ("GLFW (peer)", glfw or "?"),
        ("Wine", wine or "?"),
    ]


def plot(frame_times, png):
    """A CDF of per-frame times, drawn by gnuplot (pngcairo)."""
    if not shutil.which("gnuplot"):
        log("gnuplot is missing (Debian package gnuplot-nox): no %s" % png)
        return False
    labels = {"orlumen": "Orlumen (native)", "peer": "GLFW peer"}
    colours = {"orlumen": "#d9480f", "peer": "#1c7ed6"}
    tmp = tempfile.mkdtemp(prefix="orlumen-plot-")
    series = []
    highest = 0.0
    for kind in ("orlumen", "peer"):
        values = sorted(frame_times.get(kind, []))
        if not values:
            continue
        path = os.path.join(tmp, kind + ".dat")
        step = max(1, len(values) // 2000)
        with open(path, "w") as f:
            for i in range(0, len(values), step):
                f.write("%.4f %.5f\n" % (values[i], (i + 1) / len(values)))
            f.write("%.4f 1.0\n" % values[-1])
        highest = max(highest, values[int(0.995 * (len(values) - 1))])
        median = statistics.median(values)
        series.append("'%s' using 1:2 with lines lw 3 lc rgb '%s' title '%s: median %.2f ms, "
                      "%d frames'" % (path, colours[kind], labels[kind], median, len(values)))
    script = "\n".join([
        "set terminal pngcairo size 1000,560 font 'Sans,13'",
        "set output '%s'" % png,
        "set title 'Frame times: the time between successive buffer swaps, all turns'",
        "set xlabel 'frame time (ms)'",
        "set ylabel 'fraction of frames at most this long'",
        "set xrange [0:%.3f]" % (highest * 1.1),
        "set yrange [0:1.02]",
        "set grid",
        "set key right bottom",
        "plot " + ", ".join(series),
    ])
    result = subprocess.run(["gnuplot"], input=script.encode(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    shutil.rmtree(tmp, ignore_errors=True)
    if result.returncode != 0:
        log("gnuplot failed: " + result.stderr.decode(errors="replace"))
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the native build's bin/ directory")
    parser.add_argument("--wine-bin", help="the Windows build's bin/ directory")
    parser.add_argument("--wine", help="the Wine loader (default /usr/lib/wine/wine64)")
    parser.add_argument("--wine-display", help="the display Wine runs on (default DISPLAY)")
    parser.add_argument("--peer-display", help="the display the peer runs on while the two "
                        "take turns (default DISPLAY)")
    parser.add_argument("--slice", type=float, default=0.5, help="seconds a turn lasts (0.5)")
    parser.add_argument("--slices", type=int, default=40, help="turns of each program (40)")
    parser.add_argument("--rounds", type=int, default=3,
                        help="rounds of separate runs: memory, Wine (default 3)")
    parser.add_argument("--seconds", type=float, default=5.0, help="frames counted over (5 s)")
    parser.add_argument("--warmup", type=float, default=1.0,
                        help="seconds after the first frame before counting (1 s)")
    parser.add_argument("--memory-after", type=float, default=5.0,
                        help="VmHWM read this long after the start (5 s)")
    parser.add_argument("--first-frame-rounds", type=int, default=30,
                        help="start-ups of each program (30)")
    parser.add_argument("--wine-baseline-bin", help="another Windows build's bin/ directory: "
                        "its time to first frame under Wine against --wine-bin's")
    parser.add_argument("--inactive-rounds", type=int, default=2,
                        help="runs of the inactive program (2)")
    parser.add_argument("--inactive-seconds", type=float, default=5.0,
                        help="processor time counted over (5 s)")
    parser.add_argument("--texture-rounds", type=int, default=15,
                        help="loads of each size by each path (15)")
    parser.add_argument("--callgrind-frames", type=int, default=200,
                        help="N: callgrind counts N and 2N frames (200)")
    parser.add_argument("--only", help="comma-separated subset: turns,frames,first,inactive,"
                        "texture,allocations,callgrind")
    parser.add_argument("--out", default=os.path.join(HERE, "..", "build", "bench-results"),
                        help="where results.md and frame_times.png go")
    args = parser.parse_args()

    bench = Bench(args)
    steps = [("turns", bench.sliced_frames), ("frames", bench.frame_rounds),
             ("first", bench.first_frame_rounds),
             ("inactive", bench.inactive_rounds), ("texture", bench.texture),
             ("allocations", bench.allocations), ("callgrind", bench.callgrind)]
    only = set(args.only.split(",")) if args.only else None
    started = time.monotonic()
    bench.callgrind_items = []
    bench.callgrind_entries = []
    bench.sequential_native = None
    bench.step_table = []
    bench.wine_step_table = []
    try:
        for name, step in steps:
            if only and name not in only:
                continue
            t0 = time.monotonic()
            log("%s ..." % name)
            step()
            log("%s: %.0f s" % (name, time.monotonic() - t0))
    finally:
        shutil.rmtree(bench.workdir, ignore_errors=True)
    elapsed = time.monotonic() - started

    os.makedirs(args.out, exist_ok=True)
    table = bench.table()
    print(table)
    png = os.path.join(args.out, "frame_times.png")
    have_png = any(bench.frame_times.values()) and plot(bench.frame_times, png)
    write_results(os.path.join(args.out, "results.md"), bench, table, have_png, elapsed)
    failed = [f.name for f in bench.figures if f.verdict is False]
    if failed:
        log("goals not met: " + ", ".join(failed))
    return 0


def write_results(path, bench, table, have_png, elapsed):
    lines = ["# Benchmark results", "",
             "Written by `bench/run.sh` on %s, in %.0f s. Each ratio is the program over its "
             "yardstick, measured side by side in this run (the programs take turns); the cell "
             "gives the median over the rounds and the lowest and highest round." % (
                 time.strftime("%Y-%m-%d %H:%M %Z"), elapsed), "", table, ""]
    lines += ["## Context", ""]
    for f in bench.figures:
        lines.append("- **%s** (%s): %s" % (f.name, f.how, f.context or "-"))
    if bench.sequential_native and bench.sequential_native[0]:
        shim, hud = bench.sequential_native
        lines.append("- Cross-check of the native frame rate in the separate runs (one program "
                     "at a time, %g s each, noisier): %.2f x by the shim, %.2f x by GALLIUM_HUD "
                     "(medians)" % (bench.args.seconds, statistics.median(shim),
                                    statistics.median(hud)))
    for note in bench.notes:
        lines.append("- " + note)
    lines.append("")
    if bench.step_table:
        lines += ["## The start-up, step by step", "",
                  "The start-up, step by step (medians over %d start-ups of each program, ms; the "
                  "LD_PRELOAD shim times each kind of call until the first drawn swap has "
                  "returned, and a call made inside another timed one counts as that one's):" %
                  bench.args.first_frame_rounds, ""] + bench.step_table + [""]
    if bench.wine_step_table:
        lines += ["## The Windows build's start-up under Wine, step by step", "",
                  "Against the build of `%s`, started in turn (medians, ms):" %
                  bench.args.wine_baseline_bin, ""] + bench.wine_step_table + [""]
    if bench.callgrind_items:
        lines += ["## Largest items of a frame (callgrind, inclusive, instructions per frame)", "",
                  "The framework's and the scene's functions (what they call included):", "",
                  "| instructions | function |", "|---:|---|"]
        for delta, name in bench.callgrind_items:
            lines.append("| %.0f | `%s` |" % (delta, name))
        lines += ["", "The scripted platform's entry points they call most (the stand-in's own "
                  "bookkeeping, not what a real driver would spend):", "",
                  "| instructions | entry point |", "|---:|---|"]
        for delta, name in bench.callgrind_entries:
            lines.append("| %.0f | `%s` |" % (delta, name))
        lines.append("")
    if have_png:
        lines += ["## Frame times", "", "![Frame-time distributions](frame_times.png)", ""]
    lines += ["## Machine", ""]
    for key, value in machine():
        lines.append("- %s: %s" % (key, value))
    lines.append("")
    with open(path, "w") as f:
        f.write("\n".join(lines))
    log("wrote " + path)


if __name__ == "__main__":
    sys.exit(main())
