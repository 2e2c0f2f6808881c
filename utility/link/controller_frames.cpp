/*
 * Builds the controller's command bytes and puts them on the command queue, and turns the
 * controller's information and resolution replies into settings, a device list entry and reports
 * to observers. An information reply activates the device, and its model name decides whether the
 * resolution is asked for. The resolution reply in turn stores the sensor counts and sets
 * WideSensorNumbers_, which fixes the form of later sensor requests. Touch enable and disable go
 * to the driver directly, beside the queue.
 */
#include "utility/link/controller_frames.h"

#include <algorithm>

#include "orv/control_codes.h"
#include "orv/controller_protocol.h"
#include "utility/link/link_report.h"
#include "utility/link/main_caption.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr int32_t kWriteToComport = static_cast<int32_t>(ControlFunction::WriteToComport);
// The short sensor request carries one byte per sensor number.
constexpr int kShortFormLimit = 255;

// Delays up to 255 pass unchanged; 256 becomes 0 and 300 becomes 44.
int32_t ModuloByte(int32_t delay) {
    return delay > 255 ? delay % 256 : delay;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

ControllerFrames::ControllerFrames(platform::Platform& system, SettingsStore& settings,
                                   DriverLink& driver, CommandQueue& queue, DeviceList& devices,
                                   LinkReport& report)
    : sys_(system),
      settings_(settings),
      driver_(driver),
      queue_(queue),
      devices_(devices),
      report_(report) {}

void ControllerFrames::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

// A result of 0 says only that the command is in the list; whether the driver takes it shows
// later, when the send timer reaches it.
int ControllerFrames::QueueCommand(int32_t delay, const std::vector<int32_t>& bytes,
                                   bool awaitReply) {
    if (!driver_.IsDriverOpen()) {
        return 1;
    }
    queue_.AddToSendList(kRequestDeviceControl, kWriteToComport, delay,
                         static_cast<int32_t>(bytes.size()), bytes, awaitReply);
    return 0;
}

int ControllerFrames::RequestInformation(int32_t delay) {
    return QueueCommand(delay, {kInformationCommand}, true);
}

int ControllerFrames::RequestResolution(int32_t delay) {
    return QueueCommand(delay, {kResolutionCommand}, true);
}

int ControllerFrames::StartTCheckMode(int32_t delay) {
    return QueueCommand(ModuloByte(delay), {kSensorCheckCommand}, false);
}

// The command byte is worked out now from the stored touch mode, so a setting changed while the
// request waits does not alter it.
int ControllerFrames::SendTouchMode(int32_t delay) {
    return QueueCommand(ModuloByte(delay), {TouchModeCommand(settings_.device().TouchMode)}, false);
}

// The start command is already in the list when the mode changes, and NextSensorRequest is called
// only on an empty list, so the command goes out before the first range the window asks for.
void ControllerFrames::TCheckOn() {
    StartTCheckMode(0);
    queue_.StartTimer(kTimerSend, 4);
    queue_.SetMode(kModeSensorCheck);
}

// The touch mode command joins the end of the list and is sent after the sensor requests still
// waiting there.
void ControllerFrames::TCheckOff(int16_t mode) {
    SendTouchMode(0);
    queue_.SetMode(mode);
    queue_.StartTimer(kTimerSend, 500);
}

// The short form cannot name a sensor above 255 (possible after a 0x33 reply whose counts add
// up to more): a range starting above it is refused like an empty one, and a range reaching
// beyond it is asked up to 255, so that no wrapped number asks for the wrong sensors.
int ControllerFrames::SendTCheckRequest(int first, int last, int32_t delay) {
    if (!driver_.IsDriverOpen()) {
        return 1;
    }
    // A last of 0 stands for the final sensor: counts of 40 and 30 give 70. It is replaced before
    // the range test, which would otherwise refuse it for a positive first.
    if (last == 0) {
        last = settings_.device().SensorCountX + settings_.device().SensorCountY;
    }
    if (last < first) {
        return 2;
    }
    if (WideSensorNumbers_) {
        // Each number goes low byte first: sensor 300, 0x012C, is sent as 0x2C, 0x01.
        return QueueCommand(delay,
                            {kWideSensorStatusCommand, first & 0xFF, (first >> 8) & 0xFF,
                             last & 0xFF, (last >> 8) & 0xFF},
                            true);
    }
    // In the short form 300 to 310 is refused, while 250 to 300 is asked as 250 to 255.
    if (first > kShortFormLimit || first < 0) {
        return 2;
    }
    last = std::min(last, kShortFormLimit);
    return QueueCommand(delay, {kShortSensorStatusCommand, first, last}, true);
}

std::string ControllerFrames::ModelName() const {
    if (!settings_.HasActiveDevice()) {
        return "";
    }
    const auto& info = settings_.device().InfoBlock;
    // The name starts at the fifth byte, behind the version, the zero byte and the checksum that
    // OnInformationFrame stores in front of it.
    return Trim(std::string(info.begin() + 4, info.end()));
}

// Gives 1 for an infrared model, the only type the information reply goes on with, 2 for a
// resistive one and 0 for an unknown name or no active device. "RX-TP50" gives 1; a name starting
// with "LA" is decided by its sixth character.
int ControllerFrames::TouchTypeOfModel() const {
    if (!settings_.HasActiveDevice()) {
        return 0;
    }
    const std::string name = ModelName();
    // Positions past the end read as '\0', so a short name fails the comparisons instead of being
    // read out of bounds.
    auto at = [&name](size_t i) { return i < name.size() ? Upper(name[i]) : '\0'; };
    if (at(0) == 'T') {
        if (at(1) == 'M' || at(1) == 'P') {
            return 1;
        }
        return at(1) == 'R' ? 2 : 0;
    }
    if (at(0) == 'L' && at(1) == 'A') {
        if (at(5) == 'C') {
            return 1;
        }
        return at(5) == 'R' ? 2 : 0;
    }
    if (at(0) == 'R' && at(1) == 'X' && at(2) == '-' && at(3) == 'T' && at(4) == 'P') {
        return 1;
    }
    return 0;
}

void ControllerFrames::OnInformationFrame(const std::vector<uint8_t>& frame) {
    if (frame.size() < kInformationReplyLength) {
        DebugLog("InformationFrame's Length is wrong..");
        const std::string length = FitDigits(std::to_string(frame.size()), 2);
        sys_.MessageBox("Inforamtion Length is wrong..(" + length + ")", kMainCaption,
                        platform::kMbOk);
        return;
    }
    // Has to come before ModelName and TouchTypeOfModel, which give an empty name and 0 while no
    // device is active.
    settings_.ActivateDevice();
    // Version character, a zero byte, the checksum, the 16 characters of the model name.
    std::array<uint8_t, 20> info{};
    info[0] = frame[1];
    info[1] = 0;
    info[2] = frame[2];
    info[3] = frame[3];
    std::copy(frame.begin() + 4, frame.begin() + 20, info.begin() + 4);
    settings_.SetInformation(info);

    DeviceListEntry entry;
    entry.number = "01";
    entry.device = "Serial/COM" + std::to_string(settings_.device().Port);
    entry.model = ModelName();
    entry.version = FitDigits(std::string(1, static_cast<char>(frame[1])), 2);
    // The checksum arrives low byte first: 0x34, 0x12 is shown as 1234.
    entry.checksum = FitDigits(Hex(static_cast<uint32_t>(frame[2] | (frame[3] << 8))), 4);
    devices_.ShowDevice(entry);

    // This also ends the retry mode when the reply answers a repeated request. The mode must be
    // one in which the send timer empties the list, or the resolution request below would stay
    // there.
    queue_.SetMode(kModeLinked);
    const int type = TouchTypeOfModel();
    if (type == 1) {
        DebugLog("Get_Infomation Type_Infraed found");
        RequestResolution(100);
        // The device controls on, "&Pre-Defined Screen Offset (by Model)" and
        // "A&uto-Calibration by the Touch-Resolution" among them.
        report_.ControlOnOff(true);
    } else {
        // Types 0 and 2 both end here: the device is listed and linked, but its resolution is not
        // requested and the controls are not switched on.
        sys_.MessageBox("Resister-Type Touch was found. Not available in this version!(" +
                            std::to_string(type) + ")",
                        kMainCaption, platform::kMbOk | platform::kMbIconInformation);
    }
}

// The frame must not be empty, since its first byte is read before the length is checked;
// RecvProcTick drops empty frames.
void ControllerFrames::OnResolutionFrame(const std::vector<uint8_t>& frame) {
    const int type = TouchTypeOfModel();
    // Stays in force for an unknown model, so that its frames are refused whatever their length.
    size_t minimum = SIZE_MAX;
    if (type == 1) {
        minimum =
            frame[0] == kResolutionReply ? kResolutionReplyLength : kWideResolutionReplyLength;
    } else if (type == 2) {
        minimum = 5;
    }
    if (frame.size() < minimum) {
        DebugLog("GetResolutionFrame's Length is wrong..");
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    size_t extra = 0;
    if (frame[0] == kResolutionReply) {
        x = frame[1];
        y = frame[2];
        extra = 3;
        WideSensorNumbers_ = false;
    } else {
        // Two bytes each, low byte first: 0x2C, 0x01 is 300 sensors.
        x = frame[1] | (frame[2] << 8);
        y = frame[3] | (frame[4] << 8);
        extra = 5;
        WideSensorNumbers_ = true;
    }
    // A resistive controller's 5-byte reply has fewer extra bytes than the three kept.
    std::array<uint8_t, 4> kept{};
    // Bytes the frame lacks become 0: a 5-byte short reply fills two of the three places. The
    // fourth place of the array stays 0.
    for (size_t i = 0; i < 3; ++i) {
        kept[i] = extra + i < frame.size() ? frame[extra + i] : 0;
    }
    settings_.SetResolution(static_cast<int16_t>(x), static_cast<int16_t>(y), kept);
    report_.SensorCountsChanged(x, y);
}

void ControllerFrames::Set_TouchEnableFrame(int state) {
    DebugLog("Set_TouchEnableFrame Enter.");
    if (!driver_.IsDriverOpen()) {
        return;
    }
    const uint32_t start = sys_.GetTickCount();
    const auto function = static_cast<int32_t>(state == 1 ? ControlFunction::TouchEnable
                                                          : ControlFunction::TouchDisable);
    // Up to four attempts, each after a pause of 20 ms. The time is tested only before an attempt,
    // so one already begun may end after the three seconds.
    for (int attempt = 0; attempt < 4 && sys_.GetTickCount() - start < 3000; ++attempt) {
        WaitMs(sys_, 20);
        // Beside the queue: a queued request still waiting for its reply keeps the queue
        // locked, or its reply time-out and retries would be lost.
        if (queue_.SendBesideQueue(function, std::vector<uint8_t>{0}) == 0) {
            // Recorded on success only; when no attempt succeeds the last accepted state stands.
            TouchEnableState_ = state;
            return;
        }
    }
}

}  // namespace orv::utility
