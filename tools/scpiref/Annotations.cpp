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
                 "nothing is saved, -253 for damaged or foreign contents."},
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
         "UART mode: the text sent, one frame per character, without gaps."},
        {"[:SOURce]:CHANnel<chan>:BITStream:TBIT", "Bitstream mode: time of one bit."},
        {"[:SOURce]:CHANnel<chan>:BITStream:STRing",
         "Bitstream mode: the bits, one character each: \"1\" is high, any other character "
         "low."},
        {"[:SOURce]:CHANnel<chan>:PTRain:DURations",
         "Pulse-train mode: durations of alternating segments, the first high; a first duration "
         "of 0 makes the train start low."},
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
         "header of this chapter and the next."},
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

const Group* groupOf(const std::string& pattern) {
    const Group* best = nullptr;
    size_t bestLength = 0;
    for (const Group& group : groups()) {
        for (const std::string& prefix : group.prefixes) {
            if (pattern.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
                best = &group;
                bestLength = prefix.size();
            }
        }
    }
    return best;
}

const char* descriptionOf(const std::string& pattern) {
    auto found = descriptions().find(pattern);
    return found != descriptions().end() ? found->second : nullptr;
}

std::vector<std::string> describedPatterns() {
    std::vector<std::string> patterns;
    for (const auto& entry : descriptions()) {
        patterns.push_back(entry.first);
    }
    return patterns;
}

const char* syntaxSection() {
    return R"(## Syntax

- A program message is one line, ended by a line feed; it holds up to 100 bytes. Longer
  lines are refused with -102 "Command too long".
- Headers are written in their short form (the upper-case part of the mnemonic) or their long
  form, in any case; no form in between is accepted. Elements in square brackets may be left
  out. A numeric suffix selects the instance (`CHAN3`); a header without digits means 1.
- Several commands are separated by `;`. A header without a leading `:` hangs below the parent
  of the last absolute one: `CHAN1:PULS:DEL 1US;PULS 20NS` sets the delay and the width of
  channel 1. Execution stops at the first command that fails.
- A query is the header followed by `?`. The answers of all queries of a line come back as one
  line, separated by `,` and ended by a line feed. A line that holds a query always answers
  one line: when a query fails, or does not run because a command before it failed, the line
  holds the answers of the queries before it, or is empty. A line without a query answers
  nothing, and neither does a line refused as too long.
- A header that names no command is -113 "Undefined header", with the header. So is a short
  form that stands for two elements: `STAT` is STATus, not [:SOURce]:STATe (write `STATE`), and
  names no command on its own.
- Integers are decimal, `#H` hexadecimal or `#B` binary. Reals are decimal numbers as IEEE 488.2
  writes them: an optional sign, digits with an optional point on either side (`0.5`, `.5`,
  `1.`) and an optional exponent with an optional sign (`20E-9`, `1e+06`), so every printf or
  Python float reads. A unit suffix may follow, also after a space (`20NS`, `20 ns`, `2.5KHZ`),
  or one scale letter, whose case counts (`u` 1e-6, `m` 1e-3, `k` 1e3, `M` 1e6, `G` 1e9:
  `2.5k`); without a suffix the value is in the base unit, and any other suffix is refused with
  -102. `MIN`, `MAX` and `DEF` stand for the limits and the default where a command lists them,
  in settings and as the argument of the query.
- Strings are enclosed in double or single quotes and are answered in double quotes.
- Mnemonics are accepted in their short and long form in any case and are answered in their
  short form.
- Lists are comma-separated values, or one definite-length block (`#`, a digit n, n digits of
  the byte count, the bytes) of 32-bit integers or 64-bit IEEE doubles, least significant byte
  first unless FORMat:BORDer is SWAPped; a block whose byte count is no whole number of
  elements is refused with -224 and its data are dropped. A block may be longer than a line;
  it ends the message. List queries answer ASCII or, after `FORMat:DATA PACKed`, one block.
- Real answers are fixed-point with six decimals (`200000000.000000`) where that form holds the
  value exactly; other values are answered with the digits they need (`2e-08`).
- Errors go to one queue shared by both interfaces; read it with SYSTem:ERRor[:NEXT]?.
)";
}

const char* statusSection() {
    return R"(## Status registers

The status byte (`*STB?`) summarises the other registers; an enabled bit (`*SRE`) makes the
USBTMC interface send a service request.

| Status byte bit | Meaning |
|---|---|
| 1 | DEVice summary: an enabled DEVice event is set |
| 2 | the error queue is not empty |
| 4 | message available: a reply waits to be read |
| 5 | standard event summary: an enabled bit of `*ESR?` is set |
| 6 | request service (in the byte a service request carries) |
| 7 | OPERation summary: an enabled OPERation event is set |

| Register | Bit | Meaning |
|---|---|---|
| standard event status (`*ESR?`) | 0 | operation complete (`*OPC`) |
| DEVice condition | 2 | the last start followed a watchdog reset |
| DEVice condition | 3 | start-up flag kept across restarts |
| DEVice event | 6 | set at every start |

The DEVice and OPERation registers start with every positive transition enabled
(PTRansition 65535), no negative transition (NTRansition 0) and no event enabled. The
OPERation condition stays 0.
)";
}

const char* errorsIntro() {
    return R"(## Errors

SYSTem:ERRor[:NEXT]? answers an entry as `<number>,"<text>"`, or `<number>,"<text>;<info>"`
when the instrument adds information, such as the header it did not find. The queue holds ten
errors; the eleventh becomes -350 "Queue overflow" and later errors are lost. A repeated error
is queued once. The numbers and their texts:
)";
}

} // namespace scpiref
