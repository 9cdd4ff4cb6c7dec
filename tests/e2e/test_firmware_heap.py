"""The firmware's heap as kelvo-sim counts it holds only the firmware: the same walk through the
screens gives the same figures whatever the simulator serves beside it (front panel with a page
watching, USB bridges or USB/IP, value-change dump, screenshot), and no run reports a crossing
of the budget."""

import os
import re
import threading
import time
import unittest
import urllib.request

from kelvo_sim import SimProcess

# The front panel's taps from the main screen through the menu to a channel's pulse width,
# typed and confirmed (as the browser test walks it).
WALK = [(40, 299), (208, 163), (380, 124), (364, 73), (208, 163), (364, 226), (324, 124),
        (116, 194), (364, 132), (140, 300)]
SETTLE_SECONDS = 1.5


class Run(SimProcess):
    """kelvo-sim under the real clock with the given options, powered off by SIGTERM."""

    def __init__(self, *args):
        super().__init__("kelvo-heap-")
        self.start("--clock", "real", *(arg.format(dir=self.dir) for arg in args))
        self.url = None
        if "--http" in args:
            port = self.wait_for_err(r"front panel on http://127\.0\.0\.1:(\d+)/")
            self.url = f"http://127.0.0.1:{port}"

    def wait_for_main_screen(self):
        deadline = time.monotonic() + 60
        # The first generation pass follows the splash, then the main screen is drawn.
        while "Clock = " not in self.console_text():
            if time.monotonic() > deadline:
                raise TimeoutError("no start-up")
            time.sleep(0.1)
        time.sleep(2)

    def console_text(self):
        if not os.path.exists(self.console):
            return ""
        with open(self.console, errors="replace") as console:
            return console.read()

    def post(self, path):
        request = urllib.request.Request(self.url + path, data=b"", method="POST")
        urllib.request.urlopen(request, timeout=10).read()

    def tap(self, x, y):
        self.post(f"/api/touch?action=press&x={x}&y={y}")
        time.sleep(0.1)
        self.post(f"/api/touch?action=release&x={x}&y={y}")
        time.sleep(SETTLE_SECONDS)

    def watch(self):
        """A page's traffic: the event stream read on, frames, console and waveform fetched."""
        stop = threading.Event()

        def events():
            with urllib.request.urlopen(self.url + "/api/events", timeout=60) as stream:
                while not stop.is_set() and stream.readline():
                    pass

        def fetches():
            while not stop.is_set():
                for path in ("/api/frame.png", "/api/console", "/api/led", "/api/outputs"):
                    urllib.request.urlopen(self.url + path, timeout=10).read()
                time.sleep(0.05)

        threads = [threading.Thread(target=f, daemon=True) for f in (events, fetches)]
        for thread in threads:
            thread.start()
        return stop

    def power_off(self):
        """The firmware's heap in use and its peak, as kelvo-sim reports them at power-off."""
        self.close_process()
        err = self.stderr()
        for text in (err, self.console_text()):
            assert "heap budget" not in text, text[-2000:]
        match = re.search(r"firmware heap at power-off: (\d+) bytes in use, peak (\d+)", err)
        assert match, err
        return int(match.group(1)), int(match.group(2))

    def close_process(self):
        self.process.terminate()
        self.process.wait(20)


def walked(*args):
    run = Run("--http", "0", *args)
    try:
        run.wait_for_main_screen()
        stop = run.watch() if args else None
        for x, y in WALK:
            run.tap(x, y)
        if stop:
            stop.set()
        return run.power_off()
    finally:
        run.close()


def at_main_screen(*args):
    run = Run(*args)
    try:
        run.wait_for_main_screen()
        if run.url:
            stop = run.watch()
            time.sleep(2)
            stop.set()
        return run.power_off()
    finally:
        run.close()


class FirmwareHeap(unittest.TestCase):
    def test_main_screen_holds_the_same_heap_with_every_option(self):
        bare = at_main_screen()
        served = at_main_screen("--http", "0", "--usbtmc-port", "0", "--cdc-link",
                                "{dir}/tty", "--vcd", "{dir}/out.vcd")
        self.assertEqual(served, bare)
        over_usbip = at_main_screen("--http", "0", "--usbip", "0")
        self.assertEqual(over_usbip, bare)

    def test_walk_through_the_screens_holds_the_same_heap_with_every_option(self):
        panel_only = walked()
        served = walked("--usbtmc-port", "0", "--vcd", "{dir}/out.vcd", "--screenshot",
                        "{dir}/screen.png")
        self.assertEqual(served, panel_only)


if __name__ == "__main__":
    unittest.main()
