#include "driver/core/touch_frames.h"

#include "driver/core/coordinate_mapping.h"
#include "driver/core/serial_channel.h"
#include "driver/core/utility_queue.h"
#include "orv/hex_digits.h"

namespace orv::driver {

namespace {

// The acknowledgement of the touch-mode command that turns every report on: nothing for the
// utility, which does not wait for it.
constexpr uint8_t kEverythingAcknowledgement = kTouchModeEverythingCommand;

static_assert(kTouchMove == kTouchPress + 1 && kTouchRelease == kTouchPress + 2);

bool IsTouchKind(uint8_t byte) {
    return static_cast<uint8_t>(byte - kTouchPress) <= kTouchRelease - kTouchPress;
}

// Appends a byte to the frame being collected. A frame never outgrows the buffer: its length was
// checked when it became known. Should that ever fail, the frame is dropped.
bool StoreByte(DeviceContext* context, uint8_t byte) {
    if (context->CollectedLength >= kFrameBufferSize) {
        context->ParseState = Idle;
        return false;
    }
    context->FrameBuffer[context->CollectedLength] = byte;
    context->CollectedLength += 1;
    return true;
}

// Starts collecting a frame whose kind byte is stored and whose length is known. A length the
// buffer cannot hold (a bogus count, or a range taken from a command whose end lies before its
// start) drops the frame at once; the bytes that follow are looked at as new kind bytes, exactly
// as after a reply that answers no command.
void BeginBody(DeviceContext* context, uint8_t kind, int64_t length) {
    if (length < 1 || length > kFrameBufferSize) {
        context->ParseState = Idle;
        return;
    }
    context->ExpectedLength = static_cast<uint32_t>(length);
    StoreByte(context, kind);
    context->ParseState = Body;
}

// A one-byte frame: the kind byte is looked at again in Body, where it completes the frame.
bool BeginOneByteFrame(DeviceContext* context) {
    context->ExpectedLength = 1;
    context->ParseState = Body;
    return true;
}

// The first byte of a frame says what the frame is and how long. Replies are taken only when
// they answer the command last written (LastCommand byte 1); one that answers nothing is dropped
// at its kind byte. Returns whether the byte is to be looked at again.
bool OnKindByte(DeviceContext* context, uint8_t byte) {
    const uint8_t command = context->LastCommand[1].Load();
    switch (byte) {
        case kLeadFrame:    // 0x11, the lead of an echo or acknowledgement: a one-byte frame
        case kBeaconFrame:  // 'B': the controller wants kBeaconAnswer
            return BeginOneByteFrame(context);
        case kShortSensorStatusReply:
            // 0x22: 3 bytes for each sensor of the range the short request named.
            if (command != kShortSensorStatusCommand) {
                break;
            }
            {
                BeginBody(context, byte,
                          ShortSensorStatusReplyLength(context->LastCommand[2].Load(),
                                                       context->LastCommand[3].Load()));
            }
            return false;
        case kWideSensorStatusReply:
            // '$': its length follows from the 16-bit sensor count in the next two bytes.
            context->ExpectedLength = 0;
            StoreByte(context, byte);
            context->ParseState = Count;
            return false;
        case kResolutionReply:
        case kWideResolutionReply:
            // '3' or '4': sensor counts in one or two bytes each; both answer command '3'.
            if (command != kResolutionCommand) {
                break;
            }
            BeginBody(
                context, byte,
                byte == kResolutionReply ? kResolutionReplyLength : kWideResolutionReplyLength);
            return false;
        case kInformationReply:
            // 'U': version, checksum and model name.
            if (command != kInformationCommand) {
                break;
            }
            BeginBody(context, byte, kInformationReplyLength);
            return false;
        case kTouchPress:
        case kTouchMove:
        case kTouchRelease:
            // A touch report: kind, raw X and raw Y as four hex digits each, carriage return.
            BeginBody(context, byte, kTouchReportLength);
            return false;
        default:
            // The echo of the touch-mode command last sent is a one-byte acknowledgement.
            if (IsTouchModeAcknowledgement(byte) && byte == command) {
                return BeginOneByteFrame(context);
            }
            break;
    }
    context->ParseState = Idle;  // no frame starts with it, or an answer to no command: dropped
    return false;
}

void OnCountByte(DeviceContext* context, uint8_t byte) {
    if (!StoreByte(context, byte)) {
        return;
    }
    context->ExpectedLength += 1;
    if (context->ExpectedLength < 2) {
        return;
    }
    const uint16_t sensors =
        static_cast<uint16_t>(context->FrameBuffer[1] | (context->FrameBuffer[2] << 8));
    const int64_t length = WideSensorStatusReplyLength(sensors);
    if (length > kFrameBufferSize) {
        context->ParseState = Idle;  // see BeginBody
        return;
    }
    context->ExpectedLength = static_cast<uint32_t>(length);
    context->ParseState = Body;
}

void CompleteFrame(DeviceContext* context) {
    context->ParseState = Idle;
    HandleFrame(context, context->FrameBuffer, context->ExpectedLength);
    // The controller needs a pause after each frame.
    kernel::StallExecution(50);
    kernel::StallExecution(50);
}

// Returns whether the byte is to be looked at again: a touch report's body is hexadecimal digits
// and its carriage return, never a kind byte of a touch report. Such a byte inside it means the
// report was cut short on the line (noise, a cable pulled mid-report): the dead report is dropped
// and the byte starts the next one, so that the next report's bytes do not complete the dead one
// (where a digit 'B' would be answered as the beacon, and a press lost). The other frames'
// bodies are binary and are collected whole.
bool OnBodyByte(DeviceContext* context, uint8_t byte) {
    if (context->CollectedLength > 0 && IsTouchKind(context->FrameBuffer[0]) && IsTouchKind(byte)) {
        context->ParseState = Idle;
        return true;
    }
    if (!StoreByte(context, byte)) {
        return false;
    }
    if (context->CollectedLength < context->ExpectedLength) {
        return false;
    }
    CompleteFrame(context);
    return false;
}

// A touch report's body, taken at once: as many of its remaining bytes as the chunk holds, up to
// the first touch kind byte among them (which OnBodyByte then takes as the start of the next
// report). The same as taking them one by one, with a single copy and a single completion test.
// Returns the bytes taken; 0 when the next byte is to go the byte-by-byte way.
uint32_t TakeTouchReportBody(DeviceContext* context, const uint8_t* bytes, uint32_t count) {
    const uint32_t collected = context->CollectedLength;
    if (collected == 0 || collected >= kTouchReportLength ||
        context->ExpectedLength != kTouchReportLength || !IsTouchKind(context->FrameBuffer[0])) {
        return 0;
    }
    uint8_t* const rest = context->FrameBuffer + collected;
    const uint32_t wanted = kTouchReportLength - collected;
    uint32_t taken = 0;
    while (taken < count && taken < wanted && !IsTouchKind(bytes[taken])) {
        rest[taken] = bytes[taken];
        ++taken;
    }
    context->CollectedLength = collected + taken;
    if (context->CollectedLength == kTouchReportLength) {
        CompleteFrame(context);
    }
    return taken;
}

// The kind that survives the touch mode filter, or 0 when the report is suppressed.
uint8_t FilterTouchKind(int32_t touchMode, uint8_t kind) {
    switch (touchMode) {
        case kTouchModePressOnly:
            return kind == kTouchPress ? kind : 0;
        case kTouchModeReleaseOnly:
            return kind == kTouchRelease ? kind : 0;
        case kTouchModePressAndRelease:
            return kind == kTouchMove ? 0 : kind;
        case kTouchModeMoveOnly:
            return kind == kTouchMove ? kind : 0;
        default:
            return kind;
    }
}

void HandleTouchReport(DeviceContext* context, const uint8_t* frame, uint32_t length) {
    if (length < kTouchReportLength || frame[kTouchReportEnd] != kFrameEnd) {
        return;
    }
    const uint8_t kind = FilterTouchKind(context->Settings.TouchMode.Load(), frame[0]);
    if (context->CalibrationMode.Load() != 0) {
        // Calibration reads the raw reports; a suppressed report counts as not a move.
        if (kind != kTouchMove) {
            QueueForUtility(context, frame, length);
        }
        return;
    }
    if (kind == 0) {
        return;
    }
    if (context->Settings.LogonSecurity.Load() != 0 && g_Driver.TouchEnabled.Load() == 0) {
        return;
    }
    MapTouch(context, kind, DecodeHexWord(frame + kTouchReportXDigits),
             DecodeHexWord(frame + kTouchReportYDigits));
}

void AnswerBeacon(DeviceContext* context) {
    if (context->PortBusy.CompareExchange(1, 0) != 0) {
        return;  // another write is in progress: dropped unanswered
    }
    WritePort(context, kBeaconAnswer, sizeof(kBeaconAnswer));
    context->PortBusy.Store(0);
}

}  // namespace

void ParseInput(DeviceContext* context, const uint8_t* bytes, uint32_t count) {
    uint32_t index = 0;
    while (index < count) {
        const uint8_t byte = bytes[index];
        bool again = false;
        switch (context->ParseState) {
            case Idle:
                context->CollectedLength = 0;
                context->ParseState = KindByte;
                again = byte != kCommandLead;  // a 0x11 before a frame is swallowed
                break;
            case KindByte:
                again = OnKindByte(context, byte);
                break;
            case Count:
                OnCountByte(context, byte);
                break;
            case Body: {
                const uint32_t taken = TakeTouchReportBody(context, bytes + index, count - index);
                if (taken > 0) {
                    index += taken;
                    continue;
                }
                again = OnBodyByte(context, byte);
                break;
            }
            default:
                context->ParseState = Idle;
                again = true;
                break;
        }
        if (!again) {
            ++index;
        }
    }
}

void HandleFrame(DeviceContext* context, const uint8_t* frame, uint32_t length) {
    if (length == 0) {
        return;
    }
    const uint8_t kind = frame[0];
    if (kind == kLeadFrame || kind == kEverythingAcknowledgement) {
        return;
    }
    if (kind == kBeaconFrame) {
        AnswerBeacon(context);
        return;
    }
    if (IsTouchKind(kind)) {
        HandleTouchReport(context, frame, length);
        return;
    }
    // Replies to commands and acknowledgements of touch modes: the utility's to read.
    QueueForUtility(context, frame, length);
}

}  // namespace orv::driver
