// Times as the command line and the files write them: decimal milliseconds, down to the
// simulated clock's 100 ns unit (four decimals).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

// The latest time a capture or an option may name: one hour of simulated time. The simulated
// kernel runs the driver's threads through every millisecond of it (the smoothing thread polls
// each millisecond), which takes minutes of real time for an hour; a bound keeps a mistyped
// time from running for days.
inline constexpr sim::Time kMaxTime = 3'600'000 * sim::kMillisecond;

struct ParsedTime {
    std::optional<sim::Time> time;
    // Why the text is not a time, when `time` is empty; follows the quoted text in a message
    // ("'1.5x' is not a time in milliseconds").
    std::string problem;
};

// "12", "12.5", "0.0001": digits, optionally a point and more digits. Decimals past the fourth
// must be zero; no sign, no exponent, at most kMaxTime.
ParsedTime ParseMilliseconds(std::string_view text);

// The time in milliseconds with three decimals ("%.3f").
std::string FormatMilliseconds(sim::Time time);

}  // namespace orv::tools
