// Touch reports as the controller sends them, for feeding the calibration screen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "orv/controller_protocol.h"

namespace orv::utility::windows::testing {

// One touch report: kind, X and Y as four upper-case hexadecimal digits each, 0x0D.
inline std::vector<uint8_t> Report(uint8_t kind, uint16_t x, uint16_t y) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<uint8_t> frame{kind};
    for (uint16_t value : {x, y}) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            frame.push_back(static_cast<uint8_t>(kDigits[(value >> shift) & 0xF]));
        }
    }
    frame.push_back(0x0D);
    return frame;
}

inline std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> frames) {
    std::vector<uint8_t> all;
    for (const auto& frame : frames) {
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

}  // namespace orv::utility::windows::testing
