#include "DoubleListEdit.h"

#include "DbUtil.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "ValueFormat.h"

#include <algorithm>

namespace {

constexpr int16_t kRowEnd = 416;

// "number unit", the number in the display unit rendered with the display format.
std::string entryText(const std::string& format, double shown, const std::string& unit) {
    return formatValue(format, shown) + " " + unit;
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

void DoubleListEditView::setList(DoubleListParameter::SharedList list, size_t entries,
                                 std::function<std::string(double)> formatEntry) {
    stored = std::move(list);
    count = entries;
    std::vector<double>().swap(own);
    edited = false;
    format = std::move(formatEntry);
    index = 0;
    first = 0;
}

std::vector<double> DoubleListEditView::getList() const {
    std::vector<double> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        entries.push_back(entry(i));
    }
    return entries;
}

std::vector<std::string> DoubleListEditView::texts() const {
    std::vector<std::string> rows;
    for (size_t i = 0; i < count; ++i) {
        rows.push_back(format(entry(i)));
    }
    return rows;
}

std::vector<double>& DoubleListEditView::changeable() {
    if (!edited) {
        own = getList();
        stored.reset();
        edited = true;
    }
    return own;
}

void DoubleListEditView::setup(long value, ScreenCallArgs args) {
    EditorView::setup(value, std::move(args));
    deselectButton();
    for (PushButton& row : rowButtons) {
        registerWidget(&row);
    }
    for (Widget* widget : buttons()) {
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
    for (Widget* widget : buttons()) {
        widget->draw();
    }
    ErrorButton::Draw(this);
    update(true);
}

std::vector<Widget*> DoubleListEditView::buttons() {
    if (readOnly) {
        return {&closeButton};
    }
    return {&closeButton, &confirmButton, &insertButton, &deleteButton, &editButton};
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
    ListRows::fill(
        rowButtons.data(), kRows, count, [this](size_t i) { return format(entry(i)); }, first,
        redraw);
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
            presenter->viewEdit(&changeable()[static_cast<size_t>(index)]);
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
    if (count == 0) {
        // An empty list is no dead end: insert starts it anew.
        changeable().push_back(newEntry);
        count = 1;
        index = 0;
        first = 0;
        update(true);
        return;
    }
    if (!selectionInView() || count >= kMaxEntries) {
        return;
    }
    deselectButton();
    std::vector<double>& list = changeable();
    list.insert(list.begin() + index, list[static_cast<size_t>(index)]);
    ++count;
    ++index; // the selection moves to the second of the two equal entries
    if (index - first > kRows - 1) {
        ++first;
    }
    update(true);
}

void DoubleListEditView::deleteEntry() {
    if (count == 0 || !selectionInView()) {
        return;
    }
    deselectButton();
    std::vector<double>& list = changeable();
    list.erase(list.begin() + index);
    --count;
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

void DoubleListEditPresenter::openOn(const std::string& caption) {
    DoubleListParameter& list = DbUtil::getParameter<DoubleListParameter>(listDesc.id);
    DoubleListParameter::SharedList stored = list.share(listDesc.index);
    // A negative duration ends the train.
    const size_t length = static_cast<size_t>(
        std::find_if(stored->begin(), stored->end(), [](double d) { return d < 0; }) -
        stored->begin());
    const bool readOnly = length > DoubleListEditView::kMaxEntries;
    listView().setReadOnly(readOnly);
    listView().setCaption(readOnly ? caption + " (view)" : caption);
    listView().setList(std::move(stored), length, [&list](double value) {
        double shown = value;
        list.convertOut(value, shown);
        return entryText(list.getFormat(), shown, list.getUnitOut());
    });
    listView().setNewEntry(
        DbUtil::getParameter<DoubleParameter>(valueDesc.id).getValue(valueDesc.index, 0));
}

void DoubleListEditPresenter::setup(long value, ScreenCallArgs args) {
    if (value == EditorValue::confirmed(valueDesc.id) && editItem != nullptr) {
        *editItem =
            DbUtil::getParameter<DoubleParameter>(valueDesc.id).getValue(valueDesc.index, 0);
    } else if (EditorValue::isOpening(value) && args.params.size() >= 3) {
        listDesc = args.params[0];
        valueDesc = args.params[1];
        valueUnitDesc = args.params[2];
        openOn(args.text);
    }
    editItem = nullptr;
}

// The value editor opens on the entry the user chose, not on what it edited last.
bool DoubleListEditPresenter::viewEdit(void* item) {
    editItem = static_cast<double*>(item);
    if (editItem != nullptr && valueDesc.id != 0) {
        DbUtil::getParameter<DoubleParameter>(valueDesc.id).setValue(valueDesc.index, *editItem, 0);
    }
    return true;
}

void DoubleListEditPresenter::viewOk() {
    DbUtil::getParameter<DoubleListParameter>(listDesc.id)
        .setValue(listDesc.index, listView().getList());
}
