#!/usr/bin/env python3
"""Writes the seed corpus of the recall fuzzer (fuzz/corpus/recall).

The first byte of a seed chooses its form: 0, a settings text placed behind a valid header;
1, an EEPROM image from address 0. Run from the repository root after changing the seeds.
"""
import os
import struct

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


def text(body):
    return b"\x00" + body.encode("latin-1")


def image(marker, length, body=b""):
    return b"\x01" + struct.pack("<II", marker, length) + body


SEEDS = {
    "valid": text(VALID),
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
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
