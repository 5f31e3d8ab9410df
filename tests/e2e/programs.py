"""Runs a built program the way a user does: in a fresh pseudo-terminal of 25
rows by 80 columns whose output is rendered on an emulated screen
(Terminal), or with no terminal at all (run_batch). Every wait has a
time-out, so no test can hang.
"""

import os
import re
import signal
import subprocess
import termios
import time

import pexpect
import pyte

ROWS, COLS = 25, 80

# Generous: Wine on a busy two-core machine can take a second to start.
TIMEOUT = float(os.environ.get("ZELMO_E2E_TIMEOUT", "20"))
# conhost takes Esc as a key of its own only when it arrives in a read by
# itself; the terminal backend waits a moment for the rest of a sequence.
ESC_PAUSE = 0.15

# What an xterm sends for each key; each value is written in one piece.
KEY = {
    "Enter": "\r", "Tab": "\t", "Esc": "\x1b", "Shift+Tab": "\x1b[Z",
    "F1": "\x1bOP", "F2": "\x1bOQ", "F3": "\x1bOR", "F4": "\x1bOS",
    "F5": "\x1b[15~", "F6": "\x1b[17~", "F7": "\x1b[18~", "F8": "\x1b[19~",
    "F9": "\x1b[20~", "F10": "\x1b[21~", "F11": "\x1b[23~", "F12": "\x1b[24~",
    "Up": "\x1b[A", "Down": "\x1b[B", "Right": "\x1b[C", "Left": "\x1b[D",
    "Home": "\x1b[H", "End": "\x1b[F", "PgUp": "\x1b[5~", "PgDn": "\x1b[6~",
    "Insert": "\x1b[2~", "Delete": "\x1b[3~",
}
for _letter in "abcdefghijklmnopqrstuvwxyz":
    KEY["Alt+" + _letter.upper()] = "\x1b" + _letter

# Terminal control sequences: CSI with parameters, and two-byte escapes.
_CONTROL = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[^\[])")


class Timeout(AssertionError):
    """A wait that ran out of time; the message shows what was on the screen."""


class _AnsweringScreen(pyte.Screen):
    """A screen that answers the terminal's status queries (cursor position,
    device attributes) to the program, as a real terminal does."""

    answer = None

    def write_process_input(self, data):
        if self.answer is not None:
            self.answer(data.encode("ascii"))


