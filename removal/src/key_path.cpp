#include "key_path.h"

namespace orv::removal {

bool NamesASubkey(const char* path) {
    if (path == nullptr) {
        return false;
    }
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c != '\\') {
            return true;
        }
    }
    return false;
}

}  // namespace orv::removal
