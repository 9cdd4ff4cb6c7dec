#!/usr/bin/env python3
"""Properties per second through the Kelvo driver over each bridge of kelvo-sim, beside raw
PyVISA on the same bridge.

Starts its own kelvo-sim (real clock by default) and, per bridge, times:
  set     N property writes, then one query, so that every write has been executed
  checked N property writes with error checking (each write followed by SYSTem:ERRor?)
  query   N property reads
Both with signal generation off (after *RST) and on (channel 1 in pulse mode: every setting
then runs a generation pass and a download to the FPGA model over its 691 200 baud link). The
raw PyVISA rows send the same SCPI text with write() and query(), once as PyVISA opens the
resource and, on the socket, once with TCP_NODELAY as the driver sets it. Each figure is the
median of --repeat runs.

    PYTHONPATH=python python3 bench/python/properties_per_second.py --sim build/Simulator/kelvo-sim
"""
import argparse
import os
import socket
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "python"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "python"))

import pyvisa  # noqa: E402

from kelvo import Kelvo  # noqa: E402
import simulator  # noqa: E402


REPEAT = 1


def rate(count, action):
    rates = []
    for _ in range(REPEAT):
        start = time.perf_counter()
        action()
        rates.append(count / (time.perf_counter() - start))
    return statistics.median(rates)


def set_generation(resource, on):
    inst = Kelvo(resource, timeout=120000)
    inst.reset()
    inst.ch[1].mode = "PULS"
    inst.state = on
    inst.adapter.connection.close()


def driver_rates(resource, count):
    inst = Kelvo(resource, timeout=120000)
    channel = inst.ch[1]
    values = [1e-6 + k * 1e-9 for k in range(count)]

    def sets():
        for v in values:
            channel.pulse_width = v
        channel.pulse_width

    def checked():
        inst.error_checking = True
        for v in values:
            channel.pulse_width = v
        inst.error_checking = False

    def queries():
        for _ in values:
            channel.pulse_width

    result = (rate(count, sets), rate(count, checked), rate(count, queries))
    inst.adapter.connection.close()
    return result


def pyvisa_rates(resource, count, nodelay=False):
    connection = pyvisa.ResourceManager("@py").open_resource(
        resource, read_termination="\n", write_termination="\n", timeout=120000)
    if nodelay:
        session = connection.visalib.sessions[connection.session]
        session.interface.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    lines = ["CHAN1:PULS:PULS %r" % (1e-6 + k * 1e-9) for k in range(count)]

    def sets():
        for line in lines:
            connection.write(line)
        connection.query("CHAN1:PULS:PULS?")

    def checked():
        for line in lines:
            connection.write(line)
            connection.query("SYST:ERR?")

    def queries():
        for _ in lines:
            connection.query("CHAN1:PULS:PULS?")

    result = (rate(count, sets), rate(count, checked), rate(count, queries))
    connection.close()
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.environ.get("KELVO_SIM", "build/Simulator/kelvo-sim"))
    parser.add_argument("--clock", default="real", choices=("real", "virtual"))
    parser.add_argument("--count", type=int, default=100, help="operations per measurement")
    parser.add_argument("--repeat", type=int, default=1, help="runs per figure (the median)")
    args = parser.parse_args()
    global REPEAT
    REPEAT = args.repeat

    simulator.SIM = args.sim
    with tempfile.TemporaryDirectory() as directory:
        sim = simulator.Simulator(directory, clock=args.clock)
        try:
            sim.wait_ready()
            print("kelvo-sim --clock %s, %d operations each, per second:" % (args.clock,
                                                                               args.count))
            print("%-10s %-8s %-20s %10s %10s %10s" % ("generation", "bridge", "client", "set",
                                                       "checked", "query"))
            for generation, bridge in [(g, b) for g in (False, True) for b in simulator.BRIDGES]:
                resource = sim.resource(bridge)
                set_generation(resource, generation)
                clients = [("driver", driver_rates), ("pyvisa", pyvisa_rates)]
                if bridge == "socket":
                    clients.append(("pyvisa, TCP_NODELAY",
                                    lambda r, n: pyvisa_rates(r, n, nodelay=True)))
                for client, measure in clients:
                    sets, checked, queries = measure(resource, args.count)
                    print("%-10s %-8s %-20s %10.0f %10.0f %10.0f" % (
                        "on" if generation else "off", bridge, client, sets, checked, queries))
        finally:
            sim.stop()


if __name__ == "__main__":
    main()
