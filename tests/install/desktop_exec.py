#!/usr/bin/env python3
"""Reads a desktop entry as a desktop menu does and prints the command its Exec line starts,
one argument a line, with the program looked up on PATH (as a menu looks it up in its own).

    desktop_exec.py ENTRY [--path DIRS]

The entry must be an application that runs without a terminal; Exec is unquoted and its field
codes are dropped as for a start with no files or URLs; TryExec, where present, must name an
executable program, or the menu would hide the entry. Exits 1 with the reason otherwise."""

import argparse
import os
import sys

GROUP = "Desktop Entry"
# Characters that must be quoted in Exec; within quotes, those that must be escaped.
RESERVED = set(" \t\n\"'\\><~|&;$*?#()`")
ESCAPED_IN_QUOTES = set("\"`$\\")
STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
# Dropped when no file or URL is given; %i, %c and %k stand for the icon, the name and the
# entry's own path, which a menu may leave out, and so does this check. The deprecated ones
# are dropped always.
FIELD_CODES = set("fFuUdDnNickvm")


class EntryError(Exception):
    pass


def read_entry(path):
    """The keys of the [Desktop Entry] group (localised keys left out)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    group = None
    keys = {}
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line.startswith("["):
            if not line.endswith("]"):
                raise EntryError("line %d: a malformed group header: %r" % (number, line))
            if group is None and line[1:-1] != GROUP:
                raise EntryError("the first group is [%s], not [%s]" % (line[1:-1], GROUP))
            group = line[1:-1]
            continue
        if group is None:
            raise EntryError("line %d: a key before the first group" % number)
        key, sep, value = line.partition("=")
        if not sep:
            raise EntryError("line %d: neither a group, a comment nor a key: %r" % (number, line))
        key = key.strip()
        if group == GROUP and "[" not in key:
            if key in keys:
                raise EntryError("line %d: %s is given twice" % (number, key))
            keys[key] = value.strip()
    if group is None:
        raise EntryError("no [%s] group" % GROUP)
    return keys


def unescape_string(value):
    """A value of type string: \\s, \\n, \\t, \\r and \\\\ stand for their characters."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in STRING_ESCAPES:
            out.append(STRING_ESCAPES[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def split_exec(value):
    """Exec's arguments: separated by spaces, double-quoted where they hold reserved characters,
    with ", `, $ and \\ escaped by a backslash within the quotes."""
    args, current, quoted, i = [], None, False, 0
    while i < len(value):
        c = value[i]
        if quoted:
            if c == "\\":
                if i + 1 >= len(value) or value[i + 1] not in ESCAPED_IN_QUOTES:
                    raise EntryError("Exec: a backslash in quotes escapes nothing: %r" % value)
                current.append(value[i + 1])
                i += 2
                continue
            if c == '"':
                quoted = False
            else:
                current.append(c)
            i += 1
            continue
        if c == " ":
            if current is not None:
                args.append("".join(current))
                current = None
        elif c == '"':
            current = current if current is not None else []
            quoted = True
        elif c in RESERVED:
            raise EntryError("Exec: %r must be quoted: %r" % (c, value))
        else:
            current = current if current is not None else []
            current.append(c)
        i += 1
    if quoted:
        raise EntryError("Exec: an unterminated quote: %r" % value)
    if current is not None:
        args.append("".join(current))
    return args


def drop_field_codes(args):
    """Arguments that are a field code alone go; codes within an argument are dropped from it;
    %% is a percent sign."""
    out = []
    for arg in args:
        if len(arg) == 2 and arg[0] == "%" and arg[1] in FIELD_CODES:
            continue
        text, i = [], 0
        while i < len(arg):
            if arg[i] != "%":
                text.append(arg[i])
                i += 1
                continue
            code = arg[i + 1] if i + 1 < len(arg) else ""
            if code == "%":
                text.append("%")
            elif code not in FIELD_CODES:
                raise EntryError("Exec: an unknown field code %%%s in %r" % (code, arg))
            i += 2
        out.append("".join(text))
    return out


def find_program(name, path):
    """The executable a menu starts for `name`: an absolute path as it is, a bare name on PATH."""
    if "/" in name:
        if not os.path.isabs(name):
            raise EntryError("%r is neither a bare name nor an absolute path" % name)
        candidates = [name]
    else:
        candidates = [os.path.join(d, name) for d in path.split(os.pathsep) if d]
    for candidate in candidates:
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    raise EntryError("%r is not an executable program%s" % (
        name, "" if "/" in name else " on PATH=%s" % path))


def command(entry_path, path):
    keys = read_entry(entry_path)
    if keys.get("Type") != "Application":
        raise EntryError("Type is %r, not Application" % keys.get("Type"))
    if keys.get("Terminal", "false") != "false":
        raise EntryError("Terminal=%s: a menu would start it in a terminal" % keys["Terminal"])
    if keys.get("Hidden", "false") == "true":
        raise EntryError("Hidden=true: the entry counts as deleted")
    if "TryExec" in keys:
        find_program(unescape_string(keys["TryExec"]), path)
    if "Exec" not in keys:
        raise EntryError("no Exec key")
    args = drop_field_codes(split_exec(unescape_string(keys["Exec"])))
    if not args:
        raise EntryError("Exec names no program: %r" % keys["Exec"])
    return [find_program(args[0], path)] + args[1:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("entry")
    parser.add_argument("--path", default=os.environ.get("PATH", ""))
    args = parser.parse_args()
    try:
        argv = command(args.entry, args.path)
    except (EntryError, OSError, UnicodeDecodeError) as error:
        print("%s: %s" % (args.entry, error), file=sys.stderr)
        return 1
    print("\n".join(argv))
    return 0


if __name__ == "__main__":
    sys.exit(main())
