"""A disk that makes every status read wait (strace delays each fstatat), as
a disk or a share that is not in memory does: a tree run then reads
directories ahead on threads of its own. It reports what it reports on a
fast disk, in the same order; Esc still ends it at once, leaving no list
file and no process behind; a change run reads no directory ahead and
changes what it changes on a fast disk."""

import os
import shutil
import subprocess
import time

import pexpect

import faults
import harness
from reports import INTERRUPTED

# Long enough for the tool to take the disk for a slow one; short enough for
# the runs to end in seconds. The run that Esc ends waits longer.
DELAY_US = 200
ESC_DELAY_US = 5000


class SlowDisk(harness.ToolCase):
    def setUp(self):
        faults.only_posix(self, "the delays come from strace")
        if not shutil.which("strace"):
            self.skipTest("needs strace")
        super().setUp()
        self.top = self.workdir / "top"
        self.tmp, self.env = faults.list_file_place(self)
        self.mask = faults.tool_path(self.build, self.top) + "\\*.*"

    def make_tree(self, directories):
        """directories below the top, six files each, which every fifth keeps
        in a subdirectory: the number of entries (directories, their
        subdirectories and files)."""
        tree = {}
        for d in range(directories):
            base = "d%03d/" % d + ("sub/" if d % 5 == 0 else "")
            tree[base] = "H" if d % 7 == 0 else ""
            for f in range(6):
                tree[base + "f%d.txt" % f] = ["", "H", "S", "R", "HS", "A"][(d + f) % 6]
        harness.make_tree(self.top, tree)
        with_sub = (directories + 4) // 5
        return 7 * directories + with_sub

    def command(self, args, trace, delay=DELAY_US):
        """The tool under strace, every fstatat of every thread delayed; the
        trace file tells which threads were started."""
        return (["strace", "-f", "-qq", "-o", str(trace), "-e", "trace=newfstatat,clone,clone3",
                 "-e", "inject=newfstatat:delay_exit=%d" % delay] + self.build.command("zelmo", args))

    def traced_environment(self):
        """The run's environment under strace, where a sanitized build's leak
        check cannot work: it is turned off, the other checks stay."""
        return self.build.environment(
            dict(self.env, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"))

    def run_slow(self, args):
        trace = self.workdir / "trace.txt"
        done = subprocess.run(self.command(args, trace), cwd=str(self.workdir),
                              env=self.traced_environment(), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, start_new_session=True)
        return done, trace.read_text()

    def threads_started(self, trace):
        return sum(1 for line in trace.splitlines() if " clone" in line and "CLONE_THREAD" in line)

    def assert_list_file_gone(self):
        self.assertEqual(faults.list_files(self.tmp), [])

    def test_a_listing_reports_what_it_reports_on_a_fast_disk(self):
        entries = self.make_tree(100)
        fast = self.batch(["/S", "+FAST.TXT", self.mask], env=self.env)
        self.assertEqual(fast.returncode, 0, fast.stderr)
        slow, trace = self.run_slow(["/S", "+SLOW.TXT", self.mask])
        self.assertEqual(slow.returncode, 0, slow.stderr)
        self.assertGreater(self.threads_started(trace), 0, "the directories were read ahead")
        report = (self.workdir / "SLOW.TXT").read_bytes()
        self.assertEqual(report, (self.workdir / "FAST.TXT").read_bytes())
        self.assertEqual(report.count(b"\r\n ["), entries, "every entry, once")
        self.assert_list_file_gone()

    def test_a_change_run_changes_what_it_changes_on_a_fast_disk(self):
        self.make_tree(100)
        before = faults.tree_bits(self.top)
        slow, _ = self.run_slow(["/S", "/Y", "/I", "+A", "+NUL", self.mask])
        self.assertEqual(slow.returncode, 0, slow.stderr)
        after = faults.tree_bits(self.top)
        self.assertEqual(set(after), set(before))
        for path, bits in after.items():
            self.assertEqual(bits, before[path] | harness.ARCHIVE, path)
        self.assert_list_file_gone()

    def test_esc_ends_a_listing_read_ahead_at_once(self):
        self.make_tree(150)
        trace = self.workdir / "trace.txt"
        command = self.command(["/S", "+OUT.TXT", self.mask], trace, ESC_DELAY_US)
        child = pexpect.spawn(command[0], command[1:], cwd=str(self.workdir), env=self.traced_environment(),
                              dimensions=(harness.ROWS, harness.COLS), timeout=60)
        try:
            deadline = time.monotonic() + 60
            while self.threads_started(trace.read_text() if trace.exists() else "") == 0:
                self.assertTrue(child.isalive(), "the run ended before it read ahead")
                self.assertLess(time.monotonic(), deadline, "no directory was read ahead")
                time.sleep(0.01)
            child.send("\x1b")
            child.expect(pexpect.EOF)
            child.wait()
        finally:
            child.close(force=True)
        self.assertEqual(child.exitstatus, 1, child.before)
        self.assertIn(INTERRUPTED, child.before.decode("latin-1"))
        self.assert_list_file_gone()


harness.for_each_build(globals(), SlowDisk)
