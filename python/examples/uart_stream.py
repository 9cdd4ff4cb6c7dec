#!/usr/bin/python3
"""A UART byte stream on one channel: a text sent again and again at 115200 bit/s, 8N1.

    python/examples/uart_stream.py TCPIP::127.0.0.1::5025::SOCKET --text "Hello, Kelvo!"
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
    parser.add_argument("--channel", type=int, default=1, help="output channel, 1 to 8")
    parser.add_argument("--text", default="Hello, Kelvo!", help="the text sent")
    args = parser.parse_args()

    inst = Kelvo(args.resource, error_checking=True)
    inst.reset()
    channel = inst.ch[args.channel]
    channel.mode = "UART"
    channel.uart_baudrate = "BR115K2"
    channel.uart_data_bits = "DBIT8"
    channel.uart_parity = "NONE"
    channel.uart_stop_bits = "SBIT1"
    channel.uart_text = args.text
    inst.state = True
    print("%s: channel %d sends %r" % (inst.id, args.channel, args.text))


if __name__ == "__main__":
    main()
