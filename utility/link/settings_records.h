// The utility's two records of the settings: the touch device's (`DeviceRecord`, the values of
// `Ser001\Mode1` and what the controller reported) and the global options (`AppOptions`, the
// values of `Ser001\Default`), kept as a working and an applied copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::utility {

struct DeviceRecord {
    // Version character, a zero byte, the checksum (little-endian), 16 model-name characters.
    std::array<uint8_t, 20> InfoBlock{};
    int32_t TouchMode = 0;
    int32_t CalibX0 = 0;
    int32_t CalibY0 = 0;
    int32_t CalibX1 = 0;
    int32_t CalibY1 = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t ScrMaxResX = 0;
    int32_t ScrMaxResY = 0;
    int32_t uOffsetX = 0;
    int32_t uOffsetY = 0;
    int32_t Port = 0;
    int32_t DisplayDevice = 0;
    int32_t Rotation = 0;
    int32_t Win10OldVer = 0;
    int16_t SensorCountX = 0;
    int16_t SensorCountY = 0;
    std::array<uint8_t, 4> ResolutionExtra{};
};

// One program of the touch security list: matched by its file name only, the folder is kept for
// the list's display.
struct SecurityEntry {
    std::string Dir;
    std::string Name;     // empty: the end of the list
    int32_t Running = 0;  // 1 when the last inspection found a process of this file name
};

inline constexpr std::size_t kSecurityListSize = 16;
using SecurityList = std::array<SecurityEntry, kSecurityListSize>;

struct AppOptions {
    int32_t DblTime = 0;
    int32_t DblWidth = 0;
    int32_t DblHeight = 0;
    int32_t Sound = 0;
    int32_t SoundFrequency = 0;
    int32_t SoundDuration = 0;
    int32_t RBtnKey = 0;
    int32_t AutoStartFlags = 0;
    int32_t LogonSecurity = 0;
    orv::utility::SecurityList SecurityList;
    int32_t LongP_RClick = 0;
    int32_t LongP_Time = 0;
    int32_t LongP_Area = 0;
    int32_t Scroll = 0;
};

}  // namespace orv::utility
