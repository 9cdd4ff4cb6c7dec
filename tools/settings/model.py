"""What an entry of the settings table is: a parameter of one class with its values, database
registration, command, bindings and screen rows; a command without a setting; a settings page.
"""

ONE = "single"
CHANNELS = "perChannel"
PULSES = "perPulse"


class Row:
    """A row of a settings page that shows the setting (for one channel, or one pulse of it)."""

    def __init__(self, page, position, label, editor_title, pulse=-1, editor=None,
                 switch=False, unit_setting=None, read_only=False):
        self.page = page
        self.position = position
        self.label = label
        self.editor_title = editor_title
        self.pulse = pulse
        self.editor = editor
        self.switch = switch
        self.unit_setting = unit_setting
        self.read_only = read_only


class Setting:
    """A parameter of the command table.

    id: database id (None: not registered); persistent, resettable: its attributes (resettable
    follows persistent unless given); fixed_id: an id set in the object without registering it.
    scpi: the header of its command, which sets and queries it through the database unless
    set/query are False or set_handler/query_handler name other handlers.
    generator: (setter of the signal-generation controller, value type) it feeds; observer: the
    observer class (or "database") that follows it instead; update/retrieve: (function, context)
    of the parameter. unit: the Mnemonic of its display unit, registered at the next id.
    row: the Row (or Rows) that show it on a settings page.
    """

    cls = None

    def __init__(self, name, dims, *values, id=None, persistent=False, resettable=None,
                 fixed_id=None, scpi=None, set=True, query=True, set_handler=None,
                 query_handler=None, generator=None, observer=None, update=None, retrieve=None,
                 unit=None, row=None, optional=False, capacity=None):
        self.name = name
        self.dims = dims
        self.values = values
        self.id = id
        self.persistent = persistent
        self.resettable = persistent if resettable is None else resettable
        self.fixed_id = fixed_id
        self.scpi = scpi
        self.set = set
        self.query = query
        self.set_handler = set_handler
        self.query_handler = query_handler
        self.generator = generator
        self.observer = observer
        self.update = update
        self.retrieve = retrieve
        self.unit = unit
        self.rows = row if isinstance(row, list) else ([row] if row else [])
        self.optional = optional
        self.capacity = capacity

    def initializer(self):
        raise NotImplementedError


def _args(*parts):
    return ", ".join(str(p) for p in parts)


def _string(text):
    return '"' + text + '"'


class Int(Setting):
    cls = "IntParameter"
    row_kind = "Integer"

    def initializer(self):
        minimum, maximum, default = self.values
        return "{" + _args(self.dims, minimum, maximum, default) + "}"


class Double(Setting):
    cls = "DoubleParameter"
    row_kind = "Real"

    def initializer(self):
        minimum, maximum, default, resolution, unit, display = self.values
        return "{" + _args(self.dims, minimum, maximum, default, resolution, "&" + unit,
                           _string(display)) + "}"


class Mnemonic(Setting):
    cls = "MnemonicParameter"
    row_kind = "Choice"

    def initializer(self):
        table, default = self.values
        return "{" + _args(self.dims, "&" + table, _string(default)) + "}"


class String(Setting):
    cls = "StringParameter"
    row_kind = "Text"

    def initializer(self):
        (default,) = self.values
        # Either quote delimits a string; answers use the double quote.
        return "{" + _args(self.dims, "kQuotes", "'\"'", "nullptr", _string(default)) + "}"


class Event(Setting):
    cls = "EventParameter"

    def __init__(self, name, **kw):
        super().__init__(name, ONE, **kw)

    def initializer(self):
        return "{" + self.dims + "}"


class IntList(Setting):
    cls = "IntListParameter"

    def initializer(self):
        minimum, maximum, default = self.values
        return "{" + _args(self.dims, minimum, maximum, default) + "}"


class ByteList(Setting):
    cls = "ByteListParameter"

    def initializer(self):
        minimum, maximum = self.values
        return "{" + _args(self.dims, minimum, maximum, "{}") + "}"


class DoubleList(Setting):
    cls = "DoubleListParameter"
    row_kind = "PulseTrain"

    def initializer(self):
        minimum, maximum, default, resolution, unit = self.values
        return "{" + _args(self.dims, minimum, maximum, default, resolution, "&" + unit) + "}"


class Command:
    """A command whose handlers read their arguments themselves; parameter names the generic
    parameter its list holds (None: no arguments)."""

    def __init__(self, header, parameter, set=None, query=None, after=None):
        self.header = header
        self.parameter = parameter
        self.set = set
        self.query = query
        self.after = after


class Page:
    """A settings page: its rows are the table's rows that name it, by position."""

    def __init__(self, name, title, first_widget, x1, number_x2):
        self.name = name
        self.title = title
        self.first_widget = first_widget
        self.x1 = x1
        self.number_x2 = number_x2
