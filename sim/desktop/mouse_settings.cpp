// The simulated process's view of the user's mouse settings: the double-click time and rectangle
// (read, set in force, written to the user's profile on request) and the pointers reloaded from
// the user's scheme.
#include <algorithm>

#include "sim/client/win32_errors.h"
#include "sim/desktop/process_parts.h"

namespace orv::sim {

namespace plat = utility::platform;

namespace {

// What the system keeps for a double-click time of 0 (its default) and its longest one.
constexpr uint32_t kDefaultDoubleClickTime = 500;
constexpr uint32_t kLongestDoubleClickTime = 5000;

constexpr char kMouseProfile[] = "HKEY_CURRENT_USER\\Control Panel\\Mouse";
constexpr int kSmCxVirtualScreen = 78;
constexpr int kSmCyVirtualScreen = 79;
constexpr int kSmCMonitors = 80;

}  // namespace

uint32_t SimPlatform::GetDoubleClickTime() {
    return desktop_.doubleClick().time;
}

int SimPlatform::GetSystemMetrics(int index) {
    switch (index) {
        case plat::kSmCxDoubleClk:
            return desktop_.doubleClick().width;
        case plat::kSmCyDoubleClk:
            return desktop_.doubleClick().height;
        case kSmCxVirtualScreen:
            return VirtualScreenWidth();
        case kSmCyVirtualScreen:
            return VirtualScreenHeight();
        case kSmCMonitors:
            return MonitorCount();
        default:
            return 0;
    }
}

void SimPlatform::ChangeDoubleClick(DoubleClickSettings settings, uint32_t flags,
                                    const std::string& profileValue, uint32_t profileNumber) {
    desktop_.SetDoubleClick(settings);
    if ((flags & plat::kSpifUpdateIniFile) != 0) {
        // The system keeps these in the user's profile as decimal text.
        if (auto value = registry::Value::String(profileValue, std::to_string(profileNumber))) {
            desktop_.registry().CreateKey(kMouseProfile)->SetValue(std::move(*value));
        }
    }
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->DoubleClickChanged(kernel_.Now(), settings);
    }
}

bool SimPlatform::SetDoubleClickTime(uint32_t milliseconds) {
    DoubleClickSettings settings = desktop_.doubleClick();
    settings.time = milliseconds == 0 ? kDefaultDoubleClickTime
                                      : std::min(milliseconds, kLongestDoubleClickTime);
    ChangeDoubleClick(settings, 0, "", 0);
    return true;
}

bool SimPlatform::SystemParametersInfo(uint32_t action, uint32_t param, uint32_t flags) {
    Checkpoint();
    DoubleClickSettings settings = desktop_.doubleClick();
    switch (action) {
        case plat::kSpiSetDoubleClickTime:
            settings.time =
                param == 0 ? kDefaultDoubleClickTime : std::min(param, kLongestDoubleClickTime);
            ChangeDoubleClick(settings, flags, "DoubleClickSpeed", settings.time);
            return true;
        case plat::kSpiSetDoubleClkWidth:
            settings.width = static_cast<int32_t>(param);
            ChangeDoubleClick(settings, flags, "DoubleClickWidth", param);
            return true;
        case plat::kSpiSetDoubleClkHeight:
            settings.height = static_cast<int32_t>(param);
            ChangeDoubleClick(settings, flags, "DoubleClickHeight", param);
            return true;
        case plat::kSpiSetCursors:
            desktop_.ReloadPointers();
            if (desktop_.observer() != nullptr) {
                desktop_.observer()->PointersReloaded(kernel_.Now(), desktop_.arrowPointer());
            }
            return true;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
    }
}

SimPlatform::Handle SimPlatform::LoadArrowCursor() {
    // A shared system pointer: the same handle each time.
    return desktop_.settings().arrowPointerLoads ? Handle{0x10003} : Handle{0};
}

}  // namespace orv::sim
