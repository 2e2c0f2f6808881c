// The small pieces of a capture line's text: hex bytes and tokens quoted in messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::tools {

// A byte as a capture writes it: one or two hex digits, either case.
std::optional<uint8_t> ParseHexByte(std::string_view token);

// A token as a message shows it: in single quotes, at most 40 characters (then "..."), control
// and non-ASCII bytes as \xNN.
std::string Quote(std::string_view token);

}  // namespace orv::tools
