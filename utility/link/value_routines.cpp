#include "utility/link/value_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv::utility {

// The length test must come first: n - text.size() is unsigned and would wrap for a longer text.
std::string FitDigits(const std::string& text, size_t n) {
    if (text.size() > n) {
        return text.substr(text.size() - n);
    }
    return std::string(n - text.size(), '0') + text;
}

// A 90 degree turn maps (x, y) to (65535 - y, x). Subtracting reverses order, so the old bottom
// supplies the new left and left stays at or below right.
platform::Rect RotateOffsetRect(int angle, const platform::Rect& in) {
    constexpr int32_t kMax = 65535;
    switch (angle) {
        case 90:
            return {kMax - in.bottom, in.left, kMax - in.top, in.right};
        case 180:
            return {kMax - in.right, kMax - in.bottom, kMax - in.left, kMax - in.top};
        case 270:
            return {in.top, kMax - in.right, in.bottom, kMax - in.left};
        default:
            return in;
    }
}

// Halves go to even under the default floating-point rounding mode; the value must fit int32_t.
int32_t RoundHalfEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t RoundClamped(double value) {
    // std::clamp would let a NaN through to the integer cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    return RoundHalfEven(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string ToLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// An empty part is found in any text.
bool ContainsNoCase(const std::string& text, const std::string& part) {
    return ToLower(text).find(ToLower(part)) != std::string::npos;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void WaitMs(platform::Platform& system, uint32_t milliseconds) {
    const uint32_t start = system.GetTickCount();
    while (system.GetTickCount() - start < milliseconds) {
        system.Sleep(2);
        system.DoEvents();
    }
}

}  // namespace orv::utility
