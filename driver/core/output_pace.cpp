#include "driver/core/output_pace.h"

namespace orv::driver {

namespace {

constexpr int64_t kMillisecond = 10'000;
constexpr int64_t kPeriod = 5 * kMillisecond;
// Three samples a segment, one period each, and a period of slack.
constexpr uint32_t kLagMs = 20;

}  // namespace

void StartOutputPace(OutputPace* pace, int64_t now) {
    pace->Due = now;
}

int64_t NextOutputWaitMs(OutputPace* pace, int64_t now) {
    pace->Due += kPeriod;
    if (pace->Due < now - kPeriod || pace->Due > now + kPeriod) {
        pace->Due = now + kPeriod;
    }
    if (pace->Due <= now) {
        return 0;
    }
    return (pace->Due - now + kMillisecond - 1) / kMillisecond;
}

bool OutputLags(uint64_t queuedMs, int64_t now) {
    const auto nowMs = static_cast<uint32_t>(static_cast<uint64_t>(now / kMillisecond));
    // Modulo 2^32, as the stamps are; a stamp from before the system time was set back reads as
    // very old, which only hastens the records queued before that.
    return nowMs - static_cast<uint32_t>(queuedMs) > kLagMs;
}

}  // namespace orv::driver
