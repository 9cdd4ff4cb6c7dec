// The registry of all parameters by id, and the operations on the whole instrument: reset to
// defaults, save and recall of the settings, and the first push of every setting to its
// observers.
#pragma once

#include "Error.h"
#include "Parameter.h"

#include <cstddef>
#include <cstdint>
#include <map>

class Blob;

class Database {
public:
    Database() = default;
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Gives the parameter its id and attributes and registers it. An id registered twice is a
    // fatal authoring error.
    void add(Parameter* parameter, uint32_t id, bool persistent, bool resettable);
    // The registered parameter, or nullptr.
    Parameter* lookup(uint32_t id) const;

    // Resets every resettable parameter, in ascending id order.
    void reset();
    // Puts the records of every persistent parameter into storage. A parameter holding a value
    // its record cannot carry refuses the save, and so does a storage that cannot take them:
    // the result says why, and what was stored stays.
    Error::Info save();
    // Lets every persistent parameter read its record from storage. Nothing saved, a damaged
    // record or a storage that does not answer changes nothing, and the result says which.
    Error::Info recall();
    // Notifies the observers of every registered parameter except events, in ascending id order.
    void updateSettings();
    // The first push of every setting at start-up.
    void initialize() { updateSettings(); }

    // The settings text: the records of every persistent parameter, in ascending id.
    void writeSettings(Blob& blob);
    void readSettings(Blob& blob);

protected:
    // Stores the settings text, of length bytes, which writeSettings writes as often as the
    // storage asks. The default storage is a text in RAM.
    virtual Error::Info saveToStorage(size_t length);
    // Hands the stored settings text to readSettings.
    virtual Error::Info recallFromStorage();

    std::map<unsigned long, Parameter*> m_data;
};

// The application database, once start-up has published it; nullptr before.
Database* getDatabase();
void publishDatabase(Database* database);
