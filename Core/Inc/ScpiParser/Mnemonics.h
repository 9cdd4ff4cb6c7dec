// The vocabularies of enumerated settings: each table maps the SCPI keywords of a setting to
// the number stored in its parameter and to the text shown on the screen. Rows are searched in
// order, the first match wins in both directions, and several rows may carry the same value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MnemonicEntry {
    long value;
    // The long form; its leading part up to the first lower-case letter is the short form.
    const char* mnemonic;
    const char* text;
};

class Mnemonic {
public:
    // Constant data only: the tables are ready before any parameter is constructed.
    constexpr Mnemonic(const MnemonicEntry* entries, unsigned count)
        : m_entries(entries), m_count(count) {}

    // The characters before the first lower-case letter; the whole text when there is none or
    // when the text starts with one.
    static std::string ShortForm(std::string mnemonic);

    // The value of the first row whose long or short form equals text, ignoring case; -1 when
    // no row matches.
    long LookupByMnemonic(std::string_view text) const;
    // The first row with value: its screen text, or the short form of its mnemonic; the empty
    // text when no row has the value.
    std::string LookupByValue(long value, bool displayText) const;
    std::vector<long> getIdList() const;
    // The screen texts, or the full mnemonics with their case marking.
    std::vector<std::string> getNameList(bool displayText) const;

private:
    const MnemonicEntry* m_entries;
    unsigned m_count;
};

namespace MN {

// The USB interface that is active; the values of MN::UsbConfiguration.
enum tUsbInterface : unsigned char { UsbTmc = 1, Serial = 2 };
// The values of ByteOrder and DataFormat.
enum tByteOrder : unsigned char { Normal = 0, Swapped = 1 };
enum tDataFormat : unsigned char { Ascii = 0, Packed = 1 };

extern const Mnemonic OnOff;
extern const Mnemonic InfoDebugLevel;
extern const Mnemonic ByteOrder;
extern const Mnemonic DataFormat;
extern const Mnemonic UsbConfiguration;
extern const Mnemonic FreqUnit;
extern const Mnemonic DutyUnit;
extern const Mnemonic PhaseUnit;
extern const Mnemonic TriggerSource;
extern const Mnemonic TriggerEdge;
extern const Mnemonic TimeUnitSeconds;
extern const Mnemonic TimeUnitMinHours;
extern const Mnemonic ChanMode;
extern const Mnemonic Parity;
extern const Mnemonic ClockMode;
extern const Mnemonic EditChannel;
extern const Mnemonic UartDataBits;
extern const Mnemonic UartStopBits;
extern const Mnemonic UartBaudrate;

} // namespace MN
