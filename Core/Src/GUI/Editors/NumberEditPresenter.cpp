#include "NumberEditPresenter.h"

#include "DbUtil.h"
#include "Editor.h"
#include "ScalarParameters.h"
#include "TextUtils.h"
#include "Trace.h"

namespace {

bool readNumber(const std::string& text, double& number) { return isFloat(text, &number); }
bool readNumber(const std::string& text, long& number) {
    return isValidNumber<long>(text, &number);
}

using EditorValue::isOpening;

} // namespace

template <typename T> bool NumberPresenterBase<T>::viewValidate() {
    T number{};
    if (!readNumber(strip(numberView().getText(), ' '), number)) {
        return false;
    }
    const auto range = validator.test(number);
    bool valid = range == NumberValidator<T>::Range::Inside;
    if (!valid) {
        numberView().setNumber(static_cast<double>(validator.limit(range)));
        valid = live;
    }
    if (valid && live) {
        this->viewOk();
    }
    return valid;
}

template <typename T> void NumberPresenterBase<T>::takeArguments(const ScreenCallArgs& args) {
    numberView().setCaption(args.text);
    desc = args.params.empty() ? ParamDesc{} : args.params.front();
    live = args.option != 0;
}

DoubleParameter& DoubleEditPresenter::parameter() const {
    return DbUtil::getParameter<DoubleParameter>(desc.id);
}

NavCmd DoubleEditPresenter::handleWidgetEvent(unsigned long, unsigned long,
                                              Touchscreen::tTapState tap, Widget* widget) {
    NavCmd cmd;
    if (tap != Touchscreen::TAP_RELEASE || widget == nullptr ||
        widget->getId() != NumberEditBaseView::kUnitId || unitDesc.id == 0) {
        return cmd;
    }
    cmd.type = NAV_OPEN;
    cmd.screen = EditorScreen::EnumSelect;
    cmd.value = EditorValue::UnitSelection;
    cmd.args.text = "Select Unit";
    cmd.args.params = {unitDesc};
    return cmd;
}

void DoubleEditPresenter::setup(long value, ScreenCallArgs args) {
    if (EditorValue::isClosedReturn(value)) {
        return; // text, cursor and limits stay as they were
    }
    if (isOpening(value)) {
        takeArguments(args);
        unitDesc = args.params.size() > 1 ? args.params[1] : ParamDesc{};
    }
    DoubleParameter& real = parameter();
    std::string unit;
    if (value == EditorValue::UnitSelected && unitDesc.id != 0) {
        // The display unit belongs to the parameter: it changes for all its instances.
        unit = DbUtil::getMnemonicParameterMnemonic(unitDesc);
        real.setUnitOut(unit);
    } else {
        unit = real.getUnitOut();
        if (unitDesc.id != 0) {
            // The unit selection then opens on the current unit.
            DbUtil::setMnemonicParameterMnemonic(unitDesc, unit);
        }
    }
    const double stored = real.getValue(desc.index, 0);
    if (isOpening(value)) {
        // Only here: a change of unit in live mode must not move the value close restores.
        startValue = stored;
    }
    double min = real.getMin();
    double max = real.getMax();
    double current = stored;
    real.convertOut(real.getMin(), min);
    real.convertOut(real.getMax(), max);
    if (!real.convertOut(stored, current)) {
        TraceTrace(TraceLevel::Error, "Cannot convert to %s", unit.c_str());
    }
    NumberEditBaseView& edit = numberView();
    edit.setFormat(real.getFormat());
    edit.setNumber(current);
    validator.min = min;
    validator.max = max;
    edit.setUnit(unit);
    edit.setAllowNegative(min < 0);
}

void DoubleEditPresenter::viewOk() {
    DoubleParameter& real = parameter();
    const double typed = fromString<double>(strip(numberView().getText(), ' '));
    double stored = typed;
    real.convertIn(typed, real.getUnitOut(), stored);
    if (!(stored == lastWritten)) {
        real.setValue(desc.index, stored, 0);
    }
    lastWritten = stored;
}

void DoubleEditPresenter::viewCancel() { parameter().setValue(desc.index, startValue, 0); }

template <typename T> void NumberEditPresenter<T>::setup(long value, ScreenCallArgs args) {
    if (EditorValue::isClosedReturn(value)) {
        return;
    }
    if (isOpening(value)) {
        this->takeArguments(args);
    }
    IntParameter& integer = DbUtil::getParameter<IntParameter>(this->desc.id);
    NumberEditBaseView& edit = this->numberView();
    edit.setFormat(integer.getFormat());
    edit.setNumber(static_cast<double>(integer.getValue(this->desc.index, 0)));
    this->validator.min = integer.getMin();
    this->validator.max = integer.getMax();
    // No unit button: the field reaches the right edge. The minus key always works; the
    // range test catches a negative value.
    edit.setUnit("");
}

template <typename T> void NumberEditPresenter<T>::viewOk() {
    IntParameter& integer = DbUtil::getParameter<IntParameter>(this->desc.id);
    integer.setValue(this->desc.index, fromString<long>(strip(this->numberView().getText(), ' ')),
                     0);
}

template class NumberPresenterBase<double>;
template class NumberPresenterBase<long>;
template class NumberEditPresenter<long>;
