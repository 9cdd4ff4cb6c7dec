#!/usr/bin/env python3
"""Writes the seed corpus of the USB/IP fuzzer (fuzz/corpus/usbip).

Each seed is a sequence of steps of usbip_fuzzer.cpp: an opcode byte (bits 0 and 1: 0 feed
bytes, 1 feed bytes repeatedly, 2 complete a transfer, 3 close and import afresh) and its
operands. Run from the repository root after changing the seeds below.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "corpus", "usbip")
NOT_ISO = 0xFFFFFFFF
OK, NAK, STALL, TIMEOUT, CANCELLED = range(5)


def submit(seqnum, endpoint, direction, length, data=b"", setup=bytes(8), flags=0):
    if direction == 0:
        length = len(data)
    return struct.pack(">IIIIIIIIII8s", 1, seqnum, 0x10002, direction, endpoint, flags, length,
                       0, NOT_ISO, 0, setup) + data


def unlink(seqnum, target):
    return struct.pack(">IIIIII24x", 2, seqnum, 0x10002, 0, 0, target)


def setup(request_type, request, value=0, index=0, length=0):
    return struct.pack("<BBHHH", request_type, request, value, index, length)


def feed(data):
    steps = b""
    for at in range(0, len(data), 255):
        piece = data[at:at + 255]
        steps += bytes([0, len(piece)]) + piece
    return steps


def flood(data, times):
    return bytes([1, len(data), times - 1]) + data


def complete(index, status, moved):
    return bytes([2, index, status, moved])


CLOSE = bytes([3])

SEEDS = {
    "devlist": struct.pack(">HHI", 0x0111, 0x8005, 0),
    "import": struct.pack(">HHI", 0x0111, 0x8003, 0) + b"1-1".ljust(32, b"\0"),
    "get_descriptor": feed(submit(1, 0, 1, 18, setup=setup(0x80, 6, 0x0100, 0, 18))) +
                      complete(0, OK, 18),
    "set_address_and_configuration": feed(submit(1, 0, 0, 0, setup=setup(0, 5, 3)) +
                                          submit(2, 0, 0, 0, setup=setup(0, 9, 1))) +
                                     complete(0, OK, 0),
    "bulk_out_split": feed(submit(1, 1, 0, 0, b"\x01\x01\xfe\x00" + bytes(8) + b"*IDN?\n\0\0")[:30]) +
                      feed(submit(1, 1, 0, 0, b"\x01\x01\xfe\x00" + bytes(8) + b"*IDN?\n\0\0")[30:]) +
                      complete(0, OK, 20),
    "unlink_before_completion": feed(submit(1, 1, 1, 4096) + unlink(2, 1)) +
                                complete(0, CANCELLED, 0),
    "unlink_after_completion": feed(submit(1, 1, 1, 64) + unlink(2, 1)) + complete(0, OK, 30),
    "interrupt_more_than_asked": feed(submit(1, 4, 1, 2)) + complete(0, OK, 9),
    "short_not_ok": feed(submit(1, 2, 1, 64, flags=1)) + complete(0, OK, 3),
    "stall_and_no_answer": feed(submit(1, 1, 0, 0, b"x" * 64, flags=0x40) + submit(2, 1, 1, 64)) +
                           complete(0, STALL, 0) + complete(1, TIMEOUT, 0),
    "flood": flood(submit(7, 2, 1, 64), 140) + complete(3, CANCELLED, 0),
    "close_with_transfers_pending": feed(submit(1, 1, 1, 64) + submit(2, 4, 1, 2)) + CLOSE +
                                    complete(1, OK, 2) + feed(submit(3, 2, 1, 64)),
    "bad_endpoints": feed(submit(1, 5, 1, 64) + submit(2, 4, 0, 0, b"x") +
                          submit(3, 0x81, 1, 64) + submit(4, 1, 1, 0x7FFFFFFF)),
    "malformed_direction": feed(struct.pack(">IIIIIIIIII8s", 1, 1, 0, 7, 1, 0, 0, 0, NOT_ISO, 0,
                                            bytes(8))) + feed(submit(2, 1, 1, 64)),
    "absurd_out_length": feed(struct.pack(">IIIIIIIIII8s", 1, 1, 0, 0, 1, 0, 0x7FFFFFFF, 0,
                                          NOT_ISO, 0, bytes(8))),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as seed:
            seed.write(data)


if __name__ == "__main__":
    main()
