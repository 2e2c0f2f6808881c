// What a replay's picture of the pointer's path is made from: the mouse records the mouse class
// consumed, the controller's touch reports mapped onto the mouse's absolute space with the
// driver's settings in force when each arrived, and the desktop they are drawn on.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "driver/core/coordinate_mapping.h"
#include "driver/kernel/mouse_class.h"
#include "sim/desktop/desktop.h"
#include "sim/registry/registry.h"
#include "tools/orvsim/report/touch_report_scan.h"

namespace orv::tools {

// A mouse record's absolute position and the buttons it pressed or released.
struct PointerSample {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t buttonFlags = 0;
};

// Where a touch report put the finger, in the mouse's absolute units.
struct TouchSample {
    int32_t x = 0;
    int32_t y = 0;
};

struct PointerTrack {
    std::vector<PointerSample> records;
    std::vector<TouchSample> touches;
};

// The desktop as the run leaves it.
struct PointerDesktop {
    // The monitors attached to the desktop, in the order the utility lists them.
    std::vector<sim::MonitorSpec> monitors;
    // The utility's touch monitor: the entry DisplayDevice names (0 when it names none).
    size_t touchMonitor = 0;
    // Absolute units span the whole virtual desktop (the utility's "Windows10 old version
    // compatible" mapping, Win10OldVer above 0) rather than the primary monitor.
    bool virtualDesktop = false;
};

struct PointerScene {
    PointerDesktop desktop;
    PointerTrack track;
};

// The desktop the utility sees on `monitors` with the settings of `registry` (Mode1's
// DisplayDevice and Win10OldVer).
PointerDesktop DesktopForPicture(const std::vector<sim::MonitorSpec>& monitors,
                                 const sim::registry::Registry& registry);

// Collects a replay's observations; thread-safe (the mouse class calls from simulated threads).
class PointerRecorder {
public:
    // A record the mouse class consumed; relative records have no place and are left out.
    void Mouse(const kernel::MouseInputData& record);
    // Bytes of the controller that reached the COM port, and the driver's mapping settings then
    // (none while there is no device: its reports are scanned but not placed).
    void ControllerBytes(const std::vector<uint8_t>& bytes,
                         const std::optional<driver::MappingSettings>& mapping);
    PointerTrack Take();

private:
    std::mutex lock_;
    TouchReportScanner scanner_;
    PointerTrack track_;
};

}  // namespace orv::tools
