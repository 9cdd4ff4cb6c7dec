// The sample command table's parameters registered in a database with the instrument's ids and
// attributes, each watched by a counting observer; and a set of values unlike the defaults.
#pragma once

#include "Database.h"
#include "SampleCommandTable.h"

#include <map>
#include <string>
#include <vector>

struct CountingObserver : ParameterObserver {
    std::map<long, int> calls;
    void parameterChanged(const Parameter* parameter) override { ++calls[parameter->getId()]; }
    int total() const {
        int sum = 0;
        for (const auto& [id, n] : calls) {
            sum += n;
        }
        return sum;
    }
};

class SampleDatabase {
public:
    explicit SampleDatabase(Database& database);

    // Writes a value unlike the default into instances of every persistent parameter, without
    // notifying anyone.
    void writeChangedValues();
    // The values of every persistent parameter for all instances, as text, to compare states.
    std::string persistentState();
    std::vector<Parameter*> persistent() const;

    SampleCommandTable table;
    CountingObserver observer;

private:
    Database& m_database;
};
