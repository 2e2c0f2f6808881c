#include "utility/forms/access_keys.h"

#include <cctype>

namespace orv::forms {

char AccessKeyOf(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(caption[i + 1]);
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : '\0';
    }
    return '\0';
}

std::string DisplayedCaption(std::string_view caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        } else if (caption[i] == '&') {
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

}  // namespace orv::forms
