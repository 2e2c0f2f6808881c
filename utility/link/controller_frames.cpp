// The controller's commands as the utility queues them (the driver puts 0x11 in front on the
// line) and what the utility does with the information and resolution replies.
#include "orv/control_codes.h"
#include "orv/controller_protocol.h"
#include "utility/link/utility.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr int32_t kWriteToComport = static_cast<int32_t>(ControlFunction::WriteToComport);
// The short sensor request carries one byte per sensor number.
constexpr int kShortFormLimit = 255;

// Wraps a delay above 255 to its low byte: 300 becomes 44 and 256 becomes 0, while 255 and
// anything lower, negatives included, passes unchanged. The sensor check and touch mode commands
// use it; the other requests hand on the delay as given.
int32_t ModuloByte(int32_t delay) {
    return delay > 255 ? delay % 256 : delay;
}

// Plain ASCII folding that does not depend on the locale; other characters come back as they are.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Returns 1 without queueing when the driver is not open. A 0 says only that the request was
// queued; the answer arrives later and is handled by OnInformationFrame.
int Utility::RequestInformation(int32_t delay) {
    if (!IsDriverOpen()) {
        return 1;
    }
    AddToSendList(2, kWriteToComport, delay, 1, {kInformationCommand}, true);
    return 0;
}

// Same results as RequestInformation. The reply goes to OnResolutionFrame, which needs the model
// name already stored from the information reply to judge the frame's length.
int Utility::RequestResolution(int32_t delay) {
    if (!IsDriverOpen()) {
        return 1;
    }
    AddToSendList(2, kWriteToComport, delay, 1, {kResolutionCommand}, true);
    return 0;
}

int Utility::StartTCheckMode(int32_t delay) {
    if (!IsDriverOpen()) {
        return 1;
    }
    AddToSendList(2, kWriteToComport, ModuloByte(delay), 1, {kSensorCheckCommand}, false);
    return 0;
}

// The command byte is derived from the TouchMode held in devices[0] at the time of the call, so a
// later change of that field does not affect an entry already queued.
int Utility::SendTouchMode(int32_t delay) {
    if (!IsDriverOpen()) {
        return 1;
    }
    AddToSendList(2, kWriteToComport, ModuloByte(delay), 1,
                  {TouchModeCommand(devices[0].TouchMode)}, false);
    return 0;
}

// Queues the check command, runs the send timer at 4 and then enters kModeSensorCheck. In that
// mode SendToDevice gives a reply 1000 instead of 2000 on the reply timer.
void Utility::TCheckOn() {
    StartTCheckMode(0);
    StartTimer(kTimerSend, 4);
    SetMode(kModeSensorCheck);
}

// The counterpart of TCheckOn: it queues the touch mode command, enters the mode the caller names
// and slows the send timer to 500.
void Utility::TCheckOff(int16_t mode) {
    SendTouchMode(0);
    SetMode(mode);
    StartTimer(kTimerSend, 500);
}

// The short form cannot name a sensor above 255 (possible after a 0x33 reply whose counts add
// up to more): a range starting above it is refused like an empty one, and a range reaching
// beyond it is asked up to 255, so that no wrapped number asks for the wrong sensors.
int Utility::SendTCheckRequest(int first, int last, int32_t delay) {
    if (!IsDriverOpen()) {
        return 1;
    }
    // A last of 0 means "up to the final sensor": counts of 40 and 30 give 70. This has to come
    // before the empty-range test, which would otherwise refuse a first of 1 with a last of 0.
    if (last == 0) {
        last = devices[0].SensorCountX + devices[0].SensorCountY;
    }
    if (last < first) {
        return 2;
    }
    // OnResolutionFrame sets this flag from the kind of reply received. The wide form sends each
    // number as two bytes, low byte first, so sensor 300 (0x012C) goes out as 0x2C, 0x01.
    if (WideSensorNumbers) {
        AddToSendList(2, kWriteToComport, delay, 5,
                      {kWideSensorStatusCommand, first & 0xFF, (first >> 8) & 0xFF, last & 0xFF,
                       (last >> 8) & 0xFF},
                      true);
        return 0;
    }
    if (first > kShortFormLimit || first < 0) {
        return 2;
    }
    // The range cannot become empty here, because first is already known to be at most 255 and not
    // above last: 250 to 300 is asked as 250 to 255.
    last = std::min(last, kShortFormLimit);
    AddToSendList(2, kWriteToComport, delay, 3, {kShortSensorStatusCommand, first, last}, true);
    return 0;
}

// Reads the name from offset 4 of the information block, where OnInformationFrame puts it. Without
// an active device the result is empty, even if the block still holds an earlier name.
std::string Utility::ModelName() const {
    if (mActiveDevice < 0) {
        return "";
    }
    const auto& info = devices[0].InfoBlock;
    return Trim(std::string(info.begin() + 4, info.end()));
}

