"""What an end-to-end test module imports: the test case helpers (ToolCase)
and, through this one module, the builds (builds.py), the programs run in a
terminal or without one (programs.py) and the fixtures (fixtures.py).
"""

import tempfile
from pathlib import Path

from builds import Build, PosixBuild, Win32Build, WineServer, builds, for_each_build
from fixtures import (ARCHIVE, DIRECTORY, HIDDEN, LETTERS, READ_ONLY, SYSTEM, XATTR, attribute_bits, make_tree,
                      remove_tree, set_attributes, stored_attributes)
from programs import COLS, ESC_PAUSE, KEY, ROWS, TIMEOUT, Terminal, Timeout, run_batch

__all__ = [
    "Build", "PosixBuild", "Win32Build", "WineServer", "builds", "for_each_build",
    "ARCHIVE", "DIRECTORY", "HIDDEN", "LETTERS", "READ_ONLY", "SYSTEM", "XATTR", "attribute_bits", "make_tree",
    "remove_tree", "set_attributes", "stored_attributes",
    "COLS", "ESC_PAUSE", "KEY", "ROWS", "TIMEOUT", "Terminal", "Timeout", "run_batch",
    "ToolCase",
]


class ToolCase:
    """Helpers for a test case class made by for_each_build: a fresh working
    directory per test, and runs of the build's programs in it."""

    build = None

    def setUp(self):
        self.workdir = Path(tempfile.mkdtemp(prefix="case-", dir=self.build.temp_root()))
        self.addCleanup(remove_tree, self.workdir)

    def terminal(self, args=(), program="zelmo", **kwargs):
        kwargs.setdefault("cwd", self.workdir)
        term = Terminal(self.build, program, args, **kwargs)
        self.addCleanup(term.close)
        return term

    def batch(self, args=(), program="zelmo", **kwargs):
        kwargs.setdefault("cwd", self.workdir)
        return run_batch(self.build, program, args, **kwargs)
