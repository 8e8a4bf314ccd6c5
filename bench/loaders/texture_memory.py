#!/usr/bin/env python3
"""Peak memory and time to a verdict of the real program over textures that once cost it
gigabytes or minutes: each file in place of the texture, the program started, and stopped once
its window or its error box shows. Prints, per file, the seconds to that verdict, the peak
resident size (the process's and its children's ru_maxrss, so under Wine the wine64 process
that runs the program), that peak above the base run's, and the multiple: the peak above the
base less the file's own size (the loader holds the file while it decodes), in units of
width x height x 4.

    bench/loaders/texture_memory.py --bin build/linux/bin [--wine /usr/lib/wine/wine64]
                                    [--work build/bench-loaders]

Needs a display in DISPLAY (scripts/xvfb.sh gives one) and xdotool. The large files are made in
--work (under build/), never in the tree. Standard library only.
"""

import argparse
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
HOSTILE = os.path.join(ROOT, "tests", "resources", "data", "hostile")
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HOSTILE)
import make_hostile_images  # noqa: E402  (the fixtures' own makers)

TEXTURE = ("Textures", "classic_floor_tile_diffuse.jpg")


def png_size(data):
    return struct.unpack(">II", data[16:24])


def flat_png_with_chunks(width, height):
    """A valid flat PNG followed by a 1 GiB iTXt and an iCCP profile that inflates to 256 MiB."""
    deflate = zlib.compressobj(9)
    text = b"".join(deflate.compress(b" " * (1 << 24)) for _ in range(64)) + deflate.flush()
    itxt = make_hostile_images.png_chunk(b"iTXt", b"Comment\x00\x01\x00\x00\x00" + text)
    deflate = zlib.compressobj(9)
    profile = b"".join(deflate.compress(b"\x00" * (1 << 24)) for _ in range(16)) + deflate.flush()
    iccp = make_hostile_images.png_chunk(b"iCCP", b"icc\x00\x00" + profile)
    rows = (b"\x00" + b"\x40\x80\xc0\xff" * width) * height
    return make_hostile_images.png(width, height, rows, extra=itxt + iccp)


