#include "SampleDatabase.h"

#include "Blob.h"

namespace {

constexpr unsigned long kChannels = SampleCommandTable::channels;
constexpr unsigned long kSkip = ValueFlags::SkipUpdate | ValueFlags::SkipNotify;

} // namespace

SampleDatabase::SampleDatabase(Database& database) : m_database(database) {
    SampleCommandTable& t = table;
    struct Entry {
        Parameter* parameter;
        uint32_t id;
        bool persistent;
        bool resettable;
    };
    // The two flags are persistent and resettable. The trace level is the only entry that is
    // persistent but not resettable, while sourstate and dpmode are the reverse, so tests can tell
    // the two attributes apart. Ids must be unique, as a second add with the same id stops with an
    // assertion.
    const Entry entries[] = {
        {&t.infodebuglevel, 3, true, false},
        {&t.usbresource, 6, false, false},
        {&t.sourstate, 10, false, true},
        {&t.sourgenerate, 11, false, false},
        {&t.sourstop, 12, false, false},
        {&t.sourrun, 13, false, false},
        {&t.sourperiodicstate, 14, true, true},
        {&t.sourclock, 15, true, true},
        {&t.sourclockact, 17, false, false},
        {&t.sourclockmode, 19, true, true},
        {&t.triggersource, 20, true, true},
        {&t.triggeredge, 21, true, true},
        {&t.chanmode, 23, true, true},
        {&t.chanperiodicstate, 24, true, true},
        {&t.chaninvertoutputstate, 25, true, true},
        {&t.chanclockfrequency, 26, true, true},
        {&t.chanclockphase, 28, true, true},
        {&t.chanclockduty, 30, true, true},
        {&t.chanpulsedelay, 32, true, true},
        {&t.chanpulsepulse, 34, true, true},
        {&t.chanpulsepause, 36, true, true},
        {&t.chandpulsedelay, 38, true, true},
        {&t.chandpulsepulse, 40, true, true},
        {&t.chandpulsepause, 42, true, true},
        {&t.chanuartbits, 44, true, true},
        {&t.chanuartstopbits, 45, true, true},
        {&t.chanuartbps, 46, true, true},
        {&t.chanuartcrc, 47, true, true},
        {&t.chanuartstring, 48, true, true},
        {&t.chanbitstreamtbit, 49, true, true},
        {&t.chanbitstreamstring, 51, true, true},
        {&t.chanpulsetraindurations, 52, true, true},
        {&t.channumbervalue, 56, true, true},
        {&t.channumberbits, 57, true, true},
        {&t.channumberlsbfirststate, 58, true, true},
        {&t.channumbertbit, 59, true, true},
        {&t.chanpwmfrequency, 61, true, true},
        {&t.chanpwmphase, 63, true, true},
        {&t.save, 66, false, false},
        {&t.recall, 67, false, false},
        {&t.preset, 68, false, false},
        {&t.bustrigger, 69, false, false},
        {&t.armtrigger, 71, false, false},
        {&t.dpmode, 73, false, true},
        {&t.dpdata, 74, false, false},
    };
    for (const Entry& e : entries) {
        database.add(e.parameter, e.id, e.persistent, e.resettable);
        // One observer serves the whole table and counts by id, so its total covers every
        // notification.
        e.parameter->addObserver(&observer);
    }
}

std::vector<Parameter*> SampleDatabase::persistent() const {
    std::vector<Parameter*> result;
    // The highest id in the table is 74. An entry with an id of 100 or more would be missed here
    // without any message.
    for (uint32_t id = 0; id < 100; ++id) {
        Parameter* p = m_database.lookup(id);
        if (p != nullptr && p->isPersistent()) {
            result.push_back(p);
        }
    }
    return result;
}

