#!/usr/bin/python3
"""A delayed pulse pair on two channels, started by the external trigger input.

Channel 1 gives a 1 us pulse at the trigger edge, channel 2 a 1 us pulse 500 ns later. The
pattern plays once per rising edge of the trigger input.

    python/examples/pulse_pair.py TCPIP::127.0.0.1::5025::SOCKET
"""
import argparse
import os
import sys

# The driver of this source tree, installed or not.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kelvo import Kelvo  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("resource", help="VISA resource string of the instrument")
    args = parser.parse_args()

    inst = Kelvo(args.resource, error_checking=True)
    inst.reset()
    for number, delay in ((1, 0.0), (2, 500e-9)):
        channel = inst.ch[number]
        channel.mode = "PULS"
        channel.pulse_delay = delay
        channel.pulse_width = 1e-6
        channel.pulse_pause = 1e-6
        channel.periodic = False
    inst.periodic = False
    inst.trigger_source = "EXT"
    inst.trigger_edge = "RIS"
    inst.state = True
    print("%s: pulse pair armed on the external trigger" % inst.id)


if __name__ == "__main__":
    main()
