#include "usbd_composite.h"

#include "usbd_desc.h"

#include <iterator>

namespace {

// The entries of a function's class driver that the composite class routes to; ep0RxReady is
// null for a function without OUT data stages.
struct ClassDriver {
    uint8_t (*init)(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
    uint8_t (*deInit)(USBD_HandleTypeDef* pdev, uint8_t cfgidx);
    uint8_t (*setup)(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
    uint8_t (*ep0RxReady)(USBD_HandleTypeDef* pdev);
    uint8_t (*dataIn)(USBD_HandleTypeDef* pdev, uint8_t epnum);
    uint8_t (*dataOut)(USBD_HandleTypeDef* pdev, uint8_t epnum);
};

// One function of the device: its class driver and what its descriptors give it.
struct Function {
    ClassDriver driver;
    UsbDescriptor::Layout layout;
};

constexpr Function kFunctions[] = {
    {{USBD_USBTMC_Init, USBD_USBTMC_DeInit, USBD_USBTMC_Setup, nullptr, USBD_USBTMC_DataIn,
      USBD_USBTMC_DataOut},
     UsbDescriptor::layoutOf(kUsbtmcFunctionDesc)},
    {{USBD_CDC_Init, USBD_CDC_DeInit, USBD_CDC_Setup, USBD_CDC_EP0_RxReady, USBD_CDC_DataIn,
      USBD_CDC_DataOut},
     UsbDescriptor::layoutOf(kCdcFunctionDesc)},
};
// The serial port's class answers every class request, as it does in a device of its own.
constexpr const Function& kUnaddressedRequests = kFunctions[1];

constexpr bool functionsApart() {
    for (size_t i = 0; i < std::size(kFunctions); ++i) {
        for (size_t j = i + 1; j < std::size(kFunctions); ++j) {
            if (kFunctions[i].layout.overlaps(kFunctions[j].layout)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(functionsApart(), "an interface or an endpoint number belongs to one function");
static_assert(USBD_Composite_CfgFSDesc[4] <= USBD_MAX_NUM_INTERFACES,
              "the core serves USBD_MAX_NUM_INTERFACES interfaces");

// The function that took the setup request of the control transfer in progress.
const Function* s_controlFunction = nullptr;

template <typename Owns> const Function* functionWhere(Owns owns) {
    for (const Function& function : kFunctions) {
        if (owns(function.layout)) {
            return &function;
        }
    }
    return nullptr;
}

const Function& addressedFunction(const USBD_SetupReqTypedef* req) {
    const uint8_t index = LOBYTE(req->wIndex);
    const Function* function = nullptr;
    switch (req->bmRequest & USB_REQ_RECIPIENT_MASK) {
    case USB_REQ_RECIPIENT_INTERFACE:
        function = functionWhere([&](const auto& layout) { return layout.hasInterface(index); });
        break;
    case USB_REQ_RECIPIENT_ENDPOINT:
        function = functionWhere(
            [&](const auto& layout) { return layout.hasEndpointNumber(index & 0x7FU); });
        break;
    default:
        break;
    }
    return function != nullptr ? *function : kUnaddressedRequests;
}

} // namespace

USBD_ClassTypeDef USBD_COMPOSITE = {
    USBD_Composite_Init,
    USBD_Composite_DeInit,
    USBD_Composite_Setup,
    nullptr, // EP0_TxSent
    USBD_Composite_EP0_RxReady,
    USBD_Composite_DataIn,
    USBD_Composite_DataOut,
    nullptr, // SOF
    nullptr, // IsoINIncomplete
    nullptr, // IsoOUTIncomplete
    nullptr, // high-speed configuration
    USBD_Composite_GetFSCfgDesc,
    nullptr, // other-speed configuration
    USBD_GetDeviceQualifierDescriptor,
};

uint8_t USBD_Composite_RegisterInterfaces(USBD_HandleTypeDef* pdev,
                                          USBD_CDC_ItfTypeDef* cdcInterface,
                                          USBD_USBTMC_ItfTypeDef* usbtmcInterface) {
    if (cdcInterface == nullptr || usbtmcInterface == nullptr) {
        return USBD_FAIL;
    }
    pdev->pUserData = cdcInterface;
    pdev->pUserDataUsbtmc = usbtmcInterface;
    return USBD_OK;
}

uint8_t USBD_Composite_Init(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    for (const Function& function : kFunctions) {
        const uint8_t result = function.driver.init(pdev, cfgidx);
        if (result != USBD_OK) {
            return result;
        }
    }
    return USBD_OK;
}

uint8_t USBD_Composite_DeInit(USBD_HandleTypeDef* pdev, uint8_t cfgidx) {
    s_controlFunction = nullptr;
    for (const Function& function : kFunctions) {
        function.driver.deInit(pdev, cfgidx);
    }
    return USBD_OK;
}

uint8_t USBD_Composite_Setup(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req) {
    s_controlFunction = &addressedFunction(req);
    return s_controlFunction->driver.setup(pdev, req);
}

uint8_t USBD_Composite_EP0_RxReady(USBD_HandleTypeDef* pdev) {
    if (s_controlFunction == nullptr || s_controlFunction->driver.ep0RxReady == nullptr) {
        return USBD_OK;
    }
    return s_controlFunction->driver.ep0RxReady(pdev);
}

uint8_t USBD_Composite_DataIn(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    const uint8_t address = static_cast<uint8_t>(0x80U | epnum);
    const Function* function =
        functionWhere([&](const auto& layout) { return layout.hasEndpoint(address); });
    return function != nullptr ? function->driver.dataIn(pdev, epnum) : uint8_t{USBD_OK};
}

uint8_t USBD_Composite_DataOut(USBD_HandleTypeDef* pdev, uint8_t epnum) {
    const Function* function =
        functionWhere([&](const auto& layout) { return layout.hasEndpoint(epnum); });
    return function != nullptr ? function->driver.dataOut(pdev, epnum) : uint8_t{USBD_OK};
}

// The core's class table hands descriptors out as uint8_t*; it only reads them.
uint8_t* USBD_Composite_GetFSCfgDesc(uint16_t* length) {
    *length = static_cast<uint16_t>(USBD_Composite_CfgFSDesc.size());
    return const_cast<uint8_t*>(USBD_Composite_CfgFSDesc.data());
}
