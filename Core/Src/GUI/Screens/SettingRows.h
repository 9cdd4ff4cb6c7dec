// The rows of the settings screens (the channels' mode screens, the clock screen): what a row
// shows, with which widgets, bound to which parameter instance, and what a tap on it opens.
// Such a screen is a table of rows.
#pragma once

#include "Adapter.h"
#include "Button.h"
#include "Fields.h"
#include "ScreenParts.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SettingRow {
    enum Kind : uint8_t {
        Real,       // number field in the display unit, unit button; the real-value editor
        Integer,    // number field; the integer editor
        Text,       // text field; the text or the binary editor
        Choice,     // button captioned with the setting's display text; the selector
        Switch,     // toggle captioned with the on/off text; a tap sets the opposite
        PulseTrain, // the edit icon; the pulse-train list editor
    };
    Kind kind;
    const char* label;
    tWidgetId valueId;
    tWidgetId unitId; // real values only
    int16_t x1;       // the value widget's columns; a unit button from x2 + 2 to the edge
    int16_t x2;
    long parameter;
    long unitParameter; // real values only
    int8_t pulse;       // -1: instance [c]; 0 or 1: the first or second pulse, [c, pulse]
    tScreenId editor;   // text rows only
    const char* editorTitle;
    bool readOnly; // shown disabled, never touched

    static constexpr SettingRow real(const char* label, tWidgetId valueId, tWidgetId unitId,
                                     int16_t x1, int16_t x2, long parameter, long unitParameter,
                                     const char* editorTitle, int8_t pulse = -1) {
        return {Real,      label,         valueId, unitId, x1,          x2,
                parameter, unitParameter, pulse,   0,      editorTitle, false};
    }
    static constexpr SettingRow of(Kind kind, const char* label, tWidgetId valueId, int16_t x1,
                                   int16_t x2, long parameter, const char* editorTitle,
                                   tScreenId editor = 0) {
        return {kind, label, valueId, 0, x1, x2, parameter, 0, -1, editor, editorTitle, false};
    }
    constexpr SettingRow displayOnly() const {
        SettingRow row = *this;
        row.readOnly = true;
        return row;
    }
};

// A settings screen: its title (for the channel screens, what follows "Channel n") and its rows
// from the top.
struct SettingsLayout {
    const char* title;
    const SettingRow* rows;
    size_t count;
};

// Sets the list's display unit to the one chosen for it, then opens the list editor on the
// channel's pulse-train durations.
NavCmd openPulseTrainEditor(unsigned long channel);

// A toggle whose caption is the same in both states: the display text of its setting.
class CaptionToggle : public ToggleButton {
public:
    using ToggleButton::ToggleButton;
    void setCaption(const std::string& caption, bool redraw);
};

// The widgets of one row, with the setters the adapters are bound to.
class SettingRowView {
public:
    SettingRowView(const SettingRow& row, int index, IWidgetCallback* callback);

    const SettingRow& definition() const { return row; }
    Widget* valueWidget() const;
    // The unit button of a real value; nullptr for other rows.
    Widget* unitWidget() const { return unit.get(); }
    // Number and text fields, as against buttons.
    bool hasField() const;
    void draw();

    void setReal(double value, bool redraw);
    // The real value's format; drawn with the next value.
    void setFormat(const std::string& format);
    void setInteger(long value, bool redraw);
    // The text of a text field, or a button's caption.
    void setText(const std::string& text, bool redraw);
    void setUnit(const std::string& unitText, bool redraw);

private:
    const SettingRow& row;
    RowLabel label;
    std::unique_ptr<NumberField<double>> real;
    std::unique_ptr<NumberField<long>> integer;
    std::unique_ptr<TextField> text;
    std::unique_ptr<Button> button;
    std::unique_ptr<PushButton> unit;
};

// The adapters of one row, for one channel (0 for the settings that have one instance).
class SettingRowBinding {
public:
    // Fills the row's widgets without drawing and observes the row's parameters.
    SettingRowBinding(SettingRowView& view, unsigned long channel);

    // Fills the widgets again and observes again, after a teardown.
    void attach();
    void teardown();
    // Reads the setting again and draws it.
    void refresh();
    bool owns(tWidgetId id) const;
    // What a release on the row's widgets does: the editor to open, or nothing after a switch
    // has been set.
    NavCmd act() const;

private:
    ParamDesc instance() const;
    template <typename Op> void forEach(Op op) {
        forEachAdapter({real.get(), integer.get(), text.get(), mnemonic.get()}, op);
    }

    const SettingRow& row;
    unsigned long channel;
    std::unique_ptr<DoubleAdapter> real;
    std::unique_ptr<IntAdapter> integer;
    std::unique_ptr<StringAdapter> text;
    std::unique_ptr<MnemonicStringAdapter> mnemonic; // the unit, or the caption of a button
};
