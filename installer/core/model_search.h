// The search of an open INF for the model to install: its manufacturers, then their models.
#pragma once

#include <string>

#include "setup_api.h"

namespace orv::drvsetup {

struct ModelMatch {
    std::wstring wantedId;  // empty: the first id of the first model
    std::wstring hardwareId;
    std::wstring manufacturer;
    std::wstring description;
    bool found = false;
};

// Looks through the models sections named by the "Manufacturer" section, in order, for the first
// hardware id equal to the wanted one (letter case counts), or for the first id of all when none
// is wanted. A line of a models section reads: description = install section, hardware ids...;
// a line without ids counts as one with a single empty id. A section or field that cannot be
// read ends the search without a match.
bool FindModel(SetupApi& api, ModelMatch& match);

}  // namespace orv::drvsetup
