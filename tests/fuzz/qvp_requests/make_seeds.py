#!/usr/bin/env python3
"""Writes the seed corpus of the qvp_requests target (see the input layout at
the top of qvp_requests_fuzzer.cpp): an open from the fixed field description
or from the input, then requests answered well, cut, stretched, queued and
with link-level statuses."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

FIXED, FUZZED = 0, 1


def good(nominal, fill=0x31):
    """A well-sized answer with result 0: kind 0 with the length unchanged."""
    return bytes([0x10]) + bytes((fill + i) & 0xFF for i in range(nominal - 1))


def sized(delta, nominal):
    """Result 0 and the length changed by delta (-2 to 2)."""
    return bytes([(delta + 2) << 3]) + bytes(range(1, nominal + delta))


def raw(data):
    return bytes([3, len(data)]) + bytes(data)


def one(byte):
    return bytes([4, byte])


QUEUED = bytes([5])
EMPTY = bytes([7])


def link(which):
    return bytes([6, which])


def field(f):
    return bytes([f >> 8, f & 0xFF])


# Operation numbers of the target.
GET_FIELD, SET_FIELD, STATUS, DELIVERY_STATUS, VERSION, SECURITY, COMMAND, ADDRESS = range(8)
PUMP, PRINT, VALUES, CALIBRATION, PRESETS, VCF, OUTPUTS, SONDRIX, OSCILLATE = range(8, 17)
TRANSACTION, DELETE, TICKET, MISC, PRESENCE, CHECK, ABORT, WAIT, PRODUCT = range(17, 26)
SLAVE_STATUS, SET_SLAVE_STATUS, TICKET_DETAILS, NETWORK_LINES, READ_FLASH = range(27, 32)
MUST_GET_FIELD, MUST_VALUES, MUST_SONDRIX = range(32, 35)

seeds = {
    "fixed_open": bytes([FIXED]),
    "get_field_number": bytes([FIXED, GET_FIELD, 1]) + field(1) + good(4),
    "get_field_long": bytes([FIXED, GET_FIELD, 1]) + field(4) + good(6),
    "get_field_text": bytes([FIXED, GET_FIELD, 1]) + field(22) + good(37),
    "get_field_text_short": bytes([FIXED, GET_FIELD, 0]) + field(22) + raw([0, 0, 0x41, 0x42]),
    "get_field_widest": bytes([FIXED, GET_FIELD, 1]) + field(44) + raw([0] * 2 + [0x43] * 253),
    "get_field_high": bytes([FIXED, GET_FIELD, 1]) + field(290) + good(4),
    "get_field_cut": bytes([FIXED, GET_FIELD, 1]) + field(5) + sized(-1, 6),
    "get_field_past": bytes([FIXED, GET_FIELD, 1]) + field(300),
    "set_field": bytes([FIXED, SET_FIELD, 1]) + field(4) + bytes([1, 2, 3, 4]) + good(2),
    "set_field_text": bytes([FIXED, SET_FIELD, 1]) + field(88) + bytes([20]) + good(2),
    "status": bytes([FIXED, STATUS, 1]) + good(7),
    "delivery_status": bytes([FIXED, DELIVERY_STATUS, 1]) + good(6),
    "version_security": bytes([FIXED, VERSION, 1]) + good(4) + bytes([SECURITY, 1]) + good(3),
    "commands": bytes([FIXED, COMMAND, 1, 2]) + good(2) + bytes([ADDRESS, 1, 7]) + good(2)
    + bytes([PUMP, 1]) + good(1) + bytes([PRINT, 1, 12]) + good(2),
    "delivery_values": bytes([FIXED, VALUES, 1, 0, 0, 1, 2]) + good(85),
    "delivery_values_long": bytes([FIXED, VALUES, 1, 0, 0, 1, 2]) + sized(1, 85),
    "calibration_presets": bytes([FIXED, CALIBRATION, 1]) + good(25) + bytes([PRESETS, 1]) + good(17),
    "vcf": bytes([FIXED, VCF, 1]) + bytes(range(26)) + good(9),
    "outputs": bytes([FIXED, OUTPUTS, 1]) + bytes(range(8)) + good(1)
    + bytes([OSCILLATE, 1, 3, 0x03, 0xE8]) + good(1),
    "sondrix_values": bytes([FIXED, SONDRIX, 1, 0, 0, 0, 9]) + good(137),
    "sondrix_values_short": bytes([FIXED, SONDRIX, 1, 0, 0, 0, 9]) + sized(-1, 137),
    "transaction": bytes([FIXED, TRANSACTION, 1]) + good(47) + bytes([DELETE, 1]) + good(1),
    "ticket_lines": bytes([FIXED, TICKET, 1, 1]) + raw([0] + list(b"LINE ONE") + [0])
    + bytes([TICKET, 1, 0]) + raw([125]),
    "misc_lines": bytes([FIXED, MISC, 1, 1 | 2 << 1]) + raw([0, 5] + list(b"ABCDE"))
    + bytes([MISC, 1, 0]) + raw([0, 37] + [0x20] * 37) + bytes([MISC, 1, 1 | 5 << 1]),
    "network": bytes([FIXED, SLAVE_STATUS, 1, 4]) + good(5) + bytes([SET_SLAVE_STATUS, 1, 4, 0, 0, 1, 0])
    + good(1) + bytes([TICKET_DETAILS, 1]) + raw([0, 5, 2, 3]),
    "network_lines": bytes([FIXED, NETWORK_LINES, 1, 1 | 3 << 1]) + raw([0, 4] + list(b"WXYZ"))
    + bytes([NETWORK_LINES, 1, 0]) + raw([34]) + bytes([NETWORK_LINES, 1, 1 | 7 << 1]),
    "read_flash": bytes([FIXED, READ_FLASH, 1, 0, 0, 0, 0, 0, 16]) + good(17)
    + bytes([READ_FLASH, 1, 1, 0, 0, 0, 0, 16]) + sized(2, 17)
    + bytes([READ_FLASH, 1, 0, 0, 0, 0, 0, 254]) + QUEUED + good(255),
    "must_get_field": bytes([FIXED, MUST_GET_FIELD, 0]) + field(1) + QUEUED + QUEUED + good(4),
    "must_values_after_earlier": bytes([FIXED, STATUS, 0]) + QUEUED + bytes([MUST_VALUES, 0, 0, 0, 0, 5])
    + good(7) + good(85) + bytes([MUST_SONDRIX, 0, 0, 0, 0, 5]) + good(137),
    "presence": bytes([FIXED, PRESENCE, 1]) + raw([0, 2] + list(b"KD7010") + [0]),
    "product": bytes([FIXED, PRODUCT, 1]) + raw([0, 2] + list(b"KD7010") + [0])
    + bytes([PRODUCT, 1]) + raw([0, 2] + list(b"ABCDEFGHIJKLMNOP")),
    "queued_then_check": bytes([FIXED, STATUS, 0]) + QUEUED + bytes([GET_FIELD, 0]) + field(1)
    + bytes([CHECK, 0]) + QUEUED + bytes([CHECK, 0]) + good(7) + bytes([CHECK, 0]),
    "queued_mode1": bytes([FIXED, VALUES, 1, 0, 0, 0, 1]) + QUEUED + QUEUED + good(85),
    "queued_abort": bytes([FIXED, SONDRIX, 2, 0, 0, 0, 1]) + QUEUED + one(39)
    + bytes([STATUS, 0]) + QUEUED + bytes([ABORT, 0]) + one(40),
    "queued_wait": bytes([FIXED, GET_FIELD, 0]) + field(22) + QUEUED + bytes([WAIT, 0]) + QUEUED + good(37),
    "link_statuses": bytes([FIXED, STATUS, 1]) + link(0) + bytes([STATUS, 1]) + link(1)
    + bytes([STATUS, 1]) + link(2) + bytes([STATUS, 1]) + link(3) + bytes([STATUS, 1]) + link(4)
    + bytes([STATUS, 1]) + EMPTY + bytes([STATUS, 1]) + one(35),
}

# An open answered from the input: the probe, then each table in two blocks
# and the end of the table.
def table_blocks(values):
    out = b""
    for start in range(0, len(values), 253):
        chunk = values[start:start + 253]
        out += raw([0, 0] + chunk)
    return out + one(43)


types = [(i * 7) % 120 for i in range(260)]
widths = [(i * 3) % 50 for i in range(260)]
security = [(i * 5) % 9 for i in range(260)]
opened = bytes([FUZZED]) + raw([0, 2] + list(b"KD7010") + [0]) + table_blocks(types) \
    + table_blocks(widths) + table_blocks(security)
seeds["fuzzed_open"] = opened + bytes([GET_FIELD, 1]) + field(7) + good(6)
seeds["fuzzed_open_not_served"] = bytes([FUZZED]) + raw([0, 2, 0x41, 0]) + link(0) + link(0) \
    + raw([0, 0, 1, 2, 3]) + one(43) + raw([0, 0, 5, 6, 7]) + one(43) + raw([0, 0, 1, 1, 1]) + one(43)
# A device of 445 fields: blocks of 253 and 192 values; a third block of
# values lies past the last field and ends the table.
full = bytes([FUZZED]) + raw([0, 2, 0x41, 0])
for table in range(3):
    values = [(table * 31 + i) % 100 for i in range(445)]
    full += raw([0, 0] + values[:253]) + raw([0, 0] + values[253:]) + raw([0, 0, 1, 2])
seeds["fuzzed_open_445_fields"] = full + bytes([GET_FIELD, 1]) + field(444) + good(3)
seeds["fuzzed_open_other_product"] = bytes([FUZZED]) + raw([0, 6, 0x41, 0])

os.makedirs(OUT, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
