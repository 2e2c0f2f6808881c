#include "driver/core/thread_pace.h"

namespace orv::driver {

namespace {

constexpr int64_t kMillisecond = 10'000;
// A drag's segment brings two samples, one period each: a record that waited longer was held up
// behind more than its own segment.
constexpr uint32_t kLagMs = 10;

}  // namespace

void StartThreadPace(ThreadPace* pace, int64_t now, int64_t periodMs) {
    pace->Due = now;
    pace->Period = periodMs * kMillisecond;
}

int64_t NextWaitMs(ThreadPace* pace, int64_t now) {
    pace->Due += pace->Period;
    if (pace->Due < now - pace->Period || pace->Due > now + pace->Period) {
        pace->Due = now + pace->Period;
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
