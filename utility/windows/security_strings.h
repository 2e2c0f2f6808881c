// The texts of the security program list, loaded by number from the program's string table
// (utility/resources/strings.rc) in the user-interface language.
#pragma once

#include <string>

#include "utility/platform/platform.h"

namespace orv::utility::windows {

enum : int {
    kStrSameFileName = 205,
    kStrAddFiles = 206,
    kStrUnloaded = 209,
    kStrLoaded = 210,
    kStrDirectory = 211,
    kStrName = 212,
    kStrStatus = 213,
    kStrDeleteQuestion = 214,
};

inline std::string LoadResString(platform::Platform& system, int id) {
    return system.LoadString(static_cast<uint32_t>(id));
}

}  // namespace orv::utility::windows
