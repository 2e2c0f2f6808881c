#include "tools/orvsim/report/touch_report_scan.h"

#include "orv/controller_protocol.h"
#include "orv/hex_digits.h"

namespace orv::tools {

std::optional<TouchReport> TouchReportScanner::Feed(uint8_t byte) {
    if (collected_ == 0 && (byte < kTouchPress || byte > kTouchRelease)) {
        return std::nullopt;
    }
    frame_[collected_++] = byte;
    if (collected_ < frame_.size()) {
        return std::nullopt;
    }
    collected_ = 0;
    if (frame_[kTouchReportEnd] != kFrameEnd) {
        return std::nullopt;
    }
    // The digits decode as the driver decodes them: a character that is no digit counts as 0.
    return TouchReport{frame_[0], DecodeHexWord(&frame_[kTouchReportXDigits]),
                       DecodeHexWord(&frame_[kTouchReportYDigits])};
}

}  // namespace orv::tools
