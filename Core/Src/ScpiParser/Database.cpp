#include "Database.h"

#include "Blob.h"
#include "FatalError.h"
#include "StmAssert.h"
#include "Trace.h"

#include <string>

namespace {

// The default storage: a copy of the text in RAM.
std::string g_storage;

Database* g_database = nullptr;

} // namespace

Database* getDatabase() { return g_database; }

void publishDatabase(Database* database) { g_database = database; }

void Database::add(Parameter* parameter, uint32_t id, bool persistent, bool resettable) {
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

// The text is built twice: first only to learn its length, so that the second is held in
// exactly that much memory and never copied while it grows.
bool Database::save() {
    unsigned long length = 0;
    Blob measuring;
    for (const auto& [id, parameter] : m_data) {
        if (parameter->isPersistent()) {
            Blob::m_data.clear();
            parameter->Serialize(measuring);
            length += Blob::m_data.size();
        }
    }
    Blob::release();
    if (measuring.writeRefused()) {
        TraceTrace(TraceLevel::Error, "Settings not saved");
        return false;
    }
    Blob::m_data.reserve(length);
    Blob blob;
    for (const auto& [id, parameter] : m_data) {
        if (parameter->isPersistent()) {
            parameter->Serialize(blob);
        }
    }
    const bool stored = saveToStorage(blob);
    Blob::release();
    return stored;
}

bool Database::recall() {
    Blob::m_data.clear();
    Blob blob;
    const bool read = recallFromStorage(blob);
    if (read && blob.position() < Blob::m_data.size()) {
        for (const auto& [id, parameter] : m_data) {
            if (parameter->isPersistent()) {
                parameter->DeSerialize(blob);
            }
        }
    }
    Blob::release();
    return read;
}

void Database::updateSettings() {
    for (const auto& [id, parameter] : m_data) {
        if (parameter->getType() != ParaType::Event) {
            parameter->notifyObservers();
        }
    }
}

bool Database::saveToStorage(Blob&) {
    g_storage = Blob::m_data;
    return true;
}

bool Database::recallFromStorage(Blob&) {
    Blob::m_data = g_storage;
    return true;
}
