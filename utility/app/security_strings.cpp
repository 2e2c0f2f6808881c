// The string table of the security program list. The Korean variant serves a Korean
// user-interface language, the English one every other.
#include "utility/app/security_strings.h"

#include <array>

namespace orv::utility::app {

namespace {

struct StringEntry {
    int id;
    const char* english;
    const char* korean;
};

constexpr std::array kStrings{
    StringEntry{kStrSameFileName, "The same file name is exist..", "동일한 파일이름이 존재합니다."},
    StringEntry{kStrAddFiles, "Add Files", "파일 추가"},
    StringEntry{kStrUnloaded, "Unloaded", "시작안함"},
    StringEntry{kStrLoaded, "Loaded", "시작됨"},
    StringEntry{kStrDirectory, "Directory", "경로"},
    StringEntry{kStrName, "Name", "이름"},
    StringEntry{kStrStatus, "Status", "상태"},
    StringEntry{kStrDeleteQuestion, "Are you sure you want to delete file in this List ?",
                "리스트에서 파일을 제거하시겠습니까?"},
};

}  // namespace

std::string ResString(int id, uint16_t languageId) {
    const bool korean = (languageId & 0x3FF) == kLangKorean;
    for (const StringEntry& entry : kStrings) {
        if (entry.id == id) {
            return korean ? entry.korean : entry.english;
        }
    }
    return "";
}

std::string LoadResString(platform::Platform& system, int id) {
    return ResString(id, system.UserInterfaceLanguage());
}

}  // namespace orv::utility::app
