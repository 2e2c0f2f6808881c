// UTF-8 text walked by code point (bad sequences give U+FFFD, one byte each).
#pragma once

#include <string>
#include <string_view>

namespace orv::forms {

std::u32string DecodeUtf8(std::string_view text);

}  // namespace orv::forms
