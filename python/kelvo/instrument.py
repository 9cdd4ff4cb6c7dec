"""The Kelvo eight-channel pulse and pattern generator in PyMeasure's conventions.

    from kelvo import Kelvo
    inst = Kelvo("TCPIP::127.0.0.1::5025::SOCKET", error_checking=True)
    inst.ch[3].mode = "PULS"
    inst.ch[3].pulse_width = 20e-9
    inst.state = True

Headers, validators and their limits come from kelvo.commandtable, generated from the
firmware's command table (see docs/scpi.md). With error_checking the instrument's error queue
is read after every write and the first error raised as a KelvoError.
"""

import socket

from pymeasure.instruments import Instrument
from pyvisa import constants

from .controls import (command, control, covers, element_validator, header, measurement,
                       suffix_count)
from .errors import KelvoError, parse_error

_CHANNEL = "[:SOURce]:CHANnel<chan>:"
_RELATIVE = "CHAN<chan>:"
_PULSE_TRAIN = _CHANNEL + "PTRain:DURations"
_DP_DATA = "[:SOURce]:DPRogramming:DATA"
# More entries than the error queue holds: reading stops there whatever the instrument answers.
_MAX_ERRORS = 32


def _channel_control(element, docs, **suffixes):
    return control(_CHANNEL + element, docs, relative_to=_RELATIVE, **suffixes)


def _list_values(pattern, values):
    """values as a list, each element checked against the table's element limits."""
    values = list(values)
    if not values:
        raise ValueError("%s needs at least one value" % pattern)
    check = element_validator(pattern)
    return [check(v) for v in values]


def _action(name, pattern, docs):
    """A method that sends the command pattern, which takes no value."""
    def act(self):
        self.write(header(pattern))
    act.__name__ = name
    act.__doc__ = "%s (%s)" % (docs, pattern)
    return covers(pattern)(act)


class Channel:
    """One output channel, 1 to 8: ``inst.ch[3]``. Its properties send their header with the
    channel's suffix (``CHAN3:PULS:PULS``)."""

    mode = _channel_control("MODE", "What the channel plays")
    periodic = _channel_control("PERiodic[:STATe]", "The channel's pattern repeats")
    inverted = _channel_control("INVert[:STATe]", "The output is inverted")

    clock_frequency = _channel_control("CLOCk:FREQuency", "Clock mode: frequency in Hz")
    clock_phase = _channel_control("CLOCk:PHASe", "Clock mode: phase in degrees")
    clock_duty = _channel_control("CLOCk:DUTY", "Clock mode: duty cycle in percent")

    pulse_delay = _channel_control("PULSe:DELay", "Pulse mode: delay before the pulse in s")
    pulse_width = _channel_control("PULSe:PULSe", "Pulse mode: pulse width in s")
    pulse_pause = _channel_control("PULSe:PAUSe", "Pulse mode: pause after the pulse in s")

    double_pulse_delay = _channel_control("DPULse:DELay",
                                          "Double-pulse mode: delay before the first pulse in s")
    double_pulse_width_1 = _channel_control("DPULse:PULSe<idx>",
                                            "Double-pulse mode: first pulse width in s", idx=1)
    double_pulse_pause_1 = _channel_control("DPULse:PAUSe<idx>",
                                            "Double-pulse mode: pause after the first pulse in s",
                                            idx=1)
    double_pulse_width_2 = _channel_control("DPULse:PULSe<idx>",
                                            "Double-pulse mode: second pulse width in s", idx=2)
    double_pulse_pause_2 = _channel_control("DPULse:PAUSe<idx>",
                                            "Double-pulse mode: pause after the second pulse in s",
                                            idx=2)

    uart_data_bits = _channel_control("UART:BITS", "UART mode: data bits")
    uart_stop_bits = _channel_control("UART:SBITs", "UART mode: stop bits")
    uart_baudrate = _channel_control("UART:BPS", "UART mode: bit rate")
    uart_parity = _channel_control("UART:CRC", "UART mode: parity")
    uart_text = _channel_control("UART:STRing", "UART mode: the text sent")

    bitstream_bit_time = _channel_control("BITStream:TBIT", "Bitstream mode: bit time in s")
    bitstream = _channel_control("BITStream:STRing", "Bitstream mode: the bits, as 0 and 1")

    number_value = _channel_control("NUMBer:VALue", "Number mode: the word sent")
    number_bits = _channel_control("NUMBer:BITS", "Number mode: bits of the word sent")
    number_lsb_first = _channel_control("NUMBer:LSBFirst[:STATe]",
                                        "Number mode: least significant bit first")
    number_bit_time = _channel_control("NUMBer:TBIT", "Number mode: bit time in s")

    pwm_frequency = _channel_control("PWM:FREQuency", "PWM mode: modulation frequency in Hz")
    pwm_phase = _channel_control("PWM:Phase", "PWM mode: modulation phase in degrees")

    def __init__(self, instrument, number):
        self.instrument = instrument
        self.number = number
        self._prefix = _RELATIVE.replace("<chan>", str(number))

    @property
    @covers(_PULSE_TRAIN)
    def pulse_train(self):
        """Pulse-train mode: durations in s of alternating segments, the first high (a list of
        floats, each within the command table's limits). Sent and read as binary blocks of
        64-bit doubles."""
        return self.instrument.query_doubles(self._header(_PULSE_TRAIN) + "?")

    @pulse_train.setter
    def pulse_train(self, durations):
        self.instrument.write_block(self._header(_PULSE_TRAIN),
                                    _list_values(_PULSE_TRAIN, durations), "d")

    def _header(self, pattern):
        return header(pattern, chan=self.number)

    # The property protocol of PyMeasure: commands relative to the channel.
    def values(self, cmd, **kwargs):
        return self.instrument.values(self._prefix + cmd, **kwargs)

    def ask(self, cmd):
        return self.instrument.ask(self._prefix + cmd)

    def write(self, cmd):
        self.instrument.write(self._prefix + cmd)

    def __repr__(self):
        return "<Kelvo channel %d>" % self.number


