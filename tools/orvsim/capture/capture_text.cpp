/*
 * Reads a hex byte strictly and makes any token fit to print in a message.
 */
#include "tools/orvsim/capture/capture_text.h"

#include <cstdio>

#include "orv/hex_digits.h"

namespace orv::tools {

namespace {}  // namespace

std::optional<uint8_t> ParseHexByte(std::string_view token) {
    if (token.empty() || token.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : token) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // Two digits at most keep this within 255: "7f" gives 7 * 16 + 15 = 127.
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

std::string Quote(std::string_view token) {
    std::string out = "'";
    // The limit counts input bytes; escaped ones take four characters each in the output.
    for (size_t i = 0; i < token.size() && i < 40; ++i) {
        // Unsigned, as a negative char would print with extra f digits.
        const auto u = static_cast<unsigned char>(token[i]);
        if (u < 0x20 || u >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out.push_back(token[i]);
        }
    }
    return out + (token.size() > 40 ? "...'" : "'");
}

}  // namespace orv::tools
