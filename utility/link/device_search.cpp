// Connecting to the controller: open the driver, make it take the COM port, confirm that a
// controller answers there, one step per call of DriverTalk (the send timer calls it every 3 s
// until linked); the COM list and the "&Search" button.
#include <algorithm>

#include "orv/control_codes.h"
#include "utility/link/utility.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr auto kTouchDetect = static_cast<int32_t>(ControlFunction::TouchDetect);
constexpr auto kPortDetect = static_cast<int32_t>(ControlFunction::PortDetect);
constexpr char kSerialComm[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

}  // namespace

// The result is true even when the registry key lists no ports, so a caller has to look at the
// vector to learn whether there are any.
bool Utility::Get_ComPort(std::vector<std::string>* out) {
    EnumRegValues(platform::RegRoot::LocalMachine, kSerialComm, out);
    return true;
}

// Skips the three letters of "COM" and reads digits up to the first other character: "COM12" gives
// 12. Empty text, or text with no digit at index 3, gives 0, which callers treat as no port.
int Utility::GetCurSettedPort() {
    const std::string text = Trim(form.comText);
    if (text.empty()) {
        return 0;
    }
    int port = 0;
    for (size_t i = 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        port = port * 10 + (text[i] - '0');
        // Stopping once the number passes 255 keeps a long row of digits from overflowing the int;
        // "COM2567" ends at 256.
        if (port > 255) {
            break;
        }
    }
    DebugLog("GetCurSettedPort COM" + std::to_string(port));
    return port;
}

// True means the driver accepted the call for this port, which is sent as a single byte. Port 0 is
// refused without a call. A successful send blocks for about 100 ms inside SendToDevice.
bool Utility::PortDetect(int port) {
    if (port == 0 || !IsDriverOpen()) {
        return false;
    }
    return SendToDevice(2, kPortDetect, std::vector<uint8_t>{static_cast<uint8_t>(port)}, false) ==
           0;
}

// Works like PortDetect with the touch detection code; DriverTalk uses it both to find the
// controller and to check that a linked one still answers.
bool Utility::TouchDetect(int port) {
    DebugLog("TouchDetect Enter");
    if (port == 0 || !IsDriverOpen()) {
        return false;
    }
    return SendToDevice(2, kTouchDetect, std::vector<uint8_t>{static_cast<uint8_t>(port)}, false) ==
           0;
}

// Advances the connection by mode. The loop can pass from opening the driver through enabling the
// port to detection within one call. A failed open or enable returns with the mode unchanged, so
// the next call repeats that step.
void Utility::DriverTalk() {
    while (gappMode == kModeOpenDriver || gappMode == kModeEnablePort) {
        if (gappMode == kModeOpenDriver) {
            if (!IsDriverOpen() && !OpenControlDevice("Orvanta003")) {
                form.SetStatus("Faild to open Serial-Driver.");
                DebugLog("OpenDriver 실패");
                form.SetShowButtonEnabled(false);
                form.Restore();
                form.SetAutoLaunch(false, false);
                return;
            }
            SetMode(kModeEnablePort);
            DebugLog("OpenDriver 성공");
            // The reader is started only after the handles are open, as it reads from one of them.
            // StartListen does nothing if a reader is already running.
            StartListen();
            sys_.DoEvents();
            form.SetAutoLaunch(form.autoLaunch, true);
            sys_.Sleep(100);
        } else {
            const int port = devices[mCurDevice].Port;
            if (!PortDetect(port)) {
                // A device that was active is closed and its controls are disabled, so the window
                // does not go on offering functions for a port that was lost.
                if (mActiveDevice >= 0) {
                    CloseDevice();
                    ControlOnOff(false);
                }
                form.SetStatus(port > 0
                                   ? "Failed to open port. The port is already open by another."
                                   : "Failed to open port. ");
                DebugLog("Port Enable false ");
                return;
            }
            SetMode(kModeDetectTouch);
            DebugLog("Port Enable true");
            form.SetStatus("");
        }
        sys_.DoEvents();
        sys_.Sleep(10);
    }
    if (gappMode == kModeDetectTouch) {
        if (TouchDetect(devices[mCurDevice].Port)) {
            DebugLog("TouchDetect 성공");
            SetMode(kModeLinked);
            // The link is made here, but the model, version and controls are filled in only when
            // the information reply arrives.
            RequestInformation(0);
            return;
        }
        if (mActiveDevice >= 0) {
            CloseDevice();
            ControlOnOff(false);
        }
        form.SetStatus("Failed to find Touch-Screen!");
        DebugLog("TouchDetect 실패");
    } else if (gappMode == kModeLinked) {
        // The max turns the "no active device" value -1 into index 0. On failure the mode drops
        // back to detection only, so the next call searches again without reopening the driver or
        // the port.
        if (TouchDetect(devices[std::max<int16_t>(mActiveDevice, 0)].Port)) {
            form.SetStatus("");
        } else {
            CloseDevice();
            ControlOnOff(false);
            SetMode(kModeDetectTouch);
        }
    } else {
        DebugLog("이상한 모드", gappMode);
    }
}

// Setting the index to -1 makes ModelName return an empty string and TouchTypeOfModel 0 until a
// device is active again.
void Utility::ClearDeviceList() {
    form.ClearDevices();
    form.SetActiveDevice("...");
    mActiveDevice = -1;
}

// Every way out must restore the search state, or the button stays disabled and the window busy.
void Utility::Search() {
    form.SetSearchState(false, true);
    if (mActiveDevice < 0) {
        mActiveDevice = 0;
    }
    const int p = GetCurSettedPort();
    // Only a newly chosen port is tested and leads back to kModeEnablePort. With the same port, or
    // none chosen, DriverTalk continues from the current mode.
    if (p != devices[0].Port && p > 0) {
        uint32_t error = 0;
        const platform::Handle test = sys_.OpenComPortExclusive(p, &error);
        if (test == 0) {
            form.SetStatus("The port is already open by another.");
            form.SetSearchState(true, false);
            return;
        }
        // The test handle is exclusive, so it has to be closed before DriverTalk asks the driver
        // to take the port.
        sys_.CloseHandle(test);
        SetMode(kModeEnablePort);
        devices[mCurDevice].Port = p;
    }
    DriverTalk();
    form.SetSearchState(true, false);
    DebugLog("Search End");
}

void Utility::FillComList() {
    std::vector<std::string> ports;
    if (Get_ComPort(&ports)) {
        // The order is that of text, not of numbers: "COM10" comes before "COM2".
        std::sort(ports.begin(), ports.end());
        form.comList = ports;
    }
}

}  // namespace orv::utility
