// The text editors: a string parameter typed on a keyboard, the letter keyboard with three
// character maps and shift, or the binary keyboard with 0 and 1. Confirm is offered exactly
// while the parameter would accept the text from a remote command. When the parameter has a
// help text, a help button shows it on the message screen and the typed text waits.
#pragma once

#include "Button.h"
#include "Editor.h"
#include "Labels.h"
#include "ParamDesc.h"
#include "Presenter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Screenset;

// The layout of a keyboard: its character maps (one character per key each), where each key
// sits, the text's label and whether a title bar is shown.
struct Keyboard {
    const char* const* maps;
    uint8_t mapCount;
    uint8_t keyCount;
    Touchscreen::rect (*keyRect)(size_t key);
    Touchscreen::rect label;
    bool titled;
};

class StringEditView : public KeyboardEditorView {
public:
    static constexpr tWidgetId kCloseId = 5;
    static constexpr tWidgetId kConfirmId = 7;
    static constexpr tWidgetId kHelpId = 8;
    static constexpr tWidgetId kShiftId = 12;
    static constexpr tWidgetId kFirstKeyId = 53;

    // Creates the keys with the current map (the first one on opening) and registers them,
    // shift with several maps, close, confirm, delete, and help when there is a help text.
    void setup(long value, ScreenCallArgs args) override;
    // Unregisters everything and deletes the keys.
    void teardown() override;
    void show() override;

    // Neither draws; the caption shows only on a keyboard with a title bar.
    void setText(const std::string& text);
    void setCaption(const std::string& caption);
    void showHelpButton(bool show) { showHelp = show; }
    std::string getText() const { return textLabel.getText(); }
    // Appends while the text stays within maxChars, then asks the presenter about confirm.
    void addAndValidate(const char* ch);
    // Confirm enabled exactly while the presenter accepts the text; drawn when it changes.
    void validateAndEnableOkButton();

    uint16_t getMaxChars() const { return maxChars; }
    uint8_t getMapIndex() const { return mapIndex; }
    bool isConfirmEnabled() const { return confirmButton.isEnabled(); }
    const Button* key(size_t i) const { return i < keys.size() ? keys[i].get() : nullptr; }

protected:
    explicit StringEditView(const Keyboard& keyboard);

private:
    NavCmd handleRelease(tWidgetId id) override;
    void createKeys();
    void deleteCharacter() override;
    void shiftMap();
    bool hasShift() const;
    char keyCharacter(size_t key) const { return keyboard.maps[mapIndex][key]; }

    const Keyboard& keyboard;
    uint16_t maxChars = 0;
    uint8_t mapIndex = 0;
    bool showHelp = false;
    std::vector<std::unique_ptr<KeyButton>> keys;

    CaptionLabel title;
    Label textLabel;
    MenuButton closeButton;
    MenuButton confirmButton;
    MenuButton deleteButton;
    MenuButton shiftButton;
    MenuButton helpButton;

    // Shared by both text editors for the whole run.
    static HeldKeyRepeat deleteRepeat;
};

// Lower case, upper case, digits and signs; no title bar, the text takes its place.
class TextEditView : public StringEditView {
public:
    static const char* const characterMap[3];
    explicit TextEditView(Screenset* screenset);
};

class BinaryEditView : public StringEditView {
public:
    static const char* const characterMap;
    explicit BinaryEditView(Screenset* screenset);
};

class StringEditPresenter : public Presenter {
public:
    // The help button opens the message screen on the parameter's help text.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // The stored text, the title and the help text; nothing on the return from help, so the
    // typed text stays.
    void setup(long value, ScreenCallArgs args) override;
    // The text as a remote command would bring it, between the parameter's first delimiter,
    // accepted and stored as it is.
    bool viewValidate() override;
    void viewOk() override;

private:
    StringEditView& editView() const { return *static_cast<StringEditView*>(view); }

    ParamDesc desc;
    std::string helpText;
};

class TextEditPresenter : public StringEditPresenter {};
class BinaryEditPresenter : public StringEditPresenter {};
