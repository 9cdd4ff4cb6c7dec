#include "AppDatabase.h"

#include "Blob.h"
#include "Eeprom.h"
#include "Restart.h"
#include "ScalarParameters.h"
#include "StmAssert.h"
#include "Trace.h"

AppDatabase* AppDatabase::theObject = nullptr;

namespace {

constexpr unsigned long kHeaderSize = 8;
// Texts announcing this length or more are not settings.
constexpr uint32_t kLengthLimit = 0x20000;

// Reads the text of L bytes behind the header into the settings text.
void readText(uint32_t length) {
    if (length == 0) {
        return;
    }
    // The stream cannot deliver more than the EEPROM holds behind the header.
    if (length > EEPROM::size() - kHeaderSize) {
        TraceTrace(TraceLevel::Error, "Recall storage has wrong format");
        return;
    }
    // No text this firmware writes is longer, and a longer one would not fit beside the lists.
    if (length > Blob::textCapacity) {
        TraceTrace(TraceLevel::Error, "No memory for recall");
        return;
    }
    Blob::m_data.resize(length);
    if (!EEPROM::Stream::Read(reinterpret_cast<unsigned char*>(&Blob::m_data[0]), length)) {
        TraceTrace(TraceLevel::Error, "Error reading EEprom");
        Blob::release();
    }
}

// A command bound to the generic handlers names at least one parameter: the command table is
// built that way, so an empty list is an authoring fault.
void checkTarget(const AppDatabase::Params* params) {
    StmAssert::Assert(params != nullptr && params->back() != nullptr, __func__, __LINE__,
                      "command without parameter", FatalCode::ParameterModel);
}

} // namespace

AppDatabase::AppDatabase()
    : m_Setfunc([this](const Params* p, const Index& i, const Args& a) {
          return setValueParser(p, i, a);
      }),
      m_Getfunc([this](const Params* p, const Index& i, const Args& a, std::any& out) {
          return getValueParser(p, i, a, out);
      }),
      m_FactoryPresetfunc([this](const Params* p, const Index& i, const Args& a) {
          return factoryPresetParser(p, i, a);
      }) {
    theObject = this;
}

Error::Info AppDatabase::setValueParser(const Params* params, const Index& index,
                                        const Args& args) {
    checkTarget(params);
    return params->back()->setValueParser(params, index, args);
}

Error::Info AppDatabase::getValueParser(const Params* params, const Index& index, const Args& args,
                                        std::any& out) {
    checkTarget(params);
    return params->back()->getValueParser(params, index, args, out);
}

Error::Info AppDatabase::factoryPresetParser(const Params*, const Index&, const Args&) {
    if (!invalidateUserStorage()) {
        TraceTrace(TraceLevel::Error, "Error writing EEprom");
    }
    Restart();
}

void AppDatabase::parameterChanged(const Parameter* parameter) {
    if (parameter->getId() != static_cast<long>(traceLevelId)) {
        return;
    }
    // The observer interface hands out a const parameter; reading the value does not change it.
    auto* level = parameterCast<MnemonicParameter>(const_cast<Parameter*>(parameter));
    if (level != nullptr) {
        TraceSetLevel(static_cast<uint8_t>(level->getValue(0) & 0xFF));
    }
}

void AppDatabase::saveToStorage(Blob&) {
    const unsigned long length = Blob::m_data.size();
    if (length > EEPROM::size() - kHeaderSize || length > Blob::textCapacity) {
        TraceTrace(TraceLevel::Error, "Settings text of %lu bytes does not fit into the EEprom",
                   length);
        return;
    }
    if (!EEPROM::Stream::OpenWrite(EEPROM::computeUserStorageAddr(), length + kHeaderSize, false)) {
        TraceTrace(TraceLevel::Error, "Cannot open EEprom");
        return;
    }
    unsigned char header[kHeaderSize];
    EEPROM::storeLittleEndian(EEPROM::magicCode(), header);
    EEPROM::storeLittleEndian(static_cast<uint32_t>(length), header + 4);
    // An empty text needs no write of its own: the header completes the record.
    const bool written =
        EEPROM::Stream::Write(header, kHeaderSize) &&
        (length == 0 || EEPROM::Stream::Write(
                            reinterpret_cast<const unsigned char*>(Blob::m_data.data()), length));
    EEPROM::Stream::Close();
    if (!written) {
        TraceTrace(TraceLevel::Error, "Error writing EEprom");
    }
}

void AppDatabase::recallFromStorage(Blob&) {
    if (!EEPROM::Stream::OpenRead(EEPROM::computeUserStorageAddr())) {
        TraceTrace(TraceLevel::Error, "Cannot open EEprom");
        return;
    }
    unsigned char header[kHeaderSize];
    if (!EEPROM::Stream::Read(header, kHeaderSize)) {
        TraceTrace(TraceLevel::Error, "Error reading EEprom");
        EEPROM::Stream::Close();
        return;
    }
    const uint32_t marker = EEPROM::loadLittleEndian(header);
    const uint32_t length = EEPROM::loadLittleEndian(header + 4);
    if (marker == EEPROM::magicCode() && length < kLengthLimit) {
        readText(length);
    } else if (marker == EEPROM::invalidCode()) {
        TraceTrace(TraceLevel::Info, "Recall storage is empty");
    } else {
        TraceTrace(TraceLevel::Error, "Recall storage has wrong format");
    }
    EEPROM::Stream::Close();
}
