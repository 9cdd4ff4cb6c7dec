#!/usr/bin/env python3
"""Writes the seed corpus of the SCPI parser fuzzer (fuzz/corpus/scpi_parser).

Each seed is a sequence of queue entries: a header byte (bit 7: channel, bits 0-6: length)
followed by the entry text. Run from the repository root after changing the seeds below.
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "corpus", "scpi_parser")


def entry(text, channel=0):
    data = text if isinstance(text, bytes) else text.encode("latin-1")
    assert len(data) < 128
    return bytes([(channel << 7) | len(data)]) + data


def ints(*values, swapped=False):
    return b"".join(struct.pack(">i" if swapped else "<i", v) for v in values)


SEEDS = {
    "common": [entry("*IDN?"), entry("*ESE 16;*ESE?"), entry("*ESE?;*SRE?"), entry("*CLS")],
    "errors": [entry(":SYST:ERR:COUN?;ALL?"), entry(":SYST:ERR?;COUN?"), entry("FOO?"),
               entry("SYST:ERR?")],
    "relative": [entry("SOUR:CHAN2:PULS:DEL 1E-6;PULS 2E-6;PAUS 3E-6"), entry("STATE ON;RUN")],
    "suffixes": [entry("CHAN0:MODE PULS"), entry("CHAN9:MODE PULS"), entry("CHAN8:MODE PULS"),
                 entry("CHAN4294967296:MODE?"), entry("CHAN1:DPUL:PULS2 20NS")],
    "units": [entry(":CHAN5:CLOC:FREQ 2.5KHZ"), entry("CHAN1:CLOC:FREQ? MAX"),
              entry("CHAN3:DPUL:PULS2 20NS"), entry("CLOC 300E6"), entry("CHAN1:PWM:P 1RAD")],
    "numbers": [entry("CHAN3:CLOC:FREQ 1e+06;FREQ?"), entry("CHAN3:CLOC:PHAS -.5e-3"),
                entry("CHAN3:CLOC:FREQ 2.5k"), entry("CHAN3:PULS:DEL 20 ns"),
                entry("CHAN3:CLOC:FREQ 1.2.3"), entry("CHAN1:PTR:DUR +1.,.5m,1E+0 S")],
    "mnemonics": [entry("TRIG:SOUR EXT"), entry("CHAN8:MODE PULS"), entry("CHAN1:UART:BPS BR38k4"),
                  entry("FORM:BORD SWAP;DATA PACK")],
    "strings": [entry("CHAN1:UART:STR \"a;b,c#1\""), entry("CHAN1:UART:STR 'open"),
                entry("CHAN1:BITS:STR \"1010\";STR?")],
    "lists": [entry("CHAN1:PTR:DUR 1MS,2MS,3MS;DUR?"), entry("CHAN1:PTR:DUR 1MS,,"),
              entry("FORM:DATA PACK;:CHAN1:PTR:DUR?")],
    "block_one_entry": [entry(b"DPR:DATA #18" + ints(0, 7))],
    "block_continued": [entry(b"DPR:DATA #216" + ints(0)), entry(ints(2, 3)),
                        entry(ints(4) + b";*ESE?")],
    "block_swapped": [entry("FORM:BORD SWAP"), entry(b"DPR:DATA #14"),
                      entry(ints(5, swapped=True))],
    "block_dropped": [entry("DPR:DATA #6100000"), entry(b"x" * 100), entry(b"*ESE 3")],
    "block_query": [entry(b"CHAN1:PTR:DUR? #216" + b"\x01\x02"), entry(b"?" * 14)],
    "block_part_elements": [entry(b"DPR:DATA #15" + ints(1)), entry(b"\x02;*ESE 1"),
                            entry(b"CHAN1:PTR:DUR #17"), entry(b"1234567")],
    "block_header_bad": [entry("DPR:DATA #9"), entry("DPR:DATA #0abc"), entry("DPR:DATA #13abcd")],
    "listing": [entry("SYST:HELP:HEAD?"), entry("*IDN?", 1)],
    "two_channels": [entry("FORM:DATA PACK", 1), entry("CHAN1:PTR:DUR?", 0),
                     entry("CHAN1:PTR:DUR?", 1)],
    "long_lines": [entry("*ESE 1" + " " * 93), entry("*ESE 1" + " " * 94), entry("A" * 127)],
    "separators": [entry("  ;;*CLS;  "), entry(";;"), entry("*ESE 4,"), entry("*ESE 4;FOO;*SRE 4")],
    "keywords": [entry("CHAN1:NUMB:BITS MIN;BITS? MAX"), entry("CHAN1:NUMB:VAL #HFFFFFFFF"),
                 entry("CHAN1:NUMB:VAL 99999999999"), entry("*ESE MAX")],
    "dummy": [entry("dummy"), entry(b"dummy\x00")],
}

os.makedirs(OUT, exist_ok=True)
for name, entries in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"".join(entries))
