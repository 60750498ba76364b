#!/usr/bin/python3
"""Runs a `donut-sim balance` as shards on a Dask cluster and merges them into one report.

    scripts/balance_cluster.py --scheduler tcp://HOST:8786 --shards N -- <balance options>

Each shard is one task: a worker runs `donut-sim balance <options> --shard K/N` in a scratch folder
and sends back its shard.json; the driver keeps them under OUT/shards/ and runs
`donut-sim balance-merge`, which refuses anything but the whole set. Workers need the same donut-sim
build and content at the same paths (a shared file system or one machine image): a hash of both is
checked on every worker before any work is sent, and again by each task, and a mismatch is refused.
A failed shard is retried, a lost worker's shard is run again elsewhere (the scheduler does that);
a shard that still fails stops the run with no report. Relies on Debian's python3-distributed.
Exit codes as donut-sim's: 0 done, 1 a failure (a worker's build differs, a shard failed, a
player's launch failed), 2 bad usage.
"""
import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def build_hash(donut_sim, content):
    """sha256 of the donut-sim executable and of every file under the content folder, by relative path."""
    h = hashlib.sha256()
    with open(donut_sim, "rb") as f:
        h.update(b"donut-sim\0" + f.read())
    for folder, dirs, files in os.walk(content):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            h.update(b"\0" + os.path.relpath(path, content).encode() + b"\0")
            with open(path, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def worker_hash(donut_sim, content):
    """What a worker sees at the two paths: its hash, or why it has none."""
    try:
        return build_hash(donut_sim, content)
    except OSError as e:
        return "unreadable: %s" % e


def _die_with_parent():
    # A shard's donut-sim ends with the worker that started it, so a lost worker leaves nothing
    # playing (its launches die with it in turn).
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class ShardFailed(Exception):
    pass


def run_shard(donut_sim, content, expected, options, shard, shards):
    """One shard on a worker: (shard, exit code, shard.json text or None, stderr tail, worker)."""
    from distributed import get_worker
    try:
        where = get_worker().address
    except ValueError:
        where = "local"
    seen = worker_hash(donut_sim, content)
    if seen != expected:
        return (shard, "mismatch", None, seen, where)
    scratch = tempfile.mkdtemp(prefix="donut-shard-%d-" % shard)
    try:
        args = [donut_sim, "balance"] + options + ["--content", content, "--shard", "%d/%d" % (shard, shards),
                                                   "--out", scratch]
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                              preexec_fn=_die_with_parent, text=True)
        tail = "\n".join(line for line in proc.stderr.splitlines()[-5:] if not line.startswith("\r"))
        result = os.path.join(scratch, "shard.json")
        if proc.returncode == 2:
            return (shard, 2, None, tail, where)  # bad options: the same on every worker, no retry
        if proc.returncode in (0, 1) and os.path.exists(result):
            with open(result) as f:
                return (shard, proc.returncode, f.read(), tail, where)
        # A crash, a signal, a full disk: worth another try, maybe elsewhere.
        raise ShardFailed("shard %d/%d on %s: donut-sim exited %s: %s" % (shard, shards, where, proc.returncode, tail))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def split_options(argv):
    if "--" not in argv:
        return argv, []
    i = argv.index("--")
    return argv[:i], argv[i + 1:]


