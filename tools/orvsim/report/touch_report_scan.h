// Finds the controller's touch reports in the bytes it sends: a press, move or release byte
// (0xC0, 0xC1, 0xC2), raw X and raw Y as four ASCII hex digits each, and a carriage return. A
// report may arrive split over several deliveries; one whose tenth byte is not the carriage
// return is dropped whole, as the driver drops it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "orv/controller_protocol.h"

namespace orv::tools {

struct TouchReport {
    uint8_t kind = 0;  // 0xC0 press, 0xC1 move, 0xC2 release
    int16_t rawX = 0;
    int16_t rawY = 0;
};

class TouchReportScanner {
public:
    // One byte as it arrives; the report it completes, if any. Bytes outside a report are
    // skipped.
    std::optional<TouchReport> Feed(uint8_t byte);

private:
    std::array<uint8_t, kTouchReportLength> frame_{};
    size_t collected_ = 0;
};

}  // namespace orv::tools
