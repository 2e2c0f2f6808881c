// The utility's string table: the texts of the security program list, in English and in Korean,
// the variant chosen by the user-interface language.
#pragma once

#include <cstdint>
#include <string>

#include "utility/platform/platform.h"

namespace orv::utility::app {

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

// The primary language of a language id (its low 10 bits) that picks the Korean texts.
inline constexpr uint16_t kLangKorean = 0x12;

// The text of `id` for the language `languageId` (UTF-8); empty for an unknown id.
std::string ResString(int id, uint16_t languageId);
// The text of `id` for the user-interface language the system reports.
std::string LoadResString(platform::Platform& system, int id);

}  // namespace orv::utility::app
