"""The README's quick start as a newcomer follows it: kelvo-sim with its front panel and its
USBTMC socket, the first script pasted from the README and run with Debian's interpreter, and
the front panel's dump with the periods asked for."""

import json
import os
import re
import subprocess
import unittest
import urllib.request

import kelvo_sim

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MARKER = "<!-- first-script:"


def first_script():
    """The Python block that follows the README's first-script marker, as printed there."""
    with open(os.path.join(ROOT, "README.md")) as f:
        text = f.read()
    after = text[text.index(MARKER):]
    return re.search(r"```python\n(.*?)```", after, re.S).group(1)


class QuickStart(unittest.TestCase):
    def start(self, *args):
        self.sim = kelvo_sim.Instrument("--http", "0", *args)
        self.addCleanup(self.sim.close)
        self.http = int(self.sim.wait_for_err(r"front panel on http://127\.0\.0\.1:(\d+)/"))
        self.sim.wait_for_err(r"ready at ([\d.]+) s")

    def get(self, path):
        with urllib.request.urlopen("http://127.0.0.1:%d%s" % (self.http, path),
                                    timeout=10) as response:
            return response.read().decode()

    def test_first_script_runs_as_printed_and_the_panel_shows_it_playing(self):
        self.start()
        path = os.path.join(self.sim.dir, "first_steps.py")
        with open(path, "w") as f:
            f.write(first_script())
        env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        result = subprocess.run(
            ["/usr/bin/python3", path, "TCPIP::127.0.0.1::%d::SOCKET" % self.sim.port],
            cwd=ROOT, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = result.stdout.splitlines()
        self.assertRegex(lines[0], r"^Kelvo-\d{6},\d+\.\d+\.\d+$")
        self.assertRegex(lines[1], r"^sample clock: \d+\.0 Hz$")
        self.assertEqual(lines[2], "errors: none")
        outputs = json.loads(self.get("/api/outputs"))
        self.assertTrue(outputs["playing"], outputs)

    def test_front_panel_dump_has_the_periods_asked_for_without_a_dump_file(self):
        self.start("--vcd-periods", "3")
        inst = self.sim.socket()
        self.addCleanup(inst.close)
        inst.write("*RST;:CHAN1:MODE CLOC;:CHAN1:CLOC:FREQ 1MHZ;:SOUR:STAT ON")
        self.assertEqual(inst.query("SYST:ERR?"), '"0,"No error""')
        dump = self.get("/api/outputs.vcd")
        ch1 = re.search(r"\$var wire 1 (\S+) ch1 \$end", dump).group(1)
        rises = re.findall(r"^1%s$" % re.escape(ch1), dump, re.M)
        self.assertEqual(len(rises), 3, dump)


if __name__ == "__main__":
    unittest.main()
