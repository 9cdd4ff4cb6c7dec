#include "Mnemonics.h"

#include "TextUtils.h"

#include <cstring>
#include <iterator>

namespace {

bool isLower(char ch) { return ch >= 'a' && ch <= 'z'; }

// Length of the short form of a mnemonic: up to its first lower-case letter, unless that is
// the first character.
size_t shortLength(const char* mnemonic, size_t length) {
    // A keyword that starts in lower case would otherwise get an empty short form, which would
    // match empty input.
    if (length == 0 || isLower(mnemonic[0])) {
        return length;
    }
    for (size_t i = 1; i < length; ++i) {
        if (isLower(mnemonic[i])) {
            // For "EXTernal" the first lower-case letter is at index 3, so the short form is
            // "EXT".
            return i;
        }
    }
    return length;
}

bool equalsIgnoringCase(std::string_view text, const char* form, size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (toLower(text[i]) != toLower(form[i])) {
            return false;
        }
    }
    return true;
}

// The row count is deduced from the array, so a row can be added to a table without changing a
// number elsewhere.
template <size_t N> constexpr Mnemonic table(const MnemonicEntry (&rows)[N]) {
    return Mnemonic(rows, static_cast<unsigned>(N));
}

// A table whose rows also go by the keywords of aliases and by numbers, one per row.
template <size_t N, size_t K>
constexpr Mnemonic table(const MnemonicEntry (&rows)[N], const MnemonicEntry (&keywords)[K],
                         const double (&numbers)[N]) {
    return Mnemonic(rows, static_cast<unsigned>(N), {keywords, static_cast<unsigned>(K), numbers});
}

} // namespace

std::string Mnemonic::ShortForm(std::string mnemonic) {
    // shortLength is at most the current size, so this resize can cut the string but not extend
    // it.
    mnemonic.resize(shortLength(mnemonic.data(), mnemonic.size()));
    return mnemonic;
}

namespace {

bool namesRow(std::string_view text, const MnemonicEntry& row) {
    const size_t length = std::strlen(row.mnemonic);
    return equalsIgnoringCase(text, row.mnemonic, length) ||
           equalsIgnoringCase(text, row.mnemonic, shortLength(row.mnemonic, length));
}

long lookup(std::string_view text, const MnemonicEntry* rows, unsigned count) {
    for (const MnemonicEntry* row = rows; row != rows + count; ++row) {
        if (namesRow(text, *row)) {
            return row->value;
        }
    }
    return -1;
}

} // namespace

long Mnemonic::LookupByMnemonic(std::string_view text) const {
    const long value = lookup(text, m_entries, m_count);
    return value >= 0 ? value : lookup(text, m_aliases.keywords, m_aliases.keywordCount);
}

Error::Info Mnemonic::convert(std::string_view text, long& value) const {
    value = LookupByMnemonic(text);
    if (value >= 0) {
        return Error::Info();
    }
    double number = 0;
    if (m_aliases.numbers == nullptr || !isFloat(text, &number)) {
        return Error::Info(Error::SyntaxError, "Illegal mnemonic");
    }
    for (unsigned i = 0; i < m_count; ++i) {
        if (m_aliases.numbers[i] == number) {
            value = m_entries[i].value;
            return Error::Info();
        }
    }
    return Error::Info(Error::IllegalParameterValue, "No such value in the table");
}

// Returns the display text or the short form of the first row with this value, so value 1 in
// ByteOrder gives "Swapped" or "SWAP". An unknown value gives an empty string.
std::string Mnemonic::LookupByValue(long value, bool displayText) const {
    for (const MnemonicEntry* row = m_entries; row != m_entries + m_count; ++row) {
        if (row->value == value) {
            return displayText ? row->text : ShortForm(row->mnemonic);
        }
    }
    return std::string();
}

// Lists the values in row order, without removing duplicates: OnOff gives 0, 0, 1, 1. The
// positions line up with those of getNameList.
std::vector<long> Mnemonic::getIdList() const {
    std::vector<long> ids;
    ids.reserve(m_count);
    for (const MnemonicEntry* row = m_entries; row != m_entries + m_count; ++row) {
        ids.push_back(row->value);
    }
    return ids;
}

std::vector<std::string> Mnemonic::getNameList(bool displayText) const {
    std::vector<std::string> names;
    names.reserve(m_count);
    for (const MnemonicEntry* row = m_entries; row != m_entries + m_count; ++row) {
        // Keywords are listed in full with their mixed case, as in "RISing", whereas LookupByValue
        // shortens them to "RIS".
        names.emplace_back(displayText ? row->text : row->mnemonic);
    }
    return names;
}

