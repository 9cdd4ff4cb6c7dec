#include "CommonCommands.h"

#include "DeviceIdentity.h"
#include "Restart.h"
#include "ScpiStatus.h"
#include "TextUtils.h"

#include <cstdio>
#include <string>

namespace CMD {
namespace {

constexpr unsigned long kByteBits = 0xFF;
constexpr unsigned long kWordBits = 0xFFFF;
constexpr uint8_t kOperationCompleteBit = 0;

// What a register setting writes: the integer argument cut to the register's width. The
// keywords MIN, MAX and DEF, which the parser passes through as text, stand for no bits, all
// bits and the register's power-on value.
Error::Info registerValue(const Args& args, unsigned long width, unsigned long powerOn,
                          unsigned long& value) {
    if (args.empty()) {
        return Error::Info(Error::MissingParameter);
    }
    if (const long* number = std::any_cast<long>(&args.front())) {
        value = static_cast<unsigned long>(*number) & width;
        return Error::Info();
    }
    const std::string* keyword = std::any_cast<std::string>(&args.front());
    if (keyword != nullptr && iequals(*keyword, "MIN")) {
        value = 0;
    } else if (keyword != nullptr && iequals(*keyword, "MAX")) {
        value = width;
    } else if (keyword != nullptr && iequals(*keyword, "DEF")) {
        value = powerOn;
    } else {
        return Error::Info(Error::DataTypeError);
    }
    return Error::Info();
}

template <typename Store>
Error::Info setRegister(const Args& args, unsigned long width, unsigned long powerOn, Store store) {
    unsigned long value = 0;
    Error::Info info = registerValue(args, width, powerOn, value);
    if (info.m_errnumber == Error::NoError) {
        store(value);
    }
    return info;
}

Error::Info setStatusByteEnable(ScpiStatus::StatusRegister& reg, const Args& args) {
    return setRegister(args, kByteBits, 0,
                       [&](unsigned long v) { reg.setEnable(static_cast<uint8_t>(v)); });
}

// The enable mask takes effect on the summary at once.
Error::Info setEnable(ScpiStatus::Register& reg, const Args& args) {
    return setRegister(args, kWordBits, 0, [&](unsigned long v) {
        reg.setEnable(static_cast<uint16_t>(v));
        reg.Update();
    });
}

Error::Info setNtr(ScpiStatus::Register& reg, const Args& args) {
    return setRegister(args, kWordBits, 0,
                       [&](unsigned long v) { reg.setNtr(static_cast<uint16_t>(v)); });
}

Error::Info setPtr(ScpiStatus::Register& reg, const Args& args) {
    return setRegister(args, kWordBits, kWordBits,
                       [&](unsigned long v) { reg.setPtr(static_cast<uint16_t>(v)); });
}

Error::Info answer(std::any& out, long value) {
    out = value;
    return Error::Info();
}

Error::Info answer(std::any& out, std::string text) {
    out = std::move(text);
    return Error::Info();
}

} // namespace

Error::Info clearStatus(const Params*, Index, Args) {
    Error::clear();
    return Error::Info();
}

Error::Info setEse(const Params*, Index, Args args) {
    return setStatusByteEnable(ScpiStatus::Esr, args);
}

Error::Info readEse(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Esr.getEnable());
}

Error::Info readEsr(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Esr.Get());
}

Error::Info getIdn(const Params*, Index, Args, std::any& out) {
    char serial[7];
    GetSerialNo(serial);
    char identity[48];
    std::snprintf(identity, sizeof identity, "%s-%s,%s", getDeviceName(), serial, getFWVersion());
    return answer(out, std::string(identity));
}

namespace {
void (*s_completePending)() = nullptr;
void completePending() {
    if (s_completePending != nullptr) {
        s_completePending();
    }
}
} // namespace

void setPendingOperations(void (*complete)()) { s_completePending = complete; }

// The optional argument is ignored.
Error::Info setOpc(const Params*, Index, Args) {
    completePending();
    ScpiStatus::Esr.SetBit(kOperationCompleteBit, true);
    return Error::Info();
}

Error::Info readOpc(const Params*, Index, Args, std::any& out) {
    completePending();
    return answer(out, 1L);
}

Error::Info readStb(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Stb.Get());
}

Error::Info setSre(const Params*, Index, Args args) {
    return setStatusByteEnable(ScpiStatus::Stb, args);
}

Error::Info readSre(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Stb.getEnable());
}

Error::Info gotoLocal(const Params*, Index, Args) { return Error::Info(); }

Error::Info systErrCount(const Params*, Index, Args, std::any& out) {
    return answer(out, static_cast<long>(Error::Count()));
}

Error::Info systErrAll(const Params*, Index, Args, std::any& out) {
    return answer(out, Error::All());
}

Error::Info systErrNext(const Params*, Index, Args, std::any& out) {
    return answer(out, Error::Next());
}

Error::Info restart(const Params*, Index, Args) { Restart(); }

// The required argument is ignored.
Error::Info statusPreset(const Params*, Index, Args) {
    ScpiStatus::Preset();
    return Error::Info();
}

Error::Info readDevCond(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Device.getCondition());
}

Error::Info readOperCond(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Operation.getCondition());
}

Error::Info readDevEvent(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Device.GetEvent());
}

Error::Info readOperEvent(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Operation.GetEvent());
}

Error::Info setDevEnable(const Params*, Index, Args args) {
    return setEnable(ScpiStatus::Device, args);
}

Error::Info setOperEnable(const Params*, Index, Args args) {
    return setEnable(ScpiStatus::Operation, args);
}

Error::Info readDevEnable(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Device.getEnable());
}

Error::Info readOperEnable(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Operation.getEnable());
}

Error::Info setDevNtr(const Params*, Index, Args args) { return setNtr(ScpiStatus::Device, args); }

Error::Info setOperNtr(const Params*, Index, Args args) {
    return setNtr(ScpiStatus::Operation, args);
}

Error::Info readDevNtr(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Device.getNtr());
}

Error::Info readOperNtr(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Operation.getNtr());
}

Error::Info setDevPtr(const Params*, Index, Args args) { return setPtr(ScpiStatus::Device, args); }

Error::Info setOperPtr(const Params*, Index, Args args) {
    return setPtr(ScpiStatus::Operation, args);
}

Error::Info readDevPtr(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Device.getPtr());
}

Error::Info readOperPtr(const Params*, Index, Args, std::any& out) {
    return answer(out, ScpiStatus::Operation.getPtr());
}

} // namespace CMD