class Kelvo(Instrument):
    """The Kelvo pulse and pattern generator.

    adapter is a VISA resource string (the simulator's serial port ``ASRL/dev/pts/N::INSTR``,
    its socket ``TCPIP::127.0.0.1::PORT::SOCKET``, an instrument's ``USB0::...::INSTR``) or a
    PyMeasure adapter. With error_checking the error queue is read after every write and an
    error raised as KelvoError. The driver switches list answers of its interface to binary
    blocks (FORMat:DATA PACKed, normal byte order).
    """

    state = control("[:SOURce]:STATe", "Signal generation is on")
    periodic = control("[:SOURce]:PERiodic[:STATe]", "The whole pattern repeats")
    clock_mode = control("[:SOURce]:CLOCk:MODE", "Sample clock choice")
    clock = control("[:SOURce]:CLOCk", "Sample clock in Hz for clock mode USER")
    clock_actual = measurement("[:SOURce]:CLOCk:ACTual", "Tick rate of the last generation")
    direct_programming = control("[:SOURce]:DPRogramming[:STATe]",
                                 "Direct programming of tick-domain segments")

    trigger_source = control("TRIGger:SOURce", "What starts the pattern")
    trigger_edge = control("TRIGger:EDGE", "Edge of the external trigger")

    debug_level = control("SYSTem:INFO:DEBUG:LEVel", "Trace level of the debug console")
    screensaver_enabled = control("SYSTem:SCReen:SAVer:STATe", "The screen saver is on")
    screensaver_time = control("SYSTem:SCReen:SAVer:TIME", "Screen saver delay in hours")
    usb_resource = measurement("SYSTem:COMMunicate:USB:RESource",
                               "VISA resource text of the USBTMC interface")
    error_count = measurement("SYSTem:ERRor:COUNt", "Queued errors")

    status_byte = measurement("*STB", "Status byte")
    event_status = measurement("*ESR", "Standard event status register, cleared by reading")
    event_status_enable = control("*ESE", "Standard event status enable mask")
    service_request_enable = control("*SRE", "Service request enable mask")
    device_condition = measurement("STATus:DEVice:CONDition", "DEVice condition")
    device_event = measurement("STATus:DEVice:EVEnt", "DEVice events, cleared by reading")
    device_enable = control("STATus:DEVice:ENAB", "DEVice enable mask")
    device_ntr = control("STATus:DEVice:NTRansition", "DEVice negative transition filter")
    device_ptr = control("STATus:DEVice:PTRansition", "DEVice positive transition filter")
    operation_condition = measurement("STATus:OPERation:CONDition", "OPERation condition")
    operation_event = measurement("STATus:OPERation:EVEnt",
                                  "OPERation events, cleared by reading")
    operation_enable = control("STATus:OPERation:ENAB", "OPERation enable mask")
    operation_ntr = control("STATus:OPERation:NTRansition",
                            "OPERation negative transition filter")
    operation_ptr = control("STATus:OPERation:PTRansition",
                            "OPERation positive transition filter")
    operation_complete = measurement("*OPC", "1 once the commands before it are done")
    all_errors = measurement("SYSTem:ERRor:ALL",
                             "Every queued error as one text, oldest first; empties the queue")
    # The driver reads lists as blocks in normal byte order and sets these itself.
    data_format = measurement("FORMat:DATA", "How list queries answer on the driver's interface")
    byte_order = measurement("FORMat:BORDer", "Byte order of blocks on the driver's interface")

    def __init__(self, adapter, error_checking=False, **kwargs):
        kwargs.setdefault("visa_library", "@py")
        kwargs.setdefault("read_termination", "\n")
        kwargs.setdefault("write_termination", "\n")
        kwargs.setdefault("timeout", 5000)
        super().__init__(adapter, "Kelvo pulse and pattern generator", **kwargs)
        self._send_without_delay()
        self.error_checking = False
        count = suffix_count(_CHANNEL + "MODE", "<chan>")
        self.ch = {n: Channel(self, n) for n in range(1, count + 1)}
        self.write(header("FORMat:DATA") + " PACK")
        self.write(header("FORMat:BORDer") + " NORM")
        self.error_checking = error_checking

    def _send_without_delay(self):
        """On a socket, small messages go out at once: otherwise a query sent right after a
        setting waits for the acknowledgement of the setting (40 ms on Linux)."""
        connection = getattr(self.adapter, "connection", None)
        if getattr(connection, "resource_class", None) != "SOCKET":
            return
        try:
            connection.set_visa_attribute(constants.VI_ATTR_TCPIP_NODELAY, constants.VI_TRUE)
        except Exception:
            # pyvisa-py 0.5 knows the attribute but does not set it: set it on its socket.
            session = getattr(connection.visalib, "sessions", {}).get(connection.session)
            interface = getattr(session, "interface", None)
            if isinstance(interface, socket.socket):
                interface.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    @property
    @covers("*IDN")
    def id(self):
        """Identification: device name and serial number, firmware version."""
        return self.ask(header("*IDN") + "?").strip().strip('"')

    def write(self, cmd):
        """Writes one program message; with error_checking, raises the first queued error."""
        super().write(cmd)
        self._after_write()

    def _after_write(self):
        if self.error_checking:
            self.check_errors()

    @covers("SYSTem:ERRor[:NEXT]")
    def read_errors(self):
        """Every queued error as (number, text), oldest first; the queue is then empty."""
        errors = []
        for _ in range(_MAX_ERRORS):
            number, text = parse_error(self.ask(header("SYSTem:ERRor[:NEXT]") + "?"))
            if number == 0:
                break
            errors.append((number, text))
        return errors

    def check_errors(self):
        """Reads the error queue; raises KelvoError for its oldest error, if there is one."""
        errors = self.read_errors()
        if errors:
            raise KelvoError(errors[0][0], errors[0][1], errors)
        return errors

    def write_block(self, cmd, values, datatype):
        """Writes cmd followed by values as one definite-length block (struct datatype "d" or
        "i", least significant byte first)."""
        self.adapter.connection.write_binary_values(cmd + " ", values, datatype=datatype,
                                                    is_big_endian=False)
        self._after_write()

    def query_doubles(self, cmd):
        """The list answer of cmd, a block of 64-bit doubles."""
        return self.adapter.connection.query_binary_values(cmd, datatype="d",
                                                           is_big_endian=False, container=list)

    # Actions.
    clear = _action("clear", "*CLS", "Empties the error queue.")
    reset = _action("reset", "*RST", "Restores the defaults of the resettable settings.")
    save = _action("save", "*SAV", "Saves the settings; they are recalled at every start.")
    recall = _action("recall", "*RCL", "Recalls the saved settings.")
    trigger = _action("trigger", "*TRG",
                      "Bus trigger: starts the armed pattern when the trigger source is BUS.")
    go_to_local = _action("go_to_local", "&GTL", "Go to local; it has no effect.")
    generate = _action("generate", "[:SOURce]:GENerate",
                       "Runs a generation pass with the current settings and starts the pattern.")
    run = _action("run", "[:SOURce]:RUN", "Arms the downloaded pattern.")
    stop = _action("stop", "[:SOURce]:STOP", "Stops the pattern.")
    arm = _action("arm", "TRIGger:ARM", "Stops the pattern and arms it for the next trigger.")

    @covers("STATus:PRESet")
    def status_preset(self):
        """STATus:PRESet, accepted for compatibility; it has no effect."""
        self.write(header("STATus:PRESet") + " 0")

    @covers("SYSTem:RESTart")
    def restart(self):
        """Restarts the instrument; the connection has to be opened again afterwards."""
        super().write(header("SYSTem:RESTart"))

    @covers("SYSTem:FPReset")
    def factory_preset(self):
        """Clears the saved settings and restarts the instrument with every default."""
        super().write(header("SYSTem:FPReset"))

    @covers(_DP_DATA)
    def load_segments(self, segments, start=0):
        """Direct programming: writes (levels, ticks) pairs from segment index start on (0 starts
        a new list, the number of segments loaded so far appends). Bit n of levels is channel
        n + 1."""
        data = [start] + [v for segment in segments for v in segment]
        self.write_block(header(_DP_DATA), _list_values(_DP_DATA, data), "i")

    @covers("SYSTem:HELP:HEADers")
    def header_list(self):
        """Every header pattern the instrument knows, as SYSTem:HELP:HEADers? lists them."""
        block = self.adapter.connection.query_binary_values(
            header("SYSTem:HELP:HEADers") + "?", datatype="B", container=bytes)
        return block.decode("ascii").splitlines()


__all__ = ["Channel", "Kelvo", "KelvoError", "command"]
