#include "EnumSelect.h"

#include "DbUtil.h"
#include "Editor.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"
#include "ScalarParameters.h"

#include <algorithm>

namespace {

constexpr int16_t kRowEnd = 480;
constexpr int16_t kRowEndBesideSlider = 416;

} // namespace

EnumSelectView::EnumSelectView(Screenset*)
    : title({0, 0, -1, 44}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, ""),
      closeButton(kCloseId, {20, 279, 60, 319}, "!", "!", this),
      rowButtons{{ListRows::button(0, kRowEnd, this), ListRows::button(1, kRowEnd, this),
                  ListRows::button(2, kRowEnd, this), ListRows::button(3, kRowEnd, this),
                  ListRows::button(4, kRowEnd, this)}},
      slider(kSliderId, {436, 46, 480, 282}, 0, 0, 0, this) {}

void EnumSelectView::setCaption(const std::string& caption) { title.setText(caption, false); }

void EnumSelectView::setListAndIndex(const std::vector<std::string>& entries, long current) {
    items = entries;
    index = current;
    // From the top while the current entry is among the first rows, otherwise from the current
    // entry, but never so far down that rows stay empty.
    const int lastFirst = std::max(0, static_cast<int>(items.size()) - kMaxRows);
    first = index < kMaxRows ? 0 : std::min(static_cast<int>(index), lastFirst);
}

void EnumSelectView::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    // Close also with an empty list, so that the user is never left without a way back.
    registerWidget(&closeButton);
    if (items.empty()) {
        rows = 0;
        return;
    }
    const bool scrolls = entries() > kMaxRows;
    rows = scrolls ? kMaxRows : entries();
    for (int i = 0; i < rows; ++i) {
        rowButtons[i].setRect(ListRows::rect(i, scrolls ? kRowEndBesideSlider : kRowEnd));
        registerWidget(&rowButtons[i]);
    }
    if (scrolls) {
        slider.setBottomValue(entries() - rows);
        slider.setValue(first, false);
        registerWidget(&slider);
    }
    update(false);
}

void EnumSelectView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    title.draw();
    closeButton.draw();
    if (entries() > rows) {
        slider.draw();
    }
    for (int i = 0; i < rows; ++i) {
        rowButtons[i].draw();
    }
    ErrorButton::Draw(this);
}

int EnumSelectView::selectedButtonIndex() const {
    const long row = index - first;
    return row >= 0 && row < rows ? static_cast<int>(row) : -1;
}

void EnumSelectView::selectButton() {
    const int row = selectedButtonIndex();
    if (row >= 0) {
        rowButtons[static_cast<size_t>(row)].select();
    }
}

void EnumSelectView::deselectButton() { ListRows::deselect(rowButtons.data(), kMaxRows); }

void EnumSelectView::update(bool redraw) {
    deselectButton();
    selectButton();
    ListRows::fill(rowButtons.data(), rows, items, first, redraw);
}

void EnumSelectView::handleSlider() {
    const int top = ListRows::topAt(slider, entries(), rows);
    if (top != first) {
        deselectButton();
        first = top;
        update(true);
    }
}

NavCmd EnumSelectView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                         Widget* widget) {
    if (widget == nullptr || presenter == nullptr) {
        return {};
    }
    const tWidgetId id = widget->getId();
    if (id == kSliderId) {
        if (tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_LONGPRESS ||
            tap == Touchscreen::TAP_LONGRELEASE || tap == Touchscreen::TAP_HOLD) {
            handleSlider();
        }
        return {};
    }
    if (tap != Touchscreen::TAP_RELEASE && tap != Touchscreen::TAP_LONGRELEASE) {
        return {};
    }
    if (id == kCloseId) {
        presenter->viewCancel();
        return EditorValue::back(EditorValue::Closed);
    }
    const int entry = first + (id - ListRows::kFirstId);
    if (id >= ListRows::kFirstId && id < ListRows::kFirstId + rows && entry < entries()) {
        index = entry;
        presenter->viewOk();
        return EditorValue::back(EditorValue::confirmed(value));
    }
    return {};
}

void EnumSelectPresenter::setup(long value, ScreenCallArgs args) {
    if (EditorValue::isOpening(value)) {
        desc = args.params.empty() ? ParamDesc{} : args.params.front();
        startValue = DbUtil::getMnemonicParameterValue(desc);
        selectView().setCaption(args.text);
    }
    const MnemonicParameter& mnemonic = DbUtil::getParameter<MnemonicParameter>(desc.id);
    const std::vector<std::string> names = mnemonic.getNameList(true);
    const std::vector<long> values = mnemonic.getIdList();
    std::vector<std::string> items;
    ids.clear();
    for (size_t i = 0; i < values.size() && i < names.size(); ++i) {
        // Of a run of entries with equal values only the last is offered.
        if (i + 1 < values.size() && values[i + 1] == values[i]) {
            continue;
        }
        items.push_back(names[i]);
        ids.push_back(values[i]);
    }
    const long current = DbUtil::getMnemonicParameterValue(desc);
    const auto found = std::find(ids.begin(), ids.end(), current);
    selectView().setListAndIndex(items, found == ids.end() ? 0 : found - ids.begin());
}

void EnumSelectPresenter::viewOk() {
    const long chosen = selectView().getIndex();
    if (chosen >= 0 && static_cast<size_t>(chosen) < ids.size()) {
        DbUtil::setMnemonicParameterValue(desc, ids[static_cast<size_t>(chosen)]);
    }
}

void EnumSelectPresenter::viewCancel() { DbUtil::setMnemonicParameterValue(desc, startValue); }
