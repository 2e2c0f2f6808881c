// The value of an ASCII hexadecimal digit: the controller's touch reports carry their coordinates
// as hex digits, and the registry export files and captures write their bytes in them.
#pragma once

#include <stdint.h>

namespace orv {

// 0..15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
constexpr int HexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

}  // namespace orv
