#!/usr/bin/env python3
"""Builds every state that a power loss may leave on flash during a recorded
run of the save path, and starts the records from each of them.

The run is recorded by records_tool_traced (fs_recorder.cpp): every open,
write, fsync, rename, unlink and folder fsync in the sandbox root, in order,
with the bytes written, and the tool's own notes ("commit N", "saved N",
"saved N flash", "supervisor saved").

The model of what survives a power loss (stricter than the board's ext4 in
data=ordered mode, which persists metadata in order, renames atomically and
data of a renamed file first; any state those give is among ours):

- The RAM disk is a tmpfs: after a power loss it is empty, and the
  supervisor fills it again from flash. Only the flash folder is modelled.
- A file's data is durable only once an fsync (or fdatasync) of that file
  has returned. Of the writes and truncations made since, any subset may
  have reached the medium (in their order), and the last write of that
  subset may be torn: its size change made, but only the first or only the
  second half of its pages written (the rest keep the older bytes, zeros past
  the older end). The loader judges a file only by its size and its records'
  CRCs, and the test tool fills the texts after the records with its counter,
  so one torn page anywhere shows; these tears stand for every other.
- A change of a name in the folder (a create, an unlink, a rename) is
  durable only once an fsync of the folder has returned. Of the changes made
  since, any subset may have reached the medium, applied in their order; a
  rename in it may also have reached it only in part, its new name made and
  its old one not yet removed (a file system without a journal links before
  it unlinks). A rename is never cut the other way, both names gone: no file
  system of this kind does that, and a journalling one commits a rename
  whole. Lost changes and changes of different names persisting in any order
  are thus all among the states.
- A name's data and its folder entry are independent: a durable rename of a
  file whose data was never synced may show the file empty or torn.

At each crash point (before the first operation and after every one) every
combination of these choices is built; identical flash states are started
once. A state passes when the start-up load reports no damaged record, every
counter in the records and texts agrees, and the image is the last one whose
save had completed before the crash point or a newer one that had been
committed.

usage: power_cut.py --tool TOOL --trace TRACE --initial DIR --expect N
                    [--ram N] --work DIR --name NAME
"""
import argparse
import concurrent.futures
import hashlib
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import threading

FLASH = "/var/ramdisk-backup"
RAM_DISK = "/mnt/ramdisk"
IMAGE_NAMES = ("QVRKxCal.bin", "QVRKxCal.tmp", "QVRKxCal.new")
O_CREAT, O_TRUNC = 0o100, 0o1000
PAGE = 4096
# Above this many combinations at one crash point, a fixed-seed sample of
# this size is started instead, and above MAX_SUBSET_OPS unsynced operations
# on one file only their prefixes; either is reported as a sampled point, and
# the test asserts that none was needed.
CAP = 20000
MAX_SUBSET_OPS = 4


class Inode:
    def __init__(self, durable):
        self.durable = durable  # bytes on the medium at the last fsync
        self.pending = []       # ("trunc", n) or ("write", offset, bytes)

    def current(self):
        return apply(self.durable, self.pending)


