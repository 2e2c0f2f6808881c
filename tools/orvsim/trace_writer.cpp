#include "tools/orvsim/trace_writer.h"

#include <cstdio>

#include "tools/orvsim/time_text.h"

namespace orv::tools {

std::string HexBytes(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        // The high half comes first: 0x3f gives '3', then 'f'.
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

void TraceWriter::Mouse(sim::Time time, const kernel::MouseInputData& record) {
    char text[128];
    // The button data is read as signed 16 bits so that backward wheel movement shows as negative:
    // 0xff88 prints as -120.
    std::snprintf(text, sizeof text, "flags=0x%04x buttons=0x%04x data=%d x=%d y=%d",
                  static_cast<unsigned>(record.Flags), static_cast<unsigned>(record.ButtonFlags),
                  static_cast<int>(static_cast<int16_t>(record.ButtonData)), record.LastX,
                  record.LastY);
    Line(time, "mouse", text);
}

void TraceWriter::Utility(sim::Time time, const uint8_t* bytes, size_t count) {
    Line(time, "utility", HexBytes(bytes, count));
}

void TraceWriter::Line(sim::Time time, std::string_view kind, std::string_view text) {
    out_ << FormatMilliseconds(time) << ' ' << kind << ' ' << text << '\n';
}

}  // namespace orv::tools
