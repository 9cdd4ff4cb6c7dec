// The vocabularies of enumerated settings: each table maps the SCPI keywords of a setting to
// the number stored in its parameter and to the text shown on the screen. Rows are searched in
// order, the first match wins in both directions, and several rows may carry the same value.
#pragma once

#include "Error.h"

#include <string>
#include <string_view>
#include <vector>

struct MnemonicEntry {
    long value;
    // The long form; its leading part up to the first lower-case letter is the short form.
    const char* mnemonic;
    const char* text;
};

// What a client may send for a row besides the row's own forms: another keyword (in its long and
// short form, like a row's), or the number the row stands for. Aliases are accepted only; they
// are never answered or listed, so answers, saved settings and the screen's lists keep the rows.
struct MnemonicAliases {
    const MnemonicEntry* keywords = nullptr; // searched after the rows; the texts are unused
    unsigned keywordCount = 0;
    const double* numbers = nullptr; // numbers[i] stands for row i; null: no numbers
};

class Mnemonic {
public:
    // Constant data only: the tables are ready before any parameter is constructed.
    constexpr Mnemonic(const MnemonicEntry* entries, unsigned count, MnemonicAliases aliases = {})
        : m_entries(entries), m_count(count), m_aliases(aliases) {}

    // The characters before the first lower-case letter; the whole text when there is none or
    // when the text starts with one.
    static std::string ShortForm(std::string mnemonic);

    // The value of the first row whose long or short form equals text, ignoring case, else of
    // the first keyword alias that does; -1 when none matches.
    long LookupByMnemonic(std::string_view text) const;
    // A client's text as a value: a keyword (LookupByMnemonic), or a number that a row stands
    // for. A number the table has no row for is -224; any other text -102 "Illegal mnemonic".
    Error::Info convert(std::string_view text, long& value) const;
    // The first row with value: its screen text, or the short form of its mnemonic; the empty
    // text when no row has the value.
    std::string LookupByValue(long value, bool displayText) const;
    std::vector<long> getIdList() const;
    // The screen texts, or the full mnemonics with their case marking.
    std::vector<std::string> getNameList(bool displayText) const;
    const MnemonicAliases& aliases() const { return m_aliases; }

private:
    const MnemonicEntry* m_entries;
    unsigned m_count;
    MnemonicAliases m_aliases;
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
// The UART bit rates: values index the generator's list. A client may also write BR57K6 for
// BR58K6, and any rate as its number (57600); answers keep the rows' short forms.
extern const Mnemonic UartBaudrate;

} // namespace MN
