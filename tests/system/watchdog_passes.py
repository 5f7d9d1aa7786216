#!/usr/bin/env python3
"""Counts the register-state passes of a running kd7000 from outside, through
its software-watchdog credit.

    watchdog_passes.py ROOT SECONDS [RENEWALS]

With RENEWALS it ends as soon as it has seen that many renewals of any kind
(a caller that only waits for the program to go round need not watch the
whole time, polling every millisecond).

Every register-state pass raises the credit in ROOT/mnt/ramdisk/Watchdog to at
least 5000 ms. This watcher takes the credit away as the supervisor would
(sets it to 0 under the credit's lock, ROOT/mnt/ramdisk/WDTLock) as soon as it
finds it renewed, so that each pass writes it again, and notes when. The shell
commands the register runs raise the credit to 10000 ms first and to 5000 ms
after them; a renewal to 5000 that follows a 10000 is theirs and not counted.

Prints one line: the number of passes seen, the mean time between two of
them in milliseconds, from the first to the last (0 with fewer than two), and
the number of renewals of any kind seen. A renewal missed or taken for a
command's only makes the mean longer. On a busy machine the watcher may find
a pass's renewal already overwritten by the raise of a shell command that the
same pass runs, and then counts no pass at all: the renewals of any kind still
show that the program goes round.
"""
import fcntl
import os
import struct
import sys
import time

PASS_CREDIT = 5000
COMMAND_CREDIT = 10000


def main():
    root, seconds = sys.argv[1], float(sys.argv[2])
    enough = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    credit_path = os.path.join(root, "mnt/ramdisk/Watchdog")
    lock_path = os.path.join(root, "mnt/ramdisk/WDTLock")
    seen = []
    renewals = 0
    after_command = False
    deadline = time.monotonic() + seconds
    lock = os.open(lock_path, os.O_RDONLY | os.O_CREAT, 0o644)
    try:
        while time.monotonic() < deadline and not (enough and renewals >= enough):
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                time.sleep(0.0002)
                continue
            try:
                with open(credit_path, "r+b") as f:
                    data = f.read(4)
                    credit = struct.unpack("<I", data)[0] if len(data) == 4 else 0
                    if credit != 0:
                        renewals += 1
                        now = time.monotonic()
                        if credit == PASS_CREDIT and not after_command:
                            seen.append(now)
                        after_command = credit == COMMAND_CREDIT or (after_command and credit != PASS_CREDIT)
                        f.seek(0)
                        f.write(struct.pack("<I", 0))
            except FileNotFoundError:
                pass
            finally:
                fcntl.flock(lock, fcntl.LOCK_UN)
            time.sleep(0.001)
    finally:
        os.close(lock)
    mean = (seen[-1] - seen[0]) * 1000 / (len(seen) - 1) if len(seen) > 1 else 0
    print(f"{len(seen)} {mean:.1f} {renewals}")


if __name__ == "__main__":
    main()