def cases(work):
    """(name, path, width x height the file claims or None) for every file measured."""
    made = os.path.join(work, "files")
    os.makedirs(made, exist_ok=True)

    def generated(name, make):
        path = os.path.join(made, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(make())
        return path

    # The base: the program with a 3 x 2 texture, all it needs besides its pictures.
    listed = [("base: a 3x2 PNG", os.path.join(ROOT, "tests", "resources", "data",
                                               "rows_3x2.png"), (3, 2)),
              ("the program's own texture (512x512 JPEG)", None, (512, 512))]
    listed.append(("huge_ztxt.png (64x64, zTXt of 1 GiB)",
                   generated("huge_ztxt.png", make_hostile_images.huge_text_png), (64, 64)))
    listed.append(("flat 4096x4096 with iTXt 1 GiB + iCCP 256 MiB",
                   generated("flat_chunks.png", lambda: flat_png_with_chunks(4096, 4096)),
                   (4096, 4096)))
    # Moves up 255 rows at a time describe the picture in a few bytes: it is drawn.
    moves = b"\x00\x02\x00\xff" * 33 + b"\x00\x01"
    listed.append(("RLE8 8192x8192 reaching its last row by moves",
                   generated("rle8_moves.bmp",
                             lambda: make_hostile_images.rle_bmp(8192, 8192, 8, moves)),
                   (8192, 8192)))
    # 100 MB of what once took the structure check a minute: the program's own texture with
    # empty comment segments or fill bytes before its frame, and a small PNG with empty chunks.
    with open(os.path.join(ROOT, "Content", *TEXTURE), "rb") as f:
        tile = f.read()
    listed.append(("tile after 25 M empty COM segments (100 MB)",
                   generated("com_segments.jpg",
                             lambda: tile[:2] + b"\xff\xfe\x00\x02" * (25 << 20) + tile[2:]),
                   (512, 512)))
    listed.append(("tile after 100 MB of fill bytes",
                   generated("fill_bytes.jpg",
                             lambda: tile[:2] + b"\xff" * (100 << 20) + b"\xfe\x00\x02" + tile[2:]),
                   (512, 512)))
    with open(os.path.join(ROOT, "tests", "resources", "data", "rows_3x2.png"), "rb") as f:
        small = f.read()
    listed.append(("3x2 PNG after 8.7 M empty chunks (100 MB)",
                   generated("empty_chunks.png",
                             lambda: small[:33] + b"\x00\x00\x00\x00prVt\x00\x00\x00\x00"
                             * ((100 << 20) // 12) + small[33:]),
                   (3, 2)))
    for name in sorted(os.listdir(HOSTILE)):
        if name.endswith((".jpg", ".png", ".bmp")):
            listed.append((name, os.path.join(HOSTILE, name), None))
    return listed


def window_named(env, title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return result.returncode == 0 and result.stdout.strip() != b""


def run_once(args, texture, work):
    """(seconds to the window or the error box, which, peak KiB) of one run; the peak is of this
    run alone, as each runs in a child of its own."""
    run_dir = os.path.join(work, "run")
    shutil.rmtree(run_dir, ignore_errors=True)
    shutil.copytree(os.path.join(args.bin, "Content"), os.path.join(run_dir, "Content"))
    if texture:
        shutil.copyfile(texture, os.path.join(run_dir, "Content", *TEXTURE))
    read, write = os.pipe()
    child = os.fork()
    if child == 0:  # a child that runs the program and reports its own children's peak
        os.close(read)
        env = dict(os.environ, WINEDLLOVERRIDES="winedbg.exe=d")
        program = os.path.join(os.path.abspath(args.bin), "orlumen.exe" if args.wine else "orlumen")
        command = [args.wine, program] if args.wine else [program]
        start = time.monotonic()
        process = subprocess.Popen(command, cwd=run_dir, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        verdict = "none within %d s" % args.limit
        while time.monotonic() - start < args.limit and process.poll() is None:
            if window_named(env, "Orlumen"):
                verdict = "drawn"
                break
            if window_named(env, "GL3Application Unhandled Exception"):
                verdict = "refused"
                break
            time.sleep(0.05)
        seconds = time.monotonic() - start
        if process.poll() is not None and verdict.startswith("none"):
            verdict = "ended with %d" % process.returncode
        time.sleep(0.3)  # the peak of a run that goes on after its first frame
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        os.write(write, ("%f %s\n%d\n" % (seconds, verdict, peak)).encode())
        os._exit(0)
    os.close(write)
    with os.fdopen(read) as pipe:
        first, peak = pipe.read().splitlines()
    os.waitpid(child, 0)
    seconds, verdict = first.split(" ", 1)
    return float(seconds), verdict, int(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="the build's bin/ directory")
    parser.add_argument("--wine", help="run bin/orlumen.exe under this Wine loader")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "bench-loaders"))
    parser.add_argument("--limit", type=int, default=20, help="seconds a run may take")
    parser.add_argument("--only", help="measure only the files whose name holds this (and the base)")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    base = None
    print("%-48s %8s %9s %-10s %10s %10s %8s" % ("file", "seconds", "file MiB", "verdict",
                                                  "peak MiB", "above base", "multiple"))
    for name, path, size in cases(args.work):
        if base is not None and args.only and args.only not in name:
            continue
        seconds, verdict, peak = run_once(args, path, args.work)
        if base is None:
            base = peak
        file_bytes = os.path.getsize(path or os.path.join(ROOT, "Content", *TEXTURE))
        multiple = ""
        if size and verdict == "drawn":
            multiple = "%.2f" % (((peak - base) * 1024 - file_bytes) / (size[0] * size[1] * 4))
        print("%-48s %8.2f %9.1f %-10s %10.1f %10.1f %8s"
              % (name[:48], seconds, file_bytes / 2**20, verdict, peak / 1024,
                 (peak - base) / 1024, multiple), flush=True)


if __name__ == "__main__":
    main()