// Sorts controllers by model name, ignoring case: 1 is infrared, 2 is resistive, 0 is unknown or
// no device. "tp100" gives 1 through its first two letters, while "LA123R" gives 2 through the
// letter at index 5.
int Utility::TouchTypeOfModel() const {
    if (mActiveDevice < 0) {
        return 0;
    }
    const std::string name = ModelName();
    // Reading past the end yields '\0', which matches none of the letters tested, so a short name
    // needs no length checks and falls through to 0.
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

// Stores the reply, lists the device if the list is empty, and enters kModeLinked. For an infrared
// model it goes on to ask for the resolution and enables the controls; other types get a message
// and neither of these steps.
void Utility::OnInformationFrame(const std::vector<uint8_t>& frame) {
    // The length has to be checked before anything is stored, since the copy below reads up to
    // frame[19].
    if (frame.size() < kInformationReplyLength) {
        DebugLog("InformationFrame's Length is wrong..");
        const std::string length = FitDigits(std::to_string(frame.size()), 2);
        sys_.MessageBox("Inforamtion Length is wrong..(" + length + ")", kMainCaption,
                        platform::kMbOk);
        return;
    }
    // This must precede the calls to ModelName and TouchTypeOfModel, which give an empty name and
    // type 0 while no device is active.
    if (mActiveDevice < 0) {
        mActiveDevice = 0;
    }
    DeviceRecord& d = devices[0];
    d.InfoBlock[0] = frame[1];
    d.InfoBlock[1] = 0;
    d.InfoBlock[2] = frame[2];
    d.InfoBlock[3] = frame[3];
    std::copy(frame.begin() + 4, frame.begin() + 20, d.InfoBlock.begin() + 4);
    // A repeated reply refreshes the information block but adds no second row. ClearDeviceList
    // empties the list, after which the next reply fills it again.
    if (form.devices().empty()) {
        DeviceListEntry entry;
        entry.number = "01";
        entry.device = "Serial/COM" + std::to_string(d.Port);
        entry.model = ModelName();
        entry.version = FitDigits(std::string(1, static_cast<char>(frame[1])), 2);
        // The checksum arrives low byte first: frame[2] = 0x34 and frame[3] = 0x12 make 0x1234.
        entry.checksum = FitDigits(Hex(static_cast<uint32_t>(frame[2] | (frame[3] << 8))), 4);
        form.AddDevice(entry);
        form.SetActiveDevice("[" + entry.number + "] " + entry.device + "/" + entry.model + " V" +
                             entry.version);
    }
    SetMode(kModeLinked);
    const int type = TouchTypeOfModel();
    if (type == 1) {
        DebugLog("Get_Infomation Type_Infraed found");
        RequestResolution(100);
        form.autoCalibrationEnabled = true;
        form.predefinedOffsetEnabled = true;
        ControlOnOff(true);
    } else {
        sys_.MessageBox("Resister-Type Touch was found. Not available in this version!(" +
                            std::to_string(type) + ")",
                        kMainCaption, platform::kMbOk | platform::kMbIconInformation);
    }
}

void Utility::OnResolutionFrame(const std::vector<uint8_t>& frame) {
    const int type = TouchTypeOfModel();
    // With an unknown type the minimum stays at SIZE_MAX, so every frame is refused and the stored
    // sensor counts remain untouched.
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
    DeviceRecord& d = devices[0];
    int32_t x = 0;
    int32_t y = 0;
    size_t extra = 0;
    // The short reply has one byte per count and its extra bytes start at index 3. The wide reply
    // has two bytes per count, low byte first, with extras from index 5: 0x2C, 0x01 is 300
    // sensors. The flag set here also selects the request form in SendTCheckRequest.
    if (frame[0] == kResolutionReply) {
        x = frame[1];
        y = frame[2];
        extra = 3;
        WideSensorNumbers = false;
    } else {
        x = frame[1] | (frame[2] << 8);
        y = frame[3] | (frame[4] << 8);
        extra = 5;
        WideSensorNumbers = true;
    }
    // A resistive controller's 5-byte reply has fewer extra bytes than the three kept.
    for (size_t i = 0; i < 3; ++i) {
        d.ResolutionExtra[i] = extra + i < frame.size() ? frame[extra + i] : 0;
    }
    d.ResolutionExtra[3] = 0;
    d.SensorCountX = static_cast<int16_t>(x);
    d.SensorCountY = static_cast<int16_t>(y);
    form.SetSensors(x, y);
}

// Sends the enable (state 1) or disable (any other state) call directly, making up to four
// attempts and starting none once 3000 ms have passed. TouchEnableState changes only after a
// successful send, so it keeps its old value when all attempts fail.
void Utility::Set_TouchEnableFrame(int state) {
    DebugLog("Set_TouchEnableFrame Enter.");
    if (!IsDriverOpen()) {
        return;
    }
    // Elapsed time is taken as an unsigned difference, which stays right when the tick counter
    // wraps to 0.
    const uint32_t start = sys_.GetTickCount();
    const auto function = static_cast<int32_t>(state == 1 ? ControlFunction::TouchEnable
                                                          : ControlFunction::TouchDisable);
    for (int attempt = 0; attempt < 4 && sys_.GetTickCount() - start < 3000; ++attempt) {
        WaitMs(20);
        // A direct send beside the queue: a queued request still waiting for its reply keeps
        // the queue locked, or its reply time-out and retries would be lost.
        const bool awaitingReply = SendLock;
        const int result = SendToDevice(2, function, std::vector<uint8_t>{0}, false);
        // SendToDevice sets SendLock and, with its reply timer off, clears it before returning,
        // hence the value saved beforehand is put back after success and failure alike.
        SendLock = awaitingReply;
        if (result == 0) {
            TouchEnableState = state;
            return;
        }
    }
}

// Switching off also unticks both calibration boxes; switching on only makes them available and
// leaves their ticks alone.
void Utility::ControlOnOff(bool on) {
    form.autoCalibrationEnabled = on;
    form.predefinedOffsetEnabled = on;
    if (!on) {
        form.autoCalibration = false;
        form.predefinedOffset = false;
    }
    form.SetDeviceControls(on);
}

}  // namespace orv::utility
