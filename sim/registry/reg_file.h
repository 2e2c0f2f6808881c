// Registry export files (.reg): the text regedit writes and imports.
//
//   Windows Registry Editor Version 5.00        (or REGEDIT4)
//
//   ; a comment
//   [HKEY_LOCAL_MACHINE\SYSTEM\Some\Key]        creates or opens a key
//   "Name"=dword:00000003                       REG_DWORD
//   "Text"="C:\\path \"quoted\""                REG_SZ; \\ and \" are the only escapes
//   @="default"                                 the key's default value
//   "Blob"=hex:01,02,03                         REG_BINARY
//   "Multi"=hex(7):41,00,00,00,\                any type by number, data continued on
//     00,00                                     the next line after a backslash
//   "Old"=-                                     deletes a value
//   [-HKEY_LOCAL_MACHINE\SYSTEM\Some\Other]     deletes a key and everything below it
//
// Files are UTF-8 (or ASCII), with or without a byte order mark, or UTF-16LE with its mark. In a
// REGEDIT4 file hex(2) and hex(7) data are single-byte text and are widened to UTF-16.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/registry/registry.h"

namespace orv::sim::registry {

// A file that cannot be read or holds a malformed line. what() is "FILE:LINE: what is wrong", or
// "FILE: what is wrong" when no line is to blame.
class RegFileError : public std::runtime_error {
public:
    RegFileError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }  // 0: the file as a whole

private:
    std::string file_;
    int line_;
};

// Applies a file to `registry` as an import does, in file order. On an error nothing is applied.
void ImportRegText(std::string_view bytes, const std::string& fileName, Registry& registry);
void ImportRegFile(const std::filesystem::path& path, Registry& registry);
// A registry holding what the file creates.
Registry LoadRegFile(const std::filesystem::path& path);

enum class RegFileEncoding { Utf8, Utf16Le };

// The export of every key of `registry` (header "Windows Registry Editor Version 5.00", CRLF
// line ends), which imports into an empty registry as an equal model. UTF-16LE starts with its
// byte order mark. Throws std::invalid_argument for a name that holds a line break or is not
// UTF-8, which the format cannot carry.
std::string SaveRegText(const Registry& registry, RegFileEncoding encoding = RegFileEncoding::Utf8);
// As SaveRegText, into a file; RegFileError when it cannot be written.
void SaveRegFile(const std::filesystem::path& path, const Registry& registry,
                 RegFileEncoding encoding = RegFileEncoding::Utf8);

}  // namespace orv::sim::registry
