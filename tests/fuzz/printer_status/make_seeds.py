#!/usr/bin/env python3
"""Writes the printer_status target's seed corpus from the printers' reply
rules. An input is a type and mode byte (type in the low 3 bits, 0x08 a mass
meter connected, 0x10 a QR label being printed), the status the query starts
from, then the answers, each a length byte and its bytes."""
import os

MASS, QR = 0x08, 0x10
XON, XOFF = 0x11, 0x13


def seed(mode, status, *answers):
    out = bytes([mode, status])
    for answer in answers:
        data = answer.encode() if isinstance(answer, str) else bytes(answer)
        out += bytes([len(data)]) + data
    return out


SEEDS = {
    "epson_ready": seed(0, 0x81, [0x00]),
    "epson_bit0_fault": seed(2, 0x82, [0x01]),
    "epson_bit1_fault": seed(3, 0x00, [0x02]),
    "epson_other_bits": seed(1, 0x00, [0x1C]),
    "datamax_ready": seed(7, 0x84, [0x00]),
    "datamax_fault": seed(7, 0x00, [0x03]),
    "no_answer": seed(0, 0x81),
    "answer_after_one_timeout": seed(2, 0x81, [], [0x00]),
    "zebra_ready": seed(6, 0x81, [0x00]),
    "zebra_fault": seed(6, 0x81, [0x04]),
    "zebra_busy_then_ready": seed(6, 0x81, [0x01], [0x00]),
    "zebra_busy_five_times": seed(6, 0x81, [0x01], [0x01], [0x01], [0x01], [0x01]),
    "zebra_busy_and_fault": seed(6, 0x00, [0x03], [0x02]),
    "zebra_busy_then_silent": seed(6, 0x81, [0x01], []),
    "blaster_ready": seed(5, 0x81, "R00000"),
    "blaster_fault": seed(5, 0x81, "U12345"),
    "blaster_p": seed(5, 0x81, "P00000"),
    "blaster_other_letter": seed(5, 0x81, "X00000"),
    "blaster_busy_then_ready": seed(5, 0x81, "N00000", "R00000"),
    "blaster_restarted": seed(5, 0x81, "R0A12345"),
    "blaster_noise_first": seed(5, 0x81, " \r\n#R00000tail"),
    "blaster_flow_control": seed(5, 0x81, [XOFF, ord('R'), ord('0'), ord('0'), XON, ord('0'), ord('0'), ord('0')]),
    "blaster_left_stopped": seed(5, 0x81, [ord('R')] + [ord('0')] * 5 + [XOFF]),
    "blaster_short_then_whole": seed(5, 0x81, "R000", "R00000"),
    "qr_good": seed(1 | QR, 0x81, [0x37, 0x36, 0x32, 0x30, 0x00]),
    "qr_not_zero_ended": seed(1 | QR, 0x81, [0x37, 0x36, 0x31, 0x00]),
    "qr_no_terminator": seed(1 | QR, 0x81, [0x37, 0x36] + [0x30] * 16),
    "qr_wrong_start": seed(1 | QR, 0x81, [0x36, 0x37, 0x30, 0x00]),
    "mass_meter_epson": seed(0 | MASS, 0x81, [0x00]),
    "mass_meter_blaster": seed(5 | MASS, 0x81, "U00000"),
    "okidata_not_asked": seed(4, 0xF1, [0x03]),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(data)
