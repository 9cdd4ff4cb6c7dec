#!/usr/bin/python3
"""A pulse train loaded as a binary list and played once on a bus trigger.

The durations (high, low, high, ...) go to the instrument as one block of 64-bit doubles; the
pattern is armed with the trigger source BUS and started with *TRG.

    python/examples/pulse_train.py TCPIP::127.0.0.1::5025::SOCKET
"""
import argparse
import os
import sys

# The driver of this source tree, installed or not.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kelvo import Kelvo  # noqa: E402

DURATIONS = [1e-6, 0.5e-6, 2e-6, 0.25e-6, 0.25e-6, 1e-6, 3e-6, 2e-6]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("resource", help="VISA resource string of the instrument")
    parser.add_argument("--channel", type=int, default=1, help="output channel, 1 to 8")
    args = parser.parse_args()

    inst = Kelvo(args.resource, error_checking=True)
    inst.reset()
    channel = inst.ch[args.channel]
    channel.mode = "PTR"
    channel.pulse_train = DURATIONS
    channel.periodic = False
    inst.periodic = False
    inst.trigger_source = "BUS"
    inst.state = True
    inst.trigger()
    print("%s: %d durations loaded on channel %d, played once"
          % (inst.id, len(channel.pulse_train), args.channel))


if __name__ == "__main__":
    main()
