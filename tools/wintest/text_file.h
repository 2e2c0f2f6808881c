// What the Windows tests under Wine share: a file's bytes read whole, and a file written anew.
#pragma once

#include <string>

namespace orv::wintest {

// The file's bytes; empty when it cannot be read (others may still be writing it).
std::string ReadTextFile(const std::wstring& path);
// False when the file could not be written whole.
bool WriteTextFile(const std::wstring& path, const std::string& text);

}  // namespace orv::wintest
