/*
 * Finds the controller by stepping through opening the driver, enabling the port and detecting the
 * touch device, with the queue's mode recording how far it has come. DriverTalk runs these steps;
 * a failed one returns and leaves the search to a later call. Search starts it for the port chosen
 * in the COM list, after testing that a newly chosen port is free. PortDetect and TouchDetect send
 * to the driver at once and not through the send list, because DriverTalk needs their result to go
 * on.
 */
#include "utility/link/device_search.h"

#include <algorithm>

#include "orv/control_codes.h"
#include "utility/link/link_report.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr auto kTouchDetect = static_cast<int32_t>(ControlFunction::TouchDetect);
constexpr auto kPortDetect = static_cast<int32_t>(ControlFunction::PortDetect);
constexpr char kSerialComm[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr char kControlDevice[] = "Orvanta003";

}  // namespace

DeviceSearch::DeviceSearch(platform::Platform& system, SettingsStore& settings, DriverLink& driver,
                           CommandQueue& queue, ControllerFrames& frames, DeviceList& devices,
                           LinkReport& report, Client& client)
    : sys_(system),
      settings_(settings),
      driver_(driver),
      queue_(queue),
      frames_(frames),
      devices_(devices),
      report_(report),
      client_(client) {}

void DeviceSearch::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

// The result is true whatever the registry held; a caller learns of missing ports from an empty
// list.
bool DeviceSearch::Get_ComPort(std::vector<std::string>* out) {
    settings_.EnumRegValues(platform::RegRoot::LocalMachine, kSerialComm, out);
    return true;
}

std::vector<std::string> DeviceSearch::ComList() {
    std::vector<std::string> ports;
    Get_ComPort(&ports);
    // Sorted as text, so COM10 comes before COM2.
    std::sort(ports.begin(), ports.end());
    return ports;
}

// Reads the digits from the fourth character on, without checking the three before it: "COM12"
// gives 12, and a text with no digit there gives 0, meaning no port.
int DeviceSearch::GetCurSettedPort(const std::string& comListText) {
    const std::string text = Trim(comListText);
    if (text.empty()) {
        return 0;
    }
    int port = 0;
    for (size_t i = 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        port = port * 10 + (text[i] - '0');
        // Stopping here keeps a long run of digits from overflowing the number.
        if (port > 255) {
            break;
        }
    }
    DebugLog("GetCurSettedPort COM" + std::to_string(port));
    return port;
}

// Port 0 means none is chosen and fails without asking the driver. The number travels as a single
// byte.
bool DeviceSearch::PortDetect(int port) {
    if (port == 0 || !driver_.IsDriverOpen()) {
        return false;
    }
    return queue_.SendToDevice(kRequestDeviceControl, kPortDetect,
                               std::vector<uint8_t>{static_cast<uint8_t>(port)}, false) == 0;
}

bool DeviceSearch::TouchDetect(int port) {
    DebugLog("TouchDetect Enter");
    if (port == 0 || !driver_.IsDriverOpen()) {
        return false;
    }
    return queue_.SendToDevice(kRequestDeviceControl, kTouchDetect,
                               std::vector<uint8_t>{static_cast<uint8_t>(port)}, false) == 0;
}

void DeviceSearch::DeviceLost() {
    client_.CloseDevice();
    report_.ControlOnOff(false);
}

void DeviceSearch::DriverTalk() {
    // The mode is read anew each round, since the events run below may have changed it.
    while (queue_.gappMode() == kModeOpenDriver || queue_.gappMode() == kModeEnablePort) {
        if (queue_.gappMode() == kModeOpenDriver) {
            // A driver that is already open is not opened again.
            if (!driver_.IsDriverOpen() && !driver_.OpenControlDevice(kControlDevice)) {
                report_.StatusChanged("Faild to open Serial-Driver.");
                DebugLog("OpenDriver 실패");
                report_.ShowButtonEnabled(false);
                report_.RestoreRequested();
                report_.AutoLaunchEnabled(false);
                return;
            }
            queue_.SetMode(kModeEnablePort);
            DebugLog("OpenDriver 성공");
            driver_.StartListen();
            sys_.DoEvents();
            report_.AutoLaunchEnabled(true);
            sys_.Sleep(100);
        } else {
            const int port = settings_.device().Port;
            if (!PortDetect(port)) {
                // Only a device that had been identified is torn down; without one, a failed port
                // leaves the mode as it was.
                if (settings_.HasActiveDevice()) {
                    DeviceLost();
                }
                report_.StatusChanged(
                    port > 0 ? "Failed to open port. The port is already open by another."
                             : "Failed to open port. ");
                DebugLog("Port Enable false ");
                return;
            }
            queue_.SetMode(kModeDetectTouch);
            DebugLog("Port Enable true");
            report_.StatusChanged("");
        }
        sys_.DoEvents();
        sys_.Sleep(10);
    }
    if (queue_.gappMode() == kModeDetectTouch) {
        if (TouchDetect(settings_.device().Port)) {
            DebugLog("TouchDetect 성공");
            // Must leave the detection mode, in which the send timer makes connection steps and
            // does not send from the list; the information request would otherwise stay queued.
            queue_.SetMode(kModeLinked);
            frames_.RequestInformation(0);
            return;
        }
        if (settings_.HasActiveDevice()) {
            DeviceLost();
        }
        report_.StatusChanged("Failed to find Touch-Screen!");
        DebugLog("TouchDetect 실패");
    } else if (queue_.gappMode() == kModeLinked) {
        // Reached when the link already stood, as when Search is pressed with the port unchanged:
        // the device is checked again without enabling the port anew.
        if (TouchDetect(settings_.device().Port)) {
            report_.StatusChanged("");
        } else {
            DeviceLost();
            // From this mode the send timer's connection steps go on looking for the device.
            queue_.SetMode(kModeDetectTouch);
        }
    } else {
        DebugLog("이상한 모드", queue_.gappMode());
    }
}

// The list shown and the stored active device are cleared together, so that HasActiveDevice does
// not outlive the entry.
void DeviceSearch::ClearDeviceList() {
    devices_.Clear();
    settings_.ForgetActiveDevice();
}

void DeviceSearch::Search(const std::string& comListText) {
    report_.SearchStateChanged(false, true);
    settings_.ActivateDevice();
    const int p = GetCurSettedPort(comListText);
    if (p != settings_.device().Port && p > 0) {
        uint32_t error = 0;
        // A trial opening only; the handle is closed again below, before the driver is asked to
        // take the port.
        const platform::Handle test = sys_.OpenComPortExclusive(p, &error);
        if (test == 0) {
            report_.StatusChanged("The port is already open by another.");
            // This early way out has to end the busy state itself.
            report_.SearchStateChanged(true, false);
            return;
        }
        sys_.CloseHandle(test);
        // Going back to this mode makes DriverTalk enable the new port before it detects; the port
        // is stored first because DriverTalk reads it from the settings.
        queue_.SetMode(kModeEnablePort);
        settings_.SetPort(p);
    }
    DriverTalk();
    report_.SearchStateChanged(true, false);
    DebugLog("Search End");
}

}  // namespace orv::utility
