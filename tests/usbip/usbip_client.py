"""A USB/IP client in Python's standard library, for the tests and the benchmark: lists a
server's devices, imports one and runs URBs on it, as a virtual host controller would."""

import collections
import socket
import struct

VERSION = 0x0111
OP_REQ_DEVLIST, OP_REP_DEVLIST = 0x8005, 0x0005
OP_REQ_IMPORT, OP_REP_IMPORT = 0x8003, 0x0003
CMD_SUBMIT, CMD_UNLINK, RET_SUBMIT, RET_UNLINK = 1, 2, 3, 4
DIR_OUT, DIR_IN = 0, 1
URB_SHORT_NOT_OK, URB_ZERO_PACKET = 0x0001, 0x0040
NOT_ISO = 0xFFFFFFFF

# Linux error numbers, negated in a status.
ENOENT, ENOMEM, EINVAL, EPIPE, EPROTO, ECONNRESET = 2, 12, 22, 32, 71, 104

OP_HEADER = struct.Struct(">HHI")
# path, bus id, bus number, device number, speed, idVendor, idProduct, bcdDevice, class,
# subclass, protocol, bConfigurationValue, bNumConfigurations, bNumInterfaces
DEVICE = struct.Struct(">256s32sIIIHHHBBBBBB")
INTERFACE = struct.Struct(">BBBx")
URB_HEADER = struct.Struct(">IIIII")
SUBMIT = struct.Struct(">IIIII" "IIIII8s")
RETURN = struct.Struct(">IIIII" "iIIII8x")
UNLINK = struct.Struct(">IIIII" "I24x")

Device = collections.namedtuple(
    "Device", "path busid busnum devnum speed vendor product bcd_device device_class "
    "device_subclass device_protocol configuration configurations interfaces")
Reply = collections.namedtuple("Reply", "command seqnum status actual data")


def setup_packet(request_type, request, value=0, index=0, length=0):
    return struct.pack("<BBHHH", request_type, request, value, index, length)


