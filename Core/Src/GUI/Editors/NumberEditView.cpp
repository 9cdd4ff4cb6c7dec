// The number editors' view: layout, drawing and the dispatch of touches. The editing of the
// text itself is in NumberEditText.cpp.
#include "NumberEditView.h"

#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "Presenter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int kKeysPerRow = 6;
constexpr int16_t kFieldTop = 51;
constexpr int16_t kFieldBottom = 95;
constexpr int16_t kFieldEndWithUnit = 379;
constexpr int16_t kFieldEndWithoutUnit = 480;
constexpr uint32_t kDeleteRepeatMs = 100;

} // namespace

HeldKeyRepeat NumberEditBaseView::deleteRepeat{kDeleteRepeatMs};

NumberEditBaseView::NumberEditBaseView(Screenset*, tType type)
    : KeyboardEditorView(deleteRepeat), type(type),
      title({0, 0, -1, 26}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, ""),
      realField(kFieldId, {0, kFieldTop, kFieldEndWithUnit, kFieldBottom}, this),
      integerField(kFieldId, {0, kFieldTop, kFieldEndWithoutUnit, kFieldBottom}, this),
      unitButton(kUnitId, {381, kFieldTop, 480, kFieldBottom}, "", this),
      stepUpButton(kStepUpId, {396, 102, 456, 162}, "'", "'", this),
      stepDownButton(kStepDownId, {396, 164, 456, 224}, ".", ".", this),
      closeButton(kCloseId, EditorLayout::bottomButton(20), "!", "!", this),
      confirmButton(kConfirmId, EditorLayout::bottomButton(120), "#", "#", this),
      deleteButton(kDeleteId, EditorLayout::bottomButton(220), "&", "&", this),
      cursorLeftButton(kCursorLeftId, EditorLayout::bottomButton(320), "$", "$", this),
      cursorRightButton(kCursorRightId, EditorLayout::bottomButton(420), "%", "%", this) {}

CharacterField& NumberEditBaseView::activeField() {
    return type == TYPE_REAL ? static_cast<CharacterField&>(realField) : integerField;
}

const CharacterField& NumberEditBaseView::activeField() const {
    return type == TYPE_REAL ? static_cast<const CharacterField&>(realField) : integerField;
}

Touchscreen::rect NumberEditBaseView::computeXY(int row, int column) {
    const int16_t x = static_cast<int16_t>(24 + 62 * column);
    const int16_t y = static_cast<int16_t>(102 + 62 * row);
    return {x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 60)};
}

void NumberEditBaseView::setup(long value, ScreenCallArgs args) {
    const bool resumed = EditorValue::isClosedReturn(value);
    EditorView::setup(value, std::move(args));
    CharacterField& field = activeField();
    if (!resumed) {
        const std::string& text = field.getText();
        edited = false;
        maxChars = static_cast<uint16_t>(std::min<size_t>(text.size(), UINT16_MAX));
        const int16_t x2 = unit.empty() ? kFieldEndWithoutUnit : kFieldEndWithUnit;
        const int16_t x1 = static_cast<int16_t>(std::max(0, x2 - field.getWidth()));
        field.setRect({x1, kFieldTop, x2, kFieldBottom});
        const size_t dot = text.find('.');
        setCursorTo(dot == std::string::npos ? 0 : static_cast<int16_t>(text.size() - dot));
    }
    createKeys();
    for (Widget* widget :
         std::initializer_list<Widget*>{&stepUpButton, &stepDownButton, &closeButton, &deleteButton,
                                        &cursorLeftButton, &cursorRightButton}) {
        registerWidget(widget);
    }
    if (!unit.empty()) {
        registerWidget(&unitButton);
    }
    confirmButton.setEnabled(true);
    registerWidget(&confirmButton);
}

void NumberEditBaseView::createKeys() {
    int position = 0;
    for (size_t i = 0; i < kKeys; ++i) {
        const char ch = characterMap[i];
        if (!isAllowedKey(ch)) {
            keys[i].reset();
            continue;
        }
        keys[i] = std::make_unique<KeyButton>(
            static_cast<tWidgetId>(kFirstKeyId + i),
            computeXY(position / kKeysPerRow, position % kKeysPerRow), std::string(1, ch), this);
        registerWidget(keys[i].get());
        ++position;
    }
}

void NumberEditBaseView::teardown() {
    unregisterWidgets();
    for (auto& key : keys) {
        key.reset();
    }
}

void NumberEditBaseView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    title.draw();
    activeField().draw();
    if (!unit.empty()) {
        unitButton.draw();
    }
    for (Widget* widget : std::initializer_list<Widget*>{
             &closeButton, &confirmButton, &cursorLeftButton, &cursorRightButton, &deleteButton}) {
        widget->draw();
    }
    for (auto& key : keys) {
        if (key) {
            key->draw();
        }
    }
    stepUpButton.draw();
    stepDownButton.draw();
    ErrorButton::Draw(this);
}

NavCmd NumberEditBaseView::handleRelease(tWidgetId id) {
    switch (id) {
    case kCloseId:
        presenter->viewCancel();
        return EditorValue::back(EditorValue::Closed);
    case kConfirmId:
        if (validate()) {
            presenter->viewOk();
            return EditorValue::back(EditorValue::confirmed(value));
        }
        // The field shows the limit the range test put there, if any.
        activeField().draw();
        break;
    case kCursorLeftId:
        moveCursor(+1);
        break;
    case kCursorRightId:
        moveCursor(-1);
        break;
    case kStepUpId:
    case kStepDownId: {
        std::string text = getText();
        handleRotaryEncoder(text,
                            id == kStepUpId ? Touchscreen::TAP_STEPUP : Touchscreen::TAP_STEPDOWN);
        break;
    }
    case kDeleteId:
        deleteCharacter();
        break;
    default:
        if (id >= kFirstKeyId && id < kFirstKeyId + kKeys) {
            handleKey(characterMap[id - kFirstKeyId]);
        }
        break;
    }
    return {};
}

void NumberEditBaseView::setCaption(std::string caption) { title.setText(caption, false); }

void NumberEditBaseView::setNumber(double number) {
    if (type == TYPE_REAL) {
        realField.setValue(number, false);
        return;
    }
    // The chip's long is 32 bits: a step beyond its range stops at the end of it.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    const double limited = number != number ? 0.0 : std::clamp(number, lowest, highest);
    integerField.setValue(static_cast<long>(limited), false);
}

void NumberEditBaseView::setFormat(std::string format) { activeField().setFormat(format); }

void NumberEditBaseView::setUnit(std::string unitText) {
    unit = std::move(unitText);
    unitButton.setText(unit, false);
}

bool NumberEditBaseView::validate() { return presenter != nullptr && presenter->viewValidate(); }
