#!/usr/bin/env python3
"""Set commands per second with two channels on, and the round trip of one set and *OPC?.

Starts its own kelvo-sim (real clock), switches channels 1 and 2 on (a pulse and a clock) and
the output on, sets the trace level, then per bridge (the CDC pseudo-terminal and the USBTMC
socket):
  script   a script of N set commands sent at once, ended by *OPC?: lines per second
  opc      one set followed by *OPC?, M times: the median round trip in milliseconds

    python3 bench/siggen/script_rate.py --sim build/Simulator/kelvo-sim [--level ERR|INFO]
"""
import argparse
import os
import select
import socket
import statistics
import sys
import tempfile
import termios
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))

import simulator  # noqa: E402


class SocketLink:
    def __init__(self, sim):
        self.s = socket.create_connection(("127.0.0.1", sim.port), timeout=120)
        self.s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.pending = b""

    def write(self, text):
        self.s.sendall(text.encode())

    def readline(self):
        while b"\n" not in self.pending:
            chunk = self.s.recv(4096)
            if not chunk:
                raise EOFError("socket closed")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode()

    def close(self):
        self.s.close()


class SerialLink:
    def __init__(self, sim):
        self.fd = os.open(os.path.realpath(sim.cdc_link), os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        termios.tcflush(self.fd, termios.TCIOFLUSH)
        self.pending = b""

    def write(self, text):
        data = text.encode()
        while data:
            _, ready, _ = select.select([], [self.fd], [], 120)
            if not ready:
                raise TimeoutError("serial port does not take data")
            data = data[os.write(self.fd, data):]

    def readline(self):
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.fd], [], [], 120)
            if not ready:
                raise TimeoutError("no answer on the serial port")
            self.pending += os.read(self.fd, 4096)
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode().rstrip("\r")

    def close(self):
        os.close(self.fd)


def query(link, text):
    link.write(text + "\n")
    return link.readline()


def script_rate(link, count):
    # The clock's duty changes, its period stays: every pattern plays.
    lines = ["CHAN2:CLOC:DUTY %.1f" % (10 + (k % 800) / 10.0) for k in range(count)]
    start = time.perf_counter()
    # In parts, so that neither side's buffers decide the pace.
    for first in range(0, count, 50):
        link.write("".join(line + "\n" for line in lines[first:first + 50]))
    assert query(link, "*OPC?") == "1"
    return count / (time.perf_counter() - start)


def opc_round_trip(link, count):
    times = []
    for k in range(count):
        start = time.perf_counter()
        assert query(link, "CHAN2:CLOC:PHAS %.1f;*OPC?" % ((k % 3600) / 10.0)) == "1"
        times.append(time.perf_counter() - start)
    return 1000 * statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", default="build/Simulator/kelvo-sim")
    parser.add_argument("--level", default="ERR", choices=["ERR", "INFO"])
    parser.add_argument("--lines", type=int, default=2000)
    parser.add_argument("--round-trips", type=int, default=200)
    args = parser.parse_args()
    simulator.SIM = os.path.abspath(args.sim)
    with tempfile.TemporaryDirectory() as directory:
        sim = simulator.Simulator(directory, clock="real")
        try:
            sim.wait_ready()
            for name, link_class in (("serial", SerialLink), ("socket", SocketLink)):
                link = link_class(sim)
                query(link, "*RST;*CLS;:SYST:INFO:DEBUG:LEV %s;:CHAN1:MODE PULS;:CHAN2:MODE CLOC;"
                            ":SOUR:STAT ON;*OPC?" % args.level)
                errors = query(link, "SYST:ERR:ALL?")
                assert "No error" in errors, errors
                rate = script_rate(link, args.lines)
                trip = opc_round_trip(link, args.round_trips)
                errors = query(link, "SYST:ERR:COUN?")
                print("%-6s trace %-4s  %d-line script: %7.0f lines/s   set;*OPC?: median %6.2f ms"
                      "   errors %s" % (name, args.level, args.lines, rate, trip, errors))
                link.close()
        finally:
            sim.stop()


if __name__ == "__main__":
    main()
