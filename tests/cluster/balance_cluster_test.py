#!/usr/bin/python3
"""scripts/balance_cluster.py against a real Dask scheduler and workers on the loopback address:
its merged report is the local run's, byte for byte, even when a worker is killed while playing a
shard; and a worker with other content at the same path is refused before any work is sent.

    balance_cluster_test.py DONUT_SIM [unittest options]

Each test starts its own scheduler and workers (a few seconds) and stops them; every wait is bounded.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER = os.path.join(ROOT, "scripts", "balance_cluster.py")
DONUT_SIM = None  # from the command line
BALANCE = ["--players", "6", "--levels", "2", "--skill-mix", "0.3,0.9", "--seed", "5",
           "--difficulty", "0000000000", "--difficulty", "9999999999", "--jobs", "1"]


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("gave up after %g s waiting for %s" % (seconds, what))


def children(pid):
    """The pids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The name is in parentheses and may hold spaces; the parent pid is the second field after it.
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            found.append(int(entry))
    return found


class Cluster:
    """A scheduler on 127.0.0.1 and workers of one thread each, without nannies (a killed worker stays dead)."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.file = os.path.join(scratch, "scheduler.json")
        self.procs, self.logs = [], []
        self.scheduler = self._start(["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                      "--scheduler-file", self.file], "scheduler")
        wait_for(lambda: os.path.exists(self.file) and os.path.getsize(self.file) > 0, 30, "the scheduler file")
        self.address = wait_for(lambda: self._address(), 10, "the scheduler's address")

    def _address(self):
        try:
            with open(self.file) as f:
                return json.load(f)["address"]
        except (OSError, ValueError, KeyError):
            return None

    def _start(self, args, name, prefix=()):
        log = open(os.path.join(self.scratch, name + ".log"), "w")
        self.logs.append(log)
        proc = subprocess.Popen(list(prefix) + args, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.procs.append(proc)
        return proc

    def worker(self, name, prefix=()):
        return self._start(["dask-worker", self.address, "--nthreads", "1", "--no-nanny", "--no-dashboard",
                            "--local-directory", os.path.join(self.scratch, name)], name, prefix)

    def wait_workers(self, count):
        code = ("from distributed import Client\n"
                "c = Client(%r, timeout=20)\nc.wait_for_workers(%d, timeout=30)\nc.close()\n" % (self.address, count))
        subprocess.run(["/usr/bin/python3", "-c", code], check=True, timeout=60)

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
        for proc in self.procs:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        for log in self.logs:
            log.close()


class BalanceOnCluster(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="donut-cluster-test-")
        # A content copy of our own, so that one test can show a worker other files at its path.
        cls.content = os.path.join(cls.top, "content")
        shutil.copytree(os.path.join(ROOT, "content"), cls.content)
        local = os.path.join(cls.top, "local")
        subprocess.run([DONUT_SIM, "balance"] + BALANCE + ["--content", cls.content, "--out", local],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
        with open(os.path.join(local, "report.json"), "rb") as f:
            cls.local_report = f.read()
        with open(os.path.join(local, "report.html"), "rb") as f:
            cls.local_page = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def setUp(self):
        self.scratch = tempfile.mkdtemp(dir=self.top)
        self.cluster = Cluster(self.scratch)

    def tearDown(self):
        self.cluster.stop()

    def drive(self, out, shards=4):
        return subprocess.Popen(["/usr/bin/python3", DRIVER, "--scheduler", self.cluster.address, "--shards", str(shards),
                                 "--donut-sim", DONUT_SIM, "--wait-workers", "30", "--"] + BALANCE +
                                ["--content", self.content, "--out", out],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def assert_local_report(self, out):
        with open(os.path.join(out, "report.json"), "rb") as f:
            self.assertEqual(f.read(), self.local_report)
        with open(os.path.join(out, "report.html"), "rb") as f:
            self.assertEqual(f.read(), self.local_page)

    def test_two_workers_give_the_local_report(self):
        self.cluster.worker("w1")
        self.cluster.worker("w2")
        self.cluster.wait_workers(2)
        out = os.path.join(self.scratch, "out")
        run = self.drive(out)
        stdout, stderr = run.communicate(timeout=240)
        self.assertEqual(run.returncode, 0, stderr)
        self.assertIn("2 workers", stdout)
        for k in range(1, 5):
            self.assertIn("shard %d/4 done" % k, stdout)
        self.assertIn("(4/4,", stdout)  # progress as shards finish
        self.assert_local_report(out)

    def test_a_worker_killed_mid_shard_leaves_the_report_whole(self):
        self.cluster.worker("w1")
        doomed = self.cluster.worker("w2")
        self.cluster.wait_workers(2)
        out = os.path.join(self.scratch, "out")
        run = self.drive(out, shards=6)
        # Killed while its donut-sim plays a shard, so that shard must be played again elsewhere.
        shard_process = wait_for(lambda: children(doomed.pid), 120, "the worker to start a shard")
        self.assertTrue(shard_process)
        os.kill(doomed.pid, signal.SIGKILL)  # the worker alone: what it started must end by itself
        doomed.wait(timeout=10)
        stdout, stderr = run.communicate(timeout=240)
        self.assertEqual(run.returncode, 0, stderr)
        self.assertIn("(6/6,", stdout)
        self.assert_local_report(out)
        # The lost shard's donut-sim and its launches did not play on for nobody.
        wait_for(lambda: not any(os.path.exists("/proc/%d" % p) for p in shard_process), 10,
                 "the lost shard's donut-sim to end")

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "needs root for a private mount")
    def test_a_worker_with_other_content_is_refused(self):
        # The second worker sees another file at the content path, as a machine with a stale copy would.
        other = os.path.join(self.scratch, "other-content")
        shutil.copytree(self.content, other)
        with open(os.path.join(other, "build.json"), "a") as f:
            f.write("\n")
        self.cluster.worker("w1")
        self.cluster.worker("w2", prefix=["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                          'mount --bind "$0" "$1" && shift && exec "$@"', other, self.content])
        self.cluster.wait_workers(2)
        out = os.path.join(self.scratch, "out")
        run = self.drive(out)
        stdout, stderr = run.communicate(timeout=120)
        self.assertEqual(run.returncode, 1, stdout + stderr)
        self.assertIn("1 of 2 workers have another donut-sim build or content", stderr)
        self.assertEqual(stderr.count("\n"), 1, stderr)
        self.assertFalse(os.path.exists(os.path.join(out, "report.json")))
        self.assertNotIn("done on", stdout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: balance_cluster_test.py DONUT_SIM [unittest options]")
    DONUT_SIM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