class Terminal:
    """A program running in a fresh pseudo-terminal of 25x80, its output
    rendered on an emulated screen. Use as a context manager, or close()."""

    def __init__(self, build, program, args=(), cwd=None, env=None, stdout=None, rows=ROWS, cols=COLS):
        """stdout: a file path to redirect the program's standard output to; its
        standard input and error stay on the terminal."""
        build.prepare()
        self.build = build
        self.output = bytearray()
        self.screen = _AnsweringScreen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.exit_code = None
        command = build.command(program, args)
        preexec = None
        if stdout is not None:
            target = str(stdout)

            def preexec():
                # The pty is already fd 0, 1 and 2 here; only fd 1 moves.
                fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
                os.dup2(fd, 1)
                os.close(fd)

        self.child = pexpect.spawn(command[0], command[1:], cwd=str(cwd) if cwd else None,
                                   env=build.environment(env), dimensions=(rows, cols),
                                   preexec_fn=preexec, timeout=TIMEOUT)
        self.child.delaybeforesend = None
        # pexpect sleeps after close and terminate by default; the pty
        # process object does the closing.
        for obj in (self.child, self.child.ptyproc):
            obj.delayafterclose = 0
            obj.delayafterterminate = 0
        self.screen.answer = self.child.send

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # What the program shows.

    def lines(self):
        """The screen's rows, trailing blanks removed."""
        return [row.rstrip() for row in self.screen.display]

    def text(self):
        return "\n".join(self.lines())

    def cursor(self):
        """The cursor's column and row, counted from 1 like the tool's WHEREX and WHEREY."""
        return self.screen.cursor.x + 1, self.screen.cursor.y + 1

    def transcript(self):
        """Everything the program wrote to the terminal, escapes included."""
        return self.output.decode("utf-8", "replace")

    def plain_transcript(self):
        """The transcript without terminal control sequences: the text as
        written, including what scrolled off the screen."""
        return _CONTROL.sub("", self.transcript())

    def describe(self):
        """The screen down to its last written row or the cursor, for failure messages."""
        lines = self.lines()
        shown = max([self.cursor()[1]] + [i + 1 for i, row in enumerate(lines) if row])
        return "screen (cursor %s):\n%s\ntail of output: %r" % (
            self.cursor(), "\n".join("%2d|%s" % (i + 1, row) for i, row in enumerate(lines[:shown])),
            bytes(self.output[-400:]))

    # Waiting.

    def _pump(self, timeout):
        """Feeds what arrives within timeout seconds to the screen; false when nothing did."""
        try:
            data = self.child.read_nonblocking(65536, timeout)
        except pexpect.TIMEOUT:
            return False
        except pexpect.EOF:
            # The pty is closed but the process may not be reaped yet.
            time.sleep(min(timeout, 0.02))
            return False
        self.output += data
        self.stream.feed(data)
        return True

    def wait_until(self, condition, what, timeout=None):
        """Reads output until condition() holds; Timeout after timeout seconds."""
        deadline = time.monotonic() + (TIMEOUT if timeout is None else timeout)
        while not condition():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Timeout("timed out waiting for %s; %s" % (what, self.describe()))
            if not self._pump(min(remaining, 0.1)) and not self.child.isalive():
                while self._pump(0):
                    pass
                if condition():
                    return
                raise Timeout("program ended (code %s) while waiting for %s; %s"
                              % (self._code(), what, self.describe()))

    def wait_text(self, text, timeout=None):
        """Waits until text stands on the screen (within one row)."""
        self.wait_until(lambda: any(text in row for row in self.lines()), repr(text), timeout)

    def wait_output(self, pattern, count=1, timeout=None):
        """Waits until the regular expression matched count times in the
        plain transcript (which, unlike the screen, keeps what scrolled
        away); returns the matches."""
        regex = re.compile(pattern)
        self.wait_until(lambda: len(regex.findall(self.plain_transcript())) >= count,
                        "%d x %r" % (count, pattern), timeout)
        return regex.findall(self.plain_transcript())

    def wait_raw(self, timeout=None):
        """Waits until the program reads keys: the terminal has echo and line
        mode off. Keys sent earlier would be echoed by the kernel, and Wine's
        console does not read them before the program first waits for input."""

        def raw():
            lflag = termios.tcgetattr(self.child.child_fd)[3]
            return not lflag & (termios.ECHO | termios.ICANON)

        self.wait_until(raw, "the terminal in raw mode", timeout)

    def wait_exit(self, timeout=None):
        """Waits for the program's end and returns its exit code (minus the
        signal number when a signal ended it). Process exit is polled, not
        pty EOF, which Wine's helper processes can delay."""
        deadline = time.monotonic() + (TIMEOUT if timeout is None else timeout)
        while self.child.isalive():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Timeout("timed out waiting for the program to end; %s" % self.describe())
            self._pump(min(remaining, 0.05))
        while self._pump(0):
            pass
        return self._code()

    def _code(self):
        if self.child.isalive():
            return None
        if self.exit_code is None:
            status = self.child.signalstatus
            self.exit_code = -status if status is not None else self.child.exitstatus
        return self.exit_code

    # The window.

    def resize(self, rows, cols):
        """Resizes the window as a user does: the terminal takes the new size
        (the program gets SIGWINCH) and the emulated screen follows it."""
        self.child.setwinsize(rows, cols)
        self.screen.resize(rows, cols)

    # Typing.

    def send(self, keys):
        """Sends one key's bytes in one write (a multi-byte sequence must
        arrive whole). str is sent as UTF-8."""
        self.child.send(keys.encode("utf-8") if isinstance(keys, str) else keys)

    def press(self, *keys):
        """Sends keys one after the other, pausing after a lone Esc so that
        it is not taken as the start of the next key's sequence. Waits for the
        program to read keys first."""
        self.wait_raw()
        for key in keys:
            self.send(key)
            if key in (KEY["Esc"], b"\x1b"):
                time.sleep(ESC_PAUSE)

    def close(self):
        if self.child.isalive():
            # Killed and reaped before the pty closes: terminate() gives up
            # when a killed process is not reaped the moment it looks.
            self.child.kill(signal.SIGKILL)
            self.child.wait()
        self.child.close(force=True)


def run_batch(build, program, args=(), cwd=None, env=None, timeout=None):
    """Runs a program with no terminal at all: standard input /dev/null,
    standard output and error captured, no controlling terminal. Returns the
    subprocess.CompletedProcess (bytes)."""
    build.prepare()
    command = build.command(program, args)
    try:
        return subprocess.run(command, cwd=str(cwd) if cwd else None, env=build.environment(env),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT if timeout is None else timeout, start_new_session=True)
    except subprocess.TimeoutExpired as e:
        raise Timeout("%s did not end; stdout so far: %r" % (command, e.stdout)) from None
