// Conversions between UTF-8 (the model's names and the files' text) and UTF-16 (the registry's
// string data and the files regedit writes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sim::registry {

// nullopt for malformed UTF-8 (overlong forms, surrogates and code points past U+10FFFF
// included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
// nullopt for an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// UTF-16 code units as little-endian bytes.
std::vector<uint8_t> ToUtf16LeBytes(std::u16string_view text);
// Little-endian bytes as UTF-16 code units; nullopt for an odd count.
std::optional<std::u16string> FromUtf16LeBytes(const uint8_t* bytes, size_t count);

}  // namespace orv::sim::registry
