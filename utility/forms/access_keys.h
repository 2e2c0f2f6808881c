// Captions with access keys: "&" before a character marks it, "&&" shows one ampersand.
#pragma once

#include <string>
#include <string_view>

namespace orv::forms {

// The marked character in upper case, or 0 when the caption marks none.
char AccessKeyOf(std::string_view caption);

// The caption as shown: markers removed, "&&" as "&".
std::string DisplayedCaption(std::string_view caption);

}  // namespace orv::forms
