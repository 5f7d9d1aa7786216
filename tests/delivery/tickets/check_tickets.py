#!/usr/bin/env python3
"""Checks the delivery tickets from outside, one scenario at a time: the
ticket tool prints the scenario's ticket in a sandbox root, then its row is
read with the mariadb client and the print buffer from the saved image files,
and both are compared with the scenario's golden text.

usage: check_tickets.py TOOL SOCKET ROOT SCENARIO...

A scenario NAME.scenario lists the settings (see ticket_tool.cpp) and what is
expected beside the golden text NAME.ticket:
  expect rc N            the ticket's result (0 when not given)
  expect date TEXT       the row's date column (empty when not given)
  expect time TEXT       the row's time column
  expect number TEXT     the print buffer's ticket-number format text,
                         without its line end ("" for an empty text)
  expect warning TEXT    a message-log warning that contains TEXT
  after OTHER            OTHER.scenario is printed first, in the same run
The golden text holds the ticket's lines, one a line, each without its
"\\r\\n"; the last line of the file is the ticket's final blank line. Every
slot after it must be empty. Bytes are compared as they are (ISO-8859-1).
"""
import os
import subprocess
import sys

SLOTS = 82
SLOT = 38
BUFFER_STATE = 88596
BUFFER_NUMBER = 88597
BUFFER_LINES = 88635
IMAGES = ["/mnt/ramdisk/QVRKxCal.bin", "/var/ramdisk-backup/QVRKxCal.bin"]
MESSAGE_LOG = "/root/Message_Log/Message_Log.log"


def sql(socket, statement):
    out = subprocess.run(["mariadb", "--no-defaults", "--socket=" + socket, "-uroot", "-pTWM7KaZ", "-N", "-B",
                          "-e", statement], capture_output=True, check=False)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.decode())
    return out.stdout.decode()


def read_scenario(path):
    settings = {"rc": "0", "date": "", "time": "", "number": None, "warning": None, "after": [], "sale": None}
    for line in open(path, encoding="latin-1"):
        words = line.rstrip("\n").split(" ", 2)
        if words[0] == "expect" and len(words) >= 2:
            value = words[2] if len(words) > 2 else ""
            settings[words[1]] = "" if value == '""' else value
        elif words[0] == "after":
            settings["after"].append(words[1])
        elif words[0] == "field" and len(words) == 3 and words[1] == "22":
            settings["sale"] = int(words[2])
    return settings


def golden_lines(path):
    data = open(path, "rb").read()
    if not data.endswith(b"\n"):
        raise RuntimeError(path + " does not end with a line end")
    return [line + b"\r\n" for line in data[:-1].split(b"\n")]


def run_tool(tool, *args):
    return subprocess.run([tool] + list(args), capture_output=True, check=False)


def check(tool, socket, root, scenario):
    failures = []
    name = os.path.splitext(os.path.basename(scenario))[0]
    folder = os.path.dirname(scenario)
    settings = read_scenario(scenario)
    expected = golden_lines(os.path.join(folder, name + ".ticket"))
    if settings["sale"] is None:
        return [name + ": the scenario sets no sale number (field 22)"]

    if run_tool(tool, "clear").returncode != 0:
        return [name + ": the records could not be cleared"]
    sql(socket, "CREATE DATABASE IF NOT EXISTS KD7000; DROP TABLE IF EXISTS KD7000.DLTicket;")
    log = root + MESSAGE_LOG
    if os.path.exists(log):
        os.remove(log)
    files = [os.path.join(folder, other + ".scenario") for other in settings["after"]] + [scenario]
    out = run_tool(tool, "print", *files)
    results = out.stdout.decode().split()
    if out.returncode != 0 or not results:
        return [name + ": the tool failed: " + out.stderr.decode()]
    if results[-1] != settings["rc"]:
        failures.append("%s: result %s, expected %s" % (name, results[-1], settings["rc"]))

    columns = ", ".join(["lineNum", "date", "time"] + ["HEX(CONVERT(lineText%d USING latin1))" % n for n in range(1, SLOTS + 1)])
    rows = sql(socket, "SELECT %s FROM KD7000.DLTicket WHERE saleNumber = %d" % (columns, settings["sale"]))
    rows = [r.split("\t") for r in rows.splitlines()]
    if settings["rc"] != "0":
        if rows:
            failures.append(name + ": a row was stored although the ticket failed")
        return failures
    if len(rows) != 1:
        return failures + ["%s: %d rows of sale %d" % (name, len(rows), settings["sale"])]
    row = rows[0]
    lines = [bytes.fromhex(h) for h in row[3:]]
    if row[0] != str(SLOTS):
        failures.append("%s: lineNum %s" % (name, row[0]))
    for column, value in (("date", row[1]), ("time", row[2])):
        if value != settings[column]:
            failures.append("%s: %s '%s', expected '%s'" % (name, column, value, settings[column]))
    for n, line in enumerate(lines, 1):
        if line and (len(line) > 37 or not line.endswith(b"\r\n")):
            failures.append("%s: line %d is not a ticket line: %r" % (name, n, line))
    want = expected + [b""] * (SLOTS - len(expected))
    if len(want) != SLOTS:
        failures.append("%s: the golden text has %d lines" % (name, len(expected)))
    for n, (got, exp) in enumerate(zip(lines, want), 1):
        if got != exp:
            failures.append("%s: line %d\n  stored   %r\n  expected %r" % (name, n, got, exp))

    for image in IMAGES:
        data = open(root + image, "rb").read()
        if data[BUFFER_STATE] != 2:
            failures.append("%s: %s: print buffer state %d" % (name, image, data[BUFFER_STATE]))
        slots = [data[BUFFER_LINES + i * SLOT:BUFFER_LINES + (i + 1) * SLOT].split(b"\0")[0] for i in range(SLOTS)]
        if slots != lines:
            failures.append("%s: %s: the print buffer's lines differ from the row" % (name, image))
        if settings["number"] is not None:
            number = data[BUFFER_NUMBER:BUFFER_NUMBER + SLOT].split(b"\0")[0]
            want_number = settings["number"].encode("latin-1") + (b"\r\n" if settings["number"] else b"")
            if number != want_number:
                failures.append("%s: %s: ticket-number text %r, expected %r" % (name, image, number, want_number))
    if settings["warning"] is not None:
        text = open(log, encoding="latin-1").read() if os.path.exists(log) else ""
        if "[WRNNG]" not in text or settings["warning"] not in text:
            failures.append("%s: no warning with '%s' in the message log" % (name, settings["warning"]))
    return failures


def main():
    tool, socket, root = sys.argv[1:4]
    failures = []
    for scenario in sys.argv[4:]:
        found = check(tool, socket, root, scenario)
        print(("FAIL " if found else "ok   ") + os.path.basename(scenario))
        failures += found
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
