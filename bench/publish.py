#!/usr/bin/env python3
"""Publishes a benchmark run: copies results.md and frame_times.png from the run's directory
into bench/, and puts the run's table of figures in docs/benchmarks.md in place of the last one (the
table after the line "The last run (...):"), and its start-up table in place of the one after the
line beginning "The start-up, step by step (" where the run has one.

    publish.py RESULTS_DIR"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "docs", "benchmarks.md")


def first_table(lines):
    start = next(i for i, line in enumerate(lines) if line.startswith("|"))
    end = start
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    return start, end


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    results = os.path.join(sys.argv[1], "results.md")
    with open(results) as f:
        new_lines = f.read().split("\n")
    start, end = first_table(new_lines)
    table = new_lines[start:end]

    with open(PAGE) as f:
        readme = f.read().split("\n")
    anchor = next((i for i, line in enumerate(readme) if line.startswith("The last run (")), None)
    if anchor is None:
        sys.exit("docs/benchmarks.md has no line starting with 'The last run (' to put the table after")
    r_start, r_end = first_table(readme[anchor:])
    readme[anchor + r_start:anchor + r_end] = table

    # The start-up's steps: the table after the paragraph that names them, in both files. The
    # paragraph may be wrapped, so its first line is what is looked for.
    marker = "The start-up, step by step ("
    steps_at = next((i for i, line in enumerate(new_lines) if marker in line), None)
    page_at = next((i for i, line in enumerate(readme) if marker in line), None)
    if steps_at is not None and page_at is not None:
        s_start, s_end = first_table(new_lines[steps_at:])
        p_start, p_end = first_table(readme[page_at:])
        readme[page_at + p_start:page_at + p_end] = new_lines[steps_at + s_start:steps_at + s_end]
    with open(PAGE, "w") as f:
        f.write("\n".join(readme))

    for name in ("results.md", "frame_times.png"):
        source = os.path.join(sys.argv[1], name)
        if os.path.exists(source):
            shutil.copyfile(source, os.path.join(HERE, name))
    print("published %s into bench/ and docs/benchmarks.md" % sys.argv[1])


if __name__ == "__main__":
    main()
