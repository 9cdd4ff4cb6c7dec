// The presenters of the number editors: the real-value editor works in the parameter's display
// unit and can change it; the integer editor works on the stored value. Both test the typed
// number against the parameter's limits and store it on confirm, or at every valid change in
// live mode (the arguments' option).
#pragma once

#include "NumberEditView.h"
#include "NumberValidator.h"
#include "ParamDesc.h"
#include "Presenter.h"
#include "Screen.h"

#include <limits>
#include <type_traits>

class DoubleParameter;

template <typename T> class NumberPresenterBase : public Presenter {
public:
    // The text must be a number of T. Outside the range the field shows the violated limit,
    // which then counts as valid only in live mode; a valid number in live mode is stored at
    // once.
    bool viewValidate() override;

protected:
    NumberEditBaseView& numberView() const { return *static_cast<NumberEditBaseView*>(view); }
    // Title, edited instance and live mode from the arguments of the opening call.
    void takeArguments(const ScreenCallArgs& args);

    ParamDesc desc;
    bool live = false;
    NumberValidator<T> validator;
};

class DoubleEditPresenter : public NumberPresenterBase<double> {
public:
    // The unit button opens the unit selection on the display-unit parameter.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Opening, and the return from the unit selection: a chosen unit becomes the parameter's
    // display unit and the field shows the stored value in it; a closed selection changes
    // nothing.
    void setup(long value, ScreenCallArgs args) override;
    // The typed number in the base unit, stored unless it is what this editor stored last.
    void viewOk() override;
    // Writes back the value the editor was opened on.
    void viewCancel() override;

private:
    DoubleParameter& parameter() const;

    ParamDesc unitDesc;
    double startValue = 0.0;
    double lastWritten = std::numeric_limits<double>::quiet_NaN();
};

template <typename T> class NumberEditPresenter : public NumberPresenterBase<T> {
    static_assert(std::is_same_v<T, long>, "integer parameters hold long");

public:
    void setup(long value, ScreenCallArgs args) override;
    void viewOk() override;
};

extern template class NumberPresenterBase<double>;
extern template class NumberPresenterBase<long>;
extern template class NumberEditPresenter<long>;

// The screen of the integer editor.
template <typename T>
class NumberEditScreen : public AppScreen<NumberEditPresenter<T>, NumberEditView<T>> {
public:
    using AppScreen<NumberEditPresenter<T>, NumberEditView<T>>::AppScreen;
};
