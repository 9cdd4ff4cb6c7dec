// Adapters bind one parameter instance to one setter of a view. An adapter fills its field
// without drawing when it is made, observes its parameter, and redraws the field whenever the
// parameter changes (from SCPI, from an editor, from the generation logic) until teardown.
#pragma once

#include "NavCmd.h"
#include "Parameter.h"

#include <functional>
#include <string>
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

    bool isBound(bool hasSetter) const { return parameter != nullptr && hasSetter; }
    // NAV_OPEN to an editor with the parameter id as value.
    NavCmd editorCommand(tScreenId editor, const std::string& title, std::vector<ParamDesc> params,
                         long option) const;

    ParamDesc desc;
    Parameter* parameter = nullptr; // of the class named by kind
};

class IntAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(long, bool)>;
    IntAdapter(ParamDesc desc, SetValueFn setValueFn, bool option = false);
    void update(bool redraw) override;
    // The integer editor on this parameter.
    NavCmd callEditor(const std::string& title) const;

private:
    SetValueFn setValueFn;
    bool option;
};

// The value goes to the view in the display unit, after the display format when a format setter
// is bound.
class DoubleAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(double, bool)>;
    using SetFormatFn = std::function<void(const std::string&, bool)>;
    // unitDesc names the mnemonic parameter holding the display unit.
    DoubleAdapter(ParamDesc desc, ParamDesc unitDesc, SetValueFn setValueFn,
                  SetFormatFn setFormatFn, bool option = false);
    void update(bool redraw) override;
    // The real-value editor on this parameter and its unit.
    NavCmd callEditor(const std::string& title) const;

private:
    ParamDesc unitDesc;
    SetValueFn setValueFn;
    SetFormatFn setFormatFn;
    bool option;
};

class StringAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(const std::string&, bool)>;
    StringAdapter(ParamDesc desc, SetValueFn setValueFn);
    void update(bool redraw) override;

private:
    SetValueFn setValueFn;
};

// The numeric value of the current entry.
class MnemonicValueAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(long, bool)>;
    MnemonicValueAdapter(ParamDesc desc, SetValueFn setValueFn);
    void update(bool redraw) override;

private:
    SetValueFn setValueFn;
};

// The display text of the current entry.
class MnemonicStringAdapter : public Adapter {
public:
    using SetValueFn = std::function<void(const std::string&, bool)>;
    MnemonicStringAdapter(ParamDesc desc, SetValueFn setValueFn);
    void update(bool redraw) override;
    // The enumeration selector on this parameter.
    NavCmd callEditor(const std::string& title) const;

private:
    SetValueFn setValueFn;
};
