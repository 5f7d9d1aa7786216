#!/usr/bin/env python3
"""Writes the record_image target's seed corpus: changes to a freshly
cleared image as power losses, bad sectors and old files leave it. An input
is a mode byte (flash files in the low 3 bits, 0x80 reseal the CRCs of the
records changed), then changes (see record_image_fuzzer.cpp)."""
import os
import struct

# Record types in the order of the image.
CAL_RO, CAL_WM, CAL_RW, SYS_WM, SYS_RW, SYS_FACTORY, IO_FACTORY, IO_RW, IO_WM, SDX_FACTORY, SDX_RW, SDX_WM, \
    SERVICE, PROFILE = range(14)
SHADOW = 0xFF
RESEAL = 0x80
STABLE, WRITING, SHADOW_COMPLETE = 187, 188, 189

# Member offsets in their records (the record layouts).
IO_DEFAULT_CALIBRATION = 215
WM_PROFILE_IX = 24
CAL_WM_CALIBRATION = 308
CAL_WM_KFACTOR = 288


def record(kind, instance, offset, data):
    data = bytes(data)
    assert 1 <= len(data) <= 16
    return bytes([kind, instance]) + struct.pack('<H', offset) + bytes([len(data) - 1]) + data


def anywhere(offset, data):
    data = bytes(data)
    assert 1 <= len(data) <= 16
    return bytes([14]) + struct.pack('<I', offset)[:3] + bytes([len(data) - 1]) + data


def header(kind, instance, status, crc_error):
    return bytes([15, kind, instance, status, crc_error])


def seed(mode, *changes):
    return bytes([mode]) + b''.join(changes)


SEEDS = {
    "cleared_image": seed(0),
    # A power loss after the shadow of product 3's weights-and-measures
    # record was complete, while its copy was being written.
    "shadow_complete_finishes_copy": seed(
        RESEAL,
        record(CAL_WM, SHADOW, CAL_WM_CALIBRATION, [3]),
        record(CAL_WM, SHADOW, CAL_WM_KFACTOR, struct.pack('<d', 1234.5)),
        header(CAL_WM, SHADOW, SHADOW_COMPLETE, 0),
        record(CAL_WM, 3, CAL_WM_KFACTOR, [0x55] * 8),
        header(CAL_WM, 3, WRITING, 0)),
    # A power loss while the shadow was filled: the copy keeps its data.
    "shadow_being_written": seed(
        0, record(SYS_RW, SHADOW, 100, [1, 2, 3, 4]), header(SYS_RW, SHADOW, WRITING, 0)),
    "shadow_names_no_product": seed(
        RESEAL, record(CAL_RO, SHADOW, 88, [200]), header(CAL_RO, SHADOW, SHADOW_COMPLETE, 0)),
    "bad_sector_in_system_record": seed(0, record(SYS_RW, 0, 20000, [0xDE, 0xAD, 0xBE, 0xEF])),
    "damaged_board_record": seed(0, record(IO_RW, 0, 40, [0xFF] * 8)),
    "default_product_out_of_range": seed(RESEAL, record(IO_RW, 0, IO_DEFAULT_CALIBRATION, [20])),
    "default_product_five": seed(RESEAL, record(IO_RW, 0, IO_DEFAULT_CALIBRATION, [5])),
    "profile_out_of_range": seed(RESEAL, record(SYS_WM, 0, WM_PROFILE_IX, [40, 0])),
    "profile_flagged_damaged": seed(0, header(SYS_WM, 0, STABLE, 1)),
    "record_never_written": seed(0, header(SERVICE, 0, 0xFF, 0xFF)),
    "product_three_damaged": seed(0, record(CAL_WM, 3, 200, [1])),
    "factory_record_damaged": seed(0, record(SYS_FACTORY, 0, 20, [9])),
    "resealed_list_values": seed(RESEAL, record(IO_WM, 0, 30, [0xFF] * 16), record(SYS_WM, 0, 30, [0xEE] * 16)),
    "ticket_texts_unterminated": seed(
        0, anywhere(88596, [2]), anywhere(88635, b'X' * 16), anywhere(88651, b'Y' * 16), anywhere(88667, b'Z' * 16),
        anywhere(106877, [2]), anywhere(106878, [0xFF] * 4)),
    "image_one_byte_long_beside_tmp": seed(1),
    "image_one_byte_short_alone": seed(2),
    "new_left_over": seed(3, record(SYS_RW, 0, 16, [7])),
    "new_and_tmp_left_over": seed(4, record(SYS_RW, 0, 16, [7])),
    "only_tmp": seed(5),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(data)
