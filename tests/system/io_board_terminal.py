#!/usr/bin/env python3
"""Plays the I/O board's side of the interface-board terminal: the board's
own hardware test, which drives the register's screen over the I/O-board
port.

    io_board_terminal.py ROOT [DEVICE]

Opens a pseudo-terminal in raw mode and links its slave at ROOT + DEVICE
(/dev/ttymxc3, the I/O-board port, unless told), replacing any link there. It
holds a slave descriptor of its own, so the line never hangs up while the
register closes and reopens the port. Prints "ready" once the link is made.

Every byte the register sends is logged to ROOT/var/log/io_board_terminal.log
as its decimal value, a line each, written at once.

Commands come on standard input, one a line:

    send TEXT   the bytes of TEXT, with Python escapes (\\x1b is ESC), in one
                write; held back until the register has sent its first byte
                (the terminal's start), then written in order
    quit        the end (so is the end of input)

Each command is answered "ok" on standard output once its bytes are written
("error: ..." for a command it does not know). The link is removed at the
end when it still names this pseudo-terminal.
"""
import codecs
import os
import select
import signal
import sys
import tty


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write("usage: io_board_terminal.py ROOT [DEVICE]\n")
        return 2
    root = sys.argv[1]
    device = sys.argv[2] if len(sys.argv) == 3 else "/dev/ttymxc3"
    link = root.rstrip("/") + device
    log_path = os.path.join(root, "var/log/io_board_terminal.log")

    master, slave = os.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(name, link)
    log = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)

    def reply(text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def write_all(data):
        while data:
            done = os.write(master, data)
            data = data[done:]

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    reply("ready")

    started = False
    pending = []  # bytes of "send" commands that came before the start
    stdin = sys.stdin.fileno()
    reading = True
    buffer = b""
    while not stopping:
        wanted = [master] + ([stdin] if reading else [])
        try:
            readable, _, _ = select.select(wanted, [], [], 0.5)
        except InterruptedError:
            continue
        if master in readable:
            try:
                got = os.read(master, 4096)
            except OSError:
                got = b""
            if got:
                os.write(log, "".join("%d\n" % b for b in got).encode())
                if not started:
                    started = True
                    for data in pending:
                        write_all(data)
                        reply("ok")
                    pending.clear()
        if stdin in readable:
            chunk = os.read(stdin, 4096)
            if not chunk:
                reading = False
                break
            buffer += chunk
            while b"\n" in buffer:
                line, buffer = buffer.split(b"\n", 1)
                command = line.decode()
                if command == "quit":
                    stopping.append(True)
                    break
                if command.startswith("send "):
                    data = codecs.escape_decode(command[5:].encode())[0]
                    if started:
                        write_all(data)
                        reply("ok")
                    else:
                        pending.append(data)
                elif command.strip():
                    reply("error: unknown command: " + command)

    try:
        if os.readlink(link) == name:
            os.unlink(link)
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
