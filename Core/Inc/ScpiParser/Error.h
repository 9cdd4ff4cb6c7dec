// The outcome of command handlers and parameter operations, and the instrument's single SCPI
// error queue shared by all remote channels. Its state is mirrored in status byte bit 2.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every error number with its standard text: X(enumerator, number, text).
#define KELVO_SCPI_ERRORS(X)                                                                       \
    X(NoError, 0, "No error")                                                                      \
    X(CommandError, -100, "Command error")                                                         \
    X(InvalidCharacter, -101, "Invalid character")                                                 \
    X(SyntaxError, -102, "Syntax error")                                                           \
    X(InvalidSeparator, -103, "Invalid separator")                                                 \
    X(DataTypeError, -104, "Data type error")                                                      \
    X(GetNotAllowed, -105, "GET not allowed")                                                      \
    X(ParameterNotAllowed, -108, "Parameter not allowed")                                          \
    X(MissingParameter, -109, "Missing parameter")                                                 \
    X(CommandHeaderError, -110, "Command header error")                                            \
    X(HeaderSeparatorError, -111, "Header separator error")                                        \
    X(ProgramMnemonicTooLong, -112, "Program mnemonic too long")                                   \
    X(UndefinedHeader, -113, "Undefined header")                                                   \
    X(HeaderSuffixOutOfRange, -114, "Header suffix out of range")                                  \
    X(UnexpectedNumberOfParameters, -115, "Unexpected number of parameters")                       \
    X(NumericDataError, -120, "Numeric data error")                                                \
    X(InvalidCharacterInNumber, -121, "Invalid character in number")                               \
    X(ExponentTooLarge, -123, "Exponent too large")                                                \
    X(TooManyDigits, -124, "Too many digits")                                                      \
    X(NumericDataNotAllowed, -128, "Numeric data not allowed")                                     \
    X(SuffixError, -130, "Suffix error")                                                           \
    X(InvalidSuffix, -131, "Invalid suffix")                                                       \
    X(SuffixTooLong, -134, "Suffix too long")                                                      \
    X(SuffixNotAllowed, -138, "Suffix not allowed")                                                \
    X(CharacterDataError, -140, "Character data error")                                            \
    X(InvalidCharacterData, -141, "Invalid character data")                                        \
    X(CharacterDataTooLong, -144, "Character data too long")                                       \
    X(CharacterDataNotAllowed, -148, "Character data not allowed")                                 \
    X(StringDataError, -150, "String data error")                                                  \
    X(InvalidStringData, -151, "Invalid string data")                                              \
    X(StringDataNotAllowed, -158, "String data not allowed")                                       \
    X(BlockDataError, -160, "Block data error")                                                    \
    X(InvalidBlockData, -161, "Invalid block data")                                                \
    X(BlockDataNotAllowed, -168, "Block data not allowed")                                         \
    X(ExpressionError, -170, "Expression error")                                                   \
    X(InvalidExpression, -171, "Invalid expression")                                               \
    X(ExpressionDataNotAllowed, -178, "Expression data not allowed")                               \
    X(MacroError, -180, "Macro error")                                                             \
    X(InvalidOutsideMacroDefinition, -181, "Invalid outside macro definition")                     \
    X(InvalidInsideMacroDefinition, -183, "Invalid inside macro definition")                       \
    X(MacroParameterError, -184, "Macro parameter error")                                          \
    X(ExecutionError, -200, "Execution error")                                                     \
    X(InvalidWhileInLocal, -201, "Invalid while in local")                                         \
    X(SettingsLostDueToRtl, -202, "Settings lost due to rtl")                                      \
    X(CommandProtected, -203, "Command protected")                                                 \
    X(TriggerError, -210, "Trigger error")                                                         \
    X(TriggerIgnored, -211, "Trigger ignored")                                                     \
    X(ArmIgnored, -212, "Arm ignored")                                                             \
    X(InitIgnored, -213, "Init ignored")                                                           \
    X(TriggerDeadlock, -214, "Trigger deadlock")                                                   \
    X(ArmDeadlock, -215, "Arm deadlock")                                                           \
    X(ParameterError, -220, "Parameter error")                                                     \
    X(SettingsConflict, -221, "Settings conflict")                                                 \
    X(DataOutOfRange, -222, "Data out of range")                                                   \
    X(TooMuchData, -223, "Too much data")                                                          \
    X(IllegalParameterValue, -224, "Illegal parameter value")                                      \
    X(OutOfMemory, -225, "Out of memory")                                                          \
    X(ListsNotSameLength, -226, "Lists not same length")                                           \
    X(DataCorruptOrStale, -230, "Data corrupt or stale")                                           \
    X(DataQuestionable, -231, "Data questionable")                                                 \
    X(InvalidVersion, -233, "Invalid version")                                                     \
    X(HardwareError, -240, "Hardware error")                                                       \
    X(HardwareMissing, -241, "Hardware missing")                                                   \
    X(MassStorageError, -250, "Mass storage error")                                                \
    X(MissingMassStorage, -251, "Missing mass storage")                                            \
    X(MissingMedia, -252, "Missing media")                                                         \
    X(CorruptMedia, -253, "Corrupt media")                                                         \
    X(MediaFull, -254, "Media full")                                                               \
    X(DirectoryFull, -255, "Directory full")                                                       \
    X(FileNameNotFound, -256, "File name not found")                                               \
    X(FileNameError, -257, "File name error")                                                      \
    X(MediaProtected, -258, "Media protected")                                                     \
    X(ExecExpressionError, -260, "Expression error")                                               \
    X(MathErrorInExpression, -261, "Math error in expression")                                     \
    X(ExecMacroError, -270, "Macro error")                                                         \
    X(MacroSyntaxError, -271, "Macro syntax error")                                                \
    X(MacroExecutionError, -272, "Macro execution error")                                          \
    X(IllegalMacroLabel, -273, "Illegal macro label")                                              \
    X(ExecMacroParameterError, -274, "Macro parameter error")                                      \
    X(MacroDefinitionTooLong, -275, "Macro definition too long")                                   \
    X(MacroRecursionError, -276, "Macro recursion error")                                          \
    X(MacroRedefinitionNotAllowed, -277, "Macro redefinition not allowed")                         \
    X(MacroHeaderNotFound, -278, "Macro header not found")                                         \
    X(ProgramError, -280, "Program error")                                                         \
    X(CannotCreateProgram, -281, "Cannot create program")                                          \
    X(IllegalProgramName, -282, "Illegal program name")                                            \
    X(IllegalVariableName, -283, "Illegal variable name")                                          \
    X(ProgramCurrentlyRunning, -284, "Program currently running")                                  \
    X(ProgramSyntaxError, -285, "Program syntax error")                                            \
    X(ProgramRuntimeError, -286, "Program runtime error")                                          \
    X(MemoryUseError, -290, "Memory use error")                                                    \
    X(MemoryUseOutOfMemory, -291, "Out of memory")                                                 \
    X(ReferencedNameDoesNotExist, -292, "Referenced name does not exist")                          \
    X(ReferencedNameAlreadyExists, -293, "Referenced name already exists")                         \
    X(IncompatibleType, -294, "Incompatible type")                                                 \
    X(DeviceSpecificError, -300, "Device specific error")                                          \
    X(SystemError, -310, "System error")                                                           \
    X(MemoryError, -311, "Memory error")                                                           \
    X(PudMemoryLost, -312, "PUD memory lost")                                                      \
    X(CalibrationMemoryLost, -313, "Calibration memory lost")                                      \
    X(SaveRecallMemoryLost, -314, "Save/recall memory lost")                                       \
    X(ConfigurationMemoryLost, -315, "Configuration memory lost")                                  \
    X(StorageFault, -320, "Storage fault")                                                         \
    X(StorageOutOfMemory, -321, "Out of memory")                                                   \
    X(SelfTestFailed, -330, "Self-test failed")                                                    \
    X(CalibrationFailed, -340, "Calibration failed")                                               \
    X(QueueOverflow, -350, "Queue overflow")                                                       \
    X(CommunicationError, -360, "Communication error")                                             \
    X(ParityErrorInProgramMessage, -361, "Parity error in program message")                        \
    X(FramingErrorInProgramMessage, -362, "Framing error in program message")                      \
    X(InputBufferOverrun, -363, "Input buffer overrun")                                            \
    X(TimeOutError, -365, "Time out error")                                                        \
    X(QueryError, -400, "Query error")                                                             \
    X(QueryInterrupted, -410, "Query INTERRUPTED")                                                 \
    X(QueryUnterminated, -420, "Query UNTERMINATED")                                               \
    X(QueryDeadlocked, -430, "Query DEADLOCKED")                                                   \
    X(QueryUnterminatedAfterIndefiniteResponse, -440,                                              \
      "Query UNTERMINATED after indefinite response")                                              \
    X(PowerOn, -500, "Power on")                                                                   \
    X(UserRequest, -600, "User request")                                                           \
    X(RequestControl, -700, "Request control")                                                     \
    X(OperationComplete, -800, "Operation complete")                                               \
    X(UnrecoverableError, -900, "Unrecoverable error: restarted firmware.")                        \
    X(TooManyUnrecoverableErrors, -901,                                                            \
      "Too many unrecoverable errors: restored last firmware version.")                            \
    X(FirmwareUpdateFailed, -902, "Firmware update failed.")

