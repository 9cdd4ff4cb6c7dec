// The reply buffer of the USBTMC channel. Every bulk-IN transfer is a 12-byte response header
// followed by message bytes, sent straight from this buffer: the first 12 bytes of a reply are
// kept free for the first header, and the header of each later transfer is written over the last
// 12 bytes already sent, so that header and message bytes always lie back to back.
#pragma once

#include "TransmitFifo.h"
#include "UsbtmcHeaders.h"

class TransmitFifoUsbtmc : public TransmitFifo {
public:
    // Largest TransferSize one response header announces; a multiple of 4 below 65536.
    static constexpr uint32_t kMaxTransferSize = 65520;

    TransmitFifoUsbtmc() : TransmitFifo(Usbtmc::kHeaderSize, FatalCode::UsbtmcFifoOverrun) {}

    // Writes the response header of the next transfer for request (MsgID 2; fatal assertion
    // "illegal Bulk header MsgId" otherwise) at the read position and returns the length of that
    // transfer, header included: the next pop(). 0 when no message byte is left to send.
    uint32_t PatchBulkHeader(const UsbtmcBulkInHeader* request);
};
