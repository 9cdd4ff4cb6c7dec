#include "CommonCommands.h"

#include "DeviceIdentity.h"
#include "Restart.h"
#include "ScalarParameters.h"
#include "ScpiStatus.h"

#include <string>

namespace CMD {
namespace {

constexpr unsigned long kByteBits = 0xFF;
constexpr unsigned long kWordBits = 0xFFFF;
constexpr uint8_t kOperationCompleteBit = 0;

// What a register setting writes: the integer argument cut to the register's width. The
// keywords MIN, MAX and DEF stand for no bits, all bits and the register's power-on value.
Error::Info registerValue(const Args& args, unsigned long width, unsigned long powerOn,
                          unsigned long& value) {
    if (args.empty()) {
        return Error::Info(Error::MissingParameter);
    }
    if (const long* number = std::any_cast<long>(&args.front())) {
        value = static_cast<unsigned long>(*number) & width;
        return Error::Info();
    }
    const NumericKeyword* keyword = std::any_cast<NumericKeyword>(&args.front());
    if (keyword == nullptr) {
        return Error::Info(Error::DataTypeError);
    }
    value = *keyword == NumericKeyword::Minimum   ? 0
            : *keyword == NumericKeyword::Maximum ? width
                                                  : powerOn;
    return Error::Info();
}

template <typename Store>
Error::Info setRegister(const Args& args, unsigned long width, unsigned long powerOn, Store store) {
    unsigned long value = 0;
    Error::Info info = registerValue(args, width, powerOn, value);
    // A rejected argument leaves the register unchanged, because store is not called.
    if (info.m_errnumber == Error::NoError) {
        store(value);
    }
    return info;
}

// Serves both byte-wide enable masks, those of Esr and Stb. The power-on value is 0, so MIN and
// DEF write the same.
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
    // Unlike the enable mask, a transition filter is stored without a call of Update.
    return setRegister(args, kWordBits, 0,
                       [&](unsigned long v) { reg.setNtr(static_cast<uint16_t>(v)); });
}

Error::Info setPtr(ScpiStatus::Register& reg, const Args& args) {
    // The power-on value is all bits here but 0 for the negative filter, so after DEF on both only
    // rising conditions are let through to the event register.
    return setRegister(args, kWordBits, kWordBits,
                       [&](unsigned long v) { reg.setPtr(static_cast<uint16_t>(v)); });
}

// Whatever integer type a getter returns, the parameter turns it into a long, so out holds one
// integer type for all queries.
Error::Info answer(std::any& out, long value) {
    out = value;
    return Error::Info();
}

Error::Info answer(std::any& out, std::string text) {
    out = std::move(text);
    return Error::Info();
}

} // namespace

Error::Info clearStatus(const Params*, const Index&, const Args&) {
    Error::clear();
    return Error::Info();
}

Error::Info setEse(const Params*, const Index&, const Args& args) {
    return setStatusByteEnable(ScpiStatus::Esr, args);
}

Error::Info readEse(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Esr.getEnable());
}

Error::Info readEsr(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Esr.Get());
}

Error::Info getIdn(const Params*, const Index&, const Args&, std::any& out) {
    char serial[7];
    GetSerialNo(serial);
    std::string identity = getDeviceName();
    identity.append("-").append(serial).append(",").append(getFWVersion());
    return answer(out, std::move(identity));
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
Error::Info setOpc(const Params*, const Index&, const Args&) {
    completePending();
    ScpiStatus::Esr.SetBit(kOperationCompleteBit, true);
    return Error::Info();
}

Error::Info readOpc(const Params*, const Index&, const Args&, std::any& out) {
    completePending();
    return answer(out, 1L);
}

Error::Info readStb(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Stb.Get());
}

Error::Info setSre(const Params*, const Index&, const Args& args) {
    return setStatusByteEnable(ScpiStatus::Stb, args);
}

Error::Info readSre(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Stb.getEnable());
}

Error::Info gotoLocal(const Params*, const Index&, const Args&) { return Error::Info(); }

Error::Info systErrCount(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, static_cast<long>(Error::Count()));
}

Error::Info systErrAll(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, Error::All());
}

Error::Info systErrNext(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, Error::Next());
}

Error::Info restart(const Params*, const Index&, const Args&) { Restart(); }

// The required argument is ignored.
Error::Info statusPreset(const Params*, const Index&, const Args&) {
    ScpiStatus::Preset();
    return Error::Info();
}

Error::Info readDevCond(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Device.getCondition());
}

Error::Info readOperCond(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Operation.getCondition());
}

Error::Info readDevEvent(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Device.GetEvent());
}

Error::Info readOperEvent(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Operation.GetEvent());
}

Error::Info setDevEnable(const Params*, const Index&, const Args& args) {
    return setEnable(ScpiStatus::Device, args);
}

Error::Info setOperEnable(const Params*, const Index&, const Args& args) {
    return setEnable(ScpiStatus::Operation, args);
}

Error::Info readDevEnable(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Device.getEnable());
}

Error::Info readOperEnable(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Operation.getEnable());
}

Error::Info setDevNtr(const Params*, const Index&, const Args& args) {
    return setNtr(ScpiStatus::Device, args);
}

Error::Info setOperNtr(const Params*, const Index&, const Args& args) {
    return setNtr(ScpiStatus::Operation, args);
}

Error::Info readDevNtr(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Device.getNtr());
}

Error::Info readOperNtr(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Operation.getNtr());
}

Error::Info setDevPtr(const Params*, const Index&, const Args& args) {
    return setPtr(ScpiStatus::Device, args);
}

Error::Info setOperPtr(const Params*, const Index&, const Args& args) {
    return setPtr(ScpiStatus::Operation, args);
}

Error::Info readDevPtr(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Device.getPtr());
}

Error::Info readOperPtr(const Params*, const Index&, const Args&, std::any& out) {
    return answer(out, ScpiStatus::Operation.getPtr());
}

} // namespace CMD
