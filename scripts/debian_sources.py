#!/usr/bin/python3
"""Writes the Debian archive's entries among a machine's apt sources as one deb822 file, for a new
root made from the same archive (scripts/fresh-root.sh hands it to mmdebstrap).

    debian_sources.py [--etc-apt DIR]     (default /etc/apt)

Reads DIR/sources.list, DIR/sources.list.d/*.list (one-line style) and
DIR/sources.list.d/*.sources (deb822), as apt does (other file names there are not apt's). Keeps
binary entries ("deb") whose host is debian.org or one of its names, and that are signed by the
archive's keyring or name no key; leaves out source entries, other repositories (their keys are
not in a new root, nor would a new machine have them) and disabled ones, naming each left out on
standard error. Exits 1 when nothing is left.
"""

import argparse
import glob
import os
import re
import sys
from urllib.parse import urlparse

ONE_LINE = re.compile(r"^(deb|deb-src)\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)$")


def debian_host(uri):
    host = urlparse(uri).hostname or ""
    return host == "debian.org" or host.endswith(".debian.org")


def archive_key(signed_by):
    # apt needs debian-archive-keyring, so it is in every root; a key file named otherwise is not.
    return signed_by is None or "debian-archive-keyring" in signed_by


def one_line_entries(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = ONE_LINE.match(line.split("#", 1)[0].strip())
            if not m:
                continue
            options = dict(o.split("=", 1) for o in (m.group(2) or "").split() if "=" in o)
            if options.get("enabled", "yes").lower() == "no":
                continue
            yield m.group(1), m.group(3), m.group(4), m.group(5), options.get("signed-by")


def deb822_entries(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for stanza in re.split(r"\n[ \t]*\n", text):
        fields, key = {}, None
        for line in stanza.splitlines():
            if line.startswith("#"):
                continue
            if line[:1].isspace() and key:  # a continuation line (Signed-By may hold a key)
                fields[key] += "\n" + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if fields.get("enabled", "yes").lower() == "no" or "uris" not in fields:
            continue
        for uri in fields["uris"].split():
            yield (fields.get("types", "deb"), uri, fields.get("suites", ""),
                   fields.get("components", ""), fields.get("signed-by"))


def entries(etc_apt):
    main = os.path.join(etc_apt, "sources.list")
    parts = os.path.join(etc_apt, "sources.list.d")
    for path in ([main] if os.path.isfile(main) else []) + sorted(glob.glob(parts + "/*.list")):
        yield from one_line_entries(path)
    for path in sorted(glob.glob(parts + "/*.sources")):
        yield from deb822_entries(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--etc-apt", default="/etc/apt")
    args = parser.parse_args()
    kept = 0
    for types, uri, suites, components, signed_by in entries(args.etc_apt):
        types = " ".join(t for t in types.split() if t == "deb")
        if not types or not debian_host(uri) or not archive_key(signed_by) or not suites:
            print("debian_sources: leaving out %s %s" % (uri, suites), file=sys.stderr)
            continue
        print("Types: %s\nURIs: %s\nSuites: %s" % (types, uri, suites))
        if components:
            print("Components: %s" % components)
        if signed_by:
            print("Signed-By: %s" % signed_by)
        print()
        kept += 1
    return 0 if kept else 1


if __name__ == "__main__":
    sys.exit(main())
