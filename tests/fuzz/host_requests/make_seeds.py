#!/usr/bin/env python3
"""Writes the seed corpus of the host_requests target (see the input layout at
the top of host_requests_fuzzer.cpp): each request family once, the
weights-and-measures field written with the seal closed, open and with the
factory key, a print that waits for the printer and its check, the tickets,
the log printout and the transaction file read and emptied."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

DECIMAL_DIGITS = 39  # a weights-and-measures field, one byte
GROSS_PRESET = 5


def req(*data, port=0, bits=0):
    return bytes([0, port | bits << 1, len(data)]) + bytes(data)


def write(field, value, wide=False, port=0):
    return bytes([3, port | (8 if wide else 0), field >> 8, field & 0xFF, len(value)]) + bytes(value)


def read(field, wide=False):
    return bytes([4, 8 if wide else 0, field >> 8, field & 0xFF])


def state(register, feature=0, status=0, flags=0):
    return bytes([5]) + register.to_bytes(4, "big") + feature.to_bytes(2, "big") + status.to_bytes(2, "big") + bytes([flags])


def printer(status, print_rc=0, command_rc=0):
    return bytes([6, status, print_rc, command_rc])


def ticket(tid, lines, text, status=2):
    return bytes([7, 0, tid, status, lines, len(text)]) + text


def log(lines, text):
    return bytes([7, 1, 2, lines, len(text)]) + text


def transaction(seed):
    return bytes([7, 2]) + bytes((seed + i) & 0xFF for i in range(80))


FACTORY_KEY = bytes([7, 3, 0])
CALIBRATION = 0x80000000
OPEN = 0x2

SEEDS = {
    "acknowledge_and_product": req(0x01) + req(0x00) + req(0x00, 0x01),
    "read_fields": read(22) + read(300, wide=True) + read(241) + read(445, wide=True) + read(20),
    "weights_and_measures_seal_closed": write(DECIMAL_DIGITS, [2]) + write(DECIMAL_DIGITS, [2], wide=True),
    "weights_and_measures_seal_open": state(CALIBRATION) + write(DECIMAL_DIGITS, [2]) + read(DECIMAL_DIGITS),
    "weights_and_measures_factory_key": FACTORY_KEY + write(DECIMAL_DIGITS, [3]) + req(0x27),
    "write_during_delivery": state(OPEN) + write(GROSS_PRESET, [0, 0, 1, 0]) + req(0x27),
    "write_length_rules": write(24, [0x41, 0x42]) + write(24, [0x41, 0]) + write(GROSS_PRESET, [1, 2]),
    "print_waits_then_check": printer(0x80) + req(0x22, 0x41, 0x42, 0x43) + printer(0)
    + req(0x7D) + req(0x22, *b"x" * 40) + printer(0x10) + req(0x22, 0x41),
    "print_waits_on_two_ports": printer(0, print_rc=96) + req(0x22, 0x41, port=0) + req(0x22, 0x42, port=1)
    + printer(0) + req(0x7D, port=0) + req(0x7D, port=1),
    "print_then_abort": printer(0x80) + req(0x22, 0x41) + req(0x7E) + req(0x7D),
    "commands": req(0x24, 4) + req(0x24, 6) + req(0x24, 3) + req(0x24, 6) + req(0x24, 0) + req(0x24, 1)
    + req(0x24, 2) + req(0x24, 7) + state(OPEN) + req(0x24, 2),
    "status_and_version": printer(0x42) + req(0x23) + req(0x28) + req(0x26) + req(0x27) + req(0x29) + req(0x2A),
    "node_and_baud": req(0x25, 0) + req(0x25, 12) + req(0x7C, 6) + req(0x7C, 7),
    "delivery_ticket_lines": ticket(0, 3, b"first line of the ticket" + bytes(13) + b"second line") + req(0x2C)
    + req(0x2D) + req(0x2D) + req(0x2D) + req(0x2D) + state(OPEN) + req(0x2C),
    "misc_ticket_lines": ticket(1, 2, b"shift ticket line one" + bytes(16) + b"two") + req(0x2E, 1) + req(0x2F)
    + req(0x2F) + req(0x2E, 9) + req(0x2F) + ticket(3, 0, b"user text block") + req(0x2E, 3) + req(0x2F),
    "log_printout": log(3, b"log line one" + bytes(26) + b"log line two") + req(0x2E, 4) + req(0x2F) + req(0x2F)
    + req(0x2F),
    "transactions": transaction(1) + transaction(90) + req(0x42) + req(0x43) + req(0x42) + req(0x43) + req(0x43)
    + req(0x42),
    "field_parameter_blocks": req(0x7A, 0, 1) + req(0x7A, 2, 0) + req(0x7A, 3, 0) + req(0x7A, 0, 2) + req(0x7B, 1, 0)
    + req(0x7F, 0, 0),
    "unknown_and_wrong_lengths": req(0x55) + req(0x01, 0) + bytes([0, 0, 0]) + req(0x20) + req(0x7E, 1)
    + req(0x7D, 1),
    "write_refused_by_a_damaged_record": state(0, flags=4) + write(1, b"AB\x00") + write(27, [3]) + write(6, [0, 0, 3, 0]),
    "relayed_and_damaged": bytes([7, 4, 0, 2, 0x20, 22]) + state(0, flags=4) + req(0x2C) + req(0x27)
    + write(DECIMAL_DIGITS, [1]),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
