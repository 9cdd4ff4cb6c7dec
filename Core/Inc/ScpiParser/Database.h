// The registry of all parameters by id, and the operations on the whole instrument: reset to
// defaults, save and recall of the settings, and the first push of every setting to its
// observers.
#pragma once

#include "Parameter.h"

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
    // Writes the records of every persistent parameter and puts the text into storage. A
    // parameter holding a value its record cannot carry refuses the save: nothing is stored.
    // False when nothing was stored.
    bool save();
    // Reads the settings text from storage and lets every persistent parameter read its record.
    // An empty text changes nothing. False when the storage could not be read.
    bool recall();
    // Notifies the observers of every registered parameter except events, in ascending id order.
    void updateSettings();
    // The first push of every setting at start-up.
    void initialize() { updateSettings(); }

    // False when the text was not stored.
    virtual bool saveToStorage(Blob& blob);
    // Fills the settings text of blob, leaving its read position at the start; false when the
    // storage could not be read.
    virtual bool recallFromStorage(Blob& blob);

protected:
    std::map<unsigned long, Parameter*> m_data;
};

// The application database, once start-up has published it; nullptr before.
Database* getDatabase();
void publishDatabase(Database* database);