namespace MN {
namespace {

constexpr MnemonicEntry kOnOff[] = {
    {0, "0", "Off"}, {0, "OFF", "Off"}, {1, "1", "On"}, {1, "ON", "On"}};

// The values start at 3, so a level must not be used as a row position.
constexpr MnemonicEntry kInfoDebugLevel[] = {
    {3, "ERR", "Error"}, {4, "WARN", "Warning"}, {5, "INFO", "Info"}, {6, "DEBUG", "Debug"}};

constexpr MnemonicEntry kByteOrder[] = {{0, "NORMal", "Normal"}, {1, "SWAPped", "Swapped"}};

constexpr MnemonicEntry kDataFormat[] = {{0, "ASCii", "Ascii"}, {1, "PACKed", "Packed"}};

// The values come from named constants, so they follow any change to those constants.
constexpr MnemonicEntry kUsbConfiguration[] = {{UsbTmc, "USBTmc", "Usbtmc"},
                                               {Serial, "SERial", "Serial"}};

constexpr MnemonicEntry kFreqUnit[] = {{0, "HZ", "Hz"}, {1, "KHZ", "kHz"}, {2, "MHZ", "MHz"}};

constexpr MnemonicEntry kDutyUnit[] = {{0, "PCT", "pct"}};

constexpr MnemonicEntry kPhaseUnit[] = {{0, "DEG", "deg"}, {1, "RAD", "rad"}};

// The keyword and the display text may differ in more than case: value 3 is GATE in a command and
// "External Gate" as display text.
constexpr MnemonicEntry kTriggerSource[] = {{0, "AUTO", "Auto"},
                                            {1, "BUS", "Bus"},
                                            {2, "EXTernal", "External"},
                                            {3, "GATE", "External Gate"},
                                            {4, "USER", "User"}};

constexpr MnemonicEntry kTriggerEdge[] = {{0, "RISing", "Rising"}, {1, "FALLing", "Falling"}};

constexpr MnemonicEntry kTimeUnitSeconds[] = {
    {0, "S", "s"}, {1, "MS", "ms"}, {2, "US", "us"}, {3, "NS", "ns"}};

// Hours come first.
constexpr MnemonicEntry kTimeUnitMinHours[] = {{1, "H", "h"}, {0, "MIN", "min"}};

// Short forms end at the first lower-case letter, so DPULse shortens to DPUL and PTRain to PTR,
// while UART and PWM have one spelling.
constexpr MnemonicEntry kChanMode[] = {{0, "OFF", "Off"},
                                       {1, "CLOCk", "Clock"},
                                       {2, "PULSe", "Pulse"},
                                       {3, "DPULse", "Double Pulse"},
                                       {4, "UART", "Uart"},
                                       {5, "BITStream", "Bitstream"},
                                       {6, "PTRain", "Pulse Train"},
                                       {7, "NUMBer", "Number"},
                                       {8, "PWM", "PWM"}};

constexpr MnemonicEntry kParity[] = {{0, "NONE", "None"}, {1, "EVEN", "Even"}, {2, "ODD", "Odd"}};

constexpr MnemonicEntry kClockMode[] = {
    {0, "AUTO", "Auto"}, {1, "DEFault", "Default"}, {2, "USER", "User"}};

constexpr MnemonicEntry kEditChannel[] = {{0, "CH1", "Channel 1"}, {1, "CH2", "Channel 2"},
                                          {2, "CH3", "Channel 3"}, {3, "CH4", "Channel 4"},
                                          {4, "CH5", "Channel 5"}, {5, "CH6", "Channel 6"},
                                          {6, "CH7", "Channel 7"}, {7, "CH8", "Channel 8"}};

// Here and in the stop bits the value is the bit count itself, not a position: DBIT7 stands for 7.
constexpr MnemonicEntry kUartDataBits[] = {{7, "DBIT7", "7 bits"}, {8, "DBIT8", "8 bits"}};

constexpr MnemonicEntry kUartStopBits[] = {{1, "SBIT1", "1 bit"}, {2, "SBIT2", "2 bits"}};

// Row 9 has a lower-case k, so its short form is BR38; row 10 reads BR58K6 beside the screen
// text 57k6. Hosts and saved settings use these keywords as they are.
constexpr MnemonicEntry kUartBaudrate[] = {
    {0, "BR50", "50"},        {1, "BR110", "110"},      {2, "BR150", "150"},
    {3, "BR300", "300"},      {4, "BR1K2", "1k2"},      {5, "BR2K4", "2k4"},
    {6, "BR4K8", "4k8"},      {7, "BR9K6", "9k6"},      {8, "BR19K2", "19k2"},
    {9, "BR38k4", "38k4"},    {10, "BR58K6", "57k6"},   {11, "BR115K2", "115k2"},
    {12, "BR230K4", "230k4"}, {13, "BR460K8", "460k8"}, {14, "BR921K6", "921k6"},
    {15, "BR2M", "2M"},       {16, "BR3M", "3M"}};
constexpr MnemonicEntry kUartBaudrateKeywords[] = {{10, "BR57K6", ""}};
constexpr double kUartBaudrateNumbers[] = {50,     110,    150,    300,     1200,   2400,
                                           4800,   9600,   19200,  38400,   57600,  115200,
                                           230400, 460800, 921600, 2000000, 3000000};

} // namespace

const Mnemonic OnOff = table(kOnOff);
const Mnemonic InfoDebugLevel = table(kInfoDebugLevel);
const Mnemonic ByteOrder = table(kByteOrder);
const Mnemonic DataFormat = table(kDataFormat);
const Mnemonic UsbConfiguration = table(kUsbConfiguration);
const Mnemonic FreqUnit = table(kFreqUnit);
const Mnemonic DutyUnit = table(kDutyUnit);
const Mnemonic PhaseUnit = table(kPhaseUnit);
const Mnemonic TriggerSource = table(kTriggerSource);
const Mnemonic TriggerEdge = table(kTriggerEdge);
const Mnemonic TimeUnitSeconds = table(kTimeUnitSeconds);
const Mnemonic TimeUnitMinHours = table(kTimeUnitMinHours);
const Mnemonic ChanMode = table(kChanMode);
const Mnemonic Parity = table(kParity);
const Mnemonic ClockMode = table(kClockMode);
const Mnemonic EditChannel = table(kEditChannel);
const Mnemonic UartDataBits = table(kUartDataBits);
const Mnemonic UartStopBits = table(kUartStopBits);
const Mnemonic UartBaudrate = table(kUartBaudrate, kUartBaudrateKeywords, kUartBaudrateNumbers);

} // namespace MN
