// The frames the touch controller sends: touch reports and the replies to the host's commands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace orv::sim {

enum class TouchKind : uint8_t { Press = 0xC0, Move = 0xC1, Release = 0xC2 };

// The low three bits of a touch-mode byte (0xD1..0xD7) select the kinds reported: bit 0 press,
// bit 1 move, bit 2 release.
inline constexpr uint8_t kAllTouchKinds = 0xD7;
bool TouchModeSelects(uint8_t modeByte, TouchKind kind);

// One sensor's entry in a sensor status reply.
struct SensorStatus {
    uint8_t error = 0;  // non-zero: the sensor is in error
    uint8_t offLevel = 20;
    uint8_t onLevel = 200;

    bool operator==(const SensorStatus&) const = default;
};
using SensorLookup = std::function<SensorStatus(uint32_t sensor)>;

// A sound sensor of a real frame: no error, an off level a little above nothing (3..8) and an on
// level well above the press level a controller usually reports (180..229), varying from sensor
// to sensor.
SensorStatus TypicalSensor(uint32_t sensor);

// Kind byte, X and Y as four uppercase hexadecimal digits each (most significant first), 0x0D.
std::vector<uint8_t> TouchReport(TouchKind kind, uint16_t x, uint16_t y);

// 20 bytes: 0x55, version character, checksum (16-bit little-endian), model name in 16 bytes,
// blank padded (a longer name is cut).
std::vector<uint8_t> InformationReply(char version, uint16_t checksum, std::string_view model);

// 0x33, X, Y (a byte each) and the three extra bytes; or, when `wide` is asked for or a count
// does not fit in a byte, 0x34, X and Y as 16-bit little-endian, and the extra bytes.
std::vector<uint8_t> ResolutionReply(uint16_t countX, uint16_t countY,
                                     const std::array<uint8_t, 3>& extra, bool wide);

// 0x22 and three bytes per sensor first..last (empty when last < first).
std::vector<uint8_t> ShortSensorReply(uint8_t first, uint8_t last, const SensorLookup& lookup);

// 0x24, the sensor count N (16-bit little-endian) and three bytes per sensor (empty when
// last < first, and for the range 0..65535, whose count does not fit the 16-bit field).
std::vector<uint8_t> WideSensorReply(uint16_t first, uint16_t last, const SensorLookup& lookup);

}  // namespace orv::sim
