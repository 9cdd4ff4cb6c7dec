// The number editors' text: key entry, delete, sign, cursor movement and the steps of the
// cursor's decimal place. The cursor counts from the right end of the text, so it stays on the
// same decimal place while the number grows or shrinks.
#include "NumberEditView.h"

#include "TextUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

} // namespace

char NumberEditBaseView::characterAtCursor(const std::string& text) const {
    const long position = static_cast<long>(text.size()) - 1 - cursor;
    if (cursor < 0 || position < 0) {
        return '\0';
    }
    return text[static_cast<size_t>(position)];
}

void NumberEditBaseView::setCursorTo(int16_t position) {
    const long last = std::max<long>(0, static_cast<long>(getText().size()) - 1);
    cursor = static_cast<int16_t>(std::clamp<long>(position, 0, last));
    activeField().setCursor(cursor);
}

void NumberEditBaseView::updateAndRedrawNumberField(const std::string& text) {
    CharacterField& field = activeField();
    field.setText(text, false);
    setCursorTo(cursor);
    field.draw();
}

void NumberEditBaseView::moveCursor(int step) {
    edited = true;
    const std::string text = getText();
    const long last = static_cast<long>(text.size()) - 1;
    long next = cursor + step;
    if (next >= 0 && next <= last && text[static_cast<size_t>(last - next)] == '.') {
        next += step; // the point is no place of its own
    }
    if (next >= 0 && next <= last) {
        setCursorTo(static_cast<int16_t>(next));
    }
    activeField().draw();
}

void NumberEditBaseView::handleKey(char ch) {
    const bool digit = isDigit(ch);
    if (!digit && getText().empty()) {
        return;
    }
    const bool wasEdited = edited;
    if (!wasEdited) {
        // The first digit replaces the value; the point alone does not start an entry.
        if (ch == '-') {
            handleMinus();
        } else if (digit) {
            activeField().setText("", false);
            setCursorTo(0);
        } else {
            return;
        }
    }
    if (wasEdited || digit) {
        if (ch == '-') {
            handleMinus();
        } else {
            const char typed[] = {ch, '\0'};
            insertAndValidate(typed, static_cast<unsigned>(cursor));
        }
    }
    if (!wasEdited) {
        edited = true;
        setCursorTo(0);
    }
}

void NumberEditBaseView::insertAndValidate(const char* text, unsigned position) {
    const std::string current = getText();
    const size_t cut = current.size() - std::min<size_t>(position, current.size());
    const std::string next = strip(current.substr(0, cut) + text + current.substr(cut), ' ');
    if (next.size() <= maxChars) {
        updateAndRedrawNumberField(next);
    }
}

void NumberEditBaseView::deleteCharacter() {
    std::string text = getText();
    const char under = characterAtCursor(text);
    if (text.empty() || under == '\0') {
        return;
    }
    edited = true;
    text.erase(text.size() - 1 - static_cast<size_t>(cursor), 1);
    if (cursor >= static_cast<long>(text.size()) && cursor > 0) {
        --cursor;
    }
    updateAndRedrawNumberField(text);
}

void NumberEditBaseView::handleMinus() {
    if (!allowNegative) {
        activeField().draw();
        return;
    }
    std::string text = strip(getText(), ' ');
    if (!text.empty() && text.front() == '-') {
        text.erase(0, 1);
    } else {
        text.insert(0, "-");
    }
    updateAndRedrawNumberField(text);
}

void NumberEditBaseView::handleRotaryEncoder(std::string& text, Touchscreen::tTapState direction) {
    if (direction == Touchscreen::TAP_STEPDOWN && characterAtCursor(text) == ' ') {
        return; // a leading space has no digit to take from
    }
    double number = 0.0;
    if (!isFloat(strip(text, ' '), &number)) {
        return;
    }
    // The power of ten of the cursor's place: in 12.34 the digits stand for 10, 1, 0.1, 0.01.
    const long length = static_cast<long>(text.size());
    const size_t dot = text.find('.');
    long exponent = cursor;
    if (dot != std::string::npos) {
        const long p = static_cast<long>(dot);
        const long q = length - 1 - cursor;
        exponent = q < p ? p - q - 1 : p - q;
    }
    const double step = std::pow(10.0, static_cast<double>(exponent));
    setNumber(direction == Touchscreen::TAP_STEPUP ? number + step : number - step);
    if (!validate()) {
        updateAndRedrawNumberField(text);
        return;
    }
    if (characterAtCursor(getText()) == '-') {
        --cursor; // the place the cursor was on has gone
    }
    updateAndRedrawNumberField(getText());
}
