"""kelvo-sim's USB/IP server driven as a virtual host controller drives it: listing, import, and
real URBs on the control, bulk and interrupt endpoints of the composite device."""

import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

from usbip_client import (CDC_BULK, CMD_SUBMIT, DIR_IN, DIR_OUT, ECONNRESET, EINVAL, ENOENT,
                          ENOMEM, EPROTO, OP_HEADER, OP_REQ_DEVLIST, OP_REQ_IMPORT,
                          REQUEST_DEV_DEP_MSG_IN, SUBMIT, USBTMC_BULK, USBTMC_INTERRUPT, VERSION,
                          ImportedDevice, ImportRefused, connect, dev_dep_msg_out, list_devices,
                          setup_packet, usbtmc_header, usbtmc_query)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from kelvo_sim import SimProcess  # noqa: E402

VID = int(os.environ.get("KELVO_USB_VID", "0xFFFF"), 16)
PID = int(os.environ.get("KELVO_USB_PID", "0x0001"), 16)
# Host time until the instrument answers at the latest (a backstop: the clock is virtual).
WAIT_SECONDS = 60
USBIP_TOOL = shutil.which("usbip") or "/usr/sbin/usbip"
IDN = re.compile(rb'^"Kelvo-\d{6},1\.3\.0"\n$')

DEVICE_DESCRIPTOR = bytes([18, 1, 0x00, 0x02, 0, 0, 0, 64, VID & 0xFF, VID >> 8, PID & 0xFF,
                           PID >> 8, 0x00, 0x02, 1, 2, 3, 1])
CONFIGURATION_DESCRIPTOR = bytes([
    9, 2, 105, 0, 3, 1, 4, 0xC0, 250,
    9, 4, 0, 0, 3, 0xFE, 3, 1, 0,           # USBTMC / USB488
    7, 5, 0x84, 3, 2, 0, 1,
    7, 5, 0x01, 2, 64, 0, 0,
    7, 5, 0x81, 2, 64, 0, 0,
    8, 0x0B, 1, 2, 2, 2, 1, 0,              # interface association: CDC on 1 and 2
    9, 4, 1, 0, 1, 2, 2, 1, 0,
    5, 0x24, 0x00, 0x10, 0x01,
    5, 0x24, 0x01, 0, 2,
    4, 0x24, 0x02, 0x02,
    5, 0x24, 0x06, 1, 2,
    7, 5, 0x83, 3, 8, 0, 16,
    9, 4, 2, 0, 2, 0x0A, 0, 0, 0,
    7, 5, 0x02, 2, 64, 0, 0,
    7, 5, 0x82, 2, 64, 0, 0,
])
GET_CAPABILITIES = bytes([0x01, 0, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0,
                          0x00, 0x01, 0x04, 0x05, 0, 0, 0, 0, 0, 0, 0, 0])
INTERFACES = [(0xFE, 3, 1), (2, 2, 1), (0x0A, 0, 0)]


class Simulator(SimProcess):
    """kelvo-sim on the virtual clock, exporting its USB device on a free port."""

    def __init__(self):
        super().__init__(prefix="kelvo-usbip-")
        self.start("--clock", "virtual", "--usbip", "0")
        self.port = int(self.wait_for_err(r"USB/IP server 127\.0\.0\.1:(\d+)"))


