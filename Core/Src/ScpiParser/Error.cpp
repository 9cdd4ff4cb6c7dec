#include "Error.h"

#include "CriticalSection.h"
#include "ScpiStatus.h"
#include "Trace.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint8_t kErrorQueueBit = 2;
constexpr const char* kUnknownError = "unknown error";
constexpr const char* kQueueFullText = "Error queue full";
} // namespace

#define KELVO_ERROR_TEXT(name, number, text) StandardText{number, text},
const std::array<Error::StandardText, Error::kStandardTexts> Error::Texts = {
    {KELVO_SCPI_ERRORS(KELVO_ERROR_TEXT)}};
#undef KELVO_ERROR_TEXT

std::array<Error::Entry, Error::kCapacity> Error::m_queue;
unsigned Error::m_head = 0;
unsigned Error::m_count = 0;

const char* Error::textOf(int16_t number) {
    for (const StandardText& entry : Texts) {
        if (entry.number == number) {
            return entry.text;
        }
    }
    // Null lets a caller detect a number without a standard text; standardText turns it into a
    // fixed phrase.
    return nullptr;
}

const char* Error::standardText(int16_t number) {
    const char* text = textOf(number);
    return text != nullptr ? text : kUnknownError;
}

// Needs a free slot and a caller that holds the critical section. A text longer than the entry is
// cut and still terminated.
void Error::append(errnumber number, const char* text) {
    Entry& entry = m_queue[(m_head + m_count) % kCapacity];
    entry.number = number;
    std::snprintf(entry.text, sizeof entry.text, "%s", text);
    ++m_count;
}

Error::Queued Error::enqueue(errnumber number, const char* text) {
    ScpiStatus::Stb.SetBit(kErrorQueueBit, true);
    if (m_count < kErrors) {
        if (m_count > 0) {
            // Only the newest entry is compared, so A, A is stored once, while A, B, A takes three
            // entries.
            const Entry& newest = m_queue[(m_head + m_count - 1) % kCapacity];
            if (newest.number == number && std::strncmp(newest.text, text, kInfoTextLength) == 0) {
                return Queued::Dropped;
            }
        }
        append(number, text);
        return Queued::Appended;
    }
    // One overflow entry behind the last regular one stands for the errors that no longer fit;
    // later ones are dropped until an entry is taken.
    if (m_count == kErrors) {
        append(QueueOverflow, kQueueFullText);
        return Queued::Overflow;
    }
    return Queued::Dropped;
}

void Error::Signal(const Info& info) { Signal(info.m_errnumber, info.m_text.c_str()); }

void Error::Signal(errnumber number, const char* text) {
    if (number == NoError) {
        return;
    }
    if (text == nullptr) {
        text = "";
    }
    const Queued queued = withInterruptsMasked([&] { return enqueue(number, text); });
    // Traced with interrupts enabled: the console takes milliseconds.
    if (queued == Queued::Appended) {
        TraceTrace(TraceLevel::Info, "Signal error: %s \"%s\"", standardText(number), text);
    } else if (queued == Queued::Overflow) {
        TraceTrace(TraceLevel::Info, "%s", kQueueFullText);
    }
}

std::string Error::Next() {
    Entry entry;
    const bool taken = withInterruptsMasked([&] {
        if (m_count == 0) {
            return false;
        }
        entry = m_queue[m_head];
        m_head = (m_head + 1) % kCapacity;
        if (--m_count == 0) {
            ScpiStatus::Stb.ClearBit(kErrorQueueBit);
        }
        return true;
    });
    if (!taken) {
        return "0,\"No error\"";
    }
    const char* standard = standardText(entry.number);
    std::string text = std::to_string(static_cast<int>(entry.number));
    text.reserve(text.size() + std::strlen(standard) + std::strlen(entry.text) + 4);
    text.append(",\"").append(standard);
    if (entry.text[0] != '\0') {
        text.append(";").append(entry.text);
    }
    text += '"';
    return text;
}

std::string Error::All() {
    std::string text;
    do {
        if (!text.empty()) {
            text += ",";
        }
        text += Next();
    } while (Count() > 0);
    withInterruptsMasked([] { ScpiStatus::Stb.ClearBit(kErrorQueueBit); });
    return text;
}

unsigned Error::Count() { return m_count; }

void Error::clear() {
    withInterruptsMasked([] {
        m_head = 0;
        m_count = 0;
        ScpiStatus::Stb.ClearBit(kErrorQueueBit);
    });
}
