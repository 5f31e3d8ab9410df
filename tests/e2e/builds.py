"""The builds under test: where each build's programs are and how they are
run. The native build runs directly; the Win32 build runs under Wine, in a
private prefix inside its build tree, served by one persistent wineserver
that this module starts, checks and stops.

Which build is tested comes from the environment that ctest sets:
ZELMO_BUILD ("posix" or "win32") and ZELMO_BUILD_DIR. Without them every
build found in the usual places (build/ and build-win/) is tested.
"""

import atexit
import fcntl
import os
import struct
import subprocess
import time
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]


class Build:
    """One build of the tool: where its programs are and how they are run."""

    name = ""
    exe_suffix = ""
    # How the tool's text arrives on a redirected standard output.
    stdout_encoding = "utf-8"

    def __init__(self, build_dir):
        self.build_dir = Path(build_dir).resolve()

    def program(self, name):
        """Path of a built program, e.g. "zelmo" or "tests/keyprobe"."""
        return self.build_dir / (name + self.exe_suffix)

    def command(self, name, args):
        return [str(self.program(name))] + [str(a) for a in args]

    def environment(self, extra=None):
        """The environment of a run: a UTF-8 locale, an xterm, no display."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LC_") and k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLUMNS", "LINES")}
        env.update(LANG="C.UTF-8", TERM="xterm")
        env.update(extra or {})
        return env

    def platform_word(self):
        """The end of the help screen's second line: platform word and word size."""
        raise NotImplementedError

    def created_name(self, typed):
        """The name that a file the tool creates gets from the name typed."""
        raise NotImplementedError

    def prepare(self):
        """Makes the build ready to run programs; cheap when already done."""

    def temp_root(self):
        root = self.build_dir / "e2e-tmp"
        root.mkdir(exist_ok=True)
        return root


class PosixBuild(Build):
    name = "posix"

    def platform_word(self):
        bits = int(os.environ.get("ZELMO_WORD_BITS", struct.calcsize("P") * 8))
        return "%s %d" % (os.uname().sysname.upper(), bits)

    def created_name(self, typed):
        return typed  # the case typed


class Win32Build(Build):
    name = "win32"
    exe_suffix = ".exe"
    stdout_encoding = "cp850"

    def __init__(self, build_dir):
        super().__init__(build_dir)
        self.server = WineServer(self.build_dir / "wine")

    def command(self, name, args):
        return ["wine"] + super().command(name, args)

    def environment(self, extra=None):
        return self.server.environment(super().environment(extra))

    def platform_word(self):
        return "WIN 32"

    def created_name(self, typed):
        return typed.upper()  # the parameters are upper-cased

    def prepare(self):
        self.server.ensure()


class WineServer:
    """A Wine prefix and its persistent wineserver.

    The prefix is created outside any terminal. The server runs in the
    foreground of a child process with its standard streams on /dev/null, so it
    can be watched; one run with no terminal warms it. Then Wine's helper
    processes never inherit a test's pty, and pty EOF comes with the program's
    exit. The server is stopped when the tests end.
    """

    def __init__(self, prefix):
        self.prefix = Path(prefix)
        self.process = None
        self.stop_registered = False

    def environment(self, env):
        env = dict(env)
        env.update(WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                   # A crash exits with code 5 without a debugger dump on stdout.
                   WINEDLLOVERRIDES="winedbg.exe=d")
        return env

    def _wine_tool(self, args, timeout):
        return subprocess.run(args, env=self.environment(os.environ), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout, start_new_session=True).returncode

    def _create_prefix(self):
        # The same lock as cmake/wine-run's: one creator at a time.
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        with open(str(self.prefix) + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not (self.prefix / "system.reg").exists():
                self._wine_tool(["wineboot", "-i"], 300)
                self._wine_tool(["wineserver", "-w"], 120)

    def ensure(self):
        if self.process is not None and self.process.poll() is None:
            return
        self._create_prefix()
        if not self.stop_registered:
            atexit.register(self.stop)
            self.stop_registered = True
        # The warm-up run may come before the new server listens and start a
        # server of its own, which then holds the prefix; that is stopped and
        # the start tried again.
        for _ in range(3):
            # Any server left on this private prefix (a killed run, the unit
            # tests' own) goes first: only one can serve a prefix.
            self._wine_tool(["wineserver", "-k"], 60)
            self._wine_tool(["wineserver", "-w"], 60)
            self.process = subprocess.Popen(["wineserver", "-f", "-p"], env=self.environment(os.environ),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, start_new_session=True)
            time.sleep(0.2)
            self._wine_tool(["wine", "cmd", "/c", "exit"], 120)
            if self.process.poll() is None:
                return
        raise RuntimeError("wineserver for %s ended at start (code %s)" % (self.prefix, self.process.returncode))

    def stop(self):
        if self.process is None:
            return
        if self.process.poll() is None:
            self._wine_tool(["wineserver", "-k"], 60)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


def builds():
    """The builds under test: the one ctest names, or every one that is built."""
    kinds = {"posix": (PosixBuild, "build"), "win32": (Win32Build, "build-win")}
    name = os.environ.get("ZELMO_BUILD")
    if name:
        kind, default_dir = kinds[name]
        return [kind(os.environ.get("ZELMO_BUILD_DIR") or REPO / default_dir)]
    found = []
    for kind, default_dir in kinds.values():
        build = kind(REPO / default_dir)
        if build.program("zelmo").exists():
            found.append(build)
    return found


_BUILD_CACHE = None


def _builds_once():
    # One Build object per build and process, so a Wine prefix has one server.
    global _BUILD_CACHE
    if _BUILD_CACHE is None:
        _BUILD_CACHE = builds()
    return _BUILD_CACHE


def for_each_build(namespace, *cases):
    """Adds to namespace one unittest.TestCase per build for each case class,
    named Case_posix and Case_win32: the same test bodies run on every build."""
    for case in cases:
        for build in _builds_once():
            name = "%s_%s" % (case.__name__, build.name)
            namespace[name] = type(name, (case, unittest.TestCase),
                                   {"build": build, "__module__": namespace["__name__"]})
