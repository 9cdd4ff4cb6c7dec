/*
 * Checks the error queue: errors signalled go in at one end, come out as text oldest first, and
 * drive the error queue bit of the status byte. Signal adds an entry, Next takes one, and All and
 * clear empty the queue; the bit stays set until nothing is left. Queue and status byte are
 * static, so the tests count on starting with both empty.
 */
#include "Error.h"
#include "FirmwareFixture.h"
#include "ScpiStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A mask for bit 2, whereas ScpiStatus::Stb.ClearBit takes the bit number.
constexpr uint8_t kErrorQueueBit = 1 << 2;

// The queue traces to the debug console, so the board is brought up first.
class ErrorQueue : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }

    static bool errorQueueBit() { return (ScpiStatus::Stb.Get() & kErrorQueueBit) != 0; }
};

TEST_F(ErrorQueue, EmptyQueueAnswersNoError) {
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_EQ(Error::Next(), "0,\"No error\"");
    // Asking for everything in an empty queue gives the same entry as Next, not an empty text.
    EXPECT_EQ(Error::All(), "0,\"No error\"");
    EXPECT_FALSE(errorQueueBit());
}

TEST_F(ErrorQueue, NextGivesNumberStandardTextAndInfoOldestFirst) {
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    Error::Signal(Error::Info(Error::MissingParameter));
    // No table text belongs to -232, so the cast brings in an unlisted number; it is queued all
    // the same and reads as "unknown error". Extra information follows a semicolon, which is left
    // out when there is none.
    Error::Signal(Error::Info(static_cast<Error::errnumber>(-232), "x"));
    EXPECT_EQ(Error::Count(), 3u);
    EXPECT_TRUE(errorQueueBit());
    EXPECT_EQ(Error::Next(), "-113,\"Undefined header;FOO\"");
    EXPECT_EQ(Error::Next(), "-109,\"Missing parameter\"");
    EXPECT_TRUE(errorQueueBit());
    EXPECT_EQ(Error::Next(), "-232,\"unknown error;x\"");
    EXPECT_FALSE(errorQueueBit());
    EXPECT_EQ(Error::Count(), 0u);
}

TEST_F(ErrorQueue, SignalTracesTheError) {
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    EXPECT_NE(console().find("Signal error: Undefined header \"FOO\""), std::string::npos);
}

// A new error is compared with the newest entry alone: three FOO in a row make one entry, but FOO,
// BAR, FOO make three.
TEST_F(ErrorQueue, OnlyARepeatOfTheNewestEntryIsDropped) {
    for (int i = 0; i < 3; ++i) {
        Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    }
    EXPECT_EQ(Error::Count(), 1u);
    Error::Signal(Error::Info(Error::UndefinedHeader, "BAR"));
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    EXPECT_EQ(Error::Count(), 3u);
    EXPECT_EQ(Error::All(), "-113,\"Undefined header;FOO\",-113,\"Undefined header;BAR\","
                            "-113,\"Undefined header;FOO\"");
}

TEST_F(ErrorQueue, TenErrorsThenTheOverflowEntryThenNothing) {
    for (int i = 0; i < 12; ++i) {
        // Numbered texts keep the errors distinct, or they would be dropped as repeats. 0 to 9 are
        // stored, 10 turns into the overflow entry and 11 disappears, so the count is 11.
        Error::Signal(Error::Info(Error::SyntaxError, std::to_string(i).c_str()));
    }
    EXPECT_EQ(Error::Count(), 11u);
    EXPECT_NE(console().find("Error queue full"), std::string::npos);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Error::Next(), "-102,\"Syntax error;" + std::to_string(i) + "\"");
    }
    EXPECT_EQ(Error::Next(), "-350,\"Queue overflow;Error queue full\"");
    EXPECT_EQ(Error::Count(), 0u);

    // The ring is usable again after it has wrapped.
    Error::Signal(Error::Info(Error::ExecutionError));
    EXPECT_EQ(Error::All(), "-200,\"Execution error\"");
}

TEST_F(ErrorQueue, DroppedErrorsStillSetTheStatusBit) {
    Error::Signal(Error::Info(Error::SyntaxError));
    // The bit is cleared by hand while the entry stays queued, so only the second signal can have
    // set it again.
    ScpiStatus::Stb.ClearBit(2);
    Error::Signal(Error::Info(Error::SyntaxError)); // a repeat: not queued
    EXPECT_EQ(Error::Count(), 1u);
    EXPECT_TRUE(errorQueueBit());
}

TEST_F(ErrorQueue, AllEmptiesTheQueueAndClearsTheStatusBit) {
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    Error::Signal(Error::Info(Error::DataOutOfRange));
    EXPECT_EQ(Error::All(), "-113,\"Undefined header;FOO\",-222,\"Data out of range\"");
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_FALSE(errorQueueBit());
}

TEST_F(ErrorQueue, ClearEmptiesTheQueueAndClearsTheStatusBit) {
    Error::Signal(Error::Info(Error::DataOutOfRange));
    Error::clear();
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_FALSE(errorQueueBit());
    EXPECT_EQ(Error::Next(), "0,\"No error\"");
}

// NoError is neither queued nor allowed to raise the bit, even when it carries a text.
TEST_F(ErrorQueue, SuccessChangesNothing) {
    Error::Signal(Error::Info(Error::NoError, "ignored"));
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_EQ(ScpiStatus::Stb.Get(), 0);
}

TEST(ErrorTable, HoldsEveryStandardText) {
    // Adding or removing a standard text means changing this number too. A number without a text
    // gives a null pointer, which callers of textOf must expect.
    EXPECT_EQ(Error::Texts.size(), 124u);
    EXPECT_EQ(Error::textOf(-232), nullptr);
    EXPECT_STREQ(Error::textOf(-350), "Queue overflow");
    EXPECT_STREQ(Error::textOf(-440), "Query UNTERMINATED after indefinite response");
    EXPECT_STREQ(Error::textOf(-902), "Firmware update failed.");
}

TEST(ErrorInfo, NullTextIsEmpty) {
    // A null text becomes an empty one, so it can be compared like any other; an Info built from
    // nothing stands for success.
    Error::Info info(Error::SyntaxError, nullptr);
    EXPECT_EQ(info.m_errnumber, -102);
    EXPECT_EQ(info.m_text, "");
    EXPECT_EQ(Error::Info().m_errnumber, Error::NoError);
}

} // namespace
