#include "TextEdit.h"

#include "Database.h"
#include "DbUtil.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "ScalarParameters.h"

namespace {

constexpr uint32_t kDeleteRepeatMs = 100;
constexpr size_t kTextKeysPerRow = 8;

Touchscreen::rect textKeyRect(size_t key) {
    const int16_t x = static_cast<int16_t>(17 + 56 * (key % kTextKeysPerRow));
    const int16_t y = static_cast<int16_t>(48 + 56 * (key / kTextKeysPerRow));
    return {x, y, static_cast<int16_t>(x + 53), static_cast<int16_t>(y + 53)};
}

Touchscreen::rect binaryKeyRect(size_t key) {
    const int16_t x = key == 0 ? 138 : 298;
    return {x, 138, static_cast<int16_t>(x + 53), 191};
}

const Keyboard kLetterKeyboard{
    TextEditView::characterMap, 3, 27, textKeyRect, {0, 0, 436, 26}, false};
const Keyboard kBinaryKeyboard{
    &BinaryEditView::characterMap, 1, 2, binaryKeyRect, {0, 51, 240, 77}, true};

// The help text of a parameter, or nothing when there is none or no help-text parameter.
std::string helpTextOf(long id) {
    Database* database = getDatabase();
    auto* help = parameterCast<StringParameter>(
        database == nullptr
            ? nullptr
            : database->lookup(static_cast<uint32_t>(EditorValue::HelpTextParameter)));
    if (help == nullptr || id < 0) {
        return {};
    }
    return help->getValue({static_cast<unsigned long>(id)}, 0);
}

} // namespace

const char* const TextEditView::characterMap[3] = {
    "abcdefghijklmnopqrstuvwxyz ",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
    "0123456789!\"#%/()=+-*_.:,; ",
};
const char* const BinaryEditView::characterMap = "01";

HeldKeyRepeat StringEditView::deleteRepeat{kDeleteRepeatMs};

TextEditView::TextEditView(Screenset*) : StringEditView(kLetterKeyboard) {}

BinaryEditView::BinaryEditView(Screenset*) : StringEditView(kBinaryKeyboard) {}

StringEditView::StringEditView(const Keyboard& keyboard)
    : KeyboardEditorView(deleteRepeat), keyboard(keyboard),
      title({0, 0, -1, 26}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, ""),
      textLabel(keyboard.label, ""),
      closeButton(kCloseId, EditorLayout::bottomButton(20), "!", "!", this),
      confirmButton(kConfirmId, EditorLayout::bottomButton(120), "#", "#", this),
      deleteButton(kDeleteId, EditorLayout::bottomButton(220), "&", "&", this),
      shiftButton(kShiftId, EditorLayout::bottomButton(320), "'", "'", this),
      helpButton(kHelpId, EditorLayout::bottomButton(420), ")", ")", this) {}

void StringEditView::setText(const std::string& text) { textLabel.setText(text, false); }

void StringEditView::setCaption(const std::string& caption) { title.setText(caption, false); }

bool StringEditView::hasShift() const { return keyboard.mapCount > 1; }

void StringEditView::setup(long value, ScreenCallArgs args) {
    const bool resumed = EditorValue::isClosedReturn(value);
    EditorView::setup(value, std::move(args));
    if (!resumed) {
        mapIndex = 0;
    }
    maxChars = static_cast<uint16_t>(textLabel.getMaxNumChars());
    createKeys();
    confirmButton.setEnabled(presenter == nullptr || presenter->viewValidate());
    if (hasShift()) {
        registerWidget(&shiftButton);
    }
    registerWidget(&closeButton);
    registerWidget(&confirmButton);
    registerWidget(&deleteButton);
    if (showHelp) {
        registerWidget(&helpButton);
    }
}

void StringEditView::createKeys() {
    keys.clear();
    for (size_t i = 0; i < keyboard.keyCount; ++i) {
        keys.push_back(std::make_unique<KeyButton>(static_cast<tWidgetId>(kFirstKeyId + i),
                                                   keyboard.keyRect(i),
                                                   std::string(1, keyCharacter(i)), this));
        registerWidget(keys.back().get());
    }
}

