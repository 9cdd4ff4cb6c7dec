#include "SettingRows.h"

#include "DbUtil.h"
#include "ParseTable.h"

#include <utility>

namespace {

constexpr int16_t kRightEdge = 480;
constexpr int16_t kUnitGap = 2;

} // namespace

NavCmd openPulseTrainEditor(unsigned long channel) {
    ParseTable::chanpulsetraindurations.setUnitOut(
        DbUtil::getMnemonicParameterMnemonic(ParamId::chanpulsetraindurationsunit));
    ScreenCallArgs args = callArgs("Pulse Train Data", ParamId::chanpulsetraindurations, {channel});
    args.params.push_back({ParamId::chanpulsetraindurationedit, {0}});
    args.params.push_back({ParamId::chanpulsetraindurationeditunit, {0}});
    return openScreen(EditorScreen::DoubleListEdit, NavValue::NoArguments, std::move(args));
}

// Both state texts get the same caption, so the text is right whichever state the button is in.
void CaptionToggle::setCaption(const std::string& caption, bool redraw) {
    text = caption;
    textOn = caption;
    if (redraw) {
        draw();
    }
}

SettingRowView::SettingRowView(const SettingRow& row, int index, IWidgetCallback* callback)
    : row(row), label(ScreenRow::y(index), row.label) {
    const Touchscreen::rect area = ScreenRow::area(index, row.x1, row.x2);
    switch (row.kind) {
    case SettingRow::Real:
        real = std::make_unique<NumberField<double>>(row.valueId, area, callback);
        real->setEnabled(!row.readOnly);
        // The unit button fills the rest of the row after a gap of 2 pixels. For a field that ends
        // at 414 it reaches from 416 to 480.
        unit = std::make_unique<PushButton>(
            row.unitId, ScreenRow::area(index, static_cast<int16_t>(row.x2 + kUnitGap), kRightEdge),
            "", callback);
        unit->setEnabled(!row.readOnly);
        break;
    case SettingRow::Integer:
        integer = std::make_unique<NumberField<long>>(row.valueId, area, callback);
        break;
    case SettingRow::Text:
        text = std::make_unique<TextField>(row.valueId, area, callback);
        break;
    case SettingRow::Choice:
        button = std::make_unique<PushButton>(row.valueId, area, "", callback);
        break;
    case SettingRow::Switch:
        button = std::make_unique<CaptionToggle>(row.valueId, area, "", "", callback);
        break;
    case SettingRow::PulseTrain:
        button = std::make_unique<CustomPushButton>(row.valueId, area, &PulseTrainEditButtonStyle,
                                                    "*", callback);
        break;
    }
}

// Exactly one of the four pointers is set by the constructor for the known kinds, so the order of
// the tests does not matter.
Widget* SettingRowView::valueWidget() const {
    if (real) {
        return real.get();
    }
    if (integer) {
        return integer.get();
    }
    if (text) {
        return text.get();
    }
    return button.get();
}

// True for the Real, Integer and Text kinds, whose value sits in a field; the other kinds use a
// button.
bool SettingRowView::hasField() const { return button == nullptr; }

void SettingRowView::draw() {
    label.draw();
    valueWidget()->draw();
    if (unit) {
        unit->draw();
    }
}

void SettingRowView::setReal(double value, bool redraw) {
    if (real) {
        real->setValue(value, redraw);
    }
}

void SettingRowView::setFormat(const std::string& format) {
    if (real) {
        real->setFormat(format);
    }
}

void SettingRowView::setInteger(long value, bool redraw) {
    if (integer) {
        integer->setValue(value, redraw);
    }
}

// A switch needs its own branch, since its caption has to be set for both states. The cast is
// valid because the constructor creates a CaptionToggle for that kind. Numeric rows have neither
// text nor button and ignore the call.
void SettingRowView::setText(const std::string& value, bool redraw) {
    if (text) {
        text->setValue(value, redraw);
    } else if (row.kind == SettingRow::Switch) {
        static_cast<CaptionToggle&>(*button).setCaption(value, redraw);
    } else if (button) {
        button->setText(value, redraw);
    }
}

