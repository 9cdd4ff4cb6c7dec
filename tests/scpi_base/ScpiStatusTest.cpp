/*
 * Exercises the status registers from end to end: a condition bit passes the transition filters
 * into a latched event, enabled events are summarised in the status byte, and an enabled status
 * bit notifies the service request observers. The registers are shared by the whole program, and
 * the tests count on finding them in their power-on state. Reading an event register clears it, so
 * the order of reads within a test is part of what it checks.
 */
#include "ScpiStatus.h"
#include "Error.h"
#include "FirmwareFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps each notified byte in order, so a test can check how many notifications came as well as
// what they carried.
struct RecordingObserver : ISrqObserver {
    void notifySrq(unsigned char statusByte) override { bytes.push_back(statusByte); }
    std::vector<unsigned char> bytes;
};

// Service requests trace to the debug console, so the board is brought up first.
class StatusRegisters : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        // Registered after the bring-up, so nothing the bring-up notifies ends up in the recorded
        // bytes.
        ScpiStatus::registerSrqObserver(&observer);
    }
    void TearDown() override {
        // Must come before the fixture object goes away, or a later service request would call an
        // observer that no longer exists.
        ScpiStatus::unregisterSrqObserver(&observer);
        FirmwareFixture::TearDown();
    }

    RecordingObserver observer;
};

TEST_F(StatusRegisters, StartInTheirPowerOnState) {
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0);
    EXPECT_EQ(ScpiStatus::Stb.getEnable(), 0);
    EXPECT_EQ(ScpiStatus::Esr.Get(), 0);
    for (ScpiStatus::Register* r : {&ScpiStatus::Operation, &ScpiStatus::Device}) {
        EXPECT_EQ(r->getCondition(), 0);
        EXPECT_EQ(r->getPtr(), 0xFFFF);
        EXPECT_EQ(r->getNtr(), 0);
        EXPECT_EQ(r->getEnable(), 0);
        EXPECT_EQ(r->GetEvent(), 0);
    }
}

// eventAfterFall is the union of the events read after both edges, not the second read alone.
struct TransitionCase {
    const char* name;
    uint16_t ptr;
    uint16_t ntr;
    uint16_t eventAfterRise;
    uint16_t eventAfterFall;
};

// Bit 6 rises and falls once, as at every start.
TEST_F(StatusRegisters, TransitionFiltersDecideWhichEdgesLatch) {
    const TransitionCase cases[] = {
        {"rising edges (power-on)", 0xFFFF, 0, 0x40, 0x40},
        {"falling edges only", 0, 0xFFFF, 0, 0x40},
        {"no edges", 0, 0, 0, 0},
        {"another bit's edges", 0x0001, 0x0001, 0, 0},
    };
    for (const TransitionCase& c : cases) {
        // A new register for each row keeps conditions and latched events of the previous row out
        // of this one.
        ScpiStatus::Register reg(&ScpiStatus::Stb, 1);
        reg.setPtr(c.ptr);
        reg.setNtr(c.ntr);
        reg.SetBit(6, true);
        EXPECT_EQ(reg.getCondition(), 0x40) << c.name;
        // The read clears the event, so its result is kept and OR-ed with the later read. With
        // rising edges only, the fall adds nothing and 0x40 | 0 still gives 0x40.
        uint16_t afterRise = reg.GetEvent();
        EXPECT_EQ(afterRise, c.eventAfterRise) << c.name;
        reg.SetBit(6, false);
        EXPECT_EQ(reg.getCondition(), 0) << c.name;
        EXPECT_EQ(afterRise | reg.GetEvent(), c.eventAfterFall) << c.name;
    }
}

TEST_F(StatusRegisters, ASetBitThatStaysSetDoesNotLatchAgain) {
    ScpiStatus::Device.SetBit(3, true);
    EXPECT_EQ(ScpiStatus::Device.GetEvent(), 0x08);
    // The condition is already 1, so this call makes no edge, and the read before it has emptied
    // the event register.
    ScpiStatus::Device.SetBit(3, true);
    EXPECT_EQ(ScpiStatus::Device.GetEvent(), 0);
    EXPECT_EQ(ScpiStatus::Device.getCondition(), 0x08);
}