def recv_exact(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise ConnectionError(f"closed after {len(data)} of {size} bytes")
        data += chunk
    return data


def connect(port, timeout):
    sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


def read_device(sock, with_interfaces):
    fields = list(DEVICE.unpack(recv_exact(sock, DEVICE.size)))
    fields[0] = fields[0].rstrip(b"\0").decode()
    fields[1] = fields[1].rstrip(b"\0").decode()
    count = fields[-1]
    if with_interfaces:
        fields[-1] = [INTERFACE.unpack(recv_exact(sock, INTERFACE.size)) for _ in range(count)]
    else:
        fields[-1] = count
    return Device(*fields)


def list_devices(port, timeout=60):
    """OP_REQ_DEVLIST: the exported devices, each with its interfaces' (class, subclass,
    protocol)."""
    with connect(port, timeout) as sock:
        sock.sendall(OP_HEADER.pack(VERSION, OP_REQ_DEVLIST, 0))
        version, code, status = OP_HEADER.unpack(recv_exact(sock, OP_HEADER.size))
        assert (version, code, status) == (VERSION, OP_REP_DEVLIST, 0), (version, code, status)
        (count,) = struct.unpack(">I", recv_exact(sock, 4))
        return [read_device(sock, True) for _ in range(count)]


class ImportRefused(Exception):
    pass


class ImportedDevice:
    """An imported device: URBs are submitted and their replies collected by seqnum."""

    def __init__(self, port, busid="1-1", timeout=60):
        self.sock = connect(port, timeout)
        self.sock.sendall(OP_HEADER.pack(VERSION, OP_REQ_IMPORT, 0) +
                          busid.encode().ljust(32, b"\0"))
        version, code, status = OP_HEADER.unpack(recv_exact(self.sock, OP_HEADER.size))
        assert (version, code) == (VERSION, OP_REP_IMPORT), (version, code)
        if status != 0:
            self.sock.close()
            raise ImportRefused(status)
        self.device = read_device(self.sock, False)
        self.devid = self.device.busnum << 16 | self.device.devnum
        self.next_seqnum = 1
        self.directions = {}
        self.replies = {}

    def close(self):
        self.sock.close()

    def send_raw(self, data):
        self.sock.sendall(data)

    def submit(self, endpoint, direction, length=0, data=b"", setup=bytes(8), flags=0):
        """Sends CMD_SUBMIT; returns its seqnum."""
        seqnum = self.take_seqnum()
        if direction == DIR_OUT:
            length = len(data)
        self.directions[seqnum] = direction
        self.sock.sendall(SUBMIT.pack(CMD_SUBMIT, seqnum, self.devid, direction, endpoint, flags,
                                      length, 0, NOT_ISO, 0, setup) + data)
        return seqnum

    def unlink(self, seqnum):
        """Sends CMD_UNLINK of seqnum; returns the unlink's own seqnum."""
        own = self.take_seqnum()
        self.sock.sendall(UNLINK.pack(CMD_UNLINK, own, self.devid, 0, 0, seqnum))
        return own

    def take_seqnum(self):
        seqnum = self.next_seqnum
        self.next_seqnum += 1
        return seqnum

    def read_reply(self):
        header = recv_exact(self.sock, RETURN.size)
        command, seqnum, _, _, _, status, actual, _, _, _ = RETURN.unpack(header)
        data = b""
        if command == RET_SUBMIT and self.directions.pop(seqnum, DIR_OUT) == DIR_IN:
            data = recv_exact(self.sock, actual)
        reply = Reply(command, seqnum, status, actual, data)
        self.replies[seqnum] = reply
        return reply

    def reply(self, seqnum):
        """The reply to seqnum, reading until it has come."""
        while seqnum not in self.replies:
            self.read_reply()
        return self.replies.pop(seqnum)

    def has_reply(self, seqnum):
        return seqnum in self.replies

    def control(self, request_type, request, value=0, index=0, length=0, data=b""):
        direction = DIR_IN if request_type & 0x80 else DIR_OUT
        setup = setup_packet(request_type, request, value, index, length or len(data))
        return self.reply(self.submit(0, direction, length, data, setup))

    def bulk_out(self, endpoint, data, flags=0):
        return self.reply(self.submit(endpoint, DIR_OUT, data=data, flags=flags))

    def bulk_in(self, endpoint, length, flags=0):
        return self.reply(self.submit(endpoint, DIR_IN, length, flags=flags))


# USBTMC on interface 0: bulk OUT 0x01, bulk IN 0x81, interrupt IN 0x84; CDC data: 0x02, 0x82.
USBTMC_BULK, USBTMC_INTERRUPT, CDC_BULK = 1, 4, 2
DEV_DEP_MSG_OUT, REQUEST_DEV_DEP_MSG_IN = 1, 2


def usbtmc_header(msg_id, tag, size, attributes=0, term_char=0):
    return struct.pack("<BBBxIBB2x", msg_id, tag, ~tag & 0xFF, size, attributes, term_char)


def dev_dep_msg_out(tag, message):
    """A DEV_DEP_MSG_OUT with EOM, padded to a multiple of 4 bytes."""
    transfer = usbtmc_header(DEV_DEP_MSG_OUT, tag, len(message), 0x01) + message
    return transfer + bytes(-len(transfer) % 4)


def usbtmc_query(device, message, tag, size=4096):
    """Sends message as one transfer, asks for the answer with bTag tag + 1 and returns the
    bulk-IN transfer (header and message bytes)."""
    out = device.bulk_out(USBTMC_BULK, dev_dep_msg_out(tag, message))
    assert out.status == 0, out
    request = device.bulk_out(USBTMC_BULK,
                              usbtmc_header(REQUEST_DEV_DEP_MSG_IN, tag % 255 + 1, size))
    assert request.status == 0, request
    answer = device.bulk_in(USBTMC_BULK, size + 12)
    assert answer.status == 0, answer
    return answer.data
