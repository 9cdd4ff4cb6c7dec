#!/usr/bin/env python3
"""*IDN? round trip through kelvo-sim's USB/IP server with the real clock, measured with the test
client (tests/usbip/usbip_client.py) as a virtual host controller's driver would run it.

  USBTMC: DEV_DEP_MSG_OUT, then REQUEST_DEV_DEP_MSG_IN and the bulk-IN transfer, one URB after
  the other, as the Linux usbtmc driver does for a write and a read;
  CDC: a bulk-IN URB kept pending (as cdc_acm keeps its reads) and the line as one bulk-OUT URB.

Median and 99th percentile of 1000 queries on each function, at the trace level start-up sets
(INFO: every command line is traced on the 115200-baud debug console, which the main loop waits
for) and at ERR. Run usb_bench.py beside it for the CDC pty and the USBTMC socket.

Usage: /usr/bin/python3 bench/usb/usbip_bench.py [path/to/kelvo-sim]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "usbip"))
from usbip_client import DIR_IN, ImportedDevice, usbtmc_query  # noqa: E402

QUERIES = 1000
CDC_BULK = 2


def start(sim, directory):
    err_path = os.path.join(directory, "err.txt")
    with open(err_path, "w") as err:
        process = subprocess.Popen(
            [sim, "--clock", "real", "--state-dir", os.path.join(directory, "state"),
             "--console", os.path.join(directory, "console.txt"), "--usbip", "0"],
            stdout=subprocess.DEVNULL, stderr=err)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        port = re.search(r"USB/IP server 127\.0\.0\.1:(\d+)", open(err_path).read())
        if port:
            return process, int(port.group(1))
        time.sleep(0.05)
    raise TimeoutError("kelvo-sim did not start")


class Usbtmc:
    def __init__(self, device):
        self.device = device
        self.tag = 0

    def query(self, text):
        self.tag = self.tag % 253 + 1
        return usbtmc_query(self.device, text, self.tag)[12:]


class Cdc:
    def __init__(self, device):
        self.device = device

    def query(self, text):
        reading = self.device.submit(CDC_BULK, DIR_IN, 64)
        self.device.bulk_out(CDC_BULK, text)
        answer = b""
        while True:
            reply = self.device.reply(reading)
            answer += reply.data
            if answer.endswith(b"\n"):
                return answer
            reading = self.device.submit(CDC_BULK, DIR_IN, 64)


def round_trip(function, level):
    function.query(b"SYST:INFO:DEBUG:LEV %s;:SYST:INFO:DEBUG:LEV?\n" % level)
    times = []
    for _ in range(QUERIES):
        begin = time.perf_counter()
        function.query(b"*IDN?\n")
        times.append(time.perf_counter() - begin)
    times.sort()
    return statistics.median(times), times[int(0.99 * len(times)) - 1]


def main():
    sim = sys.argv[1] if len(sys.argv) > 1 else "build/Simulator/kelvo-sim"
    directory = tempfile.mkdtemp(prefix="kelvo-usbip-bench-")
    process, port = start(sim, directory)
    try:
        device = ImportedDevice(port)
        for name, function in (("USB/IP USBTMC", Usbtmc(device)), ("USB/IP CDC", Cdc(device))):
            for level in (b"INFO", b"ERR"):
                median, p99 = round_trip(function, level)
                print(f"{name}, trace level {level.decode()}: *IDN? round trip median "
                      f"{median * 1e3:.3f} ms, 99th percentile {p99 * 1e3:.3f} ms")
        device.close()
    finally:
        process.terminate()
        process.wait()
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
