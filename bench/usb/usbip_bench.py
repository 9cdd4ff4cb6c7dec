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
import statistics
import sys
import time

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests")
sys.path[:0] = [os.path.join(TESTS, "usbip"), os.path.join(TESTS, "e2e")]
if len(sys.argv) > 1:
    os.environ["KELVO_SIM"] = sys.argv[1]
from kelvo_sim import SimProcess  # noqa: E402
from usbip_client import CDC_BULK, DIR_IN, ImportedDevice, usbtmc_query  # noqa: E402

QUERIES = 1000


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
    sim = SimProcess(prefix="kelvo-usbip-bench-")
    try:
        sim.start("--clock", "real", "--usbip", "0")
        device = ImportedDevice(int(sim.wait_for_err(r"USB/IP server 127\.0\.0\.1:(\d+)")))
        for name, function in (("USB/IP USBTMC", Usbtmc(device)), ("USB/IP CDC", Cdc(device))):
            for level in (b"INFO", b"ERR"):
                median, p99 = round_trip(function, level)
                print(f"{name}, trace level {level.decode()}: *IDN? round trip median "
                      f"{median * 1e3:.3f} ms, 99th percentile {p99 * 1e3:.3f} ms")
        device.close()
    finally:
        sim.close()


if __name__ == "__main__":
    main()
