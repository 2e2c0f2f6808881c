// The forms hold UTF-8; the wide-character windows take UTF-16, so Korean texts arrive intact.
#pragma once

#include <string>
#include <string_view>

namespace orv::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace orv::win32
