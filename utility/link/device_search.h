// Connecting to the controller: open the driver, make it take the COM port, confirm that a
// controller answers there, one step per call of DriverTalk (the send timer calls it every 3 s
// while gappMode is 1..3); the ports of the COM list and the "&Search" button.
#pragma once

#include <string>
#include <vector>

#include "utility/link/command_queue.h"
#include "utility/link/controller_frames.h"
#include "utility/link/device_list.h"
#include "utility/link/driver_link.h"
#include "utility/link/settings_store.h"
#include "utility/platform/platform.h"

namespace orv::utility {

class LinkReport;

class DeviceSearch {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // The connected device is lost (CloseDevice of the command queue's link).
        virtual void CloseDevice() = 0;
    };

    DeviceSearch(platform::Platform& system, SettingsStore& settings, DriverLink& driver,
                 CommandQueue& queue, ControllerFrames& frames, DeviceList& devices,
                 LinkReport& report, Client& client);
    DeviceSearch(const DeviceSearch&) = delete;
    DeviceSearch& operator=(const DeviceSearch&) = delete;

    bool Get_ComPort(std::vector<std::string>* out);
    // The COM list's entries: the system's serial ports, in ascending character order (COM10
    // before COM2).
    std::vector<std::string> ComList();
    // The port a COM list text names ("COM12" gives 12; empty, 0).
    int GetCurSettedPort(const std::string& comListText);
    bool PortDetect(int port);
    bool TouchDetect(int port);
    void DriverTalk();
    void ClearDeviceList();
    // "&Search" with the COM list's text: another free port is taken, then a connection step.
    void Search(const std::string& comListText);

private:
    void DebugLog(const std::string& text, long code = -1);
    // The device is lost while connecting: closed, and the device controls off.
    void DeviceLost();

    platform::Platform& sys_;
    SettingsStore& settings_;
    DriverLink& driver_;
    CommandQueue& queue_;
    ControllerFrames& frames_;
    DeviceList& devices_;
    LinkReport& report_;
    Client& client_;
};

}  // namespace orv::utility