void StringEditView::teardown() {
    unregisterWidgets();
    keys.clear();
}

void StringEditView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    if (keyboard.titled) {
        title.draw();
    }
    textLabel.draw();
    closeButton.draw();
    confirmButton.draw();
    deleteButton.draw();
    if (hasShift()) {
        shiftButton.draw();
    }
    if (showHelp) {
        helpButton.draw();
    }
    for (auto& key : keys) {
        key->draw();
    }
    ErrorButton::Draw(this);
}

NavCmd StringEditView::handleRelease(tWidgetId id) {
    if (id == kCloseId) {
        presenter->viewCancel();
        return EditorValue::back(EditorValue::closed(value));
    }
    if (id == kConfirmId) {
        if (!presenter->viewValidate()) {
            return {};
        }
        presenter->viewOk();
        return EditorValue::back(EditorValue::confirmed(value));
    }
    if (id == kDeleteId) {
        deleteCharacter();
    } else if (id == kShiftId) {
        shiftMap();
    } else if (id >= kFirstKeyId && static_cast<size_t>(id - kFirstKeyId) < keys.size()) {
        const char typed[] = {keyCharacter(static_cast<size_t>(id - kFirstKeyId)), '\0'};
        addAndValidate(typed);
    }
    return {};
}

void StringEditView::addAndValidate(const char* ch) {
    const std::string next = getText() + ch;
    if (next.size() <= maxChars) {
        textLabel.setText(next, true);
        validateAndEnableOkButton();
    }
}

void StringEditView::deleteCharacter() {
    std::string text = getText();
    if (text.empty()) {
        return;
    }
    text.pop_back();
    textLabel.setText(text, true);
    validateAndEnableOkButton();
}

void StringEditView::shiftMap() {
    mapIndex = static_cast<uint8_t>((mapIndex + 1) % keyboard.mapCount);
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i]->setText(std::string(1, keyCharacter(i)), true);
    }
}

void StringEditView::validateAndEnableOkButton() {
    if (presenter != nullptr && presenter->viewValidate()) {
        confirmButton.enable();
    } else {
        confirmButton.disable();
    }
}

NavCmd StringEditPresenter::handleWidgetEvent(unsigned long, unsigned long,
                                              Touchscreen::tTapState tap, Widget* widget) {
    NavCmd cmd;
    if (tap != Touchscreen::TAP_RELEASE || widget == nullptr ||
        widget->getId() != StringEditView::kHelpId || helpText.empty()) {
        return cmd;
    }
    cmd.type = NAV_OPEN;
    cmd.screen = EditorScreen::Message;
    cmd.value = EditorValue::Help;
    cmd.args.text = "Help";
    cmd.args.params = {
        ParamDesc{EditorValue::HelpTextParameter, {static_cast<unsigned long>(desc.id)}}};
    return cmd;
}

void StringEditPresenter::setup(long value, ScreenCallArgs args) {
    if (!EditorValue::isOpening(value)) {
        return; // back from help or the screensaver: the typed text stays
    }
    desc = args.params.empty() ? ParamDesc{} : args.params.front();
    StringEditView& edit = editView();
    edit.setText(DbUtil::getStringParameter(desc));
    edit.setCaption(args.text);
    helpText = helpTextOf(desc.id);
    edit.showHelpButton(!helpText.empty());
}

bool StringEditPresenter::viewValidate() {
    StringParameter& text = DbUtil::getParameter<StringParameter>(desc.id);
    const std::string delimiters = text.getInDelim();
    std::string typed = editView().getText();
    if (!delimiters.empty()) {
        typed = delimiters.front() + typed + delimiters.front();
    }
    // The parameter strips delimiters at both ends: a text that starts or ends with one would
    // not be stored as typed, and what is stored must be what was checked.
    std::string converted;
    return text.validateAndConvert(typed, converted).m_errnumber == Error::NoError &&
           converted == editView().getText();
}

void StringEditPresenter::viewOk() { DbUtil::setStringParameter(desc, editView().getText()); }
