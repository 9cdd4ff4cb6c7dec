#!/usr/bin/env python3
"""Round trip and throughput of kelvo-sim's two USB functions with the real clock, measured the
way lab software sees them: raw clients on the CDC pseudo-terminal (pyserial) and on the USBTMC
socket.

  *IDN? round trip: median and 99th percentile of 1000 queries on each interface, at the trace
  level start-up sets (INFO: every command line is traced into the console's ring, which the
  USART3 interrupt sends at 115200 baud) and at ERR;
  throughput: a script of 2000 set commands (output off, so no generation pass runs) sent in one
  go, ended by a query, in lines per second, at both trace levels.

Usage: /usr/bin/python3 bench/usb/usb_bench.py [path/to/kelvo-sim]
"""
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import serial

QUERIES = 1000
LINES = 2000


class Socket:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.buffer = b""

    def write(self, data):
        self.sock.sendall(data)

    def readline(self):
        while b"\n" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line + b"\n"


class Terminal:
    def __init__(self, path):
        self.port = serial.Serial(path, timeout=30)

    def write(self, data):
        self.port.write(data)

    def readline(self):
        return self.port.readline()


def start(sim, directory):
    err_path = os.path.join(directory, "err.txt")
    with open(err_path, "w") as err:
        process = subprocess.Popen(
            [sim, "--clock", "real", "--state-dir", os.path.join(directory, "state"),
             "--console", os.path.join(directory, "console.txt"), "--usbtmc-port", "0"],
            stdout=subprocess.DEVNULL, stderr=err)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        text = open(err_path).read()
        port, pty = re.search(r"127\.0\.0\.1:(\d+)", text), re.search(r"port (\S+)", text)
        if port and pty:
            return process, int(port.group(1)), pty.group(1)
        time.sleep(0.05)
    raise TimeoutError("kelvo-sim did not start")


def round_trip(client, level):
    client.write(b"SYST:INFO:DEBUG:LEV %s;:SYST:INFO:DEBUG:LEV?\n" % level)
    client.readline()  # also waits for the instrument to come up
    times = []
    for _ in range(QUERIES):
        begin = time.perf_counter()
        client.write(b"*IDN?\n")
        client.readline()
        times.append(time.perf_counter() - begin)
    times.sort()
    return statistics.median(times), times[int(0.99 * len(times)) - 1]


def throughput(client, level):
    client.write(b":SOUR:STAT OFF;:SYST:INFO:DEBUG:LEV %s;:SYST:ERR?\n" % level)
    client.readline()
    script = b"".join(b":CHAN%d:PULS:DEL %dNS\n" % (1 + i % 8, 100 + i) for i in range(LINES))
    begin = time.perf_counter()
    client.write(script + b":SYST:ERR?\n")
    error = client.readline().strip()
    return LINES / (time.perf_counter() - begin), error


def main():
    sim = sys.argv[1] if len(sys.argv) > 1 else "build/Simulator/kelvo-sim"
    directory = tempfile.mkdtemp(prefix="kelvo-usb-bench-")
    process, port, pty = start(sim, directory)
    try:
        for name, client in (("CDC pty", Terminal(pty)), ("USBTMC socket", Socket(port))):
            for level in (b"INFO", b"ERR"):
                median, p99 = round_trip(client, level)
                print(f"{name}, trace level {level.decode()}: *IDN? round trip median "
                      f"{median * 1e3:.3f} ms, 99th percentile {p99 * 1e3:.3f} ms")
            for level in (b"INFO", b"ERR"):
                rate, error = throughput(client, level)
                print(f"{name}, trace level {level.decode()}: {LINES} set commands at "
                      f"{rate:.0f} lines/s (then {error.decode()})")
    finally:
        process.terminate()
        process.wait()
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
