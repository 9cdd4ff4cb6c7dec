#include "Adapter.h"

#include "Database.h"
#include "FatalError.h"
#include "ScalarParameters.h"
#include "StmAssert.h"

#include <utility>

namespace {

// The editor screens of the screen catalogue.
constexpr tScreenId kDoubleEditor = 28;
constexpr tScreenId kIntegerEditor = 30;
constexpr tScreenId kEnumSelector = 31;

Parameter* lookUp(const ParamDesc& desc, ParaType kind) {
    // Id 0 means unbound: parameter stays null, and setup() and teardown() then leave the observer
    // list alone.
    if (desc.id == 0) {
        return nullptr;
    }
    Database* database = getDatabase();
    Parameter* found =
        database == nullptr ? nullptr : database->lookup(static_cast<uint32_t>(desc.id));
    // A missing database, an unknown id and a parameter of another type all fail here; the casts
    // in as() rely on this check.
    StmAssert::Assert(found != nullptr && found->getType() == kind, "Adapter", __LINE__,
                      "parameter id and class", FatalCode::ParameterModel);
    return found;
}

// The class is the one lookUp checked the parameter's type against.
template <typename T> T& as(Parameter* parameter) { return *static_cast<T*>(parameter); }

} // namespace

Adapter::Adapter(ParamDesc desc, ParaType kind) : desc(std::move(desc)) {
    // this-> is needed: plain desc would name the constructor argument, which has been moved from.
    parameter = lookUp(this->desc, kind);
}

Adapter::~Adapter() { teardown(); }

// Called from the derived constructors, because members that update() uses, such as setFormatFn,
// do not exist yet while the base constructor runs.
void Adapter::setup() {
    update(false);
    if (parameter != nullptr) {
        parameter->addObserver(this);
    }
}

void Adapter::teardown() {
    if (parameter != nullptr) {
        // Without this the parameter would keep a pointer to a destroyed adapter.
        parameter->removeObserver(this);
    }
}

NavCmd Adapter::editorCommand(tScreenId editor, const std::string& title,
                              std::vector<ParamDesc> params, long option) const {
    NavCmd cmd;
    cmd.type = NAV_OPEN;
    cmd.screen = editor;
    cmd.value = desc.id;
    cmd.args.text = title;
    cmd.args.params = std::move(params);
    cmd.args.option = option;
    return cmd;
}

IntAdapter::IntAdapter(ParamDesc desc, SetValueFn setValueFn, bool option)
    : Adapter(std::move(desc), ParaType::Int), setValueFn(std::move(setValueFn)), option(option) {
    setup();
}

void IntAdapter::update(bool redraw) {
    if (isBound(static_cast<bool>(setValueFn))) {
        setValueFn(as<IntParameter>(parameter).getValue(desc.index, 0), redraw);
    }
}

NavCmd IntAdapter::callEditor(const std::string& title) const {
    return editorCommand(kIntegerEditor, title, {desc}, option);
}

DoubleAdapter::DoubleAdapter(ParamDesc desc, ParamDesc unitDesc, SetValueFn setValueFn,
                             SetFormatFn setFormatFn, bool option)
    : Adapter(std::move(desc), ParaType::Double), unitDesc(std::move(unitDesc)),
      setValueFn(std::move(setValueFn)), setFormatFn(std::move(setFormatFn)), option(option) {
    setup();
}

void DoubleAdapter::update(bool redraw) {
    if (!isBound(static_cast<bool>(setValueFn))) {
        return;
    }
    DoubleParameter& real = as<DoubleParameter>(parameter);
    if (setFormatFn) {
        setFormatFn(real.getFormat(), redraw);
    }
    const double value = real.getValue(desc.index, 0);
    double shown = value;
    if (!real.convertOut(value, shown)) {
        shown = value;
    }
    setValueFn(shown, redraw);
}

NavCmd DoubleAdapter::callEditor(const std::string& title) const {
    return editorCommand(kDoubleEditor, title, {desc, unitDesc}, option);
}

StringAdapter::StringAdapter(ParamDesc desc, SetValueFn setValueFn)
    : Adapter(std::move(desc), ParaType::String), setValueFn(std::move(setValueFn)) {
    setup();
}

void StringAdapter::update(bool redraw) {
    if (isBound(static_cast<bool>(setValueFn))) {
        setValueFn(as<StringParameter>(parameter).getValue(desc.index, 0), redraw);
    }
}

MnemonicValueAdapter::MnemonicValueAdapter(ParamDesc desc, SetValueFn setValueFn)
    : Adapter(std::move(desc), ParaType::Mnemonic), setValueFn(std::move(setValueFn)) {
    setup();
}

void MnemonicValueAdapter::update(bool redraw) {
    if (isBound(static_cast<bool>(setValueFn))) {
        setValueFn(as<MnemonicParameter>(parameter).getValue(desc.index, 0), redraw);
    }
}

MnemonicStringAdapter::MnemonicStringAdapter(ParamDesc desc, SetValueFn setValueFn)
    : Adapter(std::move(desc), ParaType::Mnemonic), setValueFn(std::move(setValueFn)) {
    setup();
}

void MnemonicStringAdapter::update(bool redraw) {
    if (isBound(static_cast<bool>(setValueFn))) {
        setValueFn(as<MnemonicParameter>(parameter).getMnemonic(desc.index, true), redraw);
    }
}

NavCmd MnemonicStringAdapter::callEditor(const std::string& title) const {
    return editorCommand(kEnumSelector, title, {desc}, 0);
}
