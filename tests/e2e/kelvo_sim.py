"""kelvo-sim run as a user runs it, for the end-to-end tests: a process with its files in a
temporary directory, and the instrument with its USB bridges."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import pyvisa

SIM = os.environ.get("KELVO_SIM", "build/Simulator/kelvo-sim")
# Host time until the instrument answers at the latest: on a loaded host the real-clock board
# may fail the firmware's timer self-test, and the watchdog then starts it once more.
BOOT_SECONDS = 60


class SimProcess:
    """A kelvo-sim process with its state, console and standard error in a temporary
    directory; start() runs it."""

    def __init__(self, prefix="kelvo-e2e-"):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.console = os.path.join(self.dir, "console.txt")
        self.err_path = os.path.join(self.dir, "err.txt")
        self.process = None

    def start(self, *args):
        with open(self.err_path, "w") as err:
            self.process = subprocess.Popen(
                [SIM, "--state-dir", os.path.join(self.dir, "state"), "--console", self.console,
                 *args], stdout=subprocess.DEVNULL, stderr=err)

    def stderr(self):
        with open(self.err_path) as err:
            return err.read()

    def wait_for_err(self, pattern, count=1, seconds=BOOT_SECONDS):
        """The first group of the count-th match of pattern on standard error."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            matches = re.findall(pattern, self.stderr())
            if len(matches) >= count:
                return matches[count - 1]
            time.sleep(0.05)
        raise TimeoutError(f"no {pattern!r} on standard error: {self.stderr()!r}")

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if os.environ.get("KELVO_E2E_KEEP"):
            print(f"kept {self.dir}")
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


class Instrument(SimProcess):
    """A kelvo-sim process with the real clock, its pseudo-terminal linked into a temporary
    directory and its USBTMC socket on a free port."""

    def __init__(self, *extra_args, vcd=False):
        super().__init__()
        self.link = os.path.join(self.dir, "tty")
        self.vcd = os.path.join(self.dir, "out.vcd")
        self.start("--clock", "real", "--cdc-link", self.link, "--usbtmc-port", "0",
                   *(["--vcd", self.vcd] if vcd else []), *extra_args)
        self.port = int(self.wait_for_err(r"USBTMC socket 127\.0\.0\.1:(\d+)"))
        self.pty = self.wait_for_err(r"CDC serial port (\S+)")
        self.rm = pyvisa.ResourceManager("@py")

    def boots(self):
        """How many times the instrument has started so far."""
        return len(re.findall(r"CDC serial port", self.stderr()))

    def socket(self):
        inst = self.rm.open_resource(f"TCPIP::127.0.0.1::{self.port}::SOCKET",
                                     read_termination="\n", write_termination="\n")
        inst.timeout = BOOT_SECONDS * 1000
        return inst

    def serial(self, path=None):
        inst = self.rm.open_resource(f"ASRL{path or self.pty}::INSTR",
                                     read_termination="\n", write_termination="\n")
        inst.timeout = BOOT_SECONDS * 1000
        return inst

    def close(self):
        self.rm.close()
        super().close()


def read_block(inst):
    """A definite-length block answer (#<n><length><bytes>) and its line feed."""
    head = inst.read_bytes(2)
    assert head[:1] == b"#", head
    length = int(inst.read_bytes(int(head[1:2])))
    data = inst.read_bytes(length) if length else b""
    assert inst.read_bytes(1) == b"\n"
    return data
