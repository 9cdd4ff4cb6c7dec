"""The instrument through both of its USB functions as lab software sees them: a VISA library's
serial resource on the CDC pseudo-terminal and its raw socket resource on the USBTMC bridge."""

import os
import re
import socket as sockets
import struct
import subprocess
import time
import unittest

from kelvo_sim import Instrument, read_block

IDN = re.compile(r'^"Kelvo-(\d{6}),1\.3\.0"$')


class UsbBridges(unittest.TestCase):
    def setUp(self):
        self.instrument = None

    def tearDown(self):
        if self.instrument:
            self.instrument.close()

    def start(self, *args, **options):
        self.instrument = Instrument(*args, **options)
        return self.instrument

    def test_identification_over_serial_and_socket(self):
        sim = self.start()
        serial, socket = sim.serial(), sim.socket()
        answers = [serial.query("*IDN?"), socket.query("*IDN?")]
        for answer in answers:
            self.assertRegex(answer, IDN)
        self.assertEqual(answers[0], answers[1])

    def test_setting_made_over_one_function_reads_back_over_the_other(self):
        sim = self.start()
        serial, socket = sim.serial(), sim.socket()
        # Each setting is confirmed on its own interface first: the two interfaces keep no
        # order between them.
        serial.query(":CHAN2:PULS:DEL 1.5MS;:CHAN2:PULS:DEL?")
        self.assertAlmostEqual(float(socket.query(":CHAN2:PULS:DEL?")), 1.5e-3)
        socket.query(":CHAN2:PULS:DEL 250US;:CHAN2:PULS:DEL?")
        self.assertAlmostEqual(float(serial.query(":CHAN2:PULS:DEL?")), 250e-6)

    def test_header_listing_is_complete_over_both(self):
        sim = self.start()
        listings = []
        for inst in (sim.serial(), sim.socket()):
            inst.write("SYST:HELP:HEAD?")
            listings.append(read_block(inst).decode())
        self.assertEqual(listings[0], listings[1])
        lines = listings[0].split("\n")
        self.assertEqual(lines.pop(), "")
        self.assertEqual(len(lines), 74)
        self.assertEqual(lines[0], "*CLS/nquery/")
        self.assertEqual(lines[-1], "FORMat:DATA?")

    def test_pipelined_queries_are_answered_whole_over_both(self):
        """40 header listings back to back (about 76 KB, more than the serial bridge holds for a
        terminal) and 200 identifications: every answer, whole, in order, no error."""
        sim = self.start()
        for inst in (sim.serial(), sim.socket()):
            inst.write("SYST:HELP:HEAD?")
            listing = read_block(inst)
            inst.write_raw(b"SYST:HELP:HEAD?\n" * 40)
            for _ in range(40):
                self.assertEqual(read_block(inst), listing)
            inst.write_raw(b"*IDN?\n" * 200)
            answers = [inst.read() for _ in range(200)]
            self.assertEqual(len(set(answers)), 1)
            self.assertRegex(answers[0], IDN)
            self.assertEqual(inst.query("SYST:ERR?"), '"0,"No error""')

    def test_a_slow_reader_of_the_serial_port_loses_nothing(self):
        """More answers than the bridge holds for the terminal, read a listing every 0.2 s: the
        device waits for the reader and drops nothing."""
        sim = self.start()
        serial = sim.serial()
        serial.write("SYST:HELP:HEAD?")
        listing = read_block(serial)
        serial.write_raw(b"SYST:HELP:HEAD?\n" * 40)
        for _ in range(40):
            time.sleep(0.2)
            self.assertEqual(read_block(serial), listing)
        self.assertEqual(serial.query("SYST:ERR?"), '"0,"No error""')

    def test_a_client_leaving_the_socket_leaves_its_errors_and_settings(self):
        sim = self.start()
        first = sim.socket()
        first.write("FOO")
        first.write(":CHAN2:PULS:DEL 2MS")
        first.close()
        second = sim.socket()
        self.assertEqual(second.query("SYST:ERR?"), '"-113,"Undefined header;FOO""')
        self.assertAlmostEqual(float(second.query(":CHAN2:PULS:DEL?")), 2e-3)

    def test_what_clients_send_during_start_up_runs_once_it_is_over(self):
        sim = self.start()
        started = time.monotonic()
        with sockets.create_connection(("127.0.0.1", sim.port)) as leaving:
            leaving.sendall(b":CHAN4:PULS:DEL 4MS\n")
        sockets.create_connection(("127.0.0.1", sim.port)).close()
        socket = sim.socket()
        socket.write(":CHAN5:PULS:DEL 5MS")
        self.assertLess(time.monotonic() - started, 5, "still starting")
        self.assertEqual(socket.query(":CHAN4:PULS:DEL?;:CHAN5:PULS:DEL?;:SYST:ERR?"),
                         '0.004000,0.005000,"0,"No error""')

    def test_reset_discards_what_the_serial_port_had_pending(self):
        sim = self.start()
        serial = sim.serial(sim.link)
        default = serial.query(":CHAN3:PULS:DEL?")
        boots = sim.boots()
        serial.write_raw(b"*IDN?\n" * 100 + b"SYST:REST\n" + b"*IDN?\n" * 300 +
                         b":CHAN3:PULS:DEL 3MS\n")
        sim.wait_for_err(r"CDC serial port (\S+)", count=boots + 1)
        serial.close()
        serial = sim.serial(sim.link)
        self.assertEqual(serial.query(":CHAN3:PULS:DEL?"), default)

    def test_pulse_train_list_as_binary_block_round_trip(self):
        sim = self.start()
        socket = sim.socket()
        durations = [1e-6 + i * 1e-9 for i in range(128)]  # all the instrument holds
        data = struct.pack(f"<{len(durations)}d", *durations)
        self.assertIn(b"\n", data)
        socket.write("FORM:DATA PACK")
        socket.write('*ESE "1')  # an unbalanced quote ends with its message
        socket.write_raw(b":CHAN1:PTR:DUR #%d%d" % (len(str(len(data))), len(data)) + data + b"\n")
        self.assertRegex(socket.query("SYST:ERR?"), r'^"-1\d\d,')
        self.assertEqual(socket.query("SYST:ERR?"), '"0,"No error""')
        socket.write(":CHAN1:PTR:DUR?")
        back = read_block(socket)
        self.assertEqual(struct.unpack(f"<{len(back) // 8}d", back), tuple(durations))

    def test_usb_resource_text_keeps_its_line_feeds_inside_the_quotes(self):
        sim = self.start()
        socket = sim.socket()
        serial_number = IDN.match(socket.query("*IDN?")).group(1)
        socket.write("SYST:COMM:USB:RES?")
        answer = b""
        while not answer.endswith(b'"\n') or answer.count(b'"') < 2:
            answer += socket.read_bytes(1)
        self.assertEqual(answer.decode(), '"USBTMC Visa resource string\n\nUSB::0xffff::0x0001::'
                         f'{serial_number}::INSTR"\n')

    def test_client_leaving_in_the_middle_of_an_answer_does_not_wedge_the_socket(self):
        sim = self.start()
        first = sim.socket()
        self.assertRegex(first.query("*IDN?"), IDN)
        first.write("SYST:HELP:HEAD?")  # a long answer, in parts
        first.read_bytes(10)
        first.close()
        second = sim.socket()
        self.assertRegex(second.query("*IDN?"), IDN)
        self.assertEqual(second.query("SYST:ERR?"), '"0,"No error""')

    def test_configured_channel_plays_on_the_fpga_and_decodes(self):
        sim = self.start(vcd=True)
        socket = sim.socket()
        socket.write(":CHAN3:MODE PULS;:CHAN3:PULS:DEL 1US;:CHAN3:PULS:PULS 2US;"
                     ":CHAN3:PULS:PAUS 3US")
        self.assertEqual(socket.query(":CHAN3:MODE?;:SYST:ERR?"), 'PULS,"0,"No error""')
        # The dump is written afresh for every pattern: the last one is this channel's.
        decoded = subprocess.run(
            ["sigrok-cli", "-i", sim.vcd, "-I", "vcd:downsample=100", "-P", "timing:data=ch3",
             "-A", "timing=time"], capture_output=True, text=True, check=True).stdout
        widths = re.findall(r"timing-1: ([0-9.]+) μs", decoded)
        self.assertGreaterEqual(len(widths), 3, decoded)
        # High for the pulse, low for the pause and the next period's delay.
        self.assertEqual(widths[:3], ["2.000", "4.000", "2.000"])

    def assert_back_after_reset(self, sim, boots):
        """After the reset that ended boot number boots: the same terminal and port, and
        clients that connect again are answered."""
        terminal, port = os.path.realpath(sim.link), sim.port
        self.assertEqual(sim.wait_for_err(r"CDC serial port (\S+)", count=boots + 1), terminal)
        self.assertEqual(
            int(sim.wait_for_err(r"USBTMC socket 127\.0\.0\.1:(\d+)", count=boots + 1)), port)
        self.assertEqual(os.path.realpath(sim.link), terminal)
        socket, serial = sim.socket(), sim.serial(sim.link)
        self.assertRegex(socket.query("*IDN?"), IDN)
        self.assertRegex(serial.query("*IDN?"), IDN)

    def test_restart_command_keeps_the_terminal_and_the_port(self):
        sim = self.start()
        socket = sim.socket()
        self.assertRegex(socket.query("*IDN?"), IDN)
        boots = sim.boots()
        socket.write("SYST:REST")
        socket.close()
        self.assert_back_after_reset(sim, boots)

    def test_watchdog_reset_keeps_the_terminal_and_the_port(self):
        sim = self.start("--hang-after", "12")  # once start-up (about 8 s) is over
        serial = sim.serial(sim.link)
        self.assertRegex(serial.query("*IDN?"), IDN)
        sim.wait_for_err(r"kelvo-sim: (watchdog reset)", seconds=60)
        serial.close()
        resets = len(re.findall(r"kelvo-sim: \w+ reset at", sim.stderr()))
        self.assert_back_after_reset(sim, resets)


if __name__ == "__main__":
    unittest.main()
