// Subkey paths as the library's callers pass them.
#pragma once

namespace orv::removal {

// Whether the path leads below the key it starts from. A missing or empty path opens the starting
// key itself, and so does a path of backslashes (the system drops a leading one below
// HKEY_CLASSES_ROOT): a tree operation on it would reach every key of a hive.
bool NamesASubkey(const char* path);

}  // namespace orv::removal
