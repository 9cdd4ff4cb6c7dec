#include "DoubleListEdit.h"

#include "DbUtil.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "TextUtils.h"
#include "ValueFormat.h"

#include <algorithm>

namespace {

constexpr int16_t kRowEnd = 416;

// "number unit", the number in the display unit rendered with the display format.
std::string entryText(const std::string& format, double shown, const std::string& unit) {
    return formatValue(format, shown) + " " + unit;
}

// The stored value of an entry: its number converted from its own unit by the list's
// conversion. False for a text that is no entry.
bool entryValue(const DoubleListParameter& list, const std::string& entry, double& stored) {
    const std::vector<std::string> pieces = split(entry, ' ', false);
    double number = 0.0;
    if (pieces.empty() || !isFloat(pieces[0], &number)) {
        return false;
    }
    return list.convertIn(number, pieces.size() > 1 ? pieces[1] : std::string(), stored);
}

} // namespace

DoubleListEditView::DoubleListEditView(Screenset*)
    : title({0, 0, -1, 44}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, ""),
      closeButton(kCloseId, {20, 279, 60, 319}, "!", "!", this),
      confirmButton(kConfirmId, EditorLayout::bottomButton(120), "#", "#", this),
      insertButton(kInsertId, EditorLayout::bottomButton(220), "+", "+", this),
      deleteButton(kDeleteId, EditorLayout::bottomButton(320), "/", "/", this),
      editButton(kEditId, EditorLayout::bottomButton(420), "*", "*", this),
      rowButtons{{ListRows::button(0, kRowEnd, this), ListRows::button(1, kRowEnd, this),
                  ListRows::button(2, kRowEnd, this), ListRows::button(3, kRowEnd, this)}},
      slider(kSliderId, {436, 46, 480, 235}, 0, 0, 0, this) {}

void DoubleListEditView::setCaption(const std::string& caption) { title.setText(caption, false); }

void DoubleListEditView::setList(const std::vector<std::string>& entries) {
    items = entries;
    index = 0;
    first = 0;
}

void DoubleListEditView::setup(long value, ScreenCallArgs args) {
    EditorView::setup(value, std::move(args));
    deselectButton();
    for (PushButton& row : rowButtons) {
        registerWidget(&row);
    }
    for (Widget* widget : std::initializer_list<Widget*>{
             &closeButton, &confirmButton, &insertButton, &deleteButton, &editButton}) {
        registerWidget(widget);
    }
    slider.setValue(first, false);
    registerWidget(&slider);
    update(false);
}

void DoubleListEditView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    title.draw();
    for (Widget* widget : std::initializer_list<Widget*>{
             &closeButton, &confirmButton, &insertButton, &deleteButton, &editButton}) {
        widget->draw();
    }
    ErrorButton::Draw(this);
    update(true);
}

void DoubleListEditView::update(bool redraw) {
    const bool scrolls = entries() > kRows;
    slider.setEnabled(scrolls);
    if (scrolls) {
        slider.setBottomValue(entries() - kRows);
        slider.setHidden(false);
    }
    // The rows stay filled as far as the list allows.
    while (first > 0 && first >= entries() - (kRows - 1)) {
        --first;
    }
    slider.setValue(first, false);
    if (redraw && scrolls) {
        slider.draw();
    } else if (redraw) {
        Touchscreen::ColorCache black(GuiColor::Black);
        Touchscreen::drawFilledRectangle(slider.getRect());
    }
    deselectButton();
    selectButton();
    ListRows::fill(rowButtons.data(), kRows, items, first, redraw);
}

void DoubleListEditView::selectButton() {
    if (selectionInView() && index < entries()) {
        rowButtons[index - first].select();
    }
}

void DoubleListEditView::deselectButton() { ListRows::deselect(rowButtons.data(), kRows); }

void DoubleListEditView::handleSlider() {
    const int top = ListRows::topAt(slider, entries(), kRows);
    if (top != first) {
        deselectButton();
        first = top;
        update(true);
    }
}

NavCmd DoubleListEditView::handleWidgetEvent(unsigned long x, unsigned long y,
                                             Touchscreen::tTapState tap, Widget* widget) {
    if (widget == nullptr || presenter == nullptr) {
        return {};
    }
    const tWidgetId id = widget->getId();
    if (id == kSliderId) {
        if (tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_HOLD) {
            handleSlider();
        }
        return {};
    }
    if (tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_LONGRELEASE) {
        if (id == kCloseId) {
            presenter->viewCancel();
            return EditorValue::back(EditorValue::confirmed(value));
        }
        if (id == kConfirmId) {
            if (!presenter->viewValidate()) {
                return {};
            }
            presenter->viewOk();
            return EditorValue::back(EditorValue::confirmed(value));
        }
        handleRelease(id);
    }
    return presenter->handleWidgetEvent(x, y, tap, widget);
}

