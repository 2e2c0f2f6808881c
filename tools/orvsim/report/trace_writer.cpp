/*
 * Turns events of the simulated world into lines of text on the stream given at construction. The
 * public methods format their arguments without holding the lock and hand the text to Line, which
 * takes the lock, tests closed_ and writes the whole line, so lines from several threads don't
 * mix. Close sets that flag under the same lock. The stream is held by reference and must outlive
 * the writer, which neither flushes nor closes it.
 */
#include "tools/orvsim/report/trace_writer.h"

#include <cstdio>

#include "tools/orvsim/capture/time_text.h"

namespace orv::tools {

namespace {

std::string StatusText(NtStatus status) {
    char text[32];
    std::snprintf(text, sizeof text, "status=0x%08x", static_cast<unsigned>(status));
    return text;
}

}  // namespace

std::string HexBytes(const uint8_t* bytes, size_t count) {
    // The reserve covers two digits and a blank per byte, one more than needed, since no blank
    // leads: 0xC0 0x0D gives "c0 0d". A count of 0 gives an empty string and never reads the
    // pointer.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

void TraceWriter::Mouse(sim::Time time, const kernel::MouseInputData& record) {
    char text[128];
    // ButtonData goes through int16_t first so that its top bit counts as a sign: 0xFF88 prints as
    // -120, not 65416.
    std::snprintf(text, sizeof text, "flags=0x%04x buttons=0x%04x data=%d x=%d y=%d",
                  static_cast<unsigned>(record.Flags), static_cast<unsigned>(record.ButtonFlags),
                  static_cast<int>(static_cast<int16_t>(record.ButtonData)), record.LastX,
                  record.LastY);
    Line(time, "mouse", text);
}

void TraceWriter::Utility(sim::Time time, const uint8_t* bytes, size_t count) {
    Line(time, "utility", HexBytes(bytes, count));
}

void TraceWriter::UtilityStatus(sim::Time time, NtStatus status) {
    Line(time, "utility", StatusText(status));
}

void TraceWriter::Ioctl(sim::Time time, std::string_view name, NtStatus status,
                        const std::vector<uint8_t>& output) {
    // Appended piece by piece: GCC 12's optimiser warns falsely about chained string additions.
    std::string text(name);
    text.append(" ").append(StatusText(status));
    text.append(" bytes=").append(std::to_string(output.size()));
    // Without output the line ends at "bytes=0", with no trailing blank.
    if (!output.empty()) {
        text.append(" ").append(HexBytes(output.data(), output.size()));
    }
    Line(time, "ioctl", text);
}

void TraceWriter::SerialOut(sim::Time time, const std::vector<uint8_t>& bytes) {
    Line(time, "serial-out", HexBytes(bytes.data(), bytes.size()));
}

void TraceWriter::SerialOverrun(sim::Time time, uint64_t lost) {
    Line(time, "serial-overrun", std::to_string(lost));
}

void TraceWriter::Pnp(sim::Time time, std::string_view action, NtStatus status) {
    Line(time, "pnp", std::string(action) + " " + StatusText(status));
}

void TraceWriter::Power(sim::Time time, std::string_view state, NtStatus status) {
    Line(time, "power", std::string(state) + " " + StatusText(status));
}

void TraceWriter::Port(sim::Time time, std::string_view change, NtStatus status) {
    Line(time, "port", std::string(change) + " " + StatusText(status));
}

void TraceWriter::OpenFailed(sim::Time time, uint32_t error) {
    Line(time, "open", "error=" + std::to_string(error));
}

void TraceWriter::Close() {
    std::lock_guard<std::mutex> held(lock_);
    closed_ = true;
}

void TraceWriter::Line(sim::Time time, std::string_view kind, std::string_view text) {
    std::lock_guard<std::mutex> held(lock_);
    // Tested under the lock, so once Close has returned no line can still be written.
    if (closed_) {
        return;
    }
    out_ << FormatMilliseconds(time) << ' ' << kind << ' ' << text << '\n';
}

}  // namespace orv::tools
