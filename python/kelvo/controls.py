"""PyMeasure properties built from the firmware's command table.

Every property names its command by the header pattern the firmware registers; the header it
sends, its validator and the validator's limits all come from kelvo.commandtable, which
kelvo-scpiref generates from the firmware. A value the instrument would refuse is refused here
before anything is sent.
"""

from pymeasure.instruments import Instrument
from pymeasure.instruments.validators import strict_discrete_set, strict_range

from .commandtable import COMMANDS

# The range the firmware gives integers whose limits are equal ("no range check").
INT32 = (-2**31, 2**31 - 1)
# Digits after the point the firmware reads in a real number.
_REAL_DECIMALS = 9

# The header pattern of every property made here, by property object.
PATTERNS = {}
# The header patterns that methods of the driver send, by method name.
METHOD_PATTERNS = {}


def covers(*patterns):
    """Decorator of a driver method that sends the commands of patterns."""
    for pattern in patterns:
        command(pattern)  # KeyError for a header the firmware does not have

    def record(method):
        METHOD_PATTERNS.setdefault(method.__name__, []).extend(patterns)
        return method
    return record


def command(pattern):
    """The table entry of a header pattern; KeyError for a header the firmware does not have."""
    return COMMANDS[pattern]


def header(pattern, relative_to=None, **suffixes):
    """The header to send for pattern, suffix placeholders replaced by the given numbers.

    With relative_to ("CHAN<chan>:"), the header is given relative to that prefix, which the
    caller (a channel) puts in front.
    """
    text = command(pattern)["send"]
    if relative_to is not None:
        if not text.startswith(relative_to):
            raise ValueError("%s does not start with %s" % (pattern, relative_to))
        text = text[len(relative_to):]
    for name, number in suffixes.items():
        text = text.replace("<%s>" % name, str(number))
    return text


def suffix_count(pattern, placeholder):
    """How many instances a numeric suffix of pattern selects (suffixes 1 to the count)."""
    return dict(command(pattern)["suffixes"])[placeholder]


def real_text(value):
    """A real as the firmware reads it in full: shortest form, at most nine decimals in the
    mantissa and no '+' in the exponent."""
    text = repr(float(value))
    mantissa = text.split("e")[0]
    if "." in mantissa and len(mantissa.split(".")[1]) > _REAL_DECIMALS:
        text = "%.*e" % (_REAL_DECIMALS, value)
    return text.replace("e+", "e")


def integer_range(value, values):
    """Validator: an integer (a float with no fraction too) within min(values)..max(values)."""
    if isinstance(value, bool) or not float(value).is_integer():
        raise ValueError("Value of %r is not an integer" % (value,))
    return int(strict_range(int(value), values))


def mnemonic(value, rows):
    """Validator: the long or short form of one of rows, in any case, or the number a row
    stands for (rows whose first field is a number); returns the row's short form, which is
    also what the instrument answers."""
    for long_form, short_form, _, _ in rows:
        if isinstance(long_form, str):
            if isinstance(value, str) and value.upper() in (long_form.upper(),
                                                            short_form.upper()):
                return short_form
        elif not isinstance(value, (str, bool)) and value == long_form:
            return short_form
    raise ValueError("Value of %r is not one of %s" % (
        value, ", ".join(str(r[0]) for r in rows)))


def mnemonic_rows(value):
    """The rows a mnemonic value is validated against: its own, its aliases, and a row per
    number that a row stands for."""
    rows = list(value["mnemonics"])
    answers = {}
    for row in rows:
        answers.setdefault(row[2], row[1])
    for long_form, _, number, text in value.get("aliases", ()):
        rows.append((long_form, answers[number], number, text))
    for number, row in zip(value.get("numbers", ()), value["mnemonics"]):
        rows.append((number, row[1], row[2], row[3]))
    return rows


