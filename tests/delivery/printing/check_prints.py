#!/usr/bin/env python3
"""Checks the ticket printer from outside, one scenario at a time: the printer
simulator is started on the printer port's line in the sandbox root, the
printer tool runs the scenario's steps (printer_tool.cpp), and what the tool
reported and what the simulator decoded from every byte it received are
compared with the scenario's golden events.

usage: check_prints.py TOOL SIM ROOT SCENARIO...

Each scenario runs once and must give its golden events. The printer tool
gives the simulator the time a busy machine may take to answer (the
register's own 200 ms at a ticket's first line would turn a reply scheduled
late into a time-out), and a scenario never races the driver's own clocks:
a paused line is answered after its re-ask ("reasked"), and bytes a printer
sends unasked reach the driver before the next step.

A scenario NAME.print holds the tool's settings and steps; NAME.events the
golden output: the tool's lines, then "--- wire", then the decoded events
(sim/printer/printer_wire.h). The printer type of the decoding is the one the
scenario sets with "list 56 T" (2 when it sets none). Lines of the scenario:
  simoption ARG...        extra options of the simulator
  expect warning TEXT     a message-log warning that contains TEXT
  expect nowarning TEXT   no message-log warning contains TEXT
  expect mask REGEX       text that differs from run to run (the clock's
                          stamps) is compared as "<masked>"
  expect squeeze          a run of the same query (a paused print asks the
                          printer again every 100 ms) is compared as one
                          "query X ..." line
QV_UPDATE_GOLDEN=1 writes the golden files instead of comparing.
"""
import difflib
import os
import re
import signal
import socket
import subprocess
import sys
import time

MESSAGE_LOG = "/root/Message_Log/Message_Log.log"
CONTROL = "/var/run/printer_sim.sock"
CAPTURE = "/var/log/printer_sim.bin"


def wait_for(what, deadline=30.0):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if what():
            return True
        time.sleep(0.02)
    return False


def sim_answers(root):
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.connect(root + CONTROL)
            s.sendall(b"ping\n")
            return s.recv(64).startswith(b"ok")
    except OSError:
        return False


def read_scenario(path):
    settings = {"type": 2, "options": [], "warning": [], "nowarning": [], "mask": [], "squeeze": False}
    for line in open(path, encoding="latin-1"):
        words = line.rstrip("\n").split(" ", 2)
        if words[0] == "list" and len(words) == 3 and words[1] == "56":
            settings["type"] = int(words[2])
        elif words[0] == "simoption":
            settings["options"] += line.split()[1:]
        elif words[0] == "expect" and len(words) == 2 and words[1] == "squeeze":
            settings["squeeze"] = True
        elif words[0] == "expect" and len(words) == 3:
            settings[words[1]].append(words[2])
    return settings


def squeeze(events):
    out = []
    for line in events.splitlines():
        if line.startswith("query") and out and out[-1] in (line, line + " ..."):
            out[-1] = line + " ..."
        else:
            out.append(line)
    return "".join(line + "\n" for line in out)


def log_text(root):
    try:
        return open(root + MESSAGE_LOG, encoding="latin-1").read()
    except OSError:
        return ""


def run(tool, sim, root, path):
    settings = read_scenario(path)
    for stale in (CAPTURE, CONTROL):
        if os.path.exists(root + stale):
            os.unlink(root + stale)
    log_before = len(log_text(root))
    printer = subprocess.Popen([sim, "--device", "/dev/ttyUSB0"] + settings["options"])
    try:
        if not wait_for(lambda: sim_answers(root)):
            return ["the printer simulator did not come up"]
        out = subprocess.run([tool, path], capture_output=True, timeout=300, check=False)
    finally:
        printer.send_signal(signal.SIGTERM)
        printer.wait(timeout=30)
    got = out.stdout.decode("latin-1")
    if out.returncode != 0:
        got += "status %d\n%s" % (out.returncode, out.stderr.decode("latin-1"))
    events = subprocess.run([sim, "decode", str(settings["type"]), root + CAPTURE], capture_output=True,
                            check=True).stdout.decode("latin-1")
    if settings["squeeze"]:
        events = squeeze(events)
    got += "--- wire\n" + events
    for pattern in settings["mask"]:
        got = re.sub(pattern, "<masked>", got)
    golden = path[: -len(".print")] + ".events"
    problems = []
    if os.environ.get("QV_UPDATE_GOLDEN") == "1":
        open(golden, "w", encoding="latin-1").write(got)
    else:
        want = open(golden, encoding="latin-1").read() if os.path.exists(golden) else ""
        if got != want:
            problems += list(difflib.unified_diff(want.splitlines(), got.splitlines(), golden, "wire", lineterm=""))
    log = log_text(root)[log_before:]
    for text in settings["warning"]:
        if text not in log:
            problems.append("no message-log line with: " + text)
    for text in settings["nowarning"]:
        if text in log:
            problems.append("a message-log line with: " + text)
    return problems


def main():
    tool, sim, root = sys.argv[1:4]
    failed = 0
    for path in sys.argv[4:]:
        name = os.path.basename(path)
        problems = run(tool, sim, root, path)
        if problems:
            failed += 1
            print("FAIL " + name)
            for p in problems:
                print("  " + p)
        else:
            print("ok   " + name)
    print("%d of %d scenarios failed" % (failed, len(sys.argv) - 4))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
