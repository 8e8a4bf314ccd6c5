#!/usr/bin/python3
"""Tests of scripts/debian_sources.py: which of a machine's apt sources a new root gets.

    /usr/bin/python3 test_debian_sources.py SCRIPTS_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""

ARCHIVE_KEY = "/usr/share/keyrings/debian-archive-keyring.gpg"


def stanzas(text):
    """The output's entries as (uri, suites, signed-by) tuples."""
    found = []
    for block in text.strip().split("\n\n"):
        if not block.strip():
            continue
        fields = dict(line.split(": ", 1) for line in block.splitlines())
        assert fields["Types"] == "deb", block
        found.append((fields["URIs"], fields["Suites"], fields.get("Signed-By")))
    return found


class DebianSourcesTest(unittest.TestCase):
    # (name, {file under etc/apt: text}, the entries kept, words the left-out report must hold)
    CASES = [
        ("deb822 archive and security, a third-party repository beside them",
         {"sources.list.d/debian.sources":
              "Types: deb\n# a comment\nURIs: http://deb.debian.org/debian\n"
              "Suites: bookworm bookworm-updates\nComponents: main\nSigned-By: %s\n\n"
              "Types: deb\nURIs: http://deb.debian.org/debian-security\n"
              "Suites: bookworm-security\nComponents: main\nSigned-By: %s\n" % (ARCHIVE_KEY, ARCHIVE_KEY),
          "sources.list.d/nodesource.sources":
              "Types: deb\nURIs: https://deb.nodesource.com/node_20.x\nSuites: nodistro\n"
              "Components: main\nSigned-By: /usr/share/keyrings/nodesource.gpg\n"},
         [("http://deb.debian.org/debian", "bookworm bookworm-updates", ARCHIVE_KEY),
          ("http://deb.debian.org/debian-security", "bookworm-security", ARCHIVE_KEY)],
         ["deb.nodesource.com"]),
        ("one-line sources.list with options, deb-src and another host",
         {"sources.list":
              "deb [arch=amd64] http://ftp.de.debian.org/debian bookworm main contrib\n"
              "deb-src http://deb.debian.org/debian bookworm main\n"
              "# deb http://deb.debian.org/debian bookworm-backports main\n"
              "deb https://packages.cloud.google.com/apt cloud-sdk-bookworm main\n"},
         [("http://ftp.de.debian.org/debian", "bookworm", None)],
         ["packages.cloud.google.com", "deb.debian.org/debian bookworm"]),
        ("a Debian host signed by another key, a disabled entry, both types in one stanza",
         {"sources.list.d/a.sources":
              "Types: deb deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\n"
              "Components: main\n\n"
              "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: sid\nEnabled: no\n\n"
              "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: experimental\n"
              "Signed-By: /etc/apt/keyrings/mine.gpg\n"},
         [("http://deb.debian.org/debian", "bookworm", None)],
         ["experimental"]),
        ("a host that only ends in debian.org, and files apt does not read",
         {"sources.list.d/x.list": "deb http://notdebian.org/debian bookworm main\n",
          "sources.list.d/y.list.disabled": "deb http://deb.debian.org/debian trixie main\n",
          "sources.list.d/z.list": "deb http://security.debian.org/debian-security bookworm-security main\n"},
         [("http://security.debian.org/debian-security", "bookworm-security", None)],
         ["notdebian.org"]),
    ]

    def run_script(self, files):
        with tempfile.TemporaryDirectory() as etc:
            os.makedirs(os.path.join(etc, "sources.list.d"))
            for name, text in files.items():
                with open(os.path.join(etc, name), "w") as f:
                    f.write(text)
            return subprocess.run(["/usr/bin/python3", os.path.join(SCRIPTS, "debian_sources.py"),
                                   "--etc-apt", etc], capture_output=True, text=True)

    def test_cases(self):
        for name, files, kept, left_out in self.CASES:
            with self.subTest(name):
                result = self.run_script(files)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(stanzas(result.stdout), kept)
                for words in left_out:
                    self.assertIn(words, result.stderr)

    def test_no_archive_left_fails(self):
        result = self.run_script({"sources.list.d/n.sources":
                                  "Types: deb\nURIs: https://deb.nodesource.com/node_20.x\n"
                                  "Suites: nodistro\nComponents: main\n"})
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
