// Reading a whole file of the simulated world's inputs (registry exports, captures) into memory.
#pragma once

#include <filesystem>
#include <string>

namespace orv::sim {

// The file's bytes in *bytes and true; false when it cannot be opened or read, with the reason
// ("cannot open: ...", "cannot read: ...") in *error.
bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes, std::string* error);

}  // namespace orv::sim