def apply(content, ops, tear=None):
    data = bytearray(content)
    for i, op in enumerate(ops):
        if op[0] == "trunc":
            del data[op[1]:]
            data.extend(b"\0" * (op[1] - len(data)))
            continue
        _, offset, chunk = op
        end = offset + len(chunk)
        if len(data) < end:
            data.extend(b"\0" * (end - len(data)))
        if tear is None or i != len(ops) - 1:
            data[offset:end] = chunk
            continue
        # Torn: only the pages of one half of the write reached the medium.
        first = offset // PAGE
        pages = list(range(first, (end - 1) // PAGE + 1))
        half = len(pages) // 2
        chosen = pages[:half] if tear == "front" else pages[half:]
        for page in chosen:
            lo, hi = max(offset, page * PAGE), min(end, (page + 1) * PAGE)
            data[lo:hi] = chunk[lo - offset:hi - offset]
    return bytes(data)


def data_variants(inode):
    """Every content the inode may show after a power loss, and whether that
    is all of them (above MAX_SUBSET_OPS pending operations, only their
    prefixes are built)."""
    if not inode.pending:
        return [inode.durable], True
    ops = inode.pending
    complete = len(ops) <= MAX_SUBSET_OPS
    if complete:
        subsets = [list(c) for k in range(len(ops) + 1) for c in itertools.combinations(ops, k)]
    else:
        subsets = [ops[:k] for k in range(len(ops) + 1)]
    seen, out = set(), []
    for subset in subsets:
        tears = [None] + (["front", "back"] if subset and subset[-1][0] == "write" else [])
        for tear in tears:
            content = apply(inode.durable, subset, tear)
            if content not in seen:
                seen.add(content)
                out.append(content)
    return out, complete


class Flash:
    """The flash folder as the program sees it and as the medium holds it."""

    def __init__(self, initial_dir):
        self.inodes = []
        self.entries = {}   # name -> inode index (the program's view)
        self.durable = {}   # name -> inode index (at the last folder fsync)
        self.pending = []   # changes of names since: [(name, inode or None), ...]
        for name in sorted(os.listdir(initial_dir)):
            with open(os.path.join(initial_dir, name), "rb") as f:
                self.inodes.append(Inode(f.read()))
            self.entries[name] = self.durable[name] = len(self.inodes) - 1

    def change(self, *assignments):
        """One change of the folder (a create, unlink or rename), as the
        names it sets; a rename sets its new name first."""
        for name, value in assignments:
            if value is None:
                self.entries.pop(name, None)
            else:
                self.entries[name] = value
        self.pending.append(assignments)

    def folder_synced(self):
        self.durable = dict(self.entries)
        self.pending = []

    def combinations(self):
        """Each flash state a power loss may leave ({name: bytes}), and
        whether they are a sample."""
        # Each change since the folder's last fsync is lost or kept; a rename
        # may also be kept in part, its new name made and its old one not
        # yet removed.
        choices = [(0, 1, 2) if len(change) == 2 else (0, 1) for change in self.pending]
        picks, sampled = choose(choices)
        folders = {}
        for pick in picks:
            names = dict(self.durable)
            for change, kept in zip(self.pending, pick):
                for name, value in change[:kept]:
                    if value is None:
                        names.pop(name, None)
                    else:
                        names[name] = value
            shown = tuple(sorted((n, v) for n, v in names.items() if n in IMAGE_NAMES))
            folders[shown] = True
        states = []
        for shown in folders:
            inode_ids = sorted({v for _, v in shown})
            variants = [data_variants(self.inodes[i]) for i in inode_ids]
            contents, more = choose([v for v, _ in variants])
            sampled = sampled or more or not all(complete for _, complete in variants)
            for content in contents:
                chosen = dict(zip(inode_ids, content))
                states.append({n: chosen[v] for n, v in shown})
        return states, sampled


def choose(spaces):
    """Every combination of one choice from each space, or a fixed-seed
    sample of CAP of them when there are more (and whether it is one)."""
    total = 1
    for space in spaces:
        total *= len(space)
    if total <= CAP:
        return itertools.product(*spaces), False
    rng = random.Random(total)
    return ([rng.choice(space) for space in spaces] for _ in range(CAP)), True


def split(path):
    folder, _, name = path.rpartition("/")
    return folder, name


def read_trace(trace):
    with open(trace + ".data", "rb") as f:
        data = f.read()
    ops = []
    with open(trace) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "write":
                fd, offset, length, at = map(int, fields[1:])
                ops.append(("write", fd, offset, data[at:at + length]))
            else:
                ops.append(tuple(fields))
    return ops


class Bounds:
    """Which images a state may load: the last completed save or newer."""

    def __init__(self, expect, ram):
        self.completed = expect     # newest image whose save had completed
        self.committed = max(expect, ram or 0)  # newest image that existed
        self.ram = ram or expect    # newest image on the RAM disk

    def note(self, text):
        m = re.fullmatch(r"commit (\d+)", text)
        if m:
            self.committed = max(self.committed, int(m.group(1)))
        m = re.fullmatch(r"saved (\d+)( flash)?", text)
        if m:
            self.ram = int(m.group(1))
            if m.group(2):
                self.completed = self.ram
        if text == "supervisor saved":
            self.completed = max(self.completed, self.ram)


def crash_states(ops, flash, bounds):
    """Walks the trace; returns {key: [files, completed, committed, where]}."""
    states = {}
    fds = {}
    sampled = 0
    points = 0

    def crash_point(where):
        nonlocal sampled, points
        points += 1
        combinations, was_sampled = flash.combinations()
        sampled += was_sampled
        for files in combinations:
            key = tuple(sorted((n, hashlib.sha1(c).hexdigest()) for n, c in files.items()))
            state = states.get(key)
            if state is None:
                states[key] = [files, bounds.completed, bounds.committed, where]
            else:
                # The strictest of the points that can leave this state.
                state[1] = max(state[1], bounds.completed)
                state[2] = min(state[2], bounds.committed)

    crash_point("before the first operation")
    for number, op in enumerate(ops, 1):
        kind = op[0]
        if kind == "begin":
            fds = {}
        elif kind == "open":
            fd, path, flags, what = int(op[1]), op[2], int(op[3], 16), op[4]
            folder, name = split(path)
            if what == "dir":
                fds[fd] = ("dir", path)
            elif folder == FLASH:
                inode = flash.entries.get(name)
                if inode is None:
                    if not flags & O_CREAT:
                        raise SystemExit(f"trace line {number}: {path} opened but missing")
                    flash.inodes.append(Inode(b""))
                    inode = len(flash.inodes) - 1
                    flash.change((name, inode))
                elif flags & O_TRUNC:
                    flash.inodes[inode].pending.append(("trunc", 0))
                fds[fd] = ("file", inode)
            else:
                fds[fd] = ("other", path)
        elif kind in ("write", "truncate"):
            target = fds.get(int(op[1]))
            if target and target[0] == "file":
                pending = flash.inodes[target[1]].pending
                pending.append(("write", op[2], op[3]) if kind == "write" else ("trunc", int(op[2])))
        elif kind in ("fsync", "fdatasync"):
            target = fds.get(int(op[1]))
            if target and target[0] == "file":
                inode = flash.inodes[target[1]]
                inode.durable, inode.pending = inode.current(), []
            elif target and target == ("dir", FLASH):
                flash.folder_synced()
        elif kind == "close":
            fds.pop(int(op[1]), None)
        elif kind == "rename":
            (from_folder, from_name), (to_folder, to_name) = split(op[1]), split(op[2])
            if FLASH in (from_folder, to_folder):
                if from_folder != to_folder:
                    raise SystemExit(f"trace line {number}: rename across folders {op[1:]}")
                flash.change((to_name, flash.entries.get(from_name)), (from_name, None))
        elif kind in ("unlink", "rmdir", "mkdir"):
            folder, name = split(op[1])
            if folder == FLASH:
                if kind != "unlink":
                    raise SystemExit(f"trace line {number}: {kind} in the flash folder is not modelled")
                flash.change((name, None))
        elif kind == "note":
            bounds.note(op[1])
        else:
            raise SystemExit(f"trace line {number}: cannot model {op}")
        crash_point(f"after trace line {number} ({' '.join(map(str, op[:3]))[:80]})")
    return states, points, sampled


VALUES = re.compile(r"sale (-?\d+) grossTotal (-?\d+) calibrationEvent (\d+) deliveryStart (\d*) avgCount (\d+)"
                    r" service service (\d+) profile profile (\d+) texts (-?\d+)")

local = threading.local()


def start(tool, work, files):
    """Starts the records from one flash state, as after a power loss: the
    RAM disk empty and filled from flash, then the start-up load."""
    if not hasattr(local, "root"):
        local.root = os.path.join(work, f"root{threading.get_ident()}")
    root = local.root
    flash, ram = root + FLASH, root + RAM_DISK
    for folder in (flash, ram):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name, content in files.items():
        for folder in (flash, ram):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
    env = dict(os.environ, QV_ROOT=root)
    env.pop("QV_FS_TRACE", None)
    run = subprocess.run([tool, "values"], env=env, capture_output=True, text=True, errors="replace",
                         timeout=120)
    return run.returncode, run.stdout


def judge(returncode, output, completed, committed):
    lines = output.splitlines()
    if returncode != 0 or len(lines) != 2:
        return f"start failed (status {returncode}): {output!r}"
    if not re.fullmatch(r"damaged 0 registerState 0x[0-9A-F]{8} errors 0", lines[0]):
        return f"damaged record: {lines[0]}"
    m = VALUES.fullmatch(lines[1])
    if not m or len(set(m.groups())) != 1:
        return f"records disagree: {lines[1]}"
    sale = int(m.group(1))
    if sale < completed:
        return f"lost a completed save: loaded {sale}, saved {completed}"
    if sale > committed:
        return f"loaded {sale}, never committed (newest {committed})"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--trace", required=True)
    parser.add_argument("--initial", required=True, help="the flash folder before the run")
    parser.add_argument("--expect", type=int, required=True, help="the image the initial state holds")
    parser.add_argument("--ram", type=int, help="the newest image on the RAM disk before the run")
    parser.add_argument("--work", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()

    flash = Flash(args.initial)
    states, points, sampled = crash_states(read_trace(args.trace), flash, Bounds(args.expect, args.ram))
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = {pool.submit(start, args.tool, args.work, s[0]): s for s in states.values()}
        for run in concurrent.futures.as_completed(runs):
            files, completed, committed, where = runs[run]
            verdict = judge(*run.result(), completed, committed)
            if verdict:
                failures += 1
                if failures <= 5:
                    shown = ", ".join(f"{n} {len(c)} bytes" for n, c in sorted(files.items())) or "no image file"
                    print(f"FAIL {args.name}: {verdict}\n  state {shown}; first reached {where}")
    print(f"{args.name}: crash points {points}, states {len(states)}, sampled points {sampled}, failures {failures}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
