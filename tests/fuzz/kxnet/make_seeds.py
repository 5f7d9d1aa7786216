#!/usr/bin/env python3
"""Writes the seed corpus of the kxnet target (see the input layout at the top
of kxnet_fuzzer.cpp): master cycles that print a delivery ticket, fail it on
a print, pause a shift ticket on a printer fault and go on, meet queued and
link-status answers; and the slave's own requests with words that settle
printed and failed tickets."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def word(w, kind=0):
    return bytes([kind]) + w.to_bytes(4, "big")


def line(text):
    return bytes([0, len(text)]) + text


END = bytes([0, 40])  # a line answer of 40: no line left (125)
QUIET = 0x00


def cycle(stream, nodes=(17, 18, 19), own=0):
    return bytes([4]) + bytes(nodes) + bytes([own]) + stream


def polls(*words):
    return b"".join(word(w) for w in words)


def printing_round(job_word, answer, prints=b"\x00", others=2):
    """A round: the printer's status, the printing slave told and its next
    line fetched and printed, the other slaves told 0x60."""
    return bytes([QUIET]) + word(job_word) + answer + prints + polls(*([0] * others))


def slave(*data, bits=0):
    return bytes([0, bits, len(data)]) + bytes(data)


def slave_state(net_word, register_state, ticket_not_required=False):
    return bytes([2]) + net_word.to_bytes(4, "big") + register_state.to_bytes(4, "big") + bytes([int(ticket_not_required)])


DELIVERY = polls(0, 0, 0x1) + bytes([0, 4, 0, 0])
SEEDS = {
    "delivery_ticket_printed": cycle(
        bytes([QUIET]) + DELIVERY
        + printing_round(0x1, line(b"HELLO"))
        + printing_round(0x1, line(b"OK"))
        + printing_round(0x1, END, prints=b"")
        + bytes([QUIET, 0])),
    "delivery_ticket_print_fails": cycle(
        bytes([QUIET]) + DELIVERY + printing_round(0x1, line(b"HELLO"), prints=b"\x02") + bytes([QUIET, 0])),
    "a_refused_print_coded_as_no_line_left": cycle(
        bytes([QUIET]) + DELIVERY + printing_round(0x1, line(b"HELLO"), prints=b"\x03\x7d") + bytes([QUIET, 0])),
    "printer_busy_then_printed": cycle(
        bytes([QUIET]) + DELIVERY
        + printing_round(0x1, line(b"BUSY"), prints=b"\x01")
        + bytes([QUIET]) + word(0x1) + b"\x00" + polls(0, 0)
        + printing_round(0x1, END, prints=b"")
        + bytes([QUIET, 0])),
    "shift_ticket_paused_then_go_on": cycle(
        bytes([QUIET]) + polls(0, 0, 0x4) + bytes([0, 4, 1, 0]) + line(b"SHIFT")
        + bytes([0x40]) + bytes([0]) + polls(0, 0)
        + bytes([0x40]) + word(0x40000004) + bytes([0]) + polls(0, 0)
        + printing_round(0x4, line(b"SHIFT"))
        + printing_round(0x4, END, prints=b"")
        + bytes([QUIET, 0])),
    "queued_and_link_statuses": cycle(
        bytes([QUIET]) + bytes([4]) + word(0) + bytes([5, 1]) + word(0x1) + bytes([0, 4, 0, 0])
        + bytes([QUIET]) + bytes([4]) + word(0x1) + line(b"Q") + b"\x00" + polls(0, 0)
        + printing_round(0x1, END, prints=b"") + bytes([QUIET, 0])),
    "the_register_prints_itself": cycle(bytes([QUIET]) + polls(0, 0, 0x1) + bytes([QUIET, 0]), own=1)
    + cycle(bytes([QUIET]) + polls(0, 0, 0x8) , own=1),
    "slave_words": slave(0x00) + slave(0x70, 0x81) + slave_state(0x1, 0x24000) + slave(0x71, 0x81, 0, 0, 1, 1)
    + slave_state(0x1, 0x24000) + slave(0x71, 0x81, 0, 1, 0, 1) + slave_state(0x5, 0x20000, True)
    + slave(0x71, 0x82, 0, 0, 4, 5) + slave(0x70, 0x60) + slave(0x72) + slave(0x70) + slave(0x71, 1),
    "slave_ticket_lines": bytes([3, 0, 1, 2, 3, 8]) + b"SHIFTLIN" + slave(0x73, 1) + slave(0x74) + slave(0x74)
    + slave(0x73, 9) + slave(0x74) + bytes([3, 0, 3, 2, 0, 50]) + b"U" * 50 + slave(0x73, 3) + slave(0x74),
    "slave_host_requests": slave(0x20, 22) + slave(0x01) + slave(0x21, 39, 2) + slave(0x55) + slave(0x7D)
    + slave(0x7E),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
