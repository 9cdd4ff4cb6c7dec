// Converting the argument texts of a unit with the parameters of its command. A list is built in
// the storage that becomes the stored list: room is taken from the list parameter before each
// element, or before all the elements a block announces, and a block's bytes are converted as
// they arrive.
#include "ScpiMessage.h"

#include <algorithm>
#include <climits>

namespace {

// A '#' counts as the start of a block only with a digit behind it: "#15" and "#0" pass, "#H1F"
// and a lone '#' do not. The size is tested first because arg[1] is read.
bool isBlock(ByteView arg) {
    return arg.size() > 1 && arg[0] == '#' && arg[1] >= '0' && arg[1] <= '9';
}

std::string_view textOf(ByteView arg) {
    return std::string_view(reinterpret_cast<const char*>(arg.data()), arg.size());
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

// A block argument of a list: its header is read and room is taken for all the elements it
// announces before the first of them is converted. The bytes still to come are counted in rest
// also when the block is refused, so that they are dropped and never read as text.
template <typename T>
Error::Info startBlock(ListBuild& build, ListInput& input, ByteView arg, uint32_t& rest) {
    size_t headerLength = 0;
    unsigned long announced = 0;
    const Error::Info header = readBlockHeader(arg, headerLength, announced);
    if (header.m_errnumber != Error::NoError || headerLength == 0) {
        return header;
    }
    const ByteView data = arg.substr(headerLength);
    if (announced < data.size()) {
        return Error::Info(Error::SyntaxError, "Definite length block");
    }
    rest = static_cast<uint32_t>(std::min<unsigned long>(announced - data.size(), UINT32_MAX));
    const size_t width = input.blockElementBytes();
    if (width == 0) {
        return Error::Info(Error::DataTypeError);
    }
    if (announced > ScpiParser::maxBlockBytes) {
        return Error::Info(Error::TooMuchData, "Block larger than any command takes");
    }
    if (announced % width != 0) {
        return wholeElementsExpected(width);
    }
    const Error::Info room = build.makeRoom(announced / width);
    if (room.m_errnumber != Error::NoError) {
        return room;
    }
    std::vector<T>& elements = build.elements<T>();
    elements.reserve(elements.size() + announced / width);
    return build.appendBlockData(data);
}

// One element of a list, or a whole block. P's element conversion takes the byte order when it
// has blocks.
template <typename P, typename T>
Error::Info convertListArgument(P* parameter, ByteView arg, bool swapped, ListBuild& build,
                                const Parameter::Index& index, uint32_t& rest) {
    build.begin<T>(parameter, index);
    if (isBlock(arg)) {
        build.setSwapped(swapped);
        return startBlock<T>(build, *parameter, arg, rest);
    }
    T value{};
    Error::Info info;
    if constexpr (std::is_same_v<P, IntListParameter> || std::is_same_v<P, DoubleListParameter>) {
        info = parameter->validateAndConvert(textOf(arg), swapped, value);
    } else {
        info = parameter->validateAndConvert(textOf(arg), value);
    }
    return info.m_errnumber == Error::NoError ? build.push(std::move(value)) : info;
}

Error::Info convertArgument(Parameter* parameter, ByteView arg, bool swapped,
                            std::vector<std::any>& values, ListBuild& list,
                            const Parameter::Index& index, uint32_t& rest) {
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
        return convertListArgument<IntListParameter, long>(
            static_cast<IntListParameter*>(parameter), arg, swapped, list, index, rest);
    case ParaType::DoubleList:
        return convertListArgument<DoubleListParameter, double>(
            static_cast<DoubleListParameter*>(parameter), arg, swapped, list, index, rest);
    case ParaType::MnemonicList:
        return convertListArgument<MnemonicListParameter, long>(
            static_cast<MnemonicListParameter*>(parameter), arg, swapped, list, index, rest);
    case ParaType::StringList:
        return convertListArgument<StringListParameter, std::string>(
            static_cast<StringListParameter*>(parameter), arg, swapped, list, index, rest);
    case ParaType::ByteList:
        return convertListArgument<ByteListParameter, unsigned char>(
            static_cast<ByteListParameter*>(parameter), arg, swapped, list, index, rest);
    case ParaType::Event:
        return Error::Info();
    default:
        return Error::Info(Error::SyntaxError, "unhandled data type");
    }
}

} // namespace

// ---- Arguments ----

Error::Info ScpiParser::processArguments(const Command* cmd, ByteView arguments) {
    m_bytesExpected = 0;
    m_values.clear();
    m_list.drop();
    const Params& params = *cmd->m_params;
    const size_t count = params.size();
    size_t current = 0;
    Arguments args(arguments);
    for (ByteView arg; args.next(arg);) {
        if (current >= count) {
            return Error::Info(Error::UnexpectedNumberOfParameters);
        }
        Parameter* parameter = params[current];
        uint32_t rest = 0;
        Error::Info info = convertArgument(parameter, arg, m_byteOrder == MN::Swapped, m_values,
                                           m_list, m_indices, rest);
        if (rest > 0) {
            m_bytesExpected = rest;
            if (current + 1 != count && info.m_errnumber == Error::NoError) {
                info = Error::Info(Error::SyntaxError, "Too few DBL data");
            }
        }
        if (info.m_errnumber != Error::NoError) {
            return info;
        }
        if (!isListType(parameter->getType())) {
            ++current;
        }
    }
    if (m_bytesExpected == 0 && !m_list.empty()) {
        m_values.emplace_back(m_list.take());
    }
    return Error::Info();
}
