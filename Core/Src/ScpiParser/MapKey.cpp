#include "MapKey.h"

#include "FatalError.h"
#include "StmAssert.h"

namespace {

enum class KeyText { Ok, TooManyParts, BadIndex };

// Reads "i[,j...]" into an index vector. Empty pieces are skipped, as the text helpers' split
// does; a piece that is not a plain decimal number in range is a bad index.
KeyText parseKeyText(const std::string& text, IndexVector& index) {
    index.clear();
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > pos) {
            if (index.full()) {
                return KeyText::TooManyParts;
            }
            unsigned long value = 0;
            for (size_t i = pos; i < end; ++i) {
                const char c = text[i];
                if (c < '0' || c > '9' || value > mapkey::maxIndex) {
                    return KeyText::BadIndex;
                }
                value = value * 10 + static_cast<unsigned long>(c - '0');
            }
            if (value > mapkey::maxIndex) {
                return KeyText::BadIndex;
            }
            index.push_back(value);
        }
        pos = end + 1;
    }
    return index.empty() ? KeyText::BadIndex : KeyText::Ok;
}

} // namespace

mapkey::mapkey(const std::string& text) {
    IndexVector index;
    const KeyText result = parseKeyText(text, index);
    StmAssert::Assert(result != KeyText::TooManyParts, __func__, __LINE__,
                      "parts.size() <= keysize", FatalCode::ParameterModel);
    StmAssert::Assert(result != KeyText::BadIndex, __func__, __LINE__, "v >=0 && v < 255",
                      FatalCode::ParameterModel);
    fromIndex(index, *this);
}

bool mapkey::fromText(const std::string& text, mapkey& out) {
    IndexVector index;
    return parseKeyText(text, index) == KeyText::Ok && fromIndex(index, out);
}

std::string mapkey::toString() const {
    std::string text;
    for (unsigned level = 0; level < keysize && byte(level) != 0; ++level) {
        if (level != 0) {
            text += ',';
        }
        text += std::to_string(byte(level) - 1);
    }
    return text;
}
