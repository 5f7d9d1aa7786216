#!/usr/bin/env python3
"""Checks a record image file from outside: its size, and for every record
instance and shadow the offset, recSize, commit status and CRC, with the CRC
computed here independently of the program.

usage: check_image.py FILE...     exit 0 when every record of every file is sound
       check_image.py FILE --dump print "name offset status crcError ok" lines
       check_image.py FILE --peek OFFSET FORMAT
                                  print the value at OFFSET (a Python struct
                                  format, little-endian) when the record that
                                  holds it is sound, or when it lies in the
                                  ticket print areas behind the records (which
                                  have no CRC); exit 1 otherwise
"""
import struct
import sys

FILE_SIZE = 144924
# The print areas of the tickets, from the delivery ticket's state byte to
# the end of the saved image.
PRINT_AREAS = 88596

# name, offset, instances, stride, size
RECORDS = [
    ("CalibrationDataRO", 0, 16, 128, 125),
    ("CalibrationDataWM", 2048, 16, 316, 313),
    ("CalibrationDataRW", 7104, 16, 140, 138),
    ("SystemDataWM", 9344, 1, 336, 333),
    ("SystemDataRW", 9680, 1, 34800, 34797),
    ("SystemDataFactory", 44480, 1, 28, 28),
    ("IOBoardDataFactory", 44508, 1, 60, 57),
    ("IOBoardDataRW", 44568, 1, 228, 228),
    ("IOBoardDataWM", 44796, 1, 480, 478),
    ("SDXDataFactory", 45276, 1, 60, 57),
    ("SDXDataRW", 45336, 1, 368, 365),
    ("SDXDataWM", 45704, 1, 964, 963),
    ("Service", 46668, 17, 76, 73),
    ("Profile", 47960, 16, 156, 156),
]
SHADOWS = [
    ("ShadowCalibrationDataRO", 50456, 125), ("ShadowCalibrationDataWM", 50584, 313),
    ("ShadowCalibrationDataRW", 50900, 138), ("ShadowSystemDataWM", 51040, 333),
    ("ShadowSystemDataRW", 51376, 34797), ("ShadowSystemDataFactory", 86176, 28),
    ("ShadowIOBoardDataFactory", 86204, 57), ("ShadowIOBoardDataRW", 86264, 228),
    ("ShadowIOBoardDataWM", 86492, 478), ("ShadowSDXDataFactory", 86972, 57),
    ("ShadowSDXDataRW", 87032, 365), ("ShadowSDXDataWM", 87400, 963),
    ("ShadowService", 88364, 73), ("ShadowProfile", 88440, 156),
]


def make_table():
    table = []
    for i in range(256):
        c = i << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) if c & 0x80000000 else (c << 1)
            c &= 0xFFFFFFFF
        table.append(c)
    return table


TABLE = make_table()


def cortex_crc(data):
    # Little-endian words fed most significant byte first; a last partial
    # word is completed with 0xA5 bytes.
    padded = bytes(data) + b"\xA5" * (-len(data) % 4)
    crc = 0xFFFFFFFF
    for w in range(0, len(padded), 4):
        for b in padded[w:w + 4][::-1]:
            crc = ((crc << 8) & 0xFFFFFFFF) ^ TABLE[(crc >> 24) ^ b]
    return crc


def check(image, name, offset, size):
    crc, status, crc_error = struct.unpack_from("<IBB", image, offset)
    rec_size = struct.unpack_from("<I", image, offset + 12)[0]
    ok = (status == 187 and crc_error == 0 and rec_size == size
          and cortex_crc(image[offset + 12:offset + size]) == crc)
    return ok, status, crc_error


def check_file(path, dump):
    image = open(path, "rb").read()
    if len(image) != FILE_SIZE:
        print("%s: size %d" % (path, len(image)))
        return 1
    bad = 0
    entries = [(f"{n}[{i}]", off + i * stride, size)
               for n, off, count, stride, size in RECORDS for i in range(count)]
    entries += SHADOWS
    for name, offset, size in entries:
        ok, status, crc_error = check(image, name, offset, size)
        if dump:
            print(name, offset, status, crc_error, int(ok))
        elif not ok:
            print("%s: bad record %s at %d: status %d crcError %d" % (path, name, offset, status, crc_error))
        bad += not ok
    return 1 if bad else 0


def peek(path, offset, fmt):
    image = open(path, "rb").read()
    if len(image) != FILE_SIZE:
        return 1
    for name, start, count, stride, size in RECORDS:
        for i in range(count):
            base = start + i * stride
            if base <= offset < base + size:
                ok, _, _ = check(image, name, base, size)
                if not ok:
                    return 1
                print(struct.unpack_from("<" + fmt, image, offset)[0])
                return 0
    if PRINT_AREAS <= offset < FILE_SIZE:
        print(struct.unpack_from("<" + fmt, image, offset)[0])
        return 0
    return 1


def main():
    assert cortex_crc(b"abc") == 0x0DB72BC9 and cortex_crc(b"abcd") == 0xA62F1C36
    if len(sys.argv) == 5 and sys.argv[2] == "--peek":
        return peek(sys.argv[1], int(sys.argv[3]), sys.argv[4])
    dump = "--dump" in sys.argv
    files = [a for a in sys.argv[1:] if a != "--dump"]
    return 1 if sum(check_file(f, dump) for f in files) else 0


if __name__ == "__main__":
    sys.exit(main())