void DoubleListEditView::handleRelease(tWidgetId id) {
    switch (id) {
    case kInsertId:
        insertEntry();
        break;
    case kDeleteId:
        deleteEntry();
        break;
    case kEditId:
        if (index < entries()) {
            presenter->viewEdit(&items[static_cast<size_t>(index)]);
        }
        break;
    default:
        if (id >= ListRows::kFirstId && id < ListRows::kFirstId + kRows) {
            selectRow(id - ListRows::kFirstId);
        }
        break;
    }
}

void DoubleListEditView::insertEntry() {
    if (items.empty()) {
        // An empty list is no dead end: insert starts it anew.
        if (!newEntry.empty()) {
            items.push_back(newEntry);
            index = 0;
            first = 0;
            update(true);
        }
        return;
    }
    if (!selectionInView() || items.size() >= kMaxEntries) {
        return;
    }
    deselectButton();
    const std::string copy = items[static_cast<size_t>(index)];
    items.insert(items.begin() + index, copy);
    ++index; // the selection moves to the second of the two equal entries
    if (index - first > kRows - 1) {
        ++first;
    }
    update(true);
}

void DoubleListEditView::deleteEntry() {
    if (items.empty() || !selectionInView()) {
        return;
    }
    deselectButton();
    items.erase(items.begin() + index);
    if (index > 0 && index >= entries()) {
        --index;
    }
    update(true);
}

// Only the two rows whose highlight changes are drawn again.
void DoubleListEditView::selectRow(int row) {
    const int entry = first + row;
    if (entry == index || entry >= entries()) {
        return;
    }
    const bool shown = selectionInView();
    const int shownRow = index - first;
    deselectButton();
    index = entry;
    selectButton();
    if (shown) {
        rowButtons[static_cast<size_t>(shownRow)].draw();
    }
    rowButtons[static_cast<size_t>(row)].draw();
}

NavCmd DoubleListEditPresenter::handleWidgetEvent(unsigned long, unsigned long,
                                                  Touchscreen::tTapState tap, Widget*) {
    NavCmd cmd;
    if (tap != Touchscreen::TAP_TICK || editItem == nullptr || valueDesc.id == 0) {
        return cmd;
    }
    cmd.type = NAV_OPEN;
    cmd.screen = EditorScreen::DoubleEdit;
    cmd.value = valueDesc.id;
    cmd.args.text = "Pulse Train Value";
    cmd.args.params = {valueDesc, valueUnitDesc};
    return cmd;
}

std::string DoubleListEditPresenter::valueEntry() const {
    DoubleParameter& real = DbUtil::getParameter<DoubleParameter>(valueDesc.id);
    const double value = real.getValue(valueDesc.index, 0);
    double shown = value;
    real.convertOut(value, shown);
    return entryText(real.getFormat(), shown, real.getUnitOut());
}

void DoubleListEditPresenter::setup(long value, ScreenCallArgs args) {
    if (value == EditorValue::confirmed(valueDesc.id) && editItem != nullptr) {
        *editItem = valueEntry();
    } else if (EditorValue::isOpening(value) && args.params.size() >= 3) {
        listDesc = args.params[0];
        valueDesc = args.params[1];
        valueUnitDesc = args.params[2];
        DoubleListParameter& list = DbUtil::getParameter<DoubleListParameter>(listDesc.id);
        const std::string format = list.getFormat();
        std::vector<std::string> entries;
        for (double stored : list.getValue(listDesc.index)) {
            if (stored < 0) {
                break; // a negative duration ends the train
            }
            double shown = stored;
            list.convertOut(stored, shown);
            entries.push_back(entryText(format, shown, list.getUnitOut()));
        }
        listView().setCaption(args.text);
        listView().setList(entries);
        listView().setNewEntry(valueEntry());
    }
    editItem = nullptr;
}

bool DoubleListEditPresenter::viewEdit(void* item) {
    editItem = static_cast<std::string*>(item);
    if (editItem == nullptr || valueDesc.id == 0) {
        return true;
    }
    // The value editor opens on the entry the user chose, not on what it edited last.
    const DoubleListParameter& list = DbUtil::getParameter<DoubleListParameter>(listDesc.id);
    double stored = 0.0;
    if (entryValue(list, *editItem, stored)) {
        DbUtil::getParameter<DoubleParameter>(valueDesc.id).setValue(valueDesc.index, stored, 0);
    }
    return true;
}

void DoubleListEditPresenter::viewOk() {
    DoubleListParameter& list = DbUtil::getParameter<DoubleListParameter>(listDesc.id);
    std::vector<double> values;
    for (const std::string& entry : listView().getList()) {
        double stored = 0.0;
        if (entryValue(list, entry, stored)) {
            values.push_back(stored);
        }
    }
    list.setValue(listDesc.index, values);
}
