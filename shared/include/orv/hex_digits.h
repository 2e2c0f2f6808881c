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

// A touch report's raw X or Y: four ASCII hexadecimal digits, most significant first, taken as a
// signed 16-bit number. A character that is no hex digit counts as 0 and marks the report damaged
// (`*damaged` set true when given): the driver maps what it gets, the calibration screen drops a
// damaged report.
constexpr int16_t DecodeHexWord(const uint8_t* digits, bool* damaged = nullptr) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const int value = HexDigitValue(static_cast<char>(digits[i]));
        if (value < 0 && damaged != nullptr) {
            *damaged = true;
        }
        word = (word << 4) | static_cast<uint32_t>(value < 0 ? 0 : value);
    }
    return static_cast<int16_t>(static_cast<uint16_t>(word));
}

}  // namespace orv
