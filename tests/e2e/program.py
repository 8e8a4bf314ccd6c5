"""The program under test: the native executable, or the Windows one under Wine. Started in a
directory of its own that holds a copy of Content/, with its output kept in files, and always
killed with everything it started when a case ends."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import time

import expect
from xsession import E2EError, die_with_harness


class ProgramUnderTest:
    def __init__(self, path, wine=None, content=None, wine_prefix=None):
        self.path = os.path.abspath(path)
        self.wine = wine
        self.wine_prefix_wanted = wine_prefix
        self.wine_prefix = None  # set by use_wine_prefix
        self.content = os.path.abspath(
            content or os.path.join(os.path.dirname(self.path), "Content"))

    @property
    def under_wine(self):
        return self.wine is not None

    @property
    def kind(self):
        return "Windows program under Wine" if self.under_wine else "native program"

    def content_path(self, *parts):
        """A data path as the program spells it in its messages."""
        return ("\\" if self.under_wine else "/").join(("Content",) + parts)

    def check_present(self, needs_content=True):
        wanted = (self.path, self.content) if needs_content else (self.path,)
        missing = [p for p in wanted if not os.path.exists(p)]
        if missing:
            raise E2EError("not built: %s" % ", ".join(missing))
        if self.under_wine and not os.access(self.wine, os.X_OK):
            raise E2EError("no Wine loader at %s" % self.wine)


def e2e_wine_prefix(program=None):
    """The cases' own Wine prefix: the one given to the program (--wine-prefix), else
    ORLUMEN_E2E_WINEPREFIX, else WINEPREFIX (or ~/.wine) with "-e2e" appended.

    All programs of one prefix share one wineserver and with it one desktop and one foreground
    window, even across X displays: another program of the same prefix that shows a window
    (another test, a developer's run) deactivates the program under test, whose frames and key
    handling then stop. A prefix of their own keeps the cases out of that."""
    explicit = (program and program.wine_prefix_wanted) or os.environ.get("ORLUMEN_E2E_WINEPREFIX")
    if explicit:
        return os.path.abspath(explicit)
    base = os.environ.get("WINEPREFIX") or os.path.join(os.path.expanduser("~"), ".wine")
    return os.path.abspath(base.rstrip("/")) + "-e2e"


def _wineserver(program):
    """The wineserver that belongs to the loader: beside it (/usr/lib/wine), else on PATH."""
    beside = os.path.join(os.path.dirname(os.path.realpath(program.wine)), "wineserver")
    found = beside if os.access(beside, os.X_OK) else shutil.which("wineserver")
    if not found:
        raise E2EError("no wineserver beside %s or on PATH (Debian package wine64)" % program.wine)
    return found


def without_crash_debugger(overrides):
    """WINEDLLOVERRIDES with Wine's debugger disabled: a crash then ends the program at once, with
    Wine's "Unhandled ..." line on standard error and a non-zero exit code, instead of leaving it
    in a crash dialog that waits for a click."""
    entries = [e for e in (overrides or "").split(";") if e]
    if "winedbg.exe=d" not in entries:
        entries.append("winedbg.exe=d")
    return ";".join(entries)


def use_wine_prefix(program, display, log_path):
    """Makes the e2e prefix on first use (wineboot, about ten seconds) and points the program's
    runs at it. Parallel callers wait for the one that makes it."""
    prefix = e2e_wine_prefix(program)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            env = dict(display.env, WINEPREFIX=prefix, WINEDEBUG="-all",
                       # No Mono or Gecko installer dialogs, and no menu entries or file
                       # associations written into the user's home directory.
                       WINEDLLOVERRIDES=without_crash_debugger("mscoree,mshtml=;winemenubuilder.exe=d"))
            wineserver = _wineserver(program)
            with open(log_path, "ab") as log:
                try:
                    subprocess.run([program.wine, "wineboot", "-i"], env=env, stdout=log,
                                   stderr=log, timeout=180, check=False)
                    # The registry reaches the disk when the server ends.
                    subprocess.run([wineserver, "-w"], env=env, stdout=log, stderr=log,
                                   timeout=60, check=False)
                except subprocess.TimeoutExpired:
                    pass
            if not os.path.exists(os.path.join(prefix, "system.reg")):
                raise E2EError("could not make the Wine prefix %s (see %s)" % (prefix, log_path))
    program.wine_prefix = prefix


def end_wine_session(program):
    """Ends every process of the e2e prefix and its wineserver.

    Wine's desktop process belongs to the X display of the program that started it; when that
    display goes away with its case, a program of the next case that starts while the desktop
    process is still dying cannot make its window. Each case therefore starts and ends with no
    wineserver running for the prefix."""
    if program.wine_prefix is None:
        return
    env = dict(os.environ, WINEPREFIX=program.wine_prefix, WINEDEBUG="-all")
    wineserver = _wineserver(program)
    for flag in ("-k", "-w"):
        try:
            subprocess.run([wineserver, flag], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        except subprocess.TimeoutExpired:
            pass


def copy_content(program, directory):
    """Copies the program's Content/ into `directory`; returns the copy's path."""
    target = os.path.join(directory, "Content")
    shutil.copytree(program.content, target)
    return target


class Run:
    """One run of the program. Its process is the leader of a process group of its own, so that
    kill() also ends whatever it started."""

    def __init__(self, program, display, cwd, log_dir, name="program", args=()):
        self.program = program
        self.stdout_path = os.path.join(log_dir, name + ".stdout")
        self.stderr_path = os.path.join(log_dir, name + ".stderr")
        env = dict(display.env)
        if program.under_wine:
            # Message boxes print their text on standard error; everything else stays quiet
            # unless ORLUMEN_E2E_WINEDEBUG names more channels (",+key" when chasing a key).
            env["WINEDEBUG"] = "-all,+msgbox" + os.environ.get("ORLUMEN_E2E_WINEDEBUG", "")
            env["WINEPREFIX"] = program.wine_prefix or e2e_wine_prefix(program)
            env["WINEDLLOVERRIDES"] = without_crash_debugger(env.get("WINEDLLOVERRIDES"))
            command = [program.wine, program.path] + list(args)
        else:
            command = [program.path] + list(args)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, start_new_session=True,
                                            preexec_fn=die_with_harness)
        self.started = time.monotonic()

    def running(self):
        return self.process.poll() is None

    def exit_code(self, timeout):
        """Waits for the program to end by itself; raises E2EError if it does not in time."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError("the program was still running %.1f s later" % timeout)

    def kill(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        else:
            try:  # children that outlived the program
                os.killpg(self.process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")

    def output_tail(self, lines=15):
        text = self.stderr().rstrip("\n").split("\n")
        return "\n".join("    " + line for line in text[-lines:]) if text != [""] else "    (empty)"

    def message_box_texts(self):
        """The texts of the message boxes the program showed, as (text, complete) pairs.

        Under Wine, WINEDEBUG=+msgbox prints each one as an escaped wide-string literal on a
        line with MSGBOX_OnInit (cut short after a few hundred characters and marked "...").
        The native message box prints "<caption>: <text>" and a line feed on standard error;
        where the caption is missing, the whole of standard error stands for the text."""
        err = self.stderr()
        if not self.program.under_wine:
            marker = expect.MESSAGE_BOX_CAPTION + ": "
            if marker not in err:
                return [(err, True)] if err else []
            texts = err.split(marker)[1:]
            return [(t[:-1] if t.endswith("\n") else t, True) for t in texts]
        texts = []
        for m in re.finditer(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"(\.\.\.)?', err):
            texts.append((_unescape_debugstr(m.group(1)), m.group(2) is None))
        return texts


_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}


def _unescape_debugstr(literal):
    out, i = [], 0
    while i < len(literal):
        c = literal[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = literal[i + 1]
        if nxt in _ESCAPES:
            out.append(_ESCAPES[nxt])
            i += 2
        elif re.match(r"[0-9a-fA-F]{4}", literal[i + 1:i + 5]):  # any other character: \XXXX
            out.append(chr(int(literal[i + 1:i + 5], 16)))
            i += 5
        else:
            out.append(nxt)
            i += 2
    return "".join(out)
