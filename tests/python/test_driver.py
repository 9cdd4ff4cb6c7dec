"""The driver against a running kelvo-sim, over the serial port and over the socket."""

import re

import pytest

from kelvo import Channel, Kelvo, KelvoError
from kelvo.commandtable import COMMANDS, FIRMWARE_VERSION
from kelvo.controls import INT32, PATTERNS, is_on_off

# Left out of the generic round trip: generation on would regenerate the signal after every
# change, so settings could fail together that are fine one by one.
NOT_ROUND_TRIPPED = {"state"}
TEXTS = {"uart_text": "Hello, World; 'x'", "bitstream": "1100101"}


def properties(cls):
    """(name, pattern, writable) of every table-driven property of a driver class."""
    for name, prop in vars(cls).items():
        if prop in PATTERNS:
            yield name, PATTERNS[prop], prop.fset is not None


def round_trip_values(name, value):
    """Values a property must read back as written: the limits and every mnemonic."""
    kind = value["kind"]
    if is_on_off(value):
        return [True, False]
    if kind == "mnemonic":
        firsts = {}
        for row in value["mnemonics"]:
            firsts.setdefault(row[2], row[1])
        return list(firsts.values())
    if kind in ("real", "integer"):
        if "minimum" not in value:
            return [4, 0]
        return [value["minimum"], value["maximum"]]
    return [TEXTS[name]]


def targets(inst):
    """The instrument and one channel, with their classes."""
    return [(inst, Kelvo), (inst.ch[3], Channel)]


def test_every_property_reads_back_what_it_wrote(inst):
    for target, cls in targets(inst):
        for name, pattern, writable in properties(cls):
            if not writable or name in NOT_ROUND_TRIPPED:
                continue
            for value in round_trip_values(name, COMMANDS[pattern]["value"]):
                setattr(target, name, value)
                assert getattr(target, name) == pytest.approx(value), (name, value)
    inst.state = True
    assert inst.state is True


def test_after_reset_every_resettable_property_reads_its_default(inst):
    inst.ch[3].pulse_width = 1e-6
    inst.reset()
    for target, cls in targets(inst):
        for name, pattern, _ in properties(cls):
            value = COMMANDS[pattern]["value"]
            if not value.get("reset"):
                continue
            default = value["default"]
            if is_on_off(value):
                default = default == "1"
            assert getattr(target, name) == pytest.approx(default), name


def refused_values(value):
    kind = value["kind"]
    if is_on_off(value):
        return ["ON", 2]
    if kind == "mnemonic":
        return ["FOO", 3]
    if kind == "real":
        step = value["resolution"]
        return [value["minimum"] - step, value["maximum"] + step, float("nan")]
    if kind == "integer":
        low, high = (value["minimum"], value["maximum"]) if "minimum" in value else INT32
        return [low - 1, high + 1, 1.5]
    return ["two\nlines", "both \" and '"]


def test_out_of_range_values_are_refused_before_they_are_sent(inst):
    sent = []
    write = inst.adapter.write
    inst.adapter.write = lambda command: sent.append(command) or write(command)
    for target, cls in targets(inst):
        for name, pattern, writable in properties(cls):
            if not writable:
                continue
            before = getattr(target, name)
            for value in refused_values(COMMANDS[pattern]["value"]):
                with pytest.raises(ValueError):
                    setattr(target, name, value)
            assert getattr(target, name) == before, name
    for durations in ([], [1e-9], [1e-6, 11.0]):
        with pytest.raises(ValueError):
            inst.ch[3].pulse_train = durations
    assert sent == []
    assert inst.error_count == 0


@pytest.mark.parametrize("command, number, text", [
    ("FOO 1", -113, "Undefined header;FOO"),
    ("CHAN9:MODE PULS", -114, "Header suffix out of range"),
    ("CHAN1:PULS:PULS 1E-9", -224, "Illegal parameter value;Value out of range"),
    ("CLOC:ACT 100E6", -102, "Syntax error;Set not allowed"),
])
def test_an_instrument_error_is_raised_with_its_number_and_text(inst, command, number, text):
    with pytest.raises(KelvoError) as raised:
        inst.write(command)
    assert (raised.value.number, raised.value.text) == (number, text)
    assert inst.error_count == 0


def test_without_checking_errors_stay_queued_until_checked(inst):
    inst.error_checking = False
    inst.write("FOO")
    inst.write("CHAN9:MODE PULS")
    assert inst.error_count == 2
    with pytest.raises(KelvoError) as raised:
        inst.check_errors()
    assert raised.value.errors == [(-113, "Undefined header;FOO"),
                                   (-114, "Header suffix out of range")]
    assert inst.check_errors() == []


def test_identification_names_the_device_serial_and_firmware(inst):
    assert re.fullmatch(r"Kelvo-\d{6},%s" % re.escape(FIRMWARE_VERSION), inst.id)


def test_recall_restores_saved_settings(inst):
    inst.ch[2].mode = "DPUL"
    inst.ch[2].double_pulse_width_2 = 2e-6
    inst.save()
    inst.ch[2].mode = "OFF"
    inst.ch[2].double_pulse_width_2 = 3e-6
    inst.recall()
    assert (inst.ch[2].mode, inst.ch[2].double_pulse_width_2) == ("DPUL", 2e-6)


def test_pulse_train_travels_as_exact_binary_blocks(inst):
    # Longer than a line, and with line feeds, '#' and ';' in the bytes.
    durations = [1e-6 + k * 1e-9 for k in range(40)] + [2.5e-9 * 10 + 0.123456789e-9]
    inst.ch[5].pulse_train = durations
    assert inst.ch[5].pulse_train == durations
    assert inst.ch[6].pulse_train == list(COMMANDS[
        "[:SOURce]:CHANnel<chan>:PTRain:DURations"]["value"]["default"])


def test_the_header_list_matches_the_command_table(inst):
    lines = inst.header_list()
    assert [line.split("?")[0].split("/")[0] for line in lines] == list(COMMANDS)