class Error {
public:
#define KELVO_ERROR_ENUMERATOR(name, number, text) name = number,
    // Unscoped, so callers write Error::DataOutOfRange and the value converts to int16_t without a
    // cast, which textOf(int16_t) relies on. The fixed 16-bit type holds the whole range in use,
    // from -902 to 1. Enumerator names must be unique although texts may repeat: "Macro error" is
    // the text of both -180 and -270, hence the separate names MacroError and ExecMacroError.
    enum errnumber : int16_t {
        // A new table row adds its enumerator here by itself, but kStandardTexts has to be raised
        // by hand along with it. Each row ends with a comma, which is what lets AnswerContinues
        // follow directly. That value stays outside the table because it is no error and has no
        // standard text.
        KELVO_SCPI_ERRORS(KELVO_ERROR_ENUMERATOR)
        // Success, and the answer continues in further parts (get functions only).
        AnswerContinues = 1,
    };
#undef KELVO_ERROR_ENUMERATOR

    struct Info {
        Info(errnumber number = NoError, const char* text = nullptr)
            : m_errnumber(number), m_text(text != nullptr ? text : "") {}
        Info(errnumber number, std::string_view text) : m_errnumber(number), m_text(text) {}

        // NoError (0) is success. A get function may also answer AnswerContinues (1), so code that
        // handles its result has to tell 1 apart from the negative error numbers instead of
        // testing for non-zero alone.
        errnumber m_errnumber;
        // Extra detail, not the standard text, which is found through the number. With -222 and
        // "FREQ" the queue reports -222,"Data out of range;FREQ"; with an empty text the semicolon
        // is left out too. It may be longer than kInfoTextLength, but a queued entry keeps no more
        // than that.
        std::string m_text;
    };

