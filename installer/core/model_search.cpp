/*
 * Finds the model to install with two nested walks: FindModel goes through the manufacturers, and
 * SearchModels through the lines and ids of each one's models section. The match carries the
 * wanted id in and the result out, and its result fields are filled only on a hit.
 */
#include "model_search.h"

namespace orv::drvsetup {

namespace {

constexpr uint32_t kFirstHardwareIdField = 2;

// kGoOn leads to the next manufacturer, while kFailed ends the whole search even if a later
// section holds the id.
enum class Search { kFound, kGoOn, kFailed };

Search SearchModels(SetupApi& api, const std::wstring& modelsSection,
                    const std::wstring& manufacturer, ModelMatch& match) {
    InfLine line;
    if (!api.FindFirstLine(modelsSection, line)) {
        return Search::kFailed;
    }
    do {
        std::wstring description;
        if (!api.StringField(line, 0, description)) {
            return Search::kFailed;
        }
        const uint32_t fields = api.FieldCount(line);
        // Makes the loop run at least once. A line with 1 field gets lastField 2, the read is
        // skipped because 2 > 1, and the id stays empty; with 3 fields, ids 2 and 3 are read.
        const uint32_t lastField = fields > kFirstHardwareIdField ? fields : kFirstHardwareIdField;
        for (uint32_t field = kFirstHardwareIdField; field <= lastField; ++field) {
            std::wstring id;
            if (field <= fields && !api.StringField(line, field, id)) {
                return Search::kFailed;
            }
            if (match.wantedId.empty() || id == match.wantedId) {
                match.hardwareId = id;
                match.manufacturer = manufacturer;
                match.description = description;
                match.found = true;
                return Search::kFound;
            }
        }
    } while (api.FindNextLine(line));
    return Search::kGoOn;
}

}  // namespace

bool FindModel(SetupApi& api, ModelMatch& match) {
    match.found = false;
    InfLine line;
    if (!api.FindFirstLine(L"Manufacturer", line)) {
        return false;
    }
    do {
        std::wstring manufacturer;
        std::wstring modelsSection;
        if (!api.StringField(line, 0, manufacturer) || !api.StringField(line, 1, modelsSection)) {
            return false;
        }
        switch (SearchModels(api, modelsSection, manufacturer, match)) {
            case Search::kFound:
                return true;
            case Search::kFailed:
                return false;
            case Search::kGoOn:
                break;
        }
    } while (api.FindNextLine(line));
    return false;
}

}  // namespace orv::drvsetup
