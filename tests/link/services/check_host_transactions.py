#!/usr/bin/env python3
"""Checks the host transaction file from outside, without the register's code.

    check_host_transactions.py FILE [APPENDING]

Every whole record must be one of the crash test's samples (all members
derived from its sale number, built here on their own), their numbers must
run on by one, and a piece of a record at the end is allowed only as the
beginning of the sample that was being appended (APPENDING) when the writer
was killed. Prints "HEAD LAST" (the first and the last number) or "empty";
exits 1 with the reason when the file is unsound.
"""
import struct
import sys

RECORD = 80


def sample(n):
    return struct.pack('<fidiiiiiH6B18s18s', (n % 1000) / 4, n, n * 0.125, n * 10, n * 10 - 3, n * 100,
                       n * 100 + 10, n % 977, (n * 7) & 0xFFFF, n % 3, n % 4, n % 4, n % 8, n % 5, n % 2,
                       b'S%09d' % n, b'E%09d' % n)


def main():
    path = sys.argv[1]
    appending = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except FileNotFoundError:
        data = b''
    whole = len(data) - len(data) % RECORD
    numbers = []
    for at in range(0, whole, RECORD):
        record = data[at:at + RECORD]
        n = struct.unpack_from('<i', record, 4)[0]
        if record != sample(n):
            sys.exit(f'record {at // RECORD} (number {n}) is not whole')
        if numbers and n != numbers[-1] + 1:
            sys.exit(f'record {n} follows {numbers[-1]}')
        numbers.append(n)
    tail = data[whole:]
    if tail and not (appending and sample(appending).startswith(tail)):
        sys.exit(f'{len(tail)} bytes after the last whole record, none appending')
    print(f'{numbers[0]} {numbers[-1]}' if numbers else 'empty')


if __name__ == '__main__':
    main()