    // One row of the lookup table, pairing a number with its text. It is a plain aggregate without
    // constructors, so the table can be filled from constant data.
    struct StandardText {
        // Same width as the underlying type of errnumber, so every enumerator fits without
        // narrowing.
        int16_t number;
        // Only a pointer: the row does not own the text, which must stay valid as long as the
        // table is used, as a string literal does.
        const char* text;
    };
    // Has to equal the number of rows in the error table, NoError included and AnswerContinues
    // not. With more initializers than this the array does not compile; with fewer, the trailing
    // rows would silently be number 0 with a null text.
    static constexpr size_t kStandardTexts = 124;
    // The standard text of every error number, in the order of the table.
    static const std::array<StandardText, kStandardTexts> Texts;
    // The standard text of number, or null when it has none.
    static const char* textOf(int16_t number);

    // Queues a non-zero info (a repeat of the newest entry is dropped) and sets status byte
    // bit 2. The queue holds 10 errors; the next one is replaced by the overflow entry, and
    // errors after that are lost. Interrupt handlers may signal too, with the form that takes
    // the text as it is: it allocates nothing.
    static void Signal(const Info& info);
    // Avoids the std::string that building an Info involves. The entry stores characters and not
    // the pointer, so text only has to stay valid during the call; of a text of 120 characters, 99
    // are kept.
    static void Signal(errnumber number, const char* text);
    // "<number>,\"<standard text>[;<info text>]\"" of the oldest error, which is removed;
    // "0,\"No error\"" when the queue is empty.
    static std::string Next();
    // The texts of all queued errors, separated by ","; empties the queue.
    static std::string All();
    // Queued entries, the overflow entry included.
    static unsigned Count();
    static void clear();

    // Longest info text an entry keeps: a header of the longest line the parser accepts.
    static constexpr size_t kInfoTextLength = 99;

private:
    // A queue slot with its text inline instead of in a std::string, so that filling one needs no
    // heap and can be done from an interrupt handler with interrupts masked. The cost is a fixed
    // 100 characters per slot, used or not.
    struct Entry {
        // An unused slot reads as NoError, but m_count and not this value decides which slots are
        // occupied.
        errnumber number = NoError;
        // One more than the longest text, for the terminating zero. The initializer clears the
        // whole array, so a fresh slot holds a valid empty string.
        char text[kInfoTextLength + 1] = {};
    };
    // Ordinary errors only; the overflow entry (-350) is not counted here.
    static constexpr unsigned kErrors = 10;
    // The extra slot is reserved for the overflow entry, so reporting the overflow costs none of
    // the ten errors already queued. Starting empty, ten different errors give a count of 10, the
    // eleventh is replaced by -350 and gives 11, and a twelfth is lost with the count still at 11.
    static constexpr unsigned kCapacity = kErrors + 1;

    // What Signal did with an error, to be traced outside the critical section.
    enum class Queued { Dropped, Appended, Overflow };
    // Decides what becomes of the error and reports it as a Queued value, so that Signal can trace
    // the result after interrupts are enabled again. Tracing in here would keep interrupts masked
    // for as long as the trace takes.
    static Queued enqueue(errnumber number, const char* text);
    // Returns nothing and so cannot report a full ring: the caller has to make sure that m_count
    // is below kCapacity, within the same critical section.
    static void append(errnumber number, const char* text);
    static const char* standardText(int16_t number);

    // A ring of the queued entries, oldest at m_head. The main loop and interrupt handlers
    // both signal, so every access runs with interrupts masked.
    static std::array<Entry, kCapacity> m_queue;
    // Index of the oldest entry, 0 to 10. The newest is at (m_head + m_count - 1) % kCapacity and
    // the next free slot at (m_head + m_count) % kCapacity: with head 9 and count 3 the entries
    // occupy slots 9, 10 and 0, and slot 1 is free.
    static unsigned m_head;
    // Entries in use, 0 to 11. Kept as a count instead of a second index because with two indices
    // an empty and a full ring would look alike. It must change together with m_head under the
    // same masking, or an interrupt in between would see a wrong range of entries.
    static unsigned m_count;
};
