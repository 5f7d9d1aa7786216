#!/usr/bin/env python3
"""QV_ROOT=ROOT qvp_relay.py PATH_A PATH_B LOG: a serial line between two registers.

Makes two pseudo-terminals, links them at PATH_A and PATH_B (a device node of
each register's sandbox root) and passes every byte from one to the other, as
a cable would. On the way it takes the QVP frames apart with a decoder of its
own (two flags; to, from, status, len, data, CRC low and high; 0x1B and 0x7E
escaped by 0x1B; the CRC, polynomial 0x1021 shifted in from the top bit and
preset to 0x7E7E, covers the header and the data with their escapes) and
writes one JSON object a line to LOG for each frame:

  {"n": 12, "dir": "a>b", "to": 17, "from": 250, "status": 3, "data": "7000",
   "crc": true}

It runs until SIGTERM. It holds both slave ends open itself, so a register
that closes its port and opens it again finds the line as it was.

The paths are the machine's own (the two registers may have two roots), so
it runs only with QV_ROOT naming a sandbox root, as every simulator does: run
by hand without one it would link its lines wherever it was told, in this
machine's own /dev too.
"""
import json
import os
import select
import signal
import sys
import tty

FLAG, ESCAPE = 0x7E, 0x1B


def crc_in(reg, byte):
    for bit in range(7, -1, -1):
        top = reg & 0x8000
        reg = ((reg << 1) | ((byte >> bit) & 1)) & 0xFFFF
        if top:
            reg ^= 0x1021
    return reg


class Decoder:
    def __init__(self):
        self.flags = 0
        self.body = []
        self.escaped = False
        self.crc = 0x7E7E

    def feed(self, b):
        """One byte; returns (body, crc_ok) when it completed a frame."""
        if self.flags < 2:
            self.flags = self.flags + 1 if b == FLAG else 0
            if self.flags == 2:
                self.body, self.escaped, self.crc = [], False, 0x7E7E
            return None
        if not self.escaped and b == FLAG:
            if self.body:
                self.flags = 1  # a cut frame: this flag opens the next one
            return None
        body = self.body
        covered = len(body) < 4 or len(body) < 4 + body[3]
        if not self.escaped and b == ESCAPE:
            self.escaped = True
            if covered:
                self.crc = crc_in(self.crc, b)
            return None
        self.escaped = False
        if covered:
            self.crc = crc_in(self.crc, b)
        body.append(b)
        if len(body) < 4 or len(body) < 4 + body[3] + 2:
            return None
        self.flags = 0
        return body, self.crc == (body[-2] | body[-1] << 8)


def pty_at(path):
    master, slave = os.openpty()
    tty.setraw(slave)
    if os.path.lexists(path):
        os.unlink(path)
    os.symlink(os.ttyname(slave), path)
    return master, slave


def sandbox_root():
    """$QV_ROOT without a trailing '/'; empty when unset or this machine's own "/"."""
    root = os.environ.get("QV_ROOT", "").rstrip("/")
    if not root or os.path.realpath(root) == "/":
        return ""
    return root


USAGE = "usage: QV_ROOT=ROOT qvp_relay.py PATH_A PATH_B LOG"


def main():
    if not sandbox_root():
        print("qvp_relay.py: runs only in a sandbox root (QV_ROOT)", file=sys.stderr)
        print(USAGE, file=sys.stderr)
        return 2
    if len(sys.argv) != 4:
        print(USAGE, file=sys.stderr)
        return 2
    path_a, path_b, log_path = sys.argv[1:]
    a, _keep_a = pty_at(path_a)
    b, _keep_b = pty_at(path_b)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    log = open(log_path, "a", buffering=1)
    decoders = {a: Decoder(), b: Decoder()}
    other = {a: b, b: a}
    direction = {a: "a>b", b: "b>a"}
    n = 0
    while True:
        ready, _, _ = select.select([a, b], [], [])
        for fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                data = b""
            if not data:
                continue
            os.write(other[fd], data)
            for byte in data:
                got = decoders[fd].feed(byte)
                if got is None:
                    continue
                body, crc_ok = got
                n += 1
                log.write(json.dumps({
                    "n": n, "dir": direction[fd], "to": body[0], "from": body[1], "status": body[2],
                    "data": bytes(body[4:-2]).hex(), "crc": crc_ok}) + "\n")


if __name__ == "__main__":
    sys.exit(main())
