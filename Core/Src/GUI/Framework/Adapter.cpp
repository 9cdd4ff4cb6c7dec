#include "Adapter.h"

#include "Database.h"
#include "Editor.h"
#include "FatalError.h"
#include "ScalarParameters.h"
#include "StmAssert.h"

#include <utility>

namespace {

Parameter* lookUp(const ParamDesc& desc, ParaType kind) {
    if (desc.id == 0) {
        return nullptr;
    }
    Database* database = getDatabase();
    Parameter* found =
        database == nullptr ? nullptr : database->lookup(static_cast<uint32_t>(desc.id));
    StmAssert::Assert(found != nullptr && found->getType() == kind, "Adapter", __LINE__,
                      "parameter id and class", FatalCode::ParameterModel);
    return found;
}

// The class is the one lookUp checked the parameter's type against.
template <typename T> T& as(Parameter* parameter) { return *static_cast<T*>(parameter); }

} // namespace

Adapter::Adapter(ParamDesc desc, ParaType kind) : desc(std::move(desc)) {
    parameter = lookUp(this->desc, kind);
}

Adapter::~Adapter() { teardown(); }

void Adapter::setup() {
    update(false);
    if (parameter != nullptr) {
        parameter->addObserver(this);
    }
}

void Adapter::teardown() {
    if (parameter != nullptr) {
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
    : ValueAdapter(std::move(desc), ParaType::Int, std::move(setValueFn)), option(option) {
    setup();
}

long IntAdapter::read() const { return as<IntParameter>(parameter).getValue(desc.index, 0); }

NavCmd IntAdapter::callEditor(const std::string& title) const {
    return editorCommand(EditorScreen::IntegerEdit, title, {desc}, option);
}

DoubleAdapter::DoubleAdapter(ParamDesc desc, ParamDesc unitDesc, SetValueFn setValueFn,
                             SetFormatFn setFormatFn, bool option)
    : ValueAdapter(std::move(desc), ParaType::Double, std::move(setValueFn)),
      unitDesc(std::move(unitDesc)), setFormatFn(std::move(setFormatFn)), option(option) {
    setup();
}

void DoubleAdapter::update(bool redraw) {
    if (isBound() && setFormatFn) {
        setFormatFn(as<DoubleParameter>(parameter).getFormat(), redraw);
    }
    ValueAdapter::update(redraw);
}

double DoubleAdapter::read() const {
    DoubleParameter& real = as<DoubleParameter>(parameter);
    const double value = real.getValue(desc.index, 0);
    double shown = value;
    return real.convertOut(value, shown) ? shown : value;
}

NavCmd DoubleAdapter::callEditor(const std::string& title) const {
    return editorCommand(EditorScreen::DoubleEdit, title, {desc, unitDesc}, option);
}

StringAdapter::StringAdapter(ParamDesc desc, SetValueFn setValueFn)
    : ValueAdapter(std::move(desc), ParaType::String, std::move(setValueFn)) {
    setup();
}

std::string StringAdapter::read() const {
    return as<StringParameter>(parameter).getValue(desc.index, 0);
}

MnemonicValueAdapter::MnemonicValueAdapter(ParamDesc desc, SetValueFn setValueFn)
    : ValueAdapter(std::move(desc), ParaType::Mnemonic, std::move(setValueFn)) {
    setup();
}

long MnemonicValueAdapter::read() const {
    return as<MnemonicParameter>(parameter).getValue(desc.index, 0);
}

MnemonicStringAdapter::MnemonicStringAdapter(ParamDesc desc, SetValueFn setValueFn)
    : ValueAdapter(std::move(desc), ParaType::Mnemonic, std::move(setValueFn)) {
    setup();
}

std::string MnemonicStringAdapter::read() const {
    return as<MnemonicParameter>(parameter).getMnemonic(desc.index, true);
}

NavCmd MnemonicStringAdapter::callEditor(const std::string& title) const {
    return editorCommand(EditorScreen::EnumSelect, title, {desc}, 0);
}
