// The pulse-train list editor: the durations as rows of "number unit" in the list's display
// unit, four at a time with a slider, one selected; insert duplicates the selected entry,
// delete removes it, edit changes it through the real-value editor. Confirm stores the list;
// close leaves it as it was. Both return as confirmed, so that the screen below shows the list
// as it now stands. A list longer than the editor may grow to is shown read-only, from where it
// is stored: a copy of it to change might not fit the heap.
#pragma once

#include "Button.h"
#include "Editor.h"
#include "Labels.h"
#include "ListParameters.h"
#include "ListRows.h"
#include "ParamDesc.h"
#include "Presenter.h"
#include "VSlider.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Screenset;

class DoubleListEditView : public EditorView {
public:
    static constexpr int kRows = 4;
    // Insert stops there, so that taps cannot grow the list without bound; a longer list is
    // shown read-only.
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
    // The first count entries of the stored list, the first one selected; they are copied only
    // once the user changes them. format makes an entry's text in its row.
    void setList(DoubleListParameter::SharedList stored, size_t count,
                 std::function<std::string(double)> format);
    // Without insert, delete, edit and confirm; set before setup.
    void setReadOnly(bool on) { readOnly = on; }
    // What insert adds to an empty list.
    void setNewEntry(double entry) { newEntry = entry; }
    // The entries as they stand, and as their rows show them.
    std::vector<double> getList() const;
    std::vector<std::string> texts() const;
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
    int entries() const { return static_cast<int>(count); }
    double entry(size_t i) const { return edited ? own[i] : (*stored)[i]; }
    // The entries as the view's own, to change them.
    std::vector<double>& changeable();
    // The buttons that change the list, and close.
    std::vector<Widget*> buttons();

    DoubleListParameter::SharedList stored;
    std::vector<double> own;
    bool edited = false;
    size_t count = 0;
    std::function<std::string(double)> format;
    double newEntry = 0;
    int index = 0;
    int first = 0;
    bool readOnly = false;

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
    // Opening: the stored durations up to the first negative one, read-only beyond the
    // editor's bound (without a copy of the list). A confirmed value editor
    // replaces the entry it was opened on; a closed one changes nothing.
    void setup(long value, ScreenCallArgs args) override;
    // Stores the entries.
    void viewOk() override;
    // The entry to edit (a double of the view's list); the value editor starts on its value.
    bool viewEdit(void* item) override;

private:
    DoubleListEditView& listView() const { return *static_cast<DoubleListEditView*>(view); }
    // Fills the view from the stored list.
    void openOn(const std::string& caption);

    ParamDesc listDesc;
    ParamDesc valueDesc;
    ParamDesc valueUnitDesc;
    double* editItem = nullptr;
};