void SettingRowView::setUnit(const std::string& unitText, bool redraw) {
    if (unit) {
        unit->setText(unitText, redraw);
    }
}

SettingRowBinding::SettingRowBinding(SettingRowView& view, unsigned long channel)
    : row(view.definition()), channel(channel) {
    // The adapters' callbacks keep this pointer, so the view has to stay alive for as long as they
    // can be called.
    SettingRowView* rowView = &view;
    auto showText = [rowView](const std::string& value, bool redraw) {
        rowView->setText(value, redraw);
    };
    switch (row.kind) {
    case SettingRow::Real:
        // A Real row follows two parameters: the number with its format, and the unit as text for
        // the button beside it. The unit uses index 0 for all channels.
        real = std::make_unique<DoubleAdapter>(
            instance(), ParamDesc{row.unitParameter, {0}},
            [rowView](double value, bool redraw) { rowView->setReal(value, redraw); },
            [rowView](const std::string& format, bool) { rowView->setFormat(format); });
        mnemonic = std::make_unique<MnemonicStringAdapter>(
            ParamDesc{row.unitParameter, {0}},
            [rowView](const std::string& value, bool redraw) { rowView->setUnit(value, redraw); });
        break;
    case SettingRow::Integer:
        integer = std::make_unique<IntAdapter>(
            instance(), [rowView](long value, bool redraw) { rowView->setInteger(value, redraw); });
        break;
    case SettingRow::Text:
        text = std::make_unique<StringAdapter>(instance(), showText);
        break;
    case SettingRow::Choice:
    case SettingRow::Switch:
        mnemonic = std::make_unique<MnemonicStringAdapter>(instance(), showText);
        break;
    case SettingRow::PulseTrain:
        break;
    }
}

ParamDesc SettingRowBinding::instance() const {
    // A negative pulse means the parameter is indexed by channel alone. Channel 2 with pulse 1
    // gives the index {2, 1}, with pulse -1 just {2}.
    if (row.pulse < 0) {
        return {row.parameter, {channel}};
    }
    return {row.parameter, {channel, static_cast<unsigned long>(row.pulse)}};
}

void SettingRowBinding::attach() {
    forEach([](Adapter& adapter) { adapter.setup(); });
}

void SettingRowBinding::teardown() {
    forEach([](Adapter& adapter) { adapter.teardown(); });
}

// Makes the row's adapters update with redraw on, for values that have to be shown again on
// request, such as the actual clock frequency. A pulse train row has no adapters, so nothing
// happens there.
void SettingRowBinding::refresh() {
    forEach([](Adapter& adapter) { adapter.update(true); });
}

// The unit id is compared for Real rows only, because the other kinds create no unit button.
bool SettingRowBinding::owns(tWidgetId id) const {
    return id == row.valueId || (row.kind == SettingRow::Real && id == row.unitId);
}

// Takes no widget, so a touch on the number and a touch on its unit open the same editor. The
// adapter used here is the one the constructor made for that kind, which is why it is not tested
// for null.
NavCmd SettingRowBinding::act() const {
    switch (row.kind) {
    case SettingRow::Real:
        return real->callEditor(row.editorTitle);
    case SettingRow::Integer:
        return integer->callEditor(row.editorTitle);
    case SettingRow::Text:
        return openScreen(row.editor, row.parameter,
                          callArgs(row.editorTitle, row.parameter, {channel}));
    case SettingRow::Choice:
        return mnemonic->callEditor(row.editorTitle);
    case SettingRow::Switch:
        // A switch changes its parameter at once and stays on the screen, so the returned command
        // is empty.
        flipSwitch(instance());
        return {};
    case SettingRow::PulseTrain:
        return openPulseTrainEditor(channel);
    }
    return {};
}