// Writes every persistent parameter of the table; a new persistent entry needs a line here, or
// save and recall are tested only with its default.
void SampleDatabase::writeChangedValues() {
    SampleCommandTable& t = table;
    t.infodebuglevel.setValue(6, kSkip);
    t.sourperiodicstate.setValue(0, kSkip);
    t.sourclock.setValue({0}, 123.456789e6, kSkip);
    t.sourclockmode.setValue(1, kSkip);
    t.triggersource.setValue(2, kSkip);
    t.triggeredge.setValue(1, kSkip);
    for (unsigned long c = 0; c < kChannels; ++c) {
        // Starts at 1, so that channel 0 also gets a value other than zero and scaled values
        // differ by channel: the clock frequency is 1234.5 for channel 0 and 2469 for channel 1.
        const double k = static_cast<double>(c + 1);
        t.chanmode.setValue({c}, static_cast<long>(c % 8), kSkip);
        t.chanperiodicstate.setValue({c}, static_cast<long>(c % 2), kSkip);
        t.chaninvertoutputstate.setValue({c}, static_cast<long>((c + 1) % 2), kSkip);
        t.chanclockfrequency.setValue({c}, 1234.5 * k, kSkip);
        t.chanclockphase.setValue({c}, -12.3 * k, kSkip);
        t.chanclockduty.setValue({c}, 33.3, kSkip);
        t.chanpulsedelay.setValue({c}, 1e-7 * k, kSkip);
        // A third of 0.1 has no short decimal form, so digits lost in the settings text would
        // show.
        t.chanpulsepulse.setValue({c}, 0.1 / 3 * k, kSkip);
        t.chanpulsepause.setValue({c}, 2e-6 * k, kSkip);
        t.chandpulsedelay.setValue({c}, 3e-9 * k, kSkip);
        for (unsigned long p = 0; p < 2; ++p) {
            // The second index adds 1 ns, so swapped instances are noticed: channel 0 gets 1 us
            // and 1.001 us.
            t.chandpulsepulse.setValue({c, p}, 1e-6 * k + 1e-9 * static_cast<double>(p), kSkip);
            t.chandpulsepause.setValue({c, p}, 2e-6 * k + 1e-9 * static_cast<double>(p), kSkip);
        }
        t.chanuartbits.setValue({c}, 7, kSkip);
        t.chanuartstopbits.setValue({c}, 2, kSkip);
        t.chanuartbps.setValue({c}, 9600, kSkip);
        t.chanuartcrc.setValue({c}, 1, kSkip);
        // Both kinds of quotes are inside, to show that they survive being stored.
        t.chanuartstring.setValue({c}, "Hello, channel " + std::to_string(c + 1) + " 'q' \"d\"",
                                  kSkip);
        t.chanbitstreamtbit.setValue({c}, 1e-6 * k, kSkip);
        // Length and content both vary: twenty zeros for channel 0, twenty-one ones for channel 1.
        t.chanbitstreamstring.setValue({c}, std::string(20 + c, c % 2 ? '1' : '0'), kSkip);
        t.chanpulsetraindurations.setValue({c}, {1e-6 * k, 2.5e-6, 1.0 / 3, 7e-9});
        // The lowest 32-bit integer is written as a subtraction because 2147483648 does not fit a
        // 32-bit int. The other channels start at -1000000000, which is just as long in text,
        // eleven characters with the sign.
        t.channumbervalue.setValue({c}, c == 0 ? -2147483647 - 1 : -999999999 - long(c), kSkip);
        t.channumberbits.setValue({c}, static_cast<long>(c + 24), kSkip);
        t.channumberlsbfirststate.setValue({c}, 0, kSkip);
        t.channumbertbit.setValue({c}, 3e-6 * k, kSkip);
        t.chanpwmfrequency.setValue({c}, 100 * k, kSkip);
        t.chanpwmphase.setValue({c}, 45.5, kSkip);
    }
}

std::string SampleDatabase::persistentState() {
    // The records of the settings text list every stored instance with its exact value.
    StringStorage text;
    Blob blob(text);
    for (Parameter* p : persistent()) {
        p->Serialize(blob);
    }
    return text.text();
}
