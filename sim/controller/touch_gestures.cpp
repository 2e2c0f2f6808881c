// Scripted touches: the reports a controller sends while a finger is on the frame.
#include <algorithm>

#include "sim/controller/touch_controller.h"

namespace orv::sim {

Time TouchController::Tap(uint16_t rawX, uint16_t rawY, Time at, uint32_t holdMs) {
    Time period = 0;
    {
        std::lock_guard<std::mutex> held(guard_->lock);
        period = std::max<Time>(settings_.reportPeriod, 1);
    }
    // The controller sees the finger on every scan that starts while it is down, and on the
    // first scan at least.
    const Time hold = Time{holdMs} * kMillisecond;
    const size_t scans = static_cast<size_t>(std::max<Time>(1, (hold + period - 1) / period));
    return ScheduleTouch({{rawX, rawY}}, at, period, scans);
}

Time TouchController::Hold(uint16_t rawX, uint16_t rawY, Time at, uint32_t durationMs) {
    return Tap(rawX, rawY, at, durationMs);
}

Time TouchController::Drag(const std::vector<RawPoint>& points, Time at, uint32_t periodMs) {
    if (points.empty()) {
        return at;
    }
    Time period = Time{periodMs} * kMillisecond;
    if (period == 0) {
        std::lock_guard<std::mutex> held(guard_->lock);
        period = std::max<Time>(settings_.reportPeriod, 1);
    }
    return ScheduleTouch(points, at, period, points.size());
}

// Press on the first scan, a move on each further scan while down (at the scan's point, the last
// point once they run out), release on the scan after the last one at the last point.
Time TouchController::ScheduleTouch(const std::vector<RawPoint>& points, Time at, Time period,
                                    size_t downScans) {
    const Time start = std::max(at, kernel_.Now());
    for (size_t scan = 0; scan < downScans; ++scan) {
        const RawPoint point = points[std::min(scan, points.size() - 1)];
        const TouchKind kind = scan == 0 ? TouchKind::Press : TouchKind::Move;
        Later(start + static_cast<Time>(scan) * period,
              [this, kind, point] { EmitReport(kind, point.x, point.y); });
    }
    const RawPoint last = points.back();
    const Time release = start + static_cast<Time>(downScans) * period;
    Later(release, [this, last] { EmitReport(TouchKind::Release, last.x, last.y); });
    return release;
}

void TouchController::SendReport(TouchKind kind, uint16_t rawX, uint16_t rawY) {
    std::lock_guard<std::mutex> held(guard_->lock);
    EmitReport(kind, rawX, rawY);
}

void TouchController::EmitReport(TouchKind kind, uint16_t x, uint16_t y) {
    if (silent_ || !reporting_ || sensorCheck_ || !TouchModeSelects(touchMode_, kind)) {
        ++counters_.reportsSuppressed;
        return;
    }
    ++counters_.reportsSent;
    PutFrame(TouchReport(kind, x, y));
}

}  // namespace orv::sim
