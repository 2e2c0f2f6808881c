// Keys as the window thread sees them: the system's virtual-key codes and the shift state, so the
// Win32 backend hands its messages on unchanged and a test or replay names a key as a user does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::forms {

using KeyCode = std::uint16_t;

namespace keys {
inline constexpr KeyCode Back = 0x08;
inline constexpr KeyCode Tab = 0x09;
inline constexpr KeyCode Return = 0x0D;
inline constexpr KeyCode Shift = 0x10;
inline constexpr KeyCode Control = 0x11;
inline constexpr KeyCode Menu = 0x12;  // Alt
inline constexpr KeyCode Escape = 0x1B;
inline constexpr KeyCode Space = 0x20;
inline constexpr KeyCode PageUp = 0x21;
inline constexpr KeyCode PageDown = 0x22;
inline constexpr KeyCode End = 0x23;
inline constexpr KeyCode Home = 0x24;
inline constexpr KeyCode Left = 0x25;
inline constexpr KeyCode Up = 0x26;
inline constexpr KeyCode Right = 0x27;
inline constexpr KeyCode Down = 0x28;
inline constexpr KeyCode Insert = 0x2D;
inline constexpr KeyCode Delete = 0x2E;
inline constexpr KeyCode F1 = 0x70;  // F1..F12 follow one another
}  // namespace keys

// The shift state with the bits a form's key event reports (shift 1, control 2, alt 4).
namespace modifiers {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Ctrl = 2;
inline constexpr unsigned Alt = 4;
}  // namespace modifiers

struct KeyStroke {
    KeyCode key = 0;
    unsigned mods = 0;
    bool operator==(const KeyStroke&) const = default;
};

// "F5", "Esc", "N", "Left", "Ctrl+Alt+X", "Shift+Tab": letters, digits, the named keys and F1..F12,
// each after any of "Ctrl+", "Alt+", "Shift+" (letter case ignored). Nothing for anything else.
std::optional<KeyStroke> ParseKeyStroke(std::string_view text);
std::string KeyStrokeName(KeyStroke stroke);

}  // namespace orv::forms
