/*
 * Gathers what the pointer picture is drawn from. Mouse and ControllerBytes append to one track
 * under a shared lock, and Take hands that track over and leaves an empty one. The scanner is not
 * reset by Take, so a report whose bytes straddle it still completes. DesktopForPicture works
 * apart from the recorder.
 */
#include "tools/orvsim/report/pointer_track.h"

#include <utility>

#include "sim/world/driver_world.h"

namespace orv::tools {

PointerDesktop DesktopForPicture(const std::vector<sim::MonitorSpec>& monitors,
                                 const sim::registry::Registry& registry) {
    PointerDesktop desktop;
    // A mirroring adapter or one not attached to the desktop gives no entry of the list.
    for (const sim::MonitorSpec& monitor : monitors) {
        if (!monitor.mirroring && !monitor.detached) {
            desktop.monitors.push_back(monitor);
        }
    }
    // A missing value and one that cannot be read both come out as 0, which below means the first
    // monitor and no virtual desktop.
    const auto setting = [&registry](const char* name) -> int32_t {
        const sim::registry::Value* value = registry.FindValue(sim::kMode1Key, name);
        if (value == nullptr) {
            return 0;
        }
        return static_cast<int32_t>(sim::SettingAsTheDriverReadsIt(*value).value_or(0));
    };
    const int32_t display = setting("DisplayDevice");
    // The utility takes a display index that names no monitor as 0.
    if (display > 0 && static_cast<size_t>(display) < desktop.monitors.size()) {
        desktop.touchMonitor = static_cast<size_t>(display);
    }
    desktop.virtualDesktop = setting("Win10OldVer") > 0;
    return desktop;
}

void PointerRecorder::Mouse(const kernel::MouseInputData& record) {
    if ((record.Flags & kernel::MOUSE_MOVE_ABSOLUTE) == 0) {
        return;
    }
    std::lock_guard<std::mutex> held(lock_);
    track_.records.push_back(PointerSample{record.LastX, record.LastY, record.ButtonFlags});
}

void PointerRecorder::ControllerBytes(const std::vector<uint8_t>& bytes,
                                      const std::optional<driver::MappingSettings>& mapping) {
    std::lock_guard<std::mutex> held(lock_);
    // Bytes are scanned even without a mapping, so a report that began before the device appeared
    // still completes and is placed with the mapping of its last byte.
    for (uint8_t byte : bytes) {
        const std::optional<TouchReport> report = scanner_.Feed(byte);
        if (!report || !mapping) {
            continue;
        }
        const driver::MappedPoint point =
            driver::ComputeMapping(*mapping, report->rawX, report->rawY);
        track_.touches.push_back(TouchSample{point.X, point.Y});
    }
}

PointerTrack PointerRecorder::Take() {
    std::lock_guard<std::mutex> held(lock_);
    return std::exchange(track_, PointerTrack{});
}

}  // namespace orv::tools
