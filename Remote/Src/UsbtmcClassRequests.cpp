// The USBTMC and USB488 class requests on the control endpoint (USB interrupt). The abort
// requests abort the bulk-OUT transfer being received, or the bulk-IN transfer the host names and
// the reply it belongs to (dropped by the main loop; CHECK_ABORT_BULK_IN_STATUS reports it
// pending until then); INITIATE_CLEAR is the device clear, finished by the main loop, and
// CHECK_CLEAR_STATUS reports it pending until then.
#include "Usb.h"

#include "RemoteChannelUsbtmc.h"
#include "ScpiStatus.h"
#include "Trace.h"
#include "usbd_ioreq.h"
#include "usbd_usbtmc.h"

namespace {

enum Request : uint8_t {
    InitiateAbortBulkOut = 1,
    CheckAbortBulkOutStatus = 2,
    InitiateAbortBulkIn = 3,
    CheckAbortBulkInStatus = 4,
    InitiateClear = 5,
    CheckClearStatus = 6,
    GetCapabilities = 7,
    IndicatorPulse = 64,
    ReadStatusByte = 128,
    RenControl = 160,
    GoToLocal = 161,
    LocalLockout = 162,
};

enum Status : uint8_t {
    Success = 0x01,
    Pending = 0x02,
    TransferNotInProgress = 0x80,
};

// The answer of one request: trace text and level, the length of its data stage (0: none) and
// the trace when the data stage cannot be sent.
struct Answer {
    uint8_t request;
    const char* trace;
    uint8_t level;
    uint8_t length;
    const char* cannotSend;
};

constexpr Answer kAnswers[] = {
    {InitiateAbortBulkOut, "Usb: ClassRequestInitiateAbortBulkOut", TraceLevel::Info, 2,
     "Class Request InitiateAbortBulkOut: cannot send response"},
    {CheckAbortBulkOutStatus, "Usb: ClassRequestCheckAbortBulkOutStatus", TraceLevel::Info, 8,
     "Class Request CheckAbortBulkOutStatus: cannot send response"},
    {InitiateAbortBulkIn, "Usb: ClassRequestInitiateAbortBulkIn", TraceLevel::Info, 2,
     "Class Request InitiateAbortBulkIn: cannot send response"},
    {CheckAbortBulkInStatus, "Usb: ClassRequestCheckAbortBulkInStatus", TraceLevel::Info, 8,
     "Class Request CheckAbortBulkInStatus: cannot send response"},
    {InitiateClear, "Usb: ClassRequestInitiateClear", TraceLevel::Info, 1,
     "Class Request InitiateClear: cannot send response"},
    {CheckClearStatus, "Usb: ClassRequestCheckClearStatus", TraceLevel::Info, 2,
     "Class Request CheckClearStatus: cannot send response"},
    {GetCapabilities, "Usb: ClassRequestGetCapabilities", TraceLevel::Debug, 24,
     "Class Request GetCapabilities: cannot send response"},
    {IndicatorPulse, "Usb: ClassRequestIndicatorPulse", TraceLevel::Info, 1,
     "Class Request IndicatorPulse: cannot send response"},
    {ReadStatusByte, nullptr, TraceLevel::Info, 3,
     "Class Request ReadStatusByte: cannot send response"},
    {RenControl, "Class Request RenControl", TraceLevel::Info, 0, nullptr},
    {GoToLocal, "Class Request GoToLocal", TraceLevel::Info, 0, nullptr},
    {LocalLockout, "Class Request LocalLockout", TraceLevel::Info, 0, nullptr},
};
constexpr Answer kUnknown = {0, "Class Request Unknown request", TraceLevel::Info, 0, nullptr};

const Answer& answerTo(uint8_t request) {
    for (const Answer& answer : kAnswers) {
        if (answer.request == request) {
            return answer;
        }
    }
    return kUnknown;
}

void fillCapabilities(uint8_t* response) {
    response[0] = Success;
    response[2] = 0x00; // bcdUSBTMC 1.00
    response[3] = 0x01;
    response[4] = 0x00;  // no INDICATOR_PULSE, neither talk-only nor listen-only
    response[5] = 0x01;  // TermChar
    response[12] = 0x00; // bcdUSB488 1.00
    response[13] = 0x01;
    response[14] = 0x04; // USB488.2 interface
    response[15] = 0x05; // SR1 and DT1
}

// The data stage goes to a host that asked for one (direction IN, wLength > 0), cut to what it
// asked for; any other such request is refused.
uint8_t sendDataStage(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req, const Answer& answer,
                      const uint8_t* data) {
    if ((req->bmRequest & USB_REQ_DIRECTION_IN) == 0 || req->wLength == 0) {
        return USBD_FAIL;
    }
    const uint32_t length = answer.length < req->wLength ? answer.length : req->wLength;
    if (USBD_CtlSendData(pdev, data, length) == USBD_BUSY) {
        TraceTrace(TraceLevel::Error, "%s", answer.cannotSend);
    }
    return USBD_OK;
}

// REN_CONTROL, GO_TO_LOCAL and LOCAL_LOCKOUT have no answer: asked without a data stage they
// are acknowledged, asked with one they are refused. A request the device does not know is
// refused.
uint8_t answerWithoutData(const USBD_SetupReqTypedef* req, const Answer& answer) {
    return &answer == &kUnknown || req->wLength > 0 ? USBD_FAIL : USBD_OK;
}

} // namespace

uint8_t UsbHandleUsbtmcClassRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    return Usb::handleUsbtmcClassRequest(pdev, req);
}

uint8_t Usb::handleUsbtmcClassRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    ClearResponse();
    const Answer& answer = answerTo(req->bRequest);
    RemoteChannelUsbtmc* channel = RemoteChannelUsbtmc::registered();
    switch (req->bRequest) {
    case InitiateAbortBulkOut:
        resetUsbtmcReceive();
        restartUsbtmcReceive(true);
        if (channel != nullptr) {
            channel->discardInput();
        }
        response[0] = Success;
        break;
    case CheckAbortBulkOutStatus:
    case IndicatorPulse:
        response[0] = Success;
        break;
    case InitiateAbortBulkIn:
        response[0] = TransferNotInProgress;
        response[1] = LOBYTE(req->wValue);
        if (channel != nullptr && channel->abortBulkIn(LOBYTE(req->wValue))) {
            USBD_USBTMC_FlushTransmit(pdev);
            response[0] = Success;
        }
        break;
    case CheckAbortBulkInStatus:
        // Nothing of the aborted reply is left for the host to read (bmAbortBulkIn 0).
        response[0] = channel != nullptr && channel->replyAbortPending() ? Pending : Success;
        break;
    case InitiateClear:
        // A response the host has not taken would hold the channel until it does, and a request
        // still pending would take the answer to a later one.
        USBD_USBTMC_FlushTransmit(pdev);
        resetUsbtmcReceive();
        restartUsbtmcReceive(true);
        if (channel != nullptr) {
            channel->SetUsbtmcMsgInHeader(nullptr);
            channel->IOReset();
        }
        response[0] = Success;
        break;
    case CheckClearStatus:
        response[0] = channel != nullptr && channel->deviceClearPending() ? Pending : Success;
        break;
    case GetCapabilities:
        fillCapabilities(response);
        break;
    case ReadStatusByte: {
        // The status byte travels on the interrupt endpoint; the control answer carries 0.
        const uint8_t tag = static_cast<uint8_t>(0x80U | (req->wValue & 0x7FU));
        const uint8_t status = ScpiStatus::Stb.Get();
        notifyUsbtmc(tag, status);
        TraceTrace(TraceLevel::Info, "Usb: ClassRequestReadStatusByte 0x%x 0x%x", tag, status);
        response[0] = Success;
        response[1] = LOBYTE(req->wValue);
        break;
    }
    default:
        break;
    }
    if (answer.trace != nullptr) {
        TraceTrace(answer.level, "%s", answer.trace);
    }
    return answer.length > 0 ? sendDataStage(pdev, req, answer, response)
                             : answerWithoutData(req, answer);
}
