#include "Error.h"

#include "ScpiStatus.h"
#include "Trace.h"

#include <cstdio>

namespace {
constexpr uint8_t kErrorQueueBit = 2;
constexpr const char* kUnknownError = "unknown error";
constexpr const char* kQueueFullText = "Error queue full";
} // namespace

#define KELVO_ERROR_TEXT(name, number, text) {number, text},
const std::map<int16_t, const char*> Error::Texts = {KELVO_SCPI_ERRORS(KELVO_ERROR_TEXT)};
#undef KELVO_ERROR_TEXT

std::array<Error::Entry, Error::kCapacity> Error::m_queue;
unsigned Error::m_head = 0;
unsigned Error::m_count = 0;

const char* Error::standardText(int16_t number) {
    auto found = Texts.find(number);
    return found != Texts.end() ? found->second : kUnknownError;
}

void Error::append(errnumber number, const std::string& text) {
    Entry& entry = m_queue[(m_head + m_count) % kCapacity];
    entry.number = number;
    entry.text = text;
    ++m_count;
}

void Error::Signal(const Info& info) {
    if (info.m_errnumber == NoError) {
        return;
    }
    ScpiStatus::Stb.SetBit(kErrorQueueBit, true);
    if (m_count < kErrors) {
        if (m_count > 0) {
            const Entry& newest = m_queue[(m_head + m_count - 1) % kCapacity];
            if (newest.number == info.m_errnumber && newest.text == info.m_text) {
                return;
            }
        }
        append(info.m_errnumber, info.m_text);
        TraceTrace(TraceLevel::Info, "Signal error: %s \"%s\"", standardText(info.m_errnumber),
                   info.m_text.c_str());
    } else if (m_count == kErrors) {
        append(QueueOverflow, kQueueFullText);
        TraceTrace(TraceLevel::Info, "%s", kQueueFullText);
    }
}

std::string Error::Next() {
    if (m_count == 0) {
        return "0,\"No error\"";
    }
    Entry entry = std::move(m_queue[m_head]);
    m_head = (m_head + 1) % kCapacity;
    if (--m_count == 0) {
        ScpiStatus::Stb.ClearBit(kErrorQueueBit);
    }
    char number[8];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(entry.number));
    std::string text = std::string(number) + ",\"" + standardText(entry.number);
    if (!entry.text.empty()) {
        text += ";" + entry.text;
    }
    return text + "\"";
}

std::string Error::All() {
    std::string text;
    do {
        if (!text.empty()) {
            text += ",";
        }
        text += Next();
    } while (m_count > 0);
    ScpiStatus::Stb.ClearBit(kErrorQueueBit);
    return text;
}

unsigned Error::Count() { return m_count; }

void Error::clear() {
    for (; m_count > 0; --m_count) {
        m_queue[m_head].text.clear();
        m_head = (m_head + 1) % kCapacity;
    }
    ScpiStatus::Stb.ClearBit(kErrorQueueBit);
}
