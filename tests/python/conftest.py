import os
import sys

import pytest

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", "python"))
# KELVO_TEST_INSTALLED: the driver as pip installed it, else the one in the source tree.
if not os.environ.get("KELVO_TEST_INSTALLED"):
    sys.path.insert(0, SOURCE)
sys.path.insert(0, os.path.dirname(__file__))

import kelvo  # noqa: E402
from kelvo import Kelvo  # noqa: E402
from simulator import BRIDGES, Simulator, has_bridges  # noqa: E402

if os.environ.get("KELVO_TEST_INSTALLED") and \
        os.path.realpath(kelvo.__file__).startswith(SOURCE + os.sep):
    raise ImportError("kelvo comes from the source tree, not from the installed package")


@pytest.fixture(scope="module")
def sim(tmp_path_factory):
    if not has_bridges():
        pytest.skip("this kelvo-sim has no serial and socket bridges")
    # The real clock, as a lab runs it: under the virtual clock the instrument's time can run far
    # ahead of a slow host, and its one-second transmit time-out then drops long replies.
    simulator = Simulator(str(tmp_path_factory.mktemp("sim")), clock="real")
    try:
        simulator.wait_ready()
        yield simulator
    finally:
        simulator.stop()


@pytest.fixture(params=BRIDGES)
def bridge(request):
    return request.param


@pytest.fixture
def inst(sim, bridge):
    """The driver on one bridge, the instrument reset and its error queue empty."""
    instrument = Kelvo(sim.resource(bridge), error_checking=True)
    instrument.reset()
    instrument.clear()
    yield instrument
    instrument.adapter.connection.close()