// 16 is the first number past a 16-bit register and 8 the first past the eight bits of Esr. 40 is
// also wider than a 32-bit integer, where an unchecked shift would be undefined.
TEST_F(StatusRegisters, BitNumbersBeyondTheRegisterSetNothing) {
    ScpiStatus::Device.SetBit(16, true);
    ScpiStatus::Device.SetBit(40, true);
    ScpiStatus::Esr.SetBit(8, true);
    EXPECT_EQ(ScpiStatus::Device.getCondition(), 0);
    EXPECT_EQ(ScpiStatus::Device.GetEvent(), 0);
    EXPECT_EQ(ScpiStatus::Esr.Get(), 0);
}

TEST_F(StatusRegisters, EnabledDeviceEventsSummariseInStatusByteBit1) {
    ScpiStatus::Device.SetBit(6, true);
    ScpiStatus::Device.ClearBit(6);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0);
    ScpiStatus::Device.setEnable(0x40);
    // The event latched before it was enabled, and its condition is back at 0. The summary
    // therefore comes from the latched event: 0x40 & 0x40 is not zero, so bit 1 (0x02) is set.
    ScpiStatus::Device.Update();
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x02);
    EXPECT_EQ(ScpiStatus::Device.GetEvent(), 0x40);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x00); // reading the events clears the summary
    EXPECT_EQ(ScpiStatus::Device.GetEvent(), 0);
}

TEST_F(StatusRegisters, ClearDropsEventsButLeavesTheSummaryUntilTheNextUpdate) {
    ScpiStatus::Device.setEnable(0x04);
    ScpiStatus::Device.SetBit(2, true);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x02);
    ScpiStatus::Device.Clear();
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x02);
    // The condition is still 0x04 here, yet the summary drops, because it follows the events and
    // Clear has emptied those.
    ScpiStatus::Device.Update();
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x00);
    EXPECT_EQ(ScpiStatus::Device.getCondition(), 0x04);
}

TEST_F(StatusRegisters, StandardEventRegisterClearsOnReadAndSummarisesInBit5) {
    ScpiStatus::Esr.setEnable(0x01);
    ScpiStatus::Esr.SetBit(0, true);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x20);
    EXPECT_EQ(ScpiStatus::Esr.Get(), 0x01);
    EXPECT_EQ(ScpiStatus::Esr.Get(), 0x00);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x00);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x00); // the status byte is not clear-on-read
}

TEST_F(StatusRegisters, UnenabledEventsDoNotSummarise) {
    ScpiStatus::Esr.SetBit(0, true);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x00);
    EXPECT_EQ(ScpiStatus::Esr.Get(), 0x01);
}

TEST_F(StatusRegisters, ServiceRequestCarriesBit6AndRepeatsWithEverySetBit) {
    ScpiStatus::Stb.setEnable(0x04);
    EXPECT_TRUE(observer.bytes.empty()); // enabling alone does not notify
    // Each error sets bit 2 of the status byte, and the observer gets it with bit 6 added: 0x04 |
    // 0x40 = 0x44. The second error notifies again although bit 2 is already set.
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    Error::Signal(Error::Info(Error::UndefinedHeader, "BAR"));
    EXPECT_EQ(observer.bytes, (std::vector<unsigned char>{0x44, 0x44}));
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0x04); // bit 6 is never stored
    EXPECT_NE(console().find("SRQ SRQ SRQ SRQ SRQ"), std::string::npos);
}

TEST_F(StatusRegisters, NoServiceRequestForUnenabledBits) {
    ScpiStatus::Stb.setEnable(0x20);
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    EXPECT_TRUE(observer.bytes.empty());
}

TEST_F(StatusRegisters, EverySrqObserverIsNotifiedUntilUnregistered) {
    RecordingObserver second;
    ScpiStatus::registerSrqObserver(&second);
    // Registering an observer twice has the effect of once: it gets a single byte, and one call to
    // unregister removes it.
    ScpiStatus::registerSrqObserver(&second);
    ScpiStatus::Stb.setEnable(0x02);
    ScpiStatus::Device.setEnable(0x08);
    ScpiStatus::Device.SetBit(3, true);
    EXPECT_EQ(observer.bytes, std::vector<unsigned char>{0x42});
    EXPECT_EQ(second.bytes, std::vector<unsigned char>{0x42});
    ScpiStatus::unregisterSrqObserver(&second);
    // Bit 4 is not enabled, but setting it notifies because the enabled bit 1 is still set: 0x02 |
    // 0x10 | 0x40 = 0x52.
    ScpiStatus::Stb.SetBit(4, true);
    EXPECT_EQ(observer.bytes, (std::vector<unsigned char>{0x42, 0x52}));
    EXPECT_EQ(second.bytes.size(), 1u);
}

} // namespace
