// A settings screen built from a table of rows: the view with the title and the rows' widgets,
// and the presenter's side, the rows' adapters.
#pragma once

#include "SettingRows.h"

#include <memory>
#include <string>
#include <vector>

class SettingsView : public ScreenView {
public:
    SettingsView(Screenset* screenset, const std::string& caption, const SettingsLayout& layout);

    // Registers the fields, then the unit buttons, then the other buttons; read-only rows are
    // not registered.
    void setup(long value, ScreenCallArgs args) override;
    // The navigation part, the title, the rows and the indicator.
    void show() override;

    // The title; drawn with the next show.
    void setCaption(const std::string& caption) { title.setText(caption, false); }
    const std::string& getCaption() const { return title.getText(); }
    SettingRowView& row(size_t index) { return *rows[index]; }
    size_t rowCount() const { return rows.size(); }

private:
    TitleBar title;
    std::vector<std::unique_ptr<SettingRowView>> rows;
};

// The adapters of every row of a settings view.
class SettingBindings {
public:
    // Replaces the adapters by new ones for the channel.
    void bind(SettingsView& view, unsigned long channel);
    void attach();
    void teardown();
    // The row's binding, or nullptr before bind.
    SettingRowBinding* row(size_t index) const;
    // What a release on the widget does; empty for widgets of no row.
    NavCmd act(const Widget& widget) const;

private:
    std::vector<std::unique_ptr<SettingRowBinding>> bindings;
};
