// The pulse-train list editor: the durations as rows of "number unit", four at a time with a
// slider, one selected; insert duplicates the selected entry, delete removes it, edit changes
// it through the real-value editor. Confirm stores the list; close leaves it as it was. Both
// return as confirmed, so that the screen below shows the list as it now stands.
#pragma once

#include "Button.h"
#include "Editor.h"
#include "Labels.h"
#include "ListRows.h"
#include "ParamDesc.h"
#include "Presenter.h"
#include "VSlider.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class Screenset;

class DoubleListEditView : public EditorView {
public:
    static constexpr int kRows = 4;
    // Insert stops there, so that taps cannot grow the list without bound.
    static constexpr size_t kMaxEntries = 128;

    static constexpr tWidgetId kCloseId = 5;
    static constexpr tWidgetId kConfirmId = 7;
    static constexpr tWidgetId kInsertId = 9;
    static constexpr tWidgetId kEditId = 10;
    static constexpr tWidgetId kDeleteId = 11;
    static constexpr tWidgetId kSliderId = 30;

    explicit DoubleListEditView(Screenset* screenset);

    // Slider, close and confirm are the view's; every other event goes on to the presenter
    // after the view's own action (insert, delete, edit, row).
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Places and registers rows, buttons and slider, also for an empty list: insert then adds
    // the presenter's new entry.
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    void show() override;

    void setCaption(const std::string& caption);
    // The entries from the top, the first one selected.
    void setList(const std::vector<std::string>& entries);
    // What insert adds to an empty list.
    void setNewEntry(const std::string& entry) { newEntry = entry; }
    const std::vector<std::string>& getList() const { return items; }
    int getIndex() const { return index; }
    int getFirst() const { return first; }
    // Slider shown only with more than four entries, the rows filled as far as the list
    // allows, the selected entry's row highlighted when it is in view.
    void update(bool redraw);
    void selectButton();
    void deselectButton();

private:
    void handleSlider();
    void handleRelease(tWidgetId id);
    void insertEntry();
    void deleteEntry();
    void selectRow(int row);
    bool selectionInView() const { return index >= first && index <= first + kRows - 1; }
    int entries() const { return static_cast<int>(items.size()); }

    std::vector<std::string> items;
    std::string newEntry;
    int index = 0;
    int first = 0;

    CaptionLabel title;
    MenuButton closeButton;
    MenuButton confirmButton;
    MenuButton insertButton;
    MenuButton deleteButton;
    MenuButton editButton;
    std::array<PushButton, kRows> rowButtons;
    VSlider slider;
};

class DoubleListEditPresenter : public Presenter {
public:
    // Opens the real-value editor on the entry that edit chose, at the first tick after it.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Opening: the stored durations up to the first negative one. A confirmed value editor
    // replaces the entry it was opened on; a closed one changes nothing.
    void setup(long value, ScreenCallArgs args) override;
    // Stores every entry, converted from its own unit.
    void viewOk() override;
    // The entry to edit (a string of the view's list); the value editor starts on its value.
    bool viewEdit(void* item) override;

private:
    DoubleListEditView& listView() const { return *static_cast<DoubleListEditView*>(view); }
    // The value parameter's value as an entry: display unit, its format, " ", the unit.
    std::string valueEntry() const;

    ParamDesc listDesc;
    ParamDesc valueDesc;
    ParamDesc valueUnitDesc;
    std::string* editItem = nullptr;
};
