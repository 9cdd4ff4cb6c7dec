#include "Database.h"

#include "Blob.h"
#include "FatalError.h"
#include "StmAssert.h"
#include "Trace.h"

#include <string>

namespace {

// The default storage: the text in RAM.
StringStorage g_storage;

Database* g_database = nullptr;

// Takes nothing, and only counts: the length of a settings text before it is stored.
class Measure : public BlobStorage {
public:
    bool write(const char*, size_t length) override {
        m_length += length;
        return true;
    }
    size_t size() const override { return 0; }
    bool read(size_t, char*, size_t) override { return false; }

    size_t length() const { return m_length; }

private:
    size_t m_length = 0;
};

} // namespace

Database* getDatabase() { return g_database; }

void publishDatabase(Database* database) { g_database = database; }

void Database::add(Parameter* parameter, uint32_t id, bool persistent, bool resettable) {
    // A second registration under the same id trips the assertion before the map or the parameter
    // is touched.
    StmAssert::Assert(m_data.find(id) == m_data.end(), "Database::add", __LINE__,
                      "m_data.find(id) == m_data.end()", FatalCode::ParameterModel);
    parameter->setId(static_cast<long>(id));
    m_data[id] = parameter;
    parameter->setPersistent(persistent);
    parameter->setResettable(resettable);
}

Parameter* Database::lookup(uint32_t id) const {
    const auto it = m_data.find(id);
    return it == m_data.end() ? nullptr : it->second;
}

void Database::reset() {
    for (const auto& [id, parameter] : m_data) {
        if (parameter->isResettable()) {
            parameter->reset();
        }
    }
}

void Database::writeSettings(Blob& blob) {
    for (const auto& [id, parameter] : m_data) {
        if (parameter->isPersistent()) {
            parameter->Serialize(blob);
        }
    }
}

void Database::readSettings(Blob& blob) {
    for (const auto& [id, parameter] : m_data) {
        if (parameter->isPersistent()) {
            parameter->DeSerialize(blob);
        }
    }
}

// The text is written once only to learn its length and whether every record can be written,
// before the storage is touched.
Error::Info Database::save() {
    Measure measure;
    Blob measuring(measure);
    writeSettings(measuring);
    if (measuring.writeRefused()) {
        TraceTrace(TraceLevel::Error, "Settings not saved");
        return Error::Info(Error::ExecutionError,
                           "Settings not saved: a text holds TAB or LF or is too long");
    }
    return saveToStorage(measure.length());
}

Error::Info Database::recall() { return recallFromStorage(); }

void Database::updateSettings() {
    for (const auto& [id, parameter] : m_data) {
        // Events are left out, so that a refresh does not reach their observers as if the event
        // had occurred.
        if (parameter->getType() != ParaType::Event) {
            parameter->notifyObservers();
        }
    }
}

Error::Info Database::saveToStorage(size_t) {
    StringStorage text;
    Blob blob(text);
    writeSettings(blob);
    g_storage = std::move(text);
    return Error::Info();
}

Error::Info Database::recallFromStorage() {
    Blob blob(g_storage);
    readSettings(blob);
    return Error::Info();
}
