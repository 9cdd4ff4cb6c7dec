"""kelvo-sim as a child process with its two bridges: the CDC function on a pseudo-terminal
(reached through a symlink) and the USBTMC function as a raw SCPI socket."""

import os
import socket
import subprocess
import time
import urllib.request

# The simulator the tests start; set by CMake.
SIM = os.environ.get("KELVO_SIM", "kelvo-sim")
BRIDGES = ("serial", "socket")


def options():
    """The command-line options this kelvo-sim knows."""
    result = subprocess.run([SIM, "--help"], capture_output=True, text=True, timeout=30)
    return result.stdout


def has_bridges():
    """Whether this kelvo-sim offers the serial and socket bridges."""
    return "--usbtmc-port" in options() and "--cdc-link" in options()


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Simulator:
    """One kelvo-sim run with a state directory of its own under directory."""

    def __init__(self, directory, clock="virtual", extra=()):
        self.directory = directory
        self.state = os.path.join(directory, "state")
        self.cdc_link = os.path.join(directory, "cdc")
        self.vcd = os.path.join(directory, "outputs.vcd")
        self.console = os.path.join(directory, "console.txt")
        self.port = free_port()
        # The front panel's HTTP API drives the trigger input, where this kelvo-sim has one.
        self.http_port = free_port() if "--http" in options() else None
        os.makedirs(self.state, exist_ok=True)
        args = [SIM, "--clock", clock, "--state-dir", self.state, "--console", self.console,
                "--cdc-link", self.cdc_link, "--usbtmc-port", str(self.port),
                "--vcd", self.vcd, *extra]
        if self.http_port is not None:
            args += ["--http", str(self.http_port)]
        self._log = open(os.path.join(directory, "sim.log"), "wb")
        self.process = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)

    def resource(self, bridge):
        """The VISA resource string of a bridge: "serial" or "socket"."""
        if bridge == "serial":
            return "ASRL%s::INSTR" % self.cdc_link
        return "TCPIP::127.0.0.1::%d::SOCKET" % self.port

    def pulse_trigger(self):
        """A rising and a falling edge on the external trigger input, through the front panel."""
        request = urllib.request.Request(
            "http://127.0.0.1:%d/api/trigger?level=pulse" % self.http_port, method="POST")
        with urllib.request.urlopen(request, timeout=10) as response:
            assert response.status == 204

    def wait_ready(self, timeout=60):
        """Waits until both bridges are there and the socket answers *IDN?."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("kelvo-sim ended with %s: %s" % (self.process.returncode,
                                                                    self.log()))
            if os.path.exists(self.cdc_link) and self._answers():
                return
            time.sleep(0.05)
        raise TimeoutError("kelvo-sim did not answer within %s s: %s" % (timeout, self.log()))

    def _answers(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=2) as s:
                s.sendall(b"*IDN?\n")
                return s.recv(256).endswith(b"\n")
        except OSError:
            return False

    def log(self):
        self._log.flush()
        with open(os.path.join(self.directory, "sim.log"), "rb") as f:
            return f.read().decode(errors="replace")[-2000:]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
