#include "TransmitFifoUsbtmc.h"

#include "StmAssert.h"

#include <algorithm>

namespace {

constexpr uint32_t kPacketSize = 64;

} // namespace

uint32_t TransmitFifoUsbtmc::PatchBulkHeader(const UsbtmcBulkInHeader* request) {
    StmAssert::Assert(request->msgId() == Usbtmc::RequestDevDepMsgIn,
                      "TransmitFifoUsbtmc::PatchBulkHeader", __LINE__, "illegal Bulk header MsgId",
                      FatalCode::BulkHeaderMsgId);
    // Every transfer taken so far was at least a header long.
    if (m_sent >= Usbtmc::kHeaderSize) {
        m_sent -= Usbtmc::kHeaderSize;
    }
    const uint32_t unsent = unsentBytes();
    if (unsent <= Usbtmc::kHeaderSize) {
        Reset();
        return 0;
    }
    const uint32_t accepted = std::min(request->transferSize(), kMaxTransferSize);
    const uint32_t left = unsent - Usbtmc::kHeaderSize;
    const uint32_t n = std::min(accepted, left);
    // A transfer of whole packets would need a zero-length packet to end it: carry 12 bytes
    // less, so that the transfer ends in a short packet and the rest follows on the next request.
    uint32_t carried = n;
    bool eom = left <= accepted && !messageContinues();
    if ((n + Usbtmc::kHeaderSize) % kPacketSize == 0) {
        carried = n - Usbtmc::kHeaderSize;
        eom = false;
    }
    uint8_t* header = m_buf + m_sent;
    const uint8_t tag = request->bTag();
    header[0] = Usbtmc::RequestDevDepMsgIn;
    header[1] = tag;
    header[2] = static_cast<uint8_t>(~tag);
    header[3] = 0;
    Usbtmc::writeLe32(header + 4, carried);
    uint8_t attributes = eom ? Usbtmc::kEom : 0;
    if (request->termCharEnabled() && carried > 0 &&
        header[Usbtmc::kHeaderSize + carried - 1] == request->termChar()) {
        attributes |= Usbtmc::kTermCharMatched;
    }
    header[8] = attributes;
    header[9] = header[10] = header[11] = 0;
    return carried + Usbtmc::kHeaderSize;
}
