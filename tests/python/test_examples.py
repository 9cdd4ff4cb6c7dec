"""The example scripts run to completion against kelvo-sim, and the FPGA model plays what they
and the driver's direct programming configured: its value-change dump, read with sigrok-cli."""

import os
import subprocess
import time

import pytest

from kelvo import Kelvo

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
EXAMPLES = os.path.join(ROOT, "python", "examples")


def run_example(name, resource, *args):
    """Runs an example as a user does, by its own name: its first line names the interpreter,
    and it finds the driver itself."""
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    result = subprocess.run([os.path.join(EXAMPLES, name), resource, *args],
                            env=env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    return result.stdout


def wait_for_dump(path, timeout=30):
    """The dump the simulator writes when a pattern starts, once it is complete."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            if "$enddefinitions" in text and text.rstrip().split("\n")[-1].startswith("#"):
                return path
        time.sleep(0.05)
    raise TimeoutError("no value-change dump at %s" % path)


def sigrok(path, *args):
    """sigrok-cli on the dump, resampled to one sample per nanosecond."""
    with open(path) as f:
        picoseconds = "$timescale 1 ps $end" in f.read()
    options = "vcd:downsample=1000" if picoseconds else "vcd"
    result = subprocess.run(["sigrok-cli", "-i", path, "-I", options, *args],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return result.stdout


def runs(path, channel):
    """(level, nanoseconds) of each run of equal levels of an output, ch1 being 1."""
    levels = [line.split(",")[channel - 1]
              for line in sigrok(path, "-O", "csv:header=false").splitlines()
              if line[:1] in ("0", "1")]
    result = []
    for level in levels:
        if result and result[-1][0] == int(level):
            result[-1][1] += 1
        else:
            result.append([int(level), 1])
    return [tuple(run) for run in result]


@pytest.fixture
def dump(sim):
    if os.path.exists(sim.vcd):
        os.remove(sim.vcd)
    return sim.vcd


def test_pulse_pair_waits_for_the_external_trigger_and_plays_once(sim, bridge, dump):
    if sim.http_port is None:
        pytest.skip("this kelvo-sim has no front panel to drive the trigger input")
    run_example("pulse_pair.py", sim.resource(bridge))
    time.sleep(0.2)
    assert not os.path.exists(dump), "played before the trigger"
    sim.pulse_trigger()
    wait_for_dump(dump)
    # Each channel plays once and holds its last level to the end of the longest one.
    assert runs(dump, 1) == [(1, 1000), (0, 1500)]
    assert runs(dump, 2) == [(0, 500), (1, 1000), (0, 1000)]


def test_uart_stream_decodes_as_the_text_sent(sim, bridge, dump):
    text = "Kelvo 8N1"
    run_example("uart_stream.py", sim.resource(bridge), "--channel", "4", "--text", text)
    decoded = sigrok(wait_for_dump(dump), "-P", "uart:rx=ch4:baudrate=115200:format=hex",
                     "-A", "uart=rx-data")
    received = bytes(int(line.split(":", 1)[1], 16)
                     for line in decoded.splitlines() if line.startswith("uart"))
    assert text.encode() in received, decoded


def test_pulse_train_plays_the_binary_list_once_on_the_bus_trigger(sim, bridge, dump):
    out = run_example("pulse_train.py", sim.resource(bridge))
    assert "8 durations" in out
    played = runs(wait_for_dump(dump), 1)
    assert played[:7] == [(1, 1000), (0, 500), (1, 2000), (0, 250), (1, 250), (0, 1000),
                          (1, 3000)]
    assert played[7][0] == 0 and len(played) == 8


def test_direct_programming_plays_the_loaded_segments(sim, bridge, dump):
    inst = Kelvo(sim.resource(bridge), error_checking=True)
    inst.reset()
    inst.direct_programming = True
    inst.clock = 200e6
    inst.load_segments([(0b01, 100), (0b10, 300)])
    inst.load_segments([(0b00, 100)], start=2)
    inst.state = True
    dumped = wait_for_dump(dump)  # 5 ns ticks, two periods
    assert runs(dumped, 1) == [(1, 500), (0, 2000), (1, 500), (0, 2000)]
    assert runs(dumped, 2) == [(0, 500), (1, 1500), (0, 1000), (1, 1500), (0, 500)]
    inst.adapter.connection.close()
