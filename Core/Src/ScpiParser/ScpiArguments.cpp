// Converting the argument texts of a unit with the parameters of its command.
#include "ScpiMessage.h"

namespace {

bool isBlock(ByteView arg) {
    return arg.size() > 1 && arg[0] == '#' && arg[1] >= '0' && arg[1] <= '9';
}

std::string_view textOf(ByteView arg) {
    return std::string_view(reinterpret_cast<const char*>(arg.data()), arg.size());
}

// The lists a command's list parameter collects from its arguments.
struct ListCollector {
    std::vector<long> integers;
    std::vector<unsigned char> bytes;
    std::vector<double> reals;
    std::vector<std::string> texts;

    // The first collector that holds something becomes one value.
    void appendTo(std::vector<std::any>& values) {
        if (!integers.empty()) {
            values.emplace_back(std::move(integers));
        } else if (!bytes.empty()) {
            values.emplace_back(std::move(bytes));
        } else if (!reals.empty()) {
            values.emplace_back(std::move(reals));
        } else if (!texts.empty()) {
            values.emplace_back(std::move(texts));
        }
    }
};

template <typename T> void appendAll(std::vector<T>& target, const std::vector<T>& items) {
    target.insert(target.end(), items.begin(), items.end());
}

template <typename P, typename T>
Error::Info convertScalar(P* parameter, std::string_view text, std::vector<std::any>& values) {
    T value{};
    Error::Info info = parameter->validateAndConvert(text, value);
    if (info.m_errnumber == Error::NoError) {
        values.emplace_back(std::move(value));
    }
    return info;
}

// Integers and reals: MIN, MAX and DEF travel as keywords.
template <typename P, typename T>
Error::Info convertNumber(P* parameter, std::string_view text, std::vector<std::any>& values) {
    NumericKeyword keyword{};
    if (readNumericKeyword(text, keyword)) {
        values.emplace_back(keyword);
        return Error::Info();
    }
    return convertScalar<P, T>(parameter, text, values);
}

// One element of a list (its conversion takes the byte order), or a whole block.
template <typename P, typename T>
Error::Info convertListArgument(P* parameter, ByteView arg, bool swapped,
                                std::vector<T>& collected) {
    if (isBlock(arg)) {
        std::vector<T> items;
        Error::Info info = parameter->validateAndConvertList(arg, swapped, items);
        appendAll(collected, items);
        return info;
    }
    T value{};
    Error::Info info = parameter->validateAndConvert(textOf(arg), swapped, value);
    if (info.m_errnumber == Error::NoError) {
        collected.push_back(value);
    }
    return info;
}

template <typename P, typename T>
Error::Info convertListElement(P* parameter, ByteView arg, std::vector<T>& collected) {
    T value{};
    Error::Info info = parameter->validateAndConvert(textOf(arg), value);
    if (info.m_errnumber == Error::NoError) {
        collected.push_back(std::move(value));
    }
    return info;
}

Error::Info convertByteArgument(ByteListParameter* parameter, ByteView arg,
                                std::vector<unsigned char>& collected) {
    if (!isBlock(arg)) {
        return convertListElement(parameter, arg, collected);
    }
    std::vector<unsigned char> items;
    Error::Info info = parameter->validateAndConvertList(arg, items);
    appendAll(collected, items);
    return info;
}

Error::Info convertArgument(Parameter* parameter, ByteView arg, bool swapped,
                            std::vector<std::any>& values, ListCollector& lists) {
    switch (parameter->getType()) {
    case ParaType::Int:
        return convertNumber<IntParameter, long>(static_cast<IntParameter*>(parameter), textOf(arg),
                                                 values);
    case ParaType::Double:
        return convertNumber<DoubleParameter, double>(static_cast<DoubleParameter*>(parameter),
                                                      textOf(arg), values);
    case ParaType::Mnemonic:
        return convertScalar<MnemonicParameter, long>(static_cast<MnemonicParameter*>(parameter),
                                                      textOf(arg), values);
    case ParaType::String:
        return convertScalar<StringParameter, std::string>(static_cast<StringParameter*>(parameter),
                                                           textOf(arg), values);
    case ParaType::IntList:
        return convertListArgument(static_cast<IntListParameter*>(parameter), arg, swapped,
                                   lists.integers);
    case ParaType::DoubleList:
        return convertListArgument(static_cast<DoubleListParameter*>(parameter), arg, swapped,
                                   lists.reals);
    case ParaType::MnemonicList:
        return convertListElement(static_cast<MnemonicListParameter*>(parameter), arg,
                                  lists.integers);
    case ParaType::StringList:
        return convertListElement(static_cast<StringListParameter*>(parameter), arg, lists.texts);
    case ParaType::ByteList:
        return convertByteArgument(static_cast<ByteListParameter*>(parameter), arg, lists.bytes);
    case ParaType::Event:
        return Error::Info();
    default:
        return Error::Info(Error::SyntaxError, "unhandled data type");
    }
}

} // namespace

Error::Info ScpiParser::processArguments(const Command* cmd, ByteView arguments) {
    m_bytesExpected = 0;
    m_values.clear();
    const Params& params = *cmd->m_params;
    const size_t count = params.size();
    ListCollector lists;
    size_t current = 0;
    Arguments args(arguments);
    for (ByteView arg; args.next(arg);) {
        if (current >= count) {
            return Error::Info(Error::UnexpectedNumberOfParameters);
        }
        Parameter* parameter = params[current];
        Error::Info info =
            convertArgument(parameter, arg, m_byteOrder == MN::Swapped, m_values, lists);
        const bool list = isListType(parameter->getType());
        // Only a block conversion tells how many bytes follow. The count is taken also when the
        // conversion failed, so that the data still to come are dropped and not read as text.
        if (list && isBlock(arg) && parameter->MoreBytesExpected() > 0) {
            m_bytesExpected = static_cast<uint32_t>(parameter->MoreBytesExpected());
            if (current + 1 != count && info.m_errnumber == Error::NoError) {
                info = Error::Info(Error::SyntaxError, "Too few DBL data");
            }
        }
        if (info.m_errnumber != Error::NoError) {
            return info;
        }
        if (!list) {
            ++current;
        }
    }
    lists.appendTo(m_values);
    return Error::Info();
}
