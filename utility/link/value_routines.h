// Small value routines the utility's parts share: fixed-width digit fields, the rotation of a
// rectangle in 0..65535 units, rounding to the even neighbour, hexadecimal text, a wait that lets
// window messages run.
#pragma once

#include <cstdint>
#include <string>

#include "utility/platform/platform.h"

namespace orv::utility {

// The last n characters of a longer text; "0" in front of a shorter one up to n characters.
std::string FitDigits(const std::string& text, size_t n);

// A rectangle (left, top, right, bottom) in 0..65535 units turned by 90, 180 or 270 degrees;
// any other angle copies it.
platform::Rect RotateOffsetRect(int angle, const platform::Rect& in);

// R(v): the nearest integer, halves to the even neighbour.
int32_t RoundHalfEven(double value);
// R(v) of a number that may lie outside the 32-bit range: clamped into it first (a number that
// is not a number gives 0).
int32_t RoundClamped(double value);

// Upper-case hexadecimal digits without leading zeros (as the utility's traces write numbers).
std::string Hex(uint32_t value);

// Until `milliseconds` have passed since the call: sleeps 2 ms and lets pending window messages
// run, again and again.
void WaitMs(platform::Platform& system, uint32_t milliseconds);

// ASCII case-insensitive comparisons.
std::string ToLower(std::string text);
bool ContainsNoCase(const std::string& text, const std::string& part);
std::string Trim(const std::string& text);

}  // namespace orv::utility
