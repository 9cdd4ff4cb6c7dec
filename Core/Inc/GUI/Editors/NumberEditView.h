// The view of the number editors: a number field with a cursor, a keypad, step keys that add or
// take one unit of the cursor's decimal place, delete, cursor keys, and for real values the
// unit button that opens the unit selection. The presenter fills the field before setup and
// judges the number (range, storing).
#pragma once

#include "Button.h"
#include "Editor.h"
#include "Fields.h"
#include "Labels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class Screenset;

class NumberEditBaseView : public KeyboardEditorView {
public:
    enum tType : uint8_t { TYPE_REAL = 0, TYPE_INTEGER = 1 };

    // The keys' characters, in the order of their ids from kFirstKeyId on.
    static constexpr const char* characterMap = "0123456789-.";
    static constexpr size_t kKeys = 12;

    static constexpr tWidgetId kCursorLeftId = 1;
    static constexpr tWidgetId kCursorRightId = 2;
    static constexpr tWidgetId kStepUpId = 3;
    static constexpr tWidgetId kStepDownId = 4;
    static constexpr tWidgetId kCloseId = 5;
    static constexpr tWidgetId kConfirmId = 7;
    static constexpr tWidgetId kUnitId = 34;
    static constexpr tWidgetId kFieldId = 52;
    static constexpr tWidgetId kFirstKeyId = 53;

    NumberEditBaseView(Screenset* screenset, tType type);

    // On opening: the text the presenter set fixes maxChars, the field's place and the cursor
    // (on the units digit); after a closed unit selection the editing state is kept. Then the
    // keys are created and everything that reacts is registered.
    void setup(long value, ScreenCallArgs args) override;
    // Unregisters everything and deletes the keys.
    void teardown() override;
    void show() override;

    // Neither draws.
    void setCaption(std::string caption);
    // The value rendered with the field's format; for the integer type converted to an integer
    // first, limited to the range of long.
    void setNumber(double number);
    void setFormat(std::string format);
    // An empty unit: no unit button, the field reaches the right edge.
    void setUnit(std::string unitText);
    void setAllowNegative(bool allow) { allowNegative = allow; }
    std::string getText() const { return activeField().getText(); }
    // The presenter's range test.
    bool validate();

    tType getType() const { return type; }
    // From the right end of the text: 0 marks the last character.
    int16_t getCursor() const { return cursor; }
    uint16_t getMaxChars() const { return maxChars; }
    const CharacterField& numberField() const { return activeField(); }

private:
    bool isAllowedKey(char ch) const { return type == TYPE_REAL || ch != '.'; }
    static Touchscreen::rect computeXY(int row, int column);
    void createKeys();
    NavCmd handleRelease(tWidgetId id) override;
    void handleKey(char ch);
    void moveCursor(int step);
    void insertAndValidate(const char* text, unsigned position);
    void deleteCharacter() override;
    void handleMinus();
    void handleRotaryEncoder(std::string& text, Touchscreen::tTapState direction);
    // The character under the cursor, or '\0' when the cursor is outside the text.
    char characterAtCursor(const std::string& text) const;
    void setCursorTo(int16_t position);
    void updateAndRedrawNumberField(const std::string& text);
    CharacterField& activeField();
    const CharacterField& activeField() const;

    tType type;
    uint16_t maxChars = 0;
    std::string unit;
    bool edited = false;
    int16_t cursor = -1;
    bool allowNegative = true;
    std::array<std::unique_ptr<KeyButton>, kKeys> keys;

    CaptionLabel title;
    NumberField<double> realField;
    NumberField<long> integerField;
    PushButton unitButton;
    MenuButton stepUpButton;
    MenuButton stepDownButton;
    MenuButton closeButton;
    MenuButton confirmButton;
    MenuButton deleteButton;
    MenuButton cursorLeftButton;
    MenuButton cursorRightButton;

    // Shared by all number editors for the whole run.
    static HeldKeyRepeat deleteRepeat;
};

class DoubleEditView : public NumberEditBaseView {
public:
    explicit DoubleEditView(Screenset* screenset) : NumberEditBaseView(screenset, TYPE_REAL) {}
};

template <typename T> class NumberEditView : public NumberEditBaseView {
    static_assert(std::is_integral_v<T>, "the integer editor");

public:
    explicit NumberEditView(Screenset* screenset) : NumberEditBaseView(screenset, TYPE_INTEGER) {}
};
