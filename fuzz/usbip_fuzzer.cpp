// libFuzzer entry point: the USB/IP server's message parser and URB session, with arbitrary
// client bytes and arbitrary results of the transfers they start, and no sockets or firmware.
//
// Input: the whole input goes to the operation parser first, as a connection's request would.
// Then it is read as steps, each an opcode byte and its operands; bits 0 and 1 choose:
//   0:    a length byte n and n bytes, appended to the client's stream and consumed;
//   1:    a length byte n, a count byte c and n bytes, appended and consumed c + 1 times over,
//         with the low bytes of a seqnum at offset 4 numbering them (a flood of one command);
//   2:    complete a submitted transfer: which one, its status, how many bytes it moved;
//   3:    close the session (the client has gone) and import afresh.
// A stream the session calls malformed also ends the session, as it ends the connection.
#include "FuzzInput.h"
#include "UsbipProtocol.h"
#include "UsbipSession.h"
#include "UsbipTestDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace sim;

constexpr UsbStatus kStatuses[] = {UsbStatus::Ok,      UsbStatus::Nak,       UsbStatus::Stall,
                                   UsbStatus::Timeout, UsbStatus::Cancelled, UsbStatus::NoDevice,
                                   UsbStatus::Overflow};

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "usbip_fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    usbip::parseOpRequest(data, size);

    ManualUrbPort port;
    auto session = UsbipSession::create(port, kTestConfiguration, [] {});
    std::vector<uint8_t> stream;
    auto importAfresh = [&] {
        session->close();
        session = UsbipSession::create(port, kTestConfiguration, [] {});
        stream.clear();
    };
    FuzzInput input(data, size);
    while (input.more()) {
        const uint8_t op = input.byte();
        switch (op & 3) {
        case 0:
        case 1: {
            const size_t length = input.byte();
            const int times = (op & 3) == 1 ? input.byte() + 1 : 1;
            std::vector<uint8_t> chunk = input.bytes(length);
            for (int i = 0; i < times; ++i) {
                if (times > 1 && chunk.size() >= 8) {
                    chunk[6] = static_cast<uint8_t>(i >> 8);
                    chunk[7] = static_cast<uint8_t>(i);
                }
                stream.insert(stream.end(), chunk.begin(), chunk.end());
                if (!session->consume(stream)) {
                    importAfresh();
                }
            }
            break;
        }
        case 2: {
            if (port.submitted().empty()) {
                break;
            }
            const size_t index = input.byte() % port.submitted().size();
            const ManualUrbPort::Submitted& urb = port.submitted()[index];
            UsbResult result;
            result.status = kStatuses[input.byte() % std::size(kStatuses)];
            const size_t moved = input.byte() * (urb.transfer.length / 128 + 1);
            result.transferred = std::min(moved, size_t{1} << 16);
            if (urb.transfer.endpoint & 0x80 || urb.transfer.setup.isIn()) {
                result.data.assign(result.transferred, 0x5A);
            }
            port.finish(index, result);
            break;
        }
        default:
            importAfresh();
            break;
        }
        check(session->pendingUrbs() <= UsbipSession::kMaxPendingUrbs, "pending bound");
        std::vector<uint8_t> replies;
        session->takeReplies(replies);
    }
    session->close();
    return 0;
}
