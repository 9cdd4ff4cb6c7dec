// The enumeration selector: the entries of a mnemonic parameter's table as a list of up to five
// rows, scrolled by a slider when there are more; a tap on a row chooses its entry. The main
// menu is the same selector on the main-menu parameter.
#pragma once

#include "Button.h"
#include "Labels.h"
#include "ListRows.h"
#include "ParamDesc.h"
#include "Presenter.h"
#include "VSlider.h"
#include "View.h"

#include <array>
#include <string>
#include <vector>

class Screenset;

class EnumSelectView : public View {
public:
    static constexpr int kMaxRows = 5;
    static constexpr tWidgetId kCloseId = 5;
    static constexpr tWidgetId kSliderId = 30;

    explicit EnumSelectView(Screenset* screenset);

    // Slider, close and rows; the presenter is not asked.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Places and registers the rows in use (narrower with a slider), close and the slider.
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    void show() override;

    void setCaption(const std::string& caption);
    // The list starts at the top while the current entry is among the first five, otherwise
    // with the current entry or as far down as keeps every row filled.
    void setListAndIndex(const std::vector<std::string>& entries, long current);
    long getIndex() const { return index; }
    int getFirst() const { return first; }
    int getRows() const { return rows; }
    const std::vector<std::string>& getItems() const { return items; }
    // Highlights the row of the current entry (none while it is scrolled out of view) and
    // gives the rows their captions.
    void update(bool redraw);
    void selectButton();
    void deselectButton();
    // The row of the current entry, -1 while it is scrolled out of view.
    int selectedButtonIndex() const;

private:
    // Scrolls to the slider's position, rounded.
    void handleSlider();
    int entries() const { return static_cast<int>(items.size()); }

    std::vector<std::string> items;
    long index = 0;
    int first = 0;
    int rows = 0;

    CaptionLabel title;
    MenuButton closeButton;
    std::array<PushButton, kMaxRows> rowButtons;
    VSlider slider;
};

class EnumSelectPresenter : public Presenter {
public:
    // Offers each entry of the table once: of a run of entries with equal values only the last.
    void setup(long value, ScreenCallArgs args) override;
    // Stores the chosen entry.
    void viewOk() override;
    // Writes back the value the selector was opened on.
    void viewCancel() override;

private:
    EnumSelectView& selectView() const { return *static_cast<EnumSelectView*>(view); }

    ParamDesc desc;
    long startValue = -1;
    std::vector<long> ids; // the value of each offered entry
};

class MainMenuView : public EnumSelectView {
public:
    using EnumSelectView::EnumSelectView;
};

class MainMenuPresenter : public EnumSelectPresenter {};
