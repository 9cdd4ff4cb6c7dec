/*
 * Builds one row per layout entry, draws the rows and ties them to the bindings of one channel.
 * The view owns the rows and the bindings reach them by index, so bind needs a constructed view,
 * and attach, teardown and act work on whatever bind last created.
 */
#include "SettingsView.h"

#include "ErrorButton.h"

SettingsView::SettingsView(Screenset* screenset, const std::string& caption,
                           const SettingsLayout& layout)
    : ScreenView(screenset), title(caption) {
    for (size_t i = 0; i < layout.count; ++i) {
        rows.push_back(std::make_unique<SettingRowView>(layout.rows[i], static_cast<int>(i), this));
    }
}

// Three passes fix the registration order: values with a field, then units, then values without a
// field. Read-only rows are drawn but not registered.
void SettingsView::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    for (const auto& row : rows) {
        if (!row->definition().readOnly && row->hasField()) {
            registerWidget(row->valueWidget());
        }
    }
    for (const auto& row : rows) {
        if (!row->definition().readOnly) {
            registerWidget(row->unitWidget());
        }
    }
    for (const auto& row : rows) {
        if (!row->definition().readOnly && !row->hasField()) {
            registerWidget(row->valueWidget());
        }
    }
}

void SettingsView::show() {
    ScreenView::show();
    title.draw();
    for (const auto& row : rows) {
        row->draw();
    }
    ErrorButton::Draw(this);
}

void SettingBindings::bind(SettingsView& view, unsigned long channel) {
    bindings.clear();
    for (size_t i = 0; i < view.rowCount(); ++i) {
        bindings.push_back(std::make_unique<SettingRowBinding>(view.row(i), channel));
    }
}

void SettingBindings::attach() {
    for (const auto& binding : bindings) {
        binding->attach();
    }
}

void SettingBindings::teardown() {
    for (const auto& binding : bindings) {
        binding->teardown();
    }
}

// An index past the end gives nullptr, so the caller has to check the result.
SettingRowBinding* SettingBindings::row(size_t index) const {
    return index < bindings.size() ? bindings[index].get() : nullptr;
}

// The first binding that owns the id acts; an id without an owner gives an empty command.
NavCmd SettingBindings::act(const Widget& widget) const {
    for (const auto& binding : bindings) {
        if (binding->owns(widget.getId())) {
            return binding->act();
        }
    }
    return {};
}
