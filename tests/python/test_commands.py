"""What the driver sends, without an instrument: headers and value texts built from the
command table, and refusals that send nothing."""

import pytest
from pymeasure.adapters import Adapter

from kelvo import Kelvo, KelvoError
from kelvo.errors import parse_error


class RecordingAdapter(Adapter):
    """Keeps what is written; answers queries from a list."""

    def __init__(self, answers=()):
        super().__init__()
        self.sent = []
        self.answers = list(answers)

    def write(self, command):
        self.sent.append(command)

    def read(self):
        return self.answers.pop(0)


@pytest.fixture
def inst():
    instrument = Kelvo(RecordingAdapter())
    instrument.adapter.sent.clear()
    return instrument


@pytest.mark.parametrize("target, name, value, sent", [
    (None, "state", True, "SOUR:STAT 1"),
    (None, "clock", 120e6, "CLOC 120000000.0"),
    (None, "trigger_source", "external", "TRIG:SOUR EXT"),
    (None, "screensaver_time", 0.5, "SYST:SCR:SAV:TIME 0.5"),
    (3, "mode", "PULS", "CHAN3:MODE PULS"),
    (3, "pulse_width", 20e-9, "CHAN3:PULS:PULS 2e-08"),
    (8, "double_pulse_width_2", 1e-6, "CHAN8:DPUL:PULS2 1e-06"),
    (1, "pwm_phase", -90, "CHAN1:PWM:P -90.0"),
    (1, "clock_phase", 1 / 3, "CHAN1:CLOC:PHAS 3.333333333e-01"),
    (2, "uart_baudrate", "br38k4", "CHAN2:UART:BPS BR38"),
    (2, "uart_baudrate", "BR57K6", "CHAN2:UART:BPS BR58K6"),
    (2, "uart_baudrate", 57600, "CHAN2:UART:BPS BR58K6"),
    (2, "uart_text", 'say "hi"', "CHAN2:UART:STR 'say \"hi\"'"),
    (2, "number_value", -2**31, "CHAN2:NUMB:VAL -2147483648"),
    (2, "number_lsb_first", False, "CHAN2:NUMB:LSBF 0"),
])
def test_settings_send_the_tables_header_and_a_text_the_firmware_reads(inst, target, name,
                                                                       value, sent):
    setattr(inst if target is None else inst.ch[target], name, value)
    assert inst.adapter.sent == [sent]


@pytest.mark.parametrize("name, value", [
    ("pulse_width", 11e-9),
    ("pulse_width", 10.000001),
    ("mode", "PULSES"),
    ("number_bits", 33),
    ("number_bits", 8.5),
    ("uart_baudrate", 57601),
    ("uart_baudrate", True),
    ("uart_text", "line\nfeed"),
])
def test_values_outside_the_table_are_refused_and_nothing_is_sent(inst, name, value):
    with pytest.raises(ValueError):
        setattr(inst.ch[1], name, value)
    assert inst.adapter.sent == []


def test_channels_are_those_of_the_table():
    assert sorted(Kelvo(RecordingAdapter()).ch) == list(range(1, 9))


@pytest.mark.parametrize("answer, error", [
    ('"0,"No error""', (0, "No error")),
    ('"-113,"Undefined header;FOO""', (-113, "Undefined header;FOO")),
    ('"-350,"Queue overflow;Error queue full""', (-350, "Queue overflow;Error queue full")),
])
def test_error_answers_give_number_and_text(answer, error):
    assert parse_error(answer) == error


def test_checking_reads_the_queue_after_each_write_and_raises_its_first_error(inst):
    inst.adapter.answers = ['"-224,"Illegal parameter value""', '"-113,"Undefined header""',
                            '"0,"No error""']
    inst.error_checking = True
    with pytest.raises(KelvoError) as raised:
        inst.ch[1].pulse_delay = 1e-3
    assert (raised.value.number, raised.value.text) == (-224, "Illegal parameter value")
    assert raised.value.errors == [(-224, "Illegal parameter value"), (-113, "Undefined header")]
    assert inst.adapter.sent == ["CHAN1:PULS:DEL 0.001"] + ["SYST:ERR?"] * 3


def test_every_command_of_the_table_is_a_property_or_a_method_of_the_driver():
    from kelvo.commandtable import COMMANDS
    from kelvo.controls import METHOD_PATTERNS, PATTERNS
    covered = set(PATTERNS.values())
    for patterns in METHOD_PATTERNS.values():
        covered.update(patterns)
    assert sorted(set(COMMANDS) - covered) == []


def test_docstrings_give_units_ranges_and_defaults():
    from kelvo import Channel
    doc = Channel.pulse_width.__doc__
    assert "1.2e-08 to 10 s, resolution 1e-09 s, default 0.0005 s" in doc, doc
    assert "or the number one stands for (50, 110" in Channel.uart_baudrate.__doc__
