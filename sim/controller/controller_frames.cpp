/*
 * Builds the controller's outgoing frames as byte vectors and keeps no state between calls. Touch
 * coordinates go out as hexadecimal text through AppendHex4, while 16-bit counts and the checksum
 * go out low byte first through AppendLe16. Both sensor replies share AppendSensors, which asks
 * the caller's lookup about one sensor after another. An empty vector means that there is no frame
 * to send.
 */
#include "sim/controller/controller_frames.h"

namespace orv::sim {
namespace {

// Takes the highest four bits first, so 0x01AF becomes the characters 0, 1, A, F.
void AppendHex4(std::vector<uint8_t>& out, uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(static_cast<uint8_t>(kDigits[(value >> shift) & 0xF]));
    }
}

void AppendLe16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendSensors(std::vector<uint8_t>& out, uint32_t first, uint32_t last,
                   const SensorLookup& lookup) {
    // The counter is wider than the 16-bit sensor numbers. With a 16-bit counter and a last sensor
    // of 0xFFFF, the increment would wrap to 0 and the loop would never end.
    for (uint32_t sensor = first; sensor <= last; ++sensor) {
        const SensorStatus status = lookup(sensor);
        out.push_back(status.error);
        out.push_back(status.offLevel);
        out.push_back(status.onLevel);
    }
}

}  // namespace

SensorStatus TypicalSensor(uint32_t sensor) {
    // The levels depend on the number alone, so repeated calls agree. Sensor 1 gets off level 3 +
    // 1 = 4 and on level 180 + 29 = 209.
    return SensorStatus{0, static_cast<uint8_t>(3 + (sensor * 7) % 6),
                        static_cast<uint8_t>(180 + (sensor * 29) % 50)};
}

bool TouchModeSelects(uint8_t modeByte, TouchKind kind) {
    // The kinds are consecutive values, so the distance from Press is the bit number. Mode 0xD5
    // ends in binary 101 and selects press and release but not move.
    const int bit = static_cast<int>(kind) - static_cast<int>(TouchKind::Press);
    return ((modeByte >> bit) & 1) != 0;
}

std::vector<uint8_t> TouchReport(TouchKind kind, uint16_t x, uint16_t y) {
    std::vector<uint8_t> report;
    report.reserve(10);
    report.push_back(static_cast<uint8_t>(kind));
    AppendHex4(report, x);
    AppendHex4(report, y);
    report.push_back(0x0D);
    return report;
}

std::vector<uint8_t> InformationReply(char version, uint16_t checksum, std::string_view model) {
    std::vector<uint8_t> reply;
    reply.reserve(20);
    reply.push_back(0x55);
    reply.push_back(static_cast<uint8_t>(version));
    AppendLe16(reply, checksum);
    for (size_t i = 0; i < 16; ++i) {
        reply.push_back(i < model.size() ? static_cast<uint8_t>(model[i]) : uint8_t{' '});
    }
    return reply;
}

std::vector<uint8_t> ResolutionReply(uint16_t countX, uint16_t countY,
                                     const std::array<uint8_t, 3>& extra, bool wide) {
    std::vector<uint8_t> reply;
    // One count above 255 moves both to the wide form, and the first byte tells the host which
    // form follows.
    if (wide || countX > 0xFF || countY > 0xFF) {
        reply.push_back(0x34);
        AppendLe16(reply, countX);
        AppendLe16(reply, countY);
    } else {
        reply.push_back(0x33);
        reply.push_back(static_cast<uint8_t>(countX));
        reply.push_back(static_cast<uint8_t>(countY));
    }
    reply.insert(reply.end(), extra.begin(), extra.end());
    return reply;
}

std::vector<uint8_t> ShortSensorReply(uint8_t first, uint8_t last, const SensorLookup& lookup) {
    if (last < first) {
        return {};
    }
    std::vector<uint8_t> reply;
    reply.reserve(1 + 3 * (size_t{last} - first + 1));
    reply.push_back(0x22);
    AppendSensors(reply, first, last, lookup);
    return reply;
}

std::vector<uint8_t> WideSensorReply(uint16_t first, uint16_t last, const SensorLookup& lookup) {
    // The count is worked out in 32 bits because 0..65535 gives 65536, which would become 0 in 16
    // bits. The longest range answered has 65535 sensors.
    const uint32_t count = last < first ? 0 : uint32_t{last} - first + 1;
    if (count == 0 || count > 0xFFFF) {
        return {};
    }
    std::vector<uint8_t> reply;
    reply.reserve(3 + 3 * size_t{count});
    reply.push_back(0x24);
    AppendLe16(reply, static_cast<uint16_t>(count));
    AppendSensors(reply, first, last, lookup);
    return reply;
}

}  // namespace orv::sim
