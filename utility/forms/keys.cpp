#include "utility/forms/keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace orv::forms {
namespace {

struct NamedKey {
    std::string_view name;
    KeyCode key;
};

constexpr std::array kNamedKeys{
    NamedKey{"Back", keys::Back},
    NamedKey{"Tab", keys::Tab},
    NamedKey{"Enter", keys::Return},
    NamedKey{"Esc", keys::Escape},
    NamedKey{"Space", keys::Space},
    NamedKey{"PageUp", keys::PageUp},
    NamedKey{"PageDown", keys::PageDown},
    NamedKey{"End", keys::End},
    NamedKey{"Home", keys::Home},
    NamedKey{"Left", keys::Left},
    NamedKey{"Up", keys::Up},
    NamedKey{"Right", keys::Right},
    NamedKey{"Down", keys::Down},
    NamedKey{"Insert", keys::Insert},
    NamedKey{"Delete", keys::Delete},
    NamedKey{"Escape", keys::Escape},
    NamedKey{"Return", keys::Return},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<KeyCode> ParseKeyName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            return static_cast<KeyCode>(std::toupper(c));
        }
        if (std::isdigit(c)) {
            return static_cast<KeyCode>(c);
        }
        return std::nullopt;
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) {
            return static_cast<KeyCode>(keys::F1 + n - 1);
        }
        return std::nullopt;
    }
    for (const auto& named : kNamedKeys) {
        if (EqualsIgnoringCase(name, named.name)) {
            return named.key;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ParseKeyStroke(std::string_view text) {
    KeyStroke stroke;
    while (true) {
        const auto plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size()) {
            break;
        }
        const auto prefix = text.substr(0, plus);
        if (EqualsIgnoringCase(prefix, "Ctrl")) {
            stroke.mods |= modifiers::Ctrl;
        } else if (EqualsIgnoringCase(prefix, "Alt")) {
            stroke.mods |= modifiers::Alt;
        } else if (EqualsIgnoringCase(prefix, "Shift")) {
            stroke.mods |= modifiers::Shift;
        } else {
            return std::nullopt;
        }
        text.remove_prefix(plus + 1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const auto key = ParseKeyName(text);
    if (!key) {
        return std::nullopt;
    }
    stroke.key = *key;
    return stroke;
}

std::string KeyStrokeName(KeyStroke stroke) {
    std::string name;
    if (stroke.mods & modifiers::Ctrl) {
        name += "Ctrl+";
    }
    if (stroke.mods & modifiers::Alt) {
        name += "Alt+";
    }
    if (stroke.mods & modifiers::Shift) {
        name += "Shift+";
    }
    if (stroke.key >= keys::F1 && stroke.key < keys::F1 + 12) {
        return name + "F" + std::to_string(stroke.key - keys::F1 + 1);
    }
    if ((stroke.key >= 'A' && stroke.key <= 'Z') || (stroke.key >= '0' && stroke.key <= '9')) {
        return name + static_cast<char>(stroke.key);
    }
    for (const auto& named : kNamedKeys) {
        if (named.key == stroke.key) {
            return name + std::string(named.name);
        }
    }
    return name + "#" + std::to_string(stroke.key);
}

}  // namespace orv::forms
