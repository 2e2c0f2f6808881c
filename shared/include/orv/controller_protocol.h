// What the touch controller and its host say to each other on the serial line (9600 baud, 8N1,
// no length bytes, no checksums): the commands the driver and the utility send, the frames the
// controller answers with, and the driver's own notification frame to the utility. The driver
// decodes the frames by their first byte (the kind byte); the utility sends its commands through
// IOCTL_WRITE_TO_COMPORT, which puts the lead byte in front, and reads the frames the driver
// passes on, one frame per read.
#pragma once

#include <stdint.h>

namespace orv {

// ---- commands: the lead byte, then a command byte and its arguments

// Every command on the line starts with this byte. The driver writes it; the utility never does.
inline constexpr uint8_t kCommandLead = 0x11;
// The last byte of the controller's acknowledgement 0x11 <command> 0x06, and of the driver's
// answer to a 'B' frame.
inline constexpr uint8_t kAcknowledgement = 0x06;

// Commands the driver sends itself.
inline constexpr uint8_t kProbeCommand = 0x11;   // answered by the echo 0x11 0x11
inline constexpr uint8_t kStartCommand = 0x41;   // report touches; acknowledged 0x11 0x41 0x06
inline constexpr uint8_t kStopCommand = 0x40;    // stop reporting; acknowledged 0x11 0x40 0x06
inline constexpr uint8_t kBeaconCommand = 0x42;  // with kAcknowledgement: the answer to a 'B' frame

// The three bytes the driver writes when the controller sends a 'B' frame.
inline constexpr uint8_t kBeaconAnswer[] = {kCommandLead, kBeaconCommand, kAcknowledgement};

// Commands the utility sends (through IOCTL_WRITE_TO_COMPORT, without the lead byte).
inline constexpr uint8_t kInformationCommand = 0x55;  // 'U': answered by an information reply
inline constexpr uint8_t kResolutionCommand = 0x33;   // '3': answered by a 0x33 or 0x34 reply
inline constexpr uint8_t kSensorCheckCommand = 0xD0;  // sensor check mode; no answer
// Sensor status requests. Short: first and last sensor, one byte each. Wide: first and last
// sensor, 16-bit little-endian each. Sensors are numbered from 1 over both axes.
inline constexpr uint8_t kShortSensorStatusCommand = 0x22;
inline constexpr uint8_t kWideSensorStatusCommand = 0x24;
inline constexpr uint32_t kShortSensorStatusCommandLength = 3;
inline constexpr uint32_t kWideSensorStatusCommandLength = 5;

// Touch-mode commands: 0xD0 plus the bits of the reports the controller is to send. The
// controller echoes the byte as a one-byte acknowledgement.
inline constexpr uint8_t kTouchModeCommandBase = 0xD0;
inline constexpr uint8_t kReportPressBit = 0x01;
inline constexpr uint8_t kReportMoveBit = 0x02;
inline constexpr uint8_t kReportReleaseBit = 0x04;
inline constexpr uint8_t kReportAllBits = kReportPressBit | kReportMoveBit | kReportReleaseBit;
inline constexpr uint8_t kTouchModeEverythingCommand = kTouchModeCommandBase | kReportAllBits;

// ---- TouchMode: the `Mode1` setting shared by the utility and the driver

// The TouchMode values. The driver filters the reports itself (1, 2, 4, 5) or makes a click of
// each press (6); the utility also tells the controller through a touch-mode command. Any other
// value (0 when none is stored) lets every report through.
inline constexpr int32_t kTouchModePressOnly = 1;
inline constexpr int32_t kTouchModeReleaseOnly = 2;
inline constexpr int32_t kTouchModeEverything = 3;
inline constexpr int32_t kTouchModePressAndRelease = 4;
inline constexpr int32_t kTouchModeMoveOnly = 5;
inline constexpr int32_t kTouchModeClick = 6;  // the release follows the press after 10 ms
inline constexpr int32_t kTouchModeCount = 6;

// What each TouchMode means, by TouchMode - 1: the caption of its option in the utility, and
// what of a touch the driver lets reach the mouse.
struct TouchModeMeaning {
    int32_t mode;
    const char* caption;
    const char* effect;
};
inline constexpr TouchModeMeaning kTouchModeMeanings[kTouchModeCount] = {
    {kTouchModePressOnly, "Mode #1 - Press Only", "presses only"},
    {kTouchModeReleaseOnly, "Mode #2 - Release Only", "releases only"},
    {kTouchModeEverything, "#1 Press,Release and Move", "press, move and release"},
    {kTouchModePressAndRelease, "#2 Press and Release", "presses and releases, no moves"},
    {kTouchModeMoveOnly, "Mode #5 - Move only", "moves only"},
    {kTouchModeClick, "#3 Button(Click)", "a click per touch"},
};

// The meaning of a stored value: a value outside 1..6 lets every report through, as 3 does.
constexpr const TouchModeMeaning& TouchModeMeaningOf(int32_t touchMode) {
    return touchMode >= 1 && touchMode <= kTouchModeCount
               ? kTouchModeMeanings[touchMode - 1]
               : kTouchModeMeanings[kTouchModeEverything - 1];
}

// The touch-mode command byte the utility sends for a TouchMode value: entry |TouchMode - 1|
// modulo 6 of this list, so 0 (none stored) sends 0xD4 and the click mode reports everything.
inline constexpr uint8_t kTouchModeCommands[kTouchModeCount] = {
    kTouchModeCommandBase | kReportPressBit,                      // 1: 0xD1
    kTouchModeCommandBase | kReportReleaseBit,                    // 2: 0xD4
    kTouchModeEverythingCommand,                                  // 3: 0xD7
    kTouchModeCommandBase | kReportPressBit | kReportReleaseBit,  // 4: 0xD5
    kTouchModeCommandBase | kReportMoveBit,                       // 5: 0xD2
    kTouchModeEverythingCommand,                                  // 6: 0xD7
};

constexpr uint8_t TouchModeCommand(int32_t touchMode) {
    const int64_t offset = int64_t{touchMode} - 1;  // wide: |INT32_MIN - 1| must not overflow
    const int64_t magnitude = offset < 0 ? -offset : offset;
    return kTouchModeCommands[magnitude % kTouchModeCount];
}

// ---- frames from the controller, by their kind byte

// A lone 0x11 (the lead byte of an echo or acknowledgement): swallowed.
inline constexpr uint8_t kLeadFrame = kCommandLead;
// Sensor status reply to a short request: 3 bytes per sensor from the first to the last
// requested, 3 x (last - first) + 4 bytes in all.
inline constexpr uint8_t kShortSensorStatusReply = kShortSensorStatusCommand;
// '$' sensor status reply: a 16-bit little-endian count N, then 3 bytes per sensor, 3 x (N + 1)
// bytes in all. The controller sends it for a wide request.
inline constexpr uint8_t kWideSensorStatusReply = kWideSensorStatusCommand;
// Resolution replies, both answers to the resolution command: 0x33 with one-byte sensor counts
// X and Y, 0x34 with 16-bit little-endian counts; then 3 further bytes.
inline constexpr uint8_t kResolutionReply = kResolutionCommand;
inline constexpr uint8_t kWideResolutionReply = 0x34;
// 'B': the controller asks the host to answer (with kBeaconAnswer). One byte.
inline constexpr uint8_t kBeaconFrame = kBeaconCommand;
// 'U': information reply: version character, 16-bit little-endian checksum, 16-character model.
inline constexpr uint8_t kInformationReply = kInformationCommand;
// Touch reports: kind, four ASCII hex digits of raw X, four of raw Y, carriage return.
inline constexpr uint8_t kTouchPress = 0xC0;
inline constexpr uint8_t kTouchMove = 0xC1;
inline constexpr uint8_t kTouchRelease = 0xC2;

// A one-byte acknowledgement of a touch-mode command: the command byte echoed (0xD1..0xDF with
// report bits set). The driver passes it to the utility, except 0xD7 (every report on), which
// it swallows.
constexpr bool IsTouchModeAcknowledgement(uint8_t kind) {
    return (kind & 0xF0) == kTouchModeCommandBase && (kind & kReportAllBits) != 0;
}

// Frame lengths, kind byte included.
inline constexpr uint32_t kTouchReportLength = 10;
inline constexpr uint32_t kInformationReplyLength = 20;
inline constexpr uint32_t kResolutionReplyLength = 6;
inline constexpr uint32_t kWideResolutionReplyLength = 8;
inline constexpr uint32_t kSensorEntryLength = 3;  // error value, off level, on level

constexpr int64_t ShortSensorStatusReplyLength(uint8_t firstSensor, uint8_t lastSensor) {
    return 3 * (int64_t{lastSensor} - int64_t{firstSensor}) + 4;
}
constexpr int64_t WideSensorStatusReplyLength(uint16_t sensorCount) {
    return 3 * (int64_t{sensorCount} + 1);
}

// Layout of a touch report.
inline constexpr uint32_t kTouchReportXDigits = 1;  // four digits, most significant first
inline constexpr uint32_t kTouchReportYDigits = 5;
inline constexpr uint32_t kTouchReportEnd = 9;  // holds kFrameEnd
// The carriage return that ends a touch report and the driver's notification.
inline constexpr uint8_t kFrameEnd = 0x0D;

// ---- the driver's own frame to the utility

// After the one click of the one-shot right button, the driver tells the utility that the left
// button is back: 0xF2, eight zero bytes, carriage return.
inline constexpr uint8_t kLeftButtonBackFrame = 0xF2;
inline constexpr uint8_t kLeftButtonBackNotification[kTouchReportLength] = {
    kLeftButtonBackFrame, 0, 0, 0, 0, 0, 0, 0, 0, kFrameEnd};

}  // namespace orv
