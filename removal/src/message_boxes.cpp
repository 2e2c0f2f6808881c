// The exports that only show a message box.
#include <string.h>

#include "OrvSys01.h"

namespace {

constexpr int kRemoveSysMaxBytes = 255;

void Show(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
}

}  // namespace

extern "C" int RemoveSys(const char* text, int length) {
    char shown[kRemoveSysMaxBytes + 1] = {};
    if (text != nullptr && length > 0) {
        // Stops at the text's own end too: a length larger than the text must not read past it.
        const size_t limit = length < kRemoveSysMaxBytes ? static_cast<size_t>(length)
                                                         : static_cast<size_t>(kRemoveSysMaxBytes);
        memcpy(shown, text, strnlen(text, limit));
    }
    Show(shown, "Test");
    return 1;
}

extern "C" int fnInstallDll(void) {
    Show("Test1", "Test");
    return 42;
}

extern "C" int __stdcall Test01(const char* text) {
    Show(text != nullptr ? text : "", "Error");
    return 0;
}
