// The controller's commands as the utility queues them (the driver puts 0x11 in front on the
// line), what the utility does with the information and resolution replies, and the touch
// enable and disable requests to the driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utility/link/command_queue.h"
#include "utility/link/device_list.h"
#include "utility/link/driver_link.h"
#include "utility/link/settings_store.h"
#include "utility/platform/platform.h"

namespace orv::utility {

class LinkReport;

class ControllerFrames {
public:
    ControllerFrames(platform::Platform& system, SettingsStore& settings, DriverLink& driver,
                     CommandQueue& queue, DeviceList& devices, LinkReport& report);
    ControllerFrames(const ControllerFrames&) = delete;
    ControllerFrames& operator=(const ControllerFrames&) = delete;

    // Queued requests: 0 queued, 1 the driver is not open.
    int RequestInformation(int32_t delay);
    int RequestResolution(int32_t delay);
    int StartTCheckMode(int32_t delay);
    int SendTouchMode(int32_t delay);
    // The sensor check on (the send timer every 4 ms, mode 6) and off again (the touch mode
    // once more, the given mode, the send timer every 500 ms).
    void TCheckOn();
    void TCheckOff(int16_t mode);
    int SendTCheckData(int begin, int end) { return SendTCheckRequest(begin, end, 0); }
    // 0 queued, 1 the driver is not open, 2 an empty or unrequestable range.
    int SendTCheckRequest(int first, int last, int32_t delay);
    // After a 0x34 resolution reply the sensor requests take the wide form.
    bool WideSensorNumbers() const { return WideSensorNumbers_; }

    int TouchTypeOfModel() const;
    std::string ModelName() const;
    void OnInformationFrame(const std::vector<uint8_t>& frame);
    void OnResolutionFrame(const std::vector<uint8_t>& frame);

    void Set_TouchEnableFrame(int state);
    // The state the driver last accepted: 1 touch enabled, another number disabled, -1 none yet.
    int TouchEnableState() const { return TouchEnableState_; }
    // The main window's load: no state known.
    void ForgetTouchEnableState() { TouchEnableState_ = -1; }

private:
    void DebugLog(const std::string& text, long code = -1);
    // A controller command queued for IOCTL_WRITE_TO_COMPORT: 0 queued, 1 the driver not open.
    int QueueCommand(int32_t delay, const std::vector<int32_t>& bytes, bool awaitReply);

    platform::Platform& sys_;
    SettingsStore& settings_;
    DriverLink& driver_;
    CommandQueue& queue_;
    DeviceList& devices_;
    LinkReport& report_;
    bool WideSensorNumbers_ = false;
    int TouchEnableState_ = -1;
};

}  // namespace orv::utility
