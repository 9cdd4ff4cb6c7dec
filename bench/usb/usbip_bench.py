#!/usr/bin/env python3
"""*IDN? round trip through kelvo-sim's USB/IP server with the real clock, measured with the test
client (tests/usbip/usbip_client.py) as a virtual host controller's driver would run it.

  USBTMC: DEV_DEP_MSG_OUT, then REQUEST_DEV_DEP_MSG_IN and the bulk-IN transfer, one URB after
  the other, as the Linux usbtmc driver does for a write and a read;
  CDC: a bulk-IN URB kept pending (as cdc_acm keeps its reads) and the line as one bulk-OUT URB.

Median and 99th percentile of 1000 queries on each function, at the trace level start-up sets
(INFO: every command line is traced into the console's ring, which the USART3 interrupt sends
at 115200 baud) and at ERR; and a script of 2000 set commands (output off, so no generation pass runs) at
ERR, ended by a query, in lines per second: on USBTMC in transfers of up to 4 KiB cut at line
ends, one after the other, as the Linux usbtmc driver sends a write; on CDC in URBs of 1 KiB,
all submitted at once, as cdc_acm queues its writes. Run usb_bench.py beside it for the CDC pty
and the USBTMC socket.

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
from usbip_client import (CDC_BULK, DIR_IN, DIR_OUT, USBTMC_BULK, ImportedDevice,  # noqa: E402
                          dev_dep_msg_out, usbtmc_query)

QUERIES = 1000
LINES = 2000
TRANSFER = 4096


class Usbtmc:
    def __init__(self, device):
        self.device = device
        self.tag = 0

    def query(self, text):
        self.tag = self.tag % 253 + 1
        return usbtmc_query(self.device, text, self.tag)[12:]

    def write(self, script):
        chunk = b""
        for line in script.splitlines(keepends=True):
            if len(chunk) + len(line) > TRANSFER - 12:
                self.send(chunk)
                chunk = b""
            chunk += line
        self.send(chunk)

    def send(self, message):
        self.tag = self.tag % 253 + 1
        out = self.device.bulk_out(USBTMC_BULK, dev_dep_msg_out(self.tag, message))
        assert out.status == 0, out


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

    def write(self, script):
        urbs = [self.device.submit(CDC_BULK, DIR_OUT, data=script[at:at + 1024])
                for at in range(0, len(script), 1024)]
        for urb in urbs:
            assert self.device.reply(urb).status == 0


def round_trip(function, level):
    function.query(b"SYST:INFO:DEBUG:LEV %s;:SYST:INFO:DEBUG:LEV?\n" % level)
    times = []
    for _ in range(QUERIES):
        begin = time.perf_counter()
        function.query(b"*IDN?\n")
        times.append(time.perf_counter() - begin)
    times.sort()
    return statistics.median(times), times[int(0.99 * len(times)) - 1]


def throughput(function):
    function.query(b":SOUR:STAT OFF;:SYST:INFO:DEBUG:LEV ERR;:SYST:ERR?\n")
    script = b"".join(b":CHAN%d:PULS:DEL %dNS\n" % (1 + i % 8, 100 + i) for i in range(LINES))
    begin = time.perf_counter()
    function.write(script)
    error = function.query(b":SYST:ERR?\n").strip()
    return LINES / (time.perf_counter() - begin), error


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
            rate, error = throughput(function)
            print(f"{name}, trace level ERR: {LINES} set commands at {rate:.0f} lines/s "
                  f"(then {error.decode()})")
        device.close()
    finally:
        sim.close()


if __name__ == "__main__":
    main()