def quoted_text(value, delimiters):
    """Validator and quoting of a string value: printable ASCII without a line end, enclosed in
    the first accepted quote it does not contain."""
    if not isinstance(value, str) or not all(" " <= c <= "~" for c in value):
        raise ValueError("Value of %r is not printable ASCII text" % (value,))
    for quote in delimiters:
        if quote not in value:
            return quote + value + quote
    raise ValueError("Value of %r contains every quote %s" % (value, delimiters))


def unquote(text):
    text = text.strip()
    if len(text) >= 2 and text[0] == text[-1] and text[0] in "\"'":
        return text[1:-1]
    return text


def is_on_off(value):
    """Whether a mnemonic value is the on/off table: answered 0 and 1, shown as Python bools."""
    return value["kind"] == "mnemonic" and {r[2] for r in value["mnemonics"]} == {0, 1} and \
        {r[1].upper() for r in value["mnemonics"]} >= {"ON", "OFF"}


def limits_text(value):
    """The range, resolution and default of a numeric value for a docstring."""
    if "minimum" not in value:
        return "any 32-bit integer"
    unit = " " + value["unit"] if "unit" in value else ""
    text = "%g to %g%s" % (value["minimum"], value["maximum"], unit)
    if "resolution" in value:
        text += ", resolution %g%s" % (value["resolution"], unit)
    if "default" in value and not isinstance(value["default"], tuple):
        text += ", default %g%s" % (value["default"], unit)
    return text


def _docs(pattern, docs):
    value = command(pattern)["value"]
    kind = value["kind"]
    if is_on_off(value):
        detail = "a boolean"
    elif kind == "mnemonic":
        detail = "one of %s" % ", ".join(r[1] for r in value["mnemonics"])
        if "numbers" in value:
            detail += ", or the number one stands for (%s)" % ", ".join(
                "%g" % n for n in value["numbers"])
    elif kind in ("real", "integer"):
        detail = "a%s %s, %s" % ("n" if kind == "integer" else "", kind,
                                 limits_text(value))
    else:
        detail = "a %s" % kind
    return "%s (%s; %s)" % (docs, detail, pattern)


def _arguments(value):
    """validator, values, map_values, get_process, set_process and values() keywords of a
    table value."""
    kind = value["kind"]
    if is_on_off(value):
        return dict(validator=strict_discrete_set, values={True: 1, False: 0}, map_values=True)
    if kind == "mnemonic":
        return dict(validator=mnemonic, values=mnemonic_rows(value), cast=str)
    if kind == "real":
        return dict(validator=strict_range, values=(value["minimum"], value["maximum"]),
                    set_process=real_text)
    if kind == "integer":
        limits = (value["minimum"], value["maximum"]) if "minimum" in value else INT32
        return dict(validator=integer_range, values=limits, get_process=int)
    if kind == "string":
        return dict(validator=quoted_text, values=value["delimiters"], get_process=unquote,
                    separator="\n", cast=str)
    raise ValueError("no property for a %s value" % kind)


def control(pattern, docs, relative_to=None, **suffixes):
    """A read-write property of the command pattern."""
    entry = command(pattern)
    assert entry["set"] and entry["query"], pattern
    name = header(pattern, relative_to, **suffixes)
    prop = Instrument.control(name + "?", name + " %s", _docs(pattern, docs),
                              **_arguments(entry["value"]))
    PATTERNS[prop] = pattern
    return prop


def measurement(pattern, docs, relative_to=None, **suffixes):
    """A read-only property of the command pattern."""
    entry = command(pattern)
    assert entry["query"], pattern
    arguments = _arguments(entry["value"])
    for key in ("validator", "set_process"):
        arguments.pop(key, None)
    prop = Instrument.measurement(header(pattern, relative_to, **suffixes) + "?",
                                  _docs(pattern, docs), **arguments)
    PATTERNS[prop] = pattern
    return prop


def element_validator(pattern):
    """Validator of one element of a list value, with the table's element limits."""
    value = command(pattern)["value"]
    limits = (value["minimum"], value["maximum"]) if "minimum" in value else INT32
    check = strict_range if value["kind"] == "real list" else integer_range
    return lambda element: check(element, limits)
