/*
 * Converts between decimal milliseconds and the simulated clock's integer units, building the
 * value digit by digit so that no rounding enters on the way in.
 */
#include "tools/orvsim/capture/time_text.h"

#include <cstdio>

namespace orv::tools {

ParsedTime ParseMilliseconds(std::string_view text) {
    sim::Time units = 0;
    size_t i = 0;
    size_t intDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++intDigits) {
        units = units * 10 + (text[i] - '0') * sim::kMillisecond;
        // Checking at each digit keeps a long row of digits from overflowing `units`.
        if (units > kMaxTime) {
            return {std::nullopt, "is beyond 3600000 ms (one hour)"};
        }
    }
    size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        sim::Time scale = sim::kMillisecond;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fracDigits) {
            // The scale reaches zero at the fifth decimal, so 1.00010 passes and 1.00001 does not.
            scale /= 10;
            if (scale == 0 && text[i] != '0') {
                return {std::nullopt, "has more than four decimals (the clock counts 0.0001 ms)"};
            }
            units += (text[i] - '0') * scale;
        }
    }
    if (i != text.size() || (intDigits == 0 && fracDigits == 0)) {
        return {std::nullopt, "is not a time in milliseconds"};
    }
    // The fraction can still cross the limit, as in 3600000.0001.
    if (units > kMaxTime) {
        return {std::nullopt, "is beyond 3600000 ms (one hour)"};
    }
    return {units, {}};
}

// The fourth decimal is rounded away: 0.0001 ms prints as 0.000.
std::string FormatMilliseconds(sim::Time time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f",
                  static_cast<double>(time) / static_cast<double>(sim::kMillisecond));
    return text;
}

}  // namespace orv::tools