class UsbIp(unittest.TestCase):
    def setUp(self):
        self.sim = Simulator()
        self.addCleanup(self.sim.close)

    def attach(self):
        device = ImportedDevice(self.sim.port, timeout=WAIT_SECONDS)
        self.addCleanup(device.close)
        return device

    def assert_closed(self, sock):
        """The server has closed the connection (after any reply it sent)."""
        try:
            while sock.recv(4096):
                pass
        except ConnectionResetError:
            pass

    def assert_usbtmc_answers(self, device, tag):
        answer = usbtmc_query(device, b"*IDN?\n", tag)
        reply_tag = tag % 255 + 1
        self.assertEqual(answer[:4], bytes([2, reply_tag, ~reply_tag & 0xFF, 0]))
        size, attributes = struct.unpack_from("<IB", answer, 4)
        self.assertEqual(attributes & 0x01, 0x01)  # EOM
        self.assertRegex(answer[12:12 + size], IDN)
        return answer[12:12 + size]

    def test_usbip_tool_lists_the_device_and_its_interfaces(self):
        listing = subprocess.run([USBIP_TOOL, "--tcp-port", str(self.sim.port), "list", "-r",
                                  "127.0.0.1"], capture_output=True, text=True, timeout=120,
                                 check=True).stdout
        self.assertRegex(listing, rf"1-1: .*\({VID:04x}:{PID:04x}\)")
        for interface, classes in enumerate(INTERFACES):
            self.assertRegex(listing, r"%d - .*\(%02x/%02x/%02x\)" % (interface, *classes))

    def test_listing_and_import_describe_the_device_by_its_descriptors(self):
        [listed] = list_devices(self.sim.port, WAIT_SECONDS)
        self.assertEqual((listed.busid, listed.speed), ("1-1", 2))
        self.assertEqual((listed.vendor, listed.product, listed.bcd_device), (VID, PID, 0x0200))
        self.assertEqual((listed.configuration, listed.configurations), (1, 1))
        self.assertEqual(listed.interfaces, INTERFACES)
        imported = self.attach().device
        self.assertEqual(imported._replace(interfaces=[]), listed._replace(interfaces=[]))
        self.assertEqual(imported.interfaces, 3)

    def test_descriptors_byte_for_byte_and_set_configuration(self):
        device = self.attach()
        for descriptor, expected in ((1, DEVICE_DESCRIPTOR), (2, CONFIGURATION_DESCRIPTOR)):
            reply = device.control(0x80, 6, descriptor << 8, 0, 255)
            self.assertEqual((reply.status, reply.data), (0, expected))
        # A short read of the configuration header only, as hosts read it first.
        self.assertEqual(device.control(0x80, 6, 0x0200, 0, 9).data, CONFIGURATION_DESCRIPTOR[:9])
        self.assertEqual(device.control(0x00, 9, 1).status, 0)
        self.assertEqual(device.control(0x80, 8, 0, 0, 1).data, b"\x01")  # GET_CONFIGURATION
        self.assert_usbtmc_answers(device, 1)

    def test_idn_over_usbtmc_echoes_each_btag(self):
        device = self.attach()
        answers = {self.assert_usbtmc_answers(device, tag) for tag in (1, 127, 254, 255)}
        self.assertEqual(len(answers), 1)
        # A header whose bTagInverse is wrong is dropped: its query gets no answer, the next does.
        bad = bytearray(dev_dep_msg_out(9, b"*IDN?\n"))
        bad[2] ^= 0xFF
        self.assertEqual(device.bulk_out(USBTMC_BULK, bytes(bad)).status, 0)
        self.assert_usbtmc_answers(device, 10)

    def read_status_byte(self, device, tag):
        """READ_STATUS_BYTE with bTag tag: the status byte from its interrupt-IN notification."""
        notification = device.submit(USBTMC_INTERRUPT, DIR_IN, 2)
        answer = device.control(0xA1, 128, tag, 0, 3)
        self.assertEqual((answer.status, answer.data), (0, bytes([0x01, tag, 0x00])))
        notified = device.reply(notification)
        self.assertEqual((notified.status, len(notified.data)), (0, 2))
        self.assertEqual(notified.data[0], 0x80 | tag)
        return notified.data[1]

    def test_get_capabilities_and_read_status_byte_with_its_notification(self):
        device = self.attach()
        capabilities = device.control(0xA1, 7, 0, 0, 24)
        self.assertEqual((capabilities.status, capabilities.data), (0, GET_CAPABILITIES))
        self.assertEqual(self.read_status_byte(device, 0x7F) & 0x10, 0)
        # Once the main loop has answered, the reply waits: message available (bit 4). The main
        # loop's passes are served between the requests, so the wait is in host time.
        device.bulk_out(USBTMC_BULK, dev_dep_msg_out(1, b"*IDN?\n"))
        deadline = time.monotonic() + WAIT_SECONDS
        tag = 0
        while not self.read_status_byte(device, tag % 127 + 1) & 0x10:
            tag += 1
            if time.monotonic() > deadline:
                self.fail("the reply never became available")
        device.bulk_out(USBTMC_BULK, usbtmc_header(REQUEST_DEV_DEP_MSG_IN, 2, 100))
        self.assertRegex(device.bulk_in(USBTMC_BULK, 112).data[12:], IDN)
        self.assertEqual(self.read_status_byte(device, 5) & 0x10, 0)

    def test_cdc_line_and_its_reply(self):
        device = self.attach()
        reading = device.submit(CDC_BULK, DIR_IN, 64)
        self.assertEqual(device.bulk_out(CDC_BULK, b"*IDN?\r\n").status, 0)
        reply = device.reply(reading)
        self.assertEqual(reply.status, 0)
        self.assertEqual(reply.data, self.assert_usbtmc_answers(device, 1))

    def test_unlink_of_a_pending_bulk_in(self):
        device = self.attach()
        pending = device.submit(USBTMC_BULK, DIR_IN, 4096)  # nothing asked for: it waits
        unlink = device.unlink(pending)
        self.assertEqual(device.reply(unlink).status, -ECONNRESET)
        self.assert_usbtmc_answers(device, 1)
        self.assertFalse(device.has_reply(pending))
        # Unlinking what has completed already is answered with 0.
        done = device.submit(0, DIR_IN, 18, setup=setup_packet(0x80, 6, 0x0100, 0, 18))
        self.assertEqual(device.reply(done).status, 0)
        self.assertEqual(device.reply(device.unlink(done)).status, 0)

    def test_client_leaving_mid_transfer_then_a_new_import(self):
        first = self.attach()
        # The first packet of a message that announces 100 bytes, and reads left waiting.
        partial = usbtmc_header(1, 1, 100, 0x01) + b"*IDN?;" * 10
        self.assertEqual(first.bulk_out(USBTMC_BULK, partial[:64]).status, 0)
        first.submit(USBTMC_BULK, DIR_IN, 112)
        first.submit(CDC_BULK, DIR_IN, 64)
        first.close()
        self.sim.wait_for_err(r"USB/IP client (left)")
        # The import resets the bus as plugging in does: nothing of the first client's transfers
        # is left to swallow the next message.
        second = self.attach()
        self.assert_usbtmc_answers(second, 3)
        reading = second.submit(CDC_BULK, DIR_IN, 64)
        second.bulk_out(CDC_BULK, b"*IDN?\n")
        self.assertRegex(second.reply(reading).data, IDN)

    def test_one_import_at_a_time_of_bus_id_1_1_only(self):
        device = self.attach()
        with self.assertRaises(ImportRefused):
            ImportedDevice(self.sim.port, timeout=WAIT_SECONDS)
        self.assertEqual(len(list_devices(self.sim.port, WAIT_SECONDS)), 1)
        self.assert_usbtmc_answers(device, 1)
        device.close()
        self.sim.wait_for_err(r"USB/IP client (left)")
        with self.assertRaises(ImportRefused):
            ImportedDevice(self.sim.port, busid="1-2", timeout=WAIT_SECONDS)

    def test_idle_connections_are_closed_and_leave_their_slots(self):
        idle = [connect(self.sim.port, WAIT_SECONDS) for _ in range(8)]
        idle[-1].sendall(OP_HEADER.pack(VERSION, OP_REQ_IMPORT, 0))  # a request never finished
        # Every slot is taken: a new connection takes the one that has waited longest.
        device = self.attach()
        self.assert_usbtmc_answers(device, 1)
        for sock in idle:
            self.assert_closed(sock)
            sock.close()
        self.assertEqual(len(list_devices(self.sim.port, WAIT_SECONDS)), 1)
        device.close()
        self.sim.wait_for_err(r"USB/IP client (left)")
        self.assert_usbtmc_answers(self.attach(), 2)

    def test_urbs_the_device_cannot_take_get_an_error_status(self):
        device = self.attach()
        device.submit(CDC_BULK, DIR_IN, 64)
        duplicate = SUBMIT.pack(CMD_SUBMIT, device.next_seqnum - 1, 0, DIR_IN, CDC_BULK, 0, 64, 0,
                                0xFFFFFFFF, 0, bytes(8))
        cases = [
            ("no such endpoint", lambda: device.submit(5, DIR_IN, 64), -ENOENT),
            ("no OUT endpoint 4", lambda: device.submit(USBTMC_INTERRUPT, DIR_OUT, data=b"x"),
             -ENOENT),
            ("endpoint number above 15", lambda: device.submit(0x81, DIR_IN, 64), -ENOENT),
            ("data stage longer than the buffer",
             lambda: device.submit(0, DIR_IN, 8, setup=setup_packet(0x80, 6, 0x0100, 0, 18)),
             -EINVAL),
            ("IN setup on an OUT URB",
             lambda: device.submit(0, DIR_OUT, data=bytes(18),
                                   setup=setup_packet(0x80, 6, 0x0100, 0, 18)), -EINVAL),
            ("absurd IN length", lambda: device.submit(USBTMC_BULK, DIR_IN, 0x7FFFFFFF), -EINVAL),
        ]
        for name, submit, status in cases:
            with self.subTest(name):
                self.assertEqual(device.reply(submit()).status, status)
        device.send_raw(duplicate)
        self.assertEqual(device.read_reply().status, -EINVAL)

    def test_a_flood_of_submits_is_bounded_and_unlinks_clean_up(self):
        device = self.attach()
        waiting = [device.submit(CDC_BULK, DIR_IN, 64) for _ in range(128)]
        refused = [device.submit(CDC_BULK, DIR_IN, 64) for _ in range(50)]
        self.assertEqual({device.reply(seqnum).status for seqnum in refused}, {-ENOMEM})
        unlinks = [device.unlink(seqnum) for seqnum in waiting]
        self.assertEqual({device.reply(seqnum).status for seqnum in unlinks}, {-ECONNRESET})
        self.assertFalse(any(device.has_reply(seqnum) for seqnum in waiting))
        self.assert_usbtmc_answers(device, 1)

    def test_endpoints_of_an_unconfigured_device_do_not_answer(self):
        device = self.attach()
        self.assertEqual(device.control(0x00, 9, 0).status, 0)
        self.assertEqual(device.bulk_out(USBTMC_BULK, dev_dep_msg_out(1, b"*IDN?\n")).status,
                         -EPROTO)
        self.assertEqual(device.control(0x00, 9, 1).status, 0)
        self.assert_usbtmc_answers(device, 2)

    def test_malformed_streams_close_the_connection_and_the_server_goes_on(self):
        header = OP_HEADER.pack
        before_import = [
            ("another version", header(0x0100, OP_REQ_DEVLIST, 0)),
            ("unknown operation", header(VERSION, 0x8001, 0)),
        ]
        after_import = [
            ("unknown command", struct.pack(">IIIII", 5, 1, 0, 0, 0) + bytes(28)),
            ("a reply code", struct.pack(">IIIII", 3, 1, 0, 0, 0) + bytes(28)),
            ("direction 7", SUBMIT.pack(CMD_SUBMIT, 1, 0, 7, 1, 0, 0, 0, 0xFFFFFFFF, 0, bytes(8))),
            ("isochronous packets",
             SUBMIT.pack(CMD_SUBMIT, 1, 0, DIR_IN, 1, 0, 64, 0, 3, 0, bytes(8))),
            ("absurd OUT length",
             SUBMIT.pack(CMD_SUBMIT, 1, 0, DIR_OUT, 1, 0, 0x7FFFFFFF, 0, 0xFFFFFFFF, 0, bytes(8))),
        ]
        for name, stream in before_import:
            with self.subTest(name), connect(self.sim.port, WAIT_SECONDS) as sock:
                sock.sendall(stream)
                self.assertEqual(sock.recv(4096), b"")
        for count, (name, stream) in enumerate(after_import, start=1):
            with self.subTest(name):
                device = self.attach()
                device.send_raw(stream)
                self.assert_closed(device.sock)
                self.sim.wait_for_err(r"USB/IP client (left)", count)
        self.assert_usbtmc_answers(self.attach(), 1)

    def test_instrument_reset_disconnects_and_the_port_stays(self):
        device = self.attach()
        self.assert_usbtmc_answers(device, 1)
        try:
            device.bulk_out(USBTMC_BULK, dev_dep_msg_out(2, b"SYST:REST\n"))
        except ConnectionError:
            pass  # the reset may close the connection before the transfer's reply is sent
        else:
            self.assert_closed(device.sock)
        port = self.sim.wait_for_err(r"USB/IP server 127\.0\.0\.1:(\d+)", count=2)
        self.assertEqual(int(port), self.sim.port)
        again = self.attach()
        self.assertEqual(again.control(0x80, 6, 0x0100, 0, 18).data, DEVICE_DESCRIPTOR)
        self.assert_usbtmc_answers(again, 3)


if __name__ == "__main__":
    unittest.main()
