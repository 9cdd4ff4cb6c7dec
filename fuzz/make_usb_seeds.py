#!/usr/bin/env python3
"""Writes the seed corpus of the USB device fuzzer (fuzz/corpus/usb_device).

Each seed is a sequence of operations of usb_device_fuzzer.cpp: an opcode byte (its low four
bits modulo 6 choose the operation, bit 4 the USBTMC side, bits 5 and 6 a variant) and its
operands.
Run from the repository root after changing the seeds below.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "corpus", "usb_device")


def setup(request_type, request, value, index, length, data=b""):
    return bytes([0]) + struct.pack("<BBHHH", request_type, request, value, index, length) + data


def cdc_transfer(text):
    return bytes([2]) + struct.pack("<H", len(text)) + text


def usbtmc_query(text, tag=1, size=4084, attributes=0):
    return bytes([3, tag, len(text)]) + text + struct.pack("<HB", size, attributes)


def cdc_in():
    return bytes([4]) + struct.pack("<H", 256)


def class_request(request, value=0, length=1, usbtmc=True, to_host=True):
    op = 5 + (0x10 if usbtmc else 0) + (0x40 if to_host else 0)
    return bytes([op, request]) + struct.pack("<H", value) + bytes([length])


SEEDS = {
    "cdc_query": cdc_transfer(b"*IDN?\n") + cdc_in(),
    "usbtmc_query": usbtmc_query(b"*IDN?\n"),
    "usbtmc_long_answer": usbtmc_query(b"SYST:HELP:HEAD?\n", size=40),
    "usbtmc_block": usbtmc_query(b":CHAN1:PTR:DUR #216" + bytes(16) + b"\n"),
    "descriptors": setup(0x80, 6, 0x0100, 0, 18) + setup(0x80, 6, 0x0200, 0, 255)
    + setup(0x80, 6, 0x0302, 0x0409, 255),
    "line_coding": setup(0x21, 0x20, 0, 1, 7, bytes([0x80, 0x25, 0, 0, 0, 0, 8]))
    + setup(0xA1, 0x21, 0, 1, 7),
    "class_requests": class_request(7, length=24) + class_request(128, 5, 3)
    + class_request(5) + class_request(6, length=2) + bytes([0x34]),
    "packets": bytes([0x11, 20]) + struct.pack("<BBBBI", 1, 1, 0xFE, 0, 6) + bytes(4)
    + b"*IDN?\n\0\0" + bytes([0x14]) + struct.pack("<H", 64),
    # Requests the device stalls: a configuration index it does not have, the USB488 requests
    # without an answer asked for a data stage, unknown USBTMC requests, a data stage longer than
    # the CDC class's buffer, and the USBTMC function asked while unconfigured.
    "stalled_descriptor_index": setup(0x80, 6, 0x0201, 0, 255) + setup(0x80, 6, 0x02FF, 0, 9),
    "stalled_no_answer": class_request(160) + class_request(161) + class_request(162)
    + class_request(160, length=0) + class_request(99, length=2) + class_request(99, length=0)
    + class_request(99, length=4, to_host=False) + bytes(4),
    "stalled_oversized_out_stage": setup(0x21, 0x20, 0, 1, 200, bytes(200))
    + setup(0x21, 0x00, 0, 1, 65, bytes(65)) + setup(0xA1, 0x21, 0, 1, 7),
    "stalled_unconfigured": setup(0x00, 9, 0, 0, 0) + setup(0xA1, 7, 0, 0, 24)
    + setup(0x81, 0, 0, 0, 2) + setup(0x00, 9, 1, 0, 0),
    # Answered in full: line coding asked with more than its 7 bytes, class requests without a
    # data stage to the device and to an endpoint.
    "short_answers": setup(0xA1, 0x21, 0, 1, 64) + setup(0xA1, 0x21, 0, 1, 255)
    + setup(0x20, 0x22, 3, 0, 0) + setup(0x22, 0x22, 3, 0x02, 0),
}

os.makedirs(OUT, exist_ok=True)
for name, seed in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(seed)
