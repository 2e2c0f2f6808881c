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

// Each byte's value as a hexadecimal digit, and 16 for a byte that is none: the driver decodes
// eight digits a touch report, a lookup each instead of three range tests.
struct HexDigitTable {
    uint8_t Value[256];
    constexpr HexDigitTable() : Value{} {
        for (int byte = 0; byte < 256; ++byte) {
            const int value = HexDigitValue(static_cast<char>(byte));
            Value[byte] = static_cast<uint8_t>(value < 0 ? 16 : value);
        }
    }
};
inline constexpr HexDigitTable kHexDigitTable;

// A touch report's raw X or Y: four ASCII hexadecimal digits, most significant first, taken as a
// signed 16-bit number. A character that is no hex digit counts as 0 and marks the report damaged
// (`*damaged` set true when given): the driver maps what it gets, the calibration screen drops a
// damaged report.
constexpr int16_t DecodeHexWord(const uint8_t* digits, bool* damaged = nullptr) {
    uint32_t word = 0;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t value = kHexDigitTable.Value[digits[i]];
        seen |= value;
        word = (word << 4) | (value & 0xF);
    }
    if ((seen & 16) != 0 && damaged != nullptr) {
        *damaged = true;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(word));
}

}  // namespace orv
