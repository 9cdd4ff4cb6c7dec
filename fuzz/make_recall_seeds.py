#!/usr/bin/env python3
"""Writes the seed corpus of the recall fuzzer (fuzz/corpus/recall).

Bit 0 of the first byte of a seed chooses its form: 0, a settings text placed behind a valid
header; 1, an EEPROM image from address 0, or with bit 2 an image whose halves go to the start
of the two copies of the saved settings. Bit 1 switches generation on after the recall.
Run from the repository root after changing the seeds.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "corpus", "recall")

VALID = (
    "3\t1\n0\t5\n"
    "14\t1\n0\t0\n"
    "15\t1\n0\t123456789.00000001\n"
    "23\t2\n0\t1\n3\t4\n"
    "40\t2\n0,1\t1.0000000000000001e-06\n7,0\t2e-06\n"
    "48\t2\n2\tHello 'q' \"d\"\n7\t\n"
    "52\t2\n0\t2\n0.001\t0.002\t\n5\t0\n\n"
    "56\t2\n2\t71\n5\t-2147483648\n"
    "57\t1\n4\t32\n"
)


def text(body, generate=False):
    return (b"\x02" if generate else b"\x00") + body.encode("latin-1")


def image(marker, length, body=b""):
    return b"\x01" + struct.pack("<II", marker, length) + body


MAGIC = 0x17346FCC
EMPTY = 0xDEADDEAD
CHECK = 0xA5C7E1F3


def record(body, marker=MAGIC, check=CHECK):
    """A copy as the firmware saves it: header, text, check code, CRC-32 of length and text."""
    data = body.encode("latin-1")
    length = struct.pack("<I", len(data))
    return (struct.pack("<I", marker) + length + data +
            struct.pack("<II", check, zlib.crc32(length + data)))


def copies(first, second):
    half = max(len(first), len(second))
    return b"\x05" + first.ljust(half, b"\xff") + second.ljust(half, b"\xff")


def changed(data, at):
    return data[:at] + bytes([data[at] ^ 1]) + data[at + 1:]


SEEDS = {
    "valid": text(VALID),
    "valid_generated": text(VALID, generate=True),
    "extreme_values_generated": text(
        "23\t8\n0\t1\n1\t2\n2\t3\n3\t4\n4\t5\n5\t6\n6\t7\n7\t99\n"
        "26\t1\n0\t-1e300\n32\t1\n0\t1e300\n34\t1\n0\t0\n"
        "44\t1\n4\t-5\n46\t1\n4\t2147483647\n48\t1\n4\t\n"
        "51\t1\n5\tx2\n52\t1\n6\t3\n-1\tnan\t0\t\n57\t1\n7\t-2147483648\n",
        generate=True),
    "ends_early": text(VALID[: len(VALID) // 2]),
    "ends_in_list": text("52\t1\n0\t3\n0.1\t0.2"),
    "foreign_ids": text("2\t1\n0\t9\n3\t1\n0\t6\n60\t1\n0\t1\n99\t1\n0\t1\n"),
    "bad_fields": text("3\t1\n0\tx\n23\t99999999999\n0\t1\n48\t1\n9\tkey\n"),
    "counts": text("23\t-1\n0\t1\n48\t4294967295\n0\ta\n52\t1\n0\t999999\n\n"),
    "long_string": text("48\t1\n0\t" + "x" * 300 + "\n"),
    "nan_inf": text("15\t1\n0\tnan\n26\t2\n0\tinf\n1\t-1e400\n"),
    "never_written": b"\x01" + b"\xff" * 16,
    "marked_empty": image(0xDEADDEAD, 12, b"3\t1\n0\t5\n"),
    "too_long": image(0x17346FCC, 0x20000, b"3\t1\n0\t5\n"),
    "beyond_eeprom": image(0x17346FCC, 32761, b"3\t1\n0\t5\n"),
    "short_length": image(0x17346FCC, 5, b"3\t1\n0\t5\n"),
    "empty_text": image(0x17346FCC, 0),
    "two_copies": copies(record(VALID), record(VALID)),
    "first_copy_damaged": copies(changed(record(VALID), 40), record(VALID)),
    "first_copy_length_damaged": copies(changed(record(VALID), 5), record(VALID)),
    "both_copies_damaged": copies(changed(record(VALID), 40), changed(record(VALID), 41)),
    "first_copy_cut_short": copies(record(VALID)[:60], record(VALID)),
    "second_copy_in_progress": copies(image(MAGIC, len(VALID), VALID.encode())[1:],
                                      record(VALID, marker=EMPTY)),
    "marked_empty_second_valid": copies(record(VALID, marker=EMPTY), record(VALID)),
    "check_code_wrong": copies(record(VALID, check=CHECK ^ 1), b""),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
