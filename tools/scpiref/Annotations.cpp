#include "Annotations.h"

#include <map>

namespace scpiref {

namespace {

const std::map<std::string, const char*>& descriptions() {
    static const std::map<std::string, const char*> table = {
        {"*CLS", "Clears the error queue. The status registers keep their bits."},
        {"*ESE", "Enable mask of the standard event status register (8 bits): an enabled event "
                 "sets bit 5 of the status byte."},
        {"*ESR", "Reads the standard event status register and clears it."},
        {"*IDN", "Identification: the device name, \"-\", the serial number, \",\" and the "
                 "firmware version."},
        {"*OPC", "Sets the operation-complete bit (bit 0) of the standard event status register; "
                 "the query answers 1. Commands complete before the next one is parsed, so both "
                 "forms only mark a point in the command stream. An argument is ignored."},
        {"*SAV", "Saves the settings to the EEPROM; they are recalled at every start. Two copies, "
                 "each with a checksum, are written one after the other, so that a power cut "
                 "during a save leaves the previous settings or the new ones. A save that cannot "
                 "happen is an error: -251 without an EEPROM, -254 for settings longer than a "
                 "copy holds (16 368 bytes of text), -250 when a write fails; the saved "
                 "settings then stay as they were."},
        {"*STB", "The status byte; reading does not clear it."},
        {"*SRE", "Service request enable mask of the status byte (8 bits): an enabled bit makes "
                 "the USBTMC interface send a service request."},
        {"*RCL", "Recalls the settings saved with *SAV. A copy whose checksum fails is never "
                 "recalled, not even in part: the other copy is, and when neither holds, nothing "
                 "is. A recall that cannot happen is an error: -251 without an EEPROM, -200 when "
                 "nothing is saved, -253 when both copies are damaged, -250 for contents of "
                 "another format or a failed read."},
        {"*RST", "Restores the default of every resettable setting and returns the screen to its "
                 "home page. The screen saver, the trace level and the saved settings are kept."},
        {"*TRG", "Bus trigger: starts the armed pattern when the trigger source is BUS."},
        {"&GTL", "Go to local. Accepted for compatibility; it has no effect."},
        {"SYSTem:COMMunicate:USB:RESource",
         "The VISA resource text of the instrument's USBTMC interface."},
        {"SYSTem:FPReset", "Factory preset: marks the saved settings empty and restarts the "
                           "instrument, which comes back with every default."},
        {"SYSTem:ERRor:COUNt", "Number of queued errors, the overflow entry included."},
        {"SYSTem:ERRor:ALL", "Every queued error, oldest first, separated by \",\"; empties the "
                             "queue. An empty queue answers 0,\"No error\"."},
        {"SYSTem:ERRor[:NEXT]",
         "The oldest queued error, which is removed: its number, \",\" and its text in double "
         "quotes (with \";\" and further information when there is any), the whole answer "
         "enclosed in one more pair of double quotes. An empty queue answers 0,\"No error\"."},
        {"SYSTem:HELP:HEADers",
         "Every header pattern in registration order as one definite-length block, one line "
         "each: \"?\" marks a command that can be queried, \"/nquery/\" one that cannot, "
         "\"/qonly/\" one that cannot be set."},
        {"SYSTem:INFO:DEBUG:LEVel",
         "Level of the trace log on the debug console; kept across restarts."},
        {"SYSTem:RESTart", "Restarts the instrument. The USB connection is lost and comes back "
                           "when the instrument has started."},
        {"SYSTem:SCReen:SAVer:STATe", "Screen saver on or off."},
        {"SYSTem:SCReen:SAVer:TIME",
         "Idle time before the screen saver starts, in hours (MIN: in minutes)."},
        {"STATus:PRESet", "Accepted for compatibility; it has no effect. It needs one integer, "
                          "which is ignored."},
        {"STATus:DEVice:CONDition", "Condition bits of the DEVice register."},
        {"STATus:OPERation:CONDition", "Condition bits of the OPERation register; always 0."},
        {"STATus:DEVice:EVEnt", "Event bits of the DEVice register, which are then cleared."},
        {"STATus:OPERation:EVEnt", "Event bits of the OPERation register, which are then cleared."},
        {"STATus:DEVice:ENAB", "Enable mask of the DEVice register (16 bits): an enabled event "
                               "sets bit 1 of the status byte."},
        {"STATus:OPERation:ENAB", "Enable mask of the OPERation register (16 bits): an enabled "
                                  "event sets bit 7 of the status byte."},
        {"STATus:DEVice:NTRansition", "Negative transition filter of the DEVice register "
                                      "(16 bits): a condition bit that falls sets its event bit."},
        {"STATus:OPERation:NTRansition", "Negative transition filter of the OPERation register "
                                         "(16 bits)."},
        {"STATus:DEVice:PTRansition", "Positive transition filter of the DEVice register (16 "
                                      "bits): a condition bit that rises sets its event bit."},
        {"STATus:OPERation:PTRansition", "Positive transition filter of the OPERation register "
                                         "(16 bits)."},
        {"[:SOURce]:STATe",
         "Signal generation on or off. ON runs a generation pass with the current settings and "
         "starts the pattern; while it is on, every change of a setting regenerates the signal. "
         "OFF stops the pattern. Settings that cannot be generated give error -220."},
        {"[:SOURce]:GENerate", "Runs one generation pass with the current settings and starts "
                               "the pattern (error -220 when they cannot be generated)."},
        {"[:SOURce]:RUN", "Arms the downloaded pattern; it starts on its trigger."},
        {"[:SOURce]:STOP", "Stops the pattern; the outputs return to rest."},
        {"[:SOURce]:PERiodic[:STATe]",
         "ON: the whole pattern repeats; OFF: it plays once on each trigger and then holds its "
         "last levels."},
        {"[:SOURce]:CLOCk:MODE",
         "Sample clock: AUTO chooses the highest clock at which the periods of the periodic "
         "channels are whole, even numbers of ticks; DEFault is 200 MHz; USER is the frequency "
         "of [:SOURce]:CLOCk."},
        {"[:SOURce]:CLOCk", "Sample clock for clock mode USER and for direct programming; the "
                            "nearest frequency the FPGA's PLL reaches is used."},
        {"[:SOURce]:CLOCk:ACTual", "The tick rate the last generation pass set: tick counts "
                                   "divided by it give seconds."},
        {"[:SOURce]:DPRogramming[:STATe]",
         "Direct programming: the host writes the tick-domain segments with "
         "[:SOURce]:DPRogramming:DATA instead of the channel settings. Switching it on clears "
         "the segments."},
        {"[:SOURce]:DPRogramming:DATA",
         "Segments for direct programming: a start index (0 starts a new list, the number of "
         "segments loaded so far appends), then pairs of the output levels (bit n is channel "
         "n + 1) and the duration in ticks. With generation on, accepted data regenerates the "
         "signal; refused data gives error -220."},
        {"[:SOURce]:CHANnel<chan>:MODE", "What the channel plays."},
        {"[:SOURce]:CHANnel<chan>:PERiodic[:STATe]",
         "ON: the channel's pattern repeats for the length of the whole sequence; OFF: it plays "
         "once and holds its last level."},
        {"[:SOURce]:CHANnel<chan>:INVert[:STATe]", "Inverts the channel's output, at rest too."},
        {"[:SOURce]:CHANnel<chan>:CLOCk:FREQuency", "Frequency in clock mode."},
        {"[:SOURce]:CHANnel<chan>:CLOCk:PHASe", "Phase in clock mode: the clock is advanced by "
                                                "this part of its period."},
        {"[:SOURce]:CHANnel<chan>:CLOCk:DUTY", "High part of the period in clock mode."},
        {"[:SOURce]:CHANnel<chan>:PULSe:DELay", "Pulse mode: low time before the pulse."},
        {"[:SOURce]:CHANnel<chan>:PULSe:PULSe", "Pulse mode: width of the pulse."},
        {"[:SOURce]:CHANnel<chan>:PULSe:PAUSe", "Pulse mode: low time after the pulse."},
        {"[:SOURce]:CHANnel<chan>:DPULse:DELay",
         "Double-pulse mode: low time before the first pulse."},
        {"[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>",
         "Double-pulse mode: width of the first (1) or second (2) pulse."},
        {"[:SOURce]:CHANnel<chan>:DPULse:PAUSe<idx>",
         "Double-pulse mode: low time after the first (1) or second (2) pulse."},
        {"[:SOURce]:CHANnel<chan>:UART:BITS", "UART mode: data bits per character."},
        {"[:SOURce]:CHANnel<chan>:UART:SBITs", "UART mode: stop bits per character."},
        {"[:SOURce]:CHANnel<chan>:UART:BPS", "UART mode: bit rate."},
        {"[:SOURce]:CHANnel<chan>:UART:CRC", "UART mode: parity bit after the data bits."},
        {"[:SOURce]:CHANnel<chan>:UART:STRing",
         "UART mode: the text sent, one frame per character, without gaps; at most 255 "
         "characters, which one line of 319 carries under the long header."},
        {"[:SOURce]:CHANnel<chan>:BITStream:TBIT", "Bitstream mode: time of one bit."},
        {"[:SOURce]:CHANnel<chan>:BITStream:STRing",
         "Bitstream mode: the bits, one character each: \"1\" is high, any other character "
         "low; at most 255 characters."},
        {"[:SOURce]:CHANnel<chan>:PTRain:DURations",
         "Pulse-train mode: durations of alternating segments, the first high; a first duration "
         "of 0 makes the train start low. The eight channels hold 4 096 durations together, one "
         "channel all of them (a block of 32 768 bytes): a longer list is refused with -223, "
         "one that does not fit beside the other channels' lists with -225, and the channel "
         "keeps its list. While a list arrives the channel's old one is still held, with room "
         "for 512 durations more; a longer one makes the old list go first, so that a list "
         "then refused for a value leaves the channel without one. A *SAV of more durations than "
         "the EEPROM holds (about 700 beside the "
         "other settings at their longest) is refused with -254."},
        {"[:SOURce]:CHANnel<chan>:NUMBer:VALue", "Number mode: the binary word sent."},
        {"[:SOURce]:CHANnel<chan>:NUMBer:BITS", "Number mode: how many bits of the word."},
        {"[:SOURce]:CHANnel<chan>:NUMBer:LSBFirst[:STATe]",
         "Number mode: ON sends the least significant bit first, OFF the most significant."},
        {"[:SOURce]:CHANnel<chan>:NUMBer:TBIT", "Number mode: time of one bit."},
        {"[:SOURce]:CHANnel<chan>:PWM:FREQuency",
         "PWM mode: frequency of the sine that modulates the duty cycle; one sine period takes "
         "16 carrier periods."},
        {"[:SOURce]:CHANnel<chan>:PWM:Phase",
         "PWM mode: phase of the modulating sine. The short form is P: PHAS is not accepted."},
        {"TRIGger:SOURce",
         "What starts an armed pattern: AUTO starts it at once, BUS on *TRG, EXTernal on an "
         "edge of the trigger input, GATE plays it while the trigger input is high, USER on the "
         "trigger key of the screen."},
        {"TRIGger:EDGE", "Edge of the trigger input that starts the pattern (source EXTernal)."},
        {"TRIGger:ARM", "Stops the pattern and arms it again for the next trigger."},
        {"FORMat:BORDer", "Byte order of binary blocks on this interface, in both directions: "
                          "NORMal is least significant byte first, SWAPped most significant "
                          "first."},
        {"FORMat:DATA", "How list queries answer on this interface: ASCii as comma-separated "
                        "values, PACKed as one definite-length block."},
    };
    return table;
}

} // namespace

const std::vector<Group>& groups() {
    static const std::vector<Group> chapters = {
        {{"*", "&"},
         "Common commands",
         "The IEEE 488.2 common commands, and the save, recall, reset and trigger actions."},
        {{"SYSTem:"}, "System", "Errors, the header listing, restart and the screen saver."},
        {{"STATus:"},
         "Status commands",
         "The DEVice and OPERation registers; see [Status registers](#status-registers)."},
        {{"[:SOURce]:"},
         "Source",
         "Generation, the sample clock and direct programming. SOURce is optional in every "
         "header of this chapter and the next. While generation is on, a line that changes a "
         "setting of this chapter, the next or the trigger runs a generation pass; settings "
         "that make the pattern impossible raise -220 with the reason (see [How the signal is "
         "generated](#how-the-signal-is-generated))."},
        {{"[:SOURce]:CHANnel"},
         "Channels",
         "Settings of the eight outputs. Each mode keeps its own settings, so switching back "
         "to a mode restores them."},
        {{"TRIGger:"}, "Trigger", "What starts the pattern."},
        {{"FORMat:"},
         "Data format",
         "Settings of the interface the command arrives on (USBTMC and the serial port each "
         "keep their own); they are not saved."},
    };
    return chapters;
}

// Finds the chapter with the longest prefix that the pattern starts with. A channel pattern starts
// with the 10 characters of [:SOURce]: and also with the 17 of [:SOURce]:CHANnel, so it goes to
// Channels, while [:SOURce]:CLOCk matches the shorter one alone and goes to Source. The result
// points into the static list of groups(), so it stays valid and is not the caller's to free.
const Group* groupOf(const std::string& pattern) {
    const Group* best = nullptr;
    // Starting at 0 means that an empty prefix cannot win, so it would not turn a chapter into a
    // catch-all.
    size_t bestLength = 0;
    for (const Group& group : groups()) {
        for (const std::string& prefix : group.prefixes) {
            // compare looks at no more characters than the pattern has, so a pattern shorter than
            // the prefix is a mismatch and raises no exception; an empty pattern matches none of
            // the prefixes. The strict comparison of lengths keeps the earlier chapter if two list
            // the same prefix.
            if (pattern.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
                best = &group;
                bestLength = prefix.size();
            }
        }
    }
    // Still null when no prefix fitted, for example for SOURce:CLOCk written without its brackets.
    return best;
}

// A null result means that the pattern has no entry, so the caller has to check for it before
// using the pointer as a string. Otherwise the text belongs to the table and may be kept without
// copying.
const char* descriptionOf(const std::string& pattern) {
    auto found = descriptions().find(pattern);
    return found != descriptions().end() ? found->second : nullptr;
}

// Returns copies of the keys in the map's order, which goes by character code and not by chapter:
// &GTL comes first, then *CLS, and the [:SOURce] patterns come last, because the bracket sorts
// behind the capital letters.
std::vector<std::string> describedPatterns() {
    std::vector<std::string> patterns;
    for (const auto& entry : descriptions()) {
        patterns.push_back(entry.first);
    }
    return patterns;
}

} // namespace scpiref
