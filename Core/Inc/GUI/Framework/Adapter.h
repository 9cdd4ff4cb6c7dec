// Adapters bind one parameter instance to one setter of a view. An adapter fills its field
// without drawing when it is made, observes its parameter, and redraws the field whenever the
// parameter changes (from SCPI, from an editor, from the generation logic) until teardown.
#pragma once

#include "NavCmd.h"
#include "Parameter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Adapter : public ParameterObserver {
public:
    void parameterChanged(const Parameter*) override { update(true); }
    // Stops observing, so that a presenter that deletes its adapters leaves nothing behind.
    ~Adapter() override;
    // Hands the parameter's value to the view; nothing while the id is 0 or no setter is bound.
    virtual void update(bool redraw) = 0;

    // update(false), then observe the parameter.
    void setup();
    void teardown();
    const ParamDesc& getDesc() const { return desc; }

protected:
    // The parameter of desc must be registered with the class of the adapter (kind); id 0 binds
    // nothing.
    Adapter(ParamDesc desc, ParaType kind);
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    // NAV_OPEN to an editor with the parameter id as value.
    NavCmd editorCommand(tScreenId editor, const std::string& title, std::vector<ParamDesc> params,
                         long option) const;

    ParamDesc desc;
    Parameter* parameter = nullptr; // of the class named by kind
};

// An adapter that hands one value, read from its parameter, to one setter of the view.
template <typename T, typename Arg = T> class ValueAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(Arg, bool)>;
    void update(bool redraw) override {
        if (isBound()) {
            setValueFn(read(), redraw);
        }
    }

protected:
    ValueAdapter(ParamDesc desc, ParaType kind, SetValueFn setValueFn)
        : Adapter(std::move(desc), kind), setValueFn(std::move(setValueFn)) {}
    // The value of the instance, in the form the view shows.
    virtual T read() const = 0;
    bool isBound() const { return parameter != nullptr && static_cast<bool>(setValueFn); }

private:
    SetValueFn setValueFn;
};

class IntAdapter : public ValueAdapter<long> {
public:
    IntAdapter(ParamDesc desc, SetValueFn setValueFn, bool option = false);
    // The integer editor on this parameter.
    NavCmd callEditor(const std::string& title) const;

private:
    long read() const override;
    bool option;
};

// The value goes to the view in the display unit, after the display format when a format setter
// is bound.
class DoubleAdapter : public ValueAdapter<double> {
public:
    using SetFormatFn = std::function<void(const std::string&, bool)>;
    // unitDesc names the mnemonic parameter holding the display unit.
    DoubleAdapter(ParamDesc desc, ParamDesc unitDesc, SetValueFn setValueFn,
                  SetFormatFn setFormatFn, bool option = false);
    void update(bool redraw) override;
    // The real-value editor on this parameter and its unit.
    NavCmd callEditor(const std::string& title) const;

private:
    double read() const override;
    ParamDesc unitDesc;
    SetFormatFn setFormatFn;
    bool option;
};

class StringAdapter : public ValueAdapter<std::string, const std::string&> {
public:
    StringAdapter(ParamDesc desc, SetValueFn setValueFn);

private:
    std::string read() const override;
};

// The numeric value of the current entry.
class MnemonicValueAdapter : public ValueAdapter<long> {
public:
    MnemonicValueAdapter(ParamDesc desc, SetValueFn setValueFn);

private:
    long read() const override;
};

// The display text of the current entry.
class MnemonicStringAdapter : public ValueAdapter<std::string, const std::string&> {
public:
    MnemonicStringAdapter(ParamDesc desc, SetValueFn setValueFn);
    // The enumeration selector on this parameter.
    NavCmd callEditor(const std::string& title) const;

private:
    std::string read() const override;
};
