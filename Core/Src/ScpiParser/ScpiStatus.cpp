#include "ScpiStatus.h"

#include "CriticalSection.h"

#include "Trace.h"

namespace {

constexpr uint8_t kStandardEventSummaryBit = 5;
constexpr uint8_t kRequestServiceBit = 6;
constexpr uint8_t kOperationSummaryBit = 7;
constexpr uint8_t kDeviceSummaryBit = 1;

// Shifting by 32 or more would be undefined, so such a bit gives an empty mask.
constexpr uint32_t bitMask(unsigned char bit) { return bit < 32 ? 1u << bit : 0u; }

} // namespace

ScpiStatus::StatusRegister ScpiStatus::Stb(ScpiStatus::SrqCallback, nullptr, 0, false);
ScpiStatus::StatusRegister ScpiStatus::Esr(nullptr, &ScpiStatus::Stb, kStandardEventSummaryBit,
                                           true);
ScpiStatus::Register ScpiStatus::Operation(&ScpiStatus::Stb, kOperationSummaryBit);
ScpiStatus::Register ScpiStatus::Device(&ScpiStatus::Stb, kDeviceSummaryBit);
std::set<ISrqObserver*> ScpiStatus::m_SrqObservers;

// The status byte is also set by errors signalled from interrupt handlers: its value changes
// with interrupts masked.
void ScpiStatus::StatusRegister::SetBit(unsigned char bit, bool on) {
    if (!on) {
        ClearBit(bit);
        return;
    }
    withInterruptsMasked([&] { m_value = static_cast<uint8_t>(m_value | bitMask(bit)); });
    Update();
}

void ScpiStatus::StatusRegister::ClearBit(unsigned char bit) {
    const bool changed = withInterruptsMasked([&] {
        const uint8_t before = m_value;
        m_value = static_cast<uint8_t>(m_value & ~bitMask(bit));
        return m_value != before;
    });
    if (changed) {
        Update();
    }
}

void ScpiStatus::StatusRegister::Clear() {
    withInterruptsMasked([&] { m_value = 0; });
    Update();
}

void ScpiStatus::StatusRegister::Update() {
    bool summary = (m_value & m_enable) != 0;
    if (m_parent != nullptr) {
        m_parent->SetBit(m_parentBit, summary);
    } else if (m_callback != nullptr && summary) {
        m_callback();
    }
}

uint8_t ScpiStatus::StatusRegister::Get() {
    const uint8_t value = withInterruptsMasked([&] {
        const uint8_t read = m_value;
        if (m_clearOnRead) {
            m_value = 0;
        }
        return read;
    });
    if (m_clearOnRead && value != 0) {
        Update();
    }
    return value;
}

void ScpiStatus::Register::SetBit(unsigned char bit, bool on) {
    if (!on) {
        ClearBit(bit);
        return;
    }
    uint16_t mask = static_cast<uint16_t>(bitMask(bit));
    // Only a change from 0 to 1 can latch an event, and only where m_ptr has the bit; setting a
    // set bit again adds none.
    bool rising = (m_condition & mask) == 0;
    m_condition = static_cast<uint16_t>(m_condition | mask);
    if (rising && (m_ptr & mask) != 0) {
        latchEvent(mask);
    }
}

void ScpiStatus::Register::ClearBit(unsigned char bit) {
    uint16_t mask = static_cast<uint16_t>(bitMask(bit));
    bool falling = (m_condition & mask) != 0;
    m_condition = static_cast<uint16_t>(m_condition & ~mask);
    if (falling && (m_ntr & mask) != 0) {
        latchEvent(mask);
    }
}

void ScpiStatus::Register::latchEvent(uint16_t mask) {
    m_event = static_cast<uint16_t>(m_event | mask);
    Update();
}

void ScpiStatus::Register::Clear() { m_event = 0; }

void ScpiStatus::Register::Update() {
    if (m_parent != nullptr) {
        m_parent->SetBit(m_parentBit, (m_event & m_enable) != 0);
    }
}

uint16_t ScpiStatus::Register::GetEvent() {
    uint16_t event = m_event;
    m_event = 0;
    // With no events left, this clears the summary bit in the parent.
    Update();
    return event;
}

// The set keeps a pointer once however often it is registered and does not own it: unregister an
// observer before destroying it, as SrqCallback dereferences each entry.
void ScpiStatus::registerSrqObserver(ISrqObserver* observer) { m_SrqObservers.insert(observer); }

void ScpiStatus::unregisterSrqObserver(ISrqObserver* observer) { m_SrqObservers.erase(observer); }

void ScpiStatus::SrqCallback() {
    for (ISrqObserver* observer : m_SrqObservers) {
        observer->notifySrq(static_cast<unsigned char>(Stb.Get() | bitMask(kRequestServiceBit)));
    }
    Stb.ClearBit(kRequestServiceBit);
    TraceTrace(TraceLevel::Info, "SRQ SRQ SRQ SRQ SRQ");
}

void ScpiStatus::Preset() {}