def main(argv):
    own, options = split_options(argv)
    parser = argparse.ArgumentParser(
        prog="balance_cluster.py",
        description="Runs donut-sim balance as N shards on a Dask cluster; the options after -- are balance's.")
    parser.add_argument("--scheduler", required=True, help="the scheduler's address, such as tcp://HOST:8786")
    parser.add_argument("--shards", type=int, required=True, help="how many shards (tasks) to split the players in")
    parser.add_argument("--donut-sim", default=os.path.join(ROOT, "build", "default", "app", "donut-sim"),
                        help="the donut-sim build, at the same path on every worker (default: %(default)s)")
    parser.add_argument("--retries", type=int, default=2, help="tries again for a failed shard (default: 2)")
    parser.add_argument("--wait-workers", type=float, default=60,
                        help="seconds to wait for a first worker (default: %(default)s)")
    args = parser.parse_args(own)

    def usage(problem):
        print("balance_cluster.py: %s" % problem, file=sys.stderr)
        return 2

    if args.shards < 1:
        return usage("--shards takes a whole number above 0")
    if args.retries < 0:
        return usage("--retries takes a whole number, 0 or more")
    # The driver owns --out (the merged report), --content (hashed) and --shard (one per task).
    out, content, rest = None, os.path.join(ROOT, "content"), []
    i = 0
    while i < len(options):
        flag = options[i]
        if flag in ("--out", "--content", "--shard"):
            if i + 1 >= len(options):
                return usage("missing value for %s after --" % flag)
            if flag == "--shard":
                return usage("--shard is set by the driver, one per task; give --shards N before --")
            if flag == "--out":
                out = options[i + 1]
            else:
                content = options[i + 1]
            i += 2
            continue
        rest.append(flag)
        i += 1
    if out is None:
        return usage("the balance options need --out DIR, the folder for the merged report")
    donut_sim, content, out = os.path.abspath(args.donut_sim), os.path.abspath(content), os.path.abspath(out)
    if not os.access(donut_sim, os.X_OK):
        print("balance_cluster.py: %s is not an executable donut-sim; build it or give --donut-sim PATH" % donut_sim,
              file=sys.stderr)
        return 1
    if not os.path.isdir(content):
        print("balance_cluster.py: no content folder %s; give --content DIR after --" % content, file=sys.stderr)
        return 1
    # Bad balance options are found here, once, rather than on every worker.
    check = subprocess.run([donut_sim, "balance"] + rest + ["--content", content, "--out", out, "--help"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if check.returncode != 0:
        sys.stderr.write(check.stderr)
        return check.returncode
    expected = build_hash(donut_sim, content)

    # No result of an earlier run may pass for this one's.
    for name in ("report.json", "report.html"):
        if os.path.exists(os.path.join(out, name)):
            os.remove(os.path.join(out, name))
    shard_root = os.path.join(out, "shards")
    shutil.rmtree(shard_root, ignore_errors=True)
    os.makedirs(shard_root)

    from distributed import Client, as_completed
    try:
        client = Client(args.scheduler, timeout=30)
    except (OSError, TimeoutError) as e:
        print("balance_cluster.py: cannot reach the scheduler at %s (%s); start one with dask-scheduler" %
              (args.scheduler, e), file=sys.stderr)
        return 1
    try:
        try:
            client.wait_for_workers(1, timeout=args.wait_workers)
        except TimeoutError:
            print("balance_cluster.py: no worker joined %s within %g s; start workers with dask-worker" %
                  (args.scheduler, args.wait_workers), file=sys.stderr)
            return 1
        seen = client.run(worker_hash, donut_sim, content)
        wrong = sorted(w for w, h in seen.items() if h != expected)
        if wrong:
            print("balance_cluster.py: %d of %d workers have another donut-sim build or content at %s and %s "
                  "(%s); give every worker the same build and content" %
                  (len(wrong), len(seen), donut_sim, content, ", ".join(wrong)), file=sys.stderr)
            return 1
        print("balance_cluster.py: %d workers, build %s; %d shards" % (len(seen), expected[:12], args.shards),
              flush=True)
        run = uuid.uuid4().hex[:8]
        futures = [client.submit(run_shard, donut_sim, content, expected, rest, k, args.shards,
                                 key="donut-shard-%s-%d" % (run, k), retries=args.retries, pure=False)
                   for k in range(1, args.shards + 1)]
        start, done = time.time(), 0
        for future in as_completed(futures):
            try:
                shard, code, text, tail, where = future.result()
            except Exception as e:  # retries spent
                client.cancel(futures)
                print("\nbalance_cluster.py: %s; no report written" % e, file=sys.stderr)
                return 1
            if code == "mismatch":
                client.cancel(futures)
                print("\nbalance_cluster.py: worker %s has another donut-sim build or content (%s); "
                      "no report written" % (where, tail), file=sys.stderr)
                return 1
            if code == 2:
                client.cancel(futures)
                print("\nbalance_cluster.py: shard %d/%d refused its options: %s" % (shard, args.shards, tail),
                      file=sys.stderr)
                return 2
            folder = os.path.join(shard_root, str(shard))
            os.makedirs(folder)
            with open(os.path.join(folder, "shard.json"), "w") as f:
                f.write(text)
            done += 1
            print("balance_cluster.py: shard %d/%d done on %s (%d/%d, %.1f s)" %
                  (shard, args.shards, where, done, args.shards, time.time() - start), flush=True)
    finally:
        client.close()

    folders = [os.path.join(shard_root, str(k)) for k in range(1, args.shards + 1)]
    return subprocess.run([donut_sim, "balance-merge", out] + folders).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
