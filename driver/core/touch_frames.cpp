#include "driver/core/touch_frames.h"

#include "driver/core/coordinate_mapping.h"
#include "driver/core/serial_channel.h"
#include "driver/core/utility_queue.h"

namespace orv::driver {

namespace {

// Kind bytes of the controller's frames.
constexpr uint8_t kLoneByte = 0x11;     // a lone 0x11, swallowed
constexpr uint8_t kRangeReply = 0x22;   // reply to command 0x22: a range of sensor triples
constexpr uint8_t kSensorReply = 0x24;  // '$': sensor status, a 16-bit count of triples
constexpr uint8_t kReply3 = 0x33;       // '3'
constexpr uint8_t kReply4 = 0x34;       // '4', also an answer to command '3'
constexpr uint8_t kBeacon = 0x42;       // 'B': the controller asks for an answer
constexpr uint8_t kInfoReply = 0x55;    // 'U'
constexpr uint8_t kSilentAck = 0xD7;    // acknowledgement the driver ignores
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint32_t kTouchReportLength = 10;

// What the driver answers to a 'B' frame.
constexpr uint8_t kBeaconAnswer[] = {0x11, 0x42, 0x06};

bool IsAcknowledgement(uint8_t byte) {
    return (byte & 0xF0) == 0xD0 && (byte & 0x07) != 0;
}

bool IsTouchKind(uint8_t byte) {
    return byte == kTouchPress || byte == kTouchMove || byte == kTouchRelease;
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

// Returns whether the byte is to be looked at again.
bool OnKindByte(DeviceContext* context, uint8_t byte) {
    const uint8_t command = context->LastCommand[1].Load();
    switch (byte) {
        case kLoneByte:
        case kBeacon:
            return BeginOneByteFrame(context);
        case kRangeReply:
            if (command != kRangeReply) {
                break;
            }
            {
                const int64_t first = context->LastCommand[2].Load();
                const int64_t last = context->LastCommand[3].Load();
                BeginBody(context, byte, 3 * (last - first) + 4);
            }
            return false;
        case kSensorReply:
            context->ExpectedLength = 0;
            StoreByte(context, byte);
            context->ParseState = Count;
            return false;
        case kReply3:
        case kReply4:
            if (command != kReply3) {
                break;
            }
            BeginBody(context, byte, byte == kReply3 ? 6 : 8);
            return false;
        case kInfoReply:
            if (command != kInfoReply) {
                break;
            }
            BeginBody(context, byte, 20);
            return false;
        case kTouchPress:
        case kTouchMove:
        case kTouchRelease:
            BeginBody(context, byte, kTouchReportLength);
            return false;
        default:
            if (IsAcknowledgement(byte) && byte == command) {
                return BeginOneByteFrame(context);
            }
            break;
    }
    context->ParseState = Idle;  // dropped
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
    const uint32_t sensors =
        uint32_t{context->FrameBuffer[1]} | (uint32_t{context->FrameBuffer[2]} << 8);
    const int64_t length = 3 * (int64_t{sensors} + 1);
    if (length > kFrameBufferSize) {
        context->ParseState = Idle;  // see BeginBody
        return;
    }
    context->ExpectedLength = static_cast<uint32_t>(length);
    context->ParseState = Body;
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
    context->ParseState = Idle;
    HandleFrame(context, context->FrameBuffer, context->ExpectedLength);
    // The controller needs a pause after each frame.
    kernel::StallExecution(50);
    kernel::StallExecution(50);
    return false;
}

// The kind that survives the touch mode filter, or 0 when the report is suppressed.
uint8_t FilterTouchKind(int32_t touchMode, uint8_t kind) {
    switch (touchMode) {
        case 1:
            return kind == kTouchPress ? kind : 0;
        case 2:
            return kind == kTouchRelease ? kind : 0;
        case 4:
            return kind == kTouchMove ? 0 : kind;
        case 5:
            return kind == kTouchMove ? kind : 0;
        default:
            return kind;
    }
}

void HandleTouchReport(DeviceContext* context, const uint8_t* frame, uint32_t length) {
    if (length < kTouchReportLength || frame[9] != kCarriageReturn) {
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
    MapTouch(context, kind, DecodeHexWord(frame + 1), DecodeHexWord(frame + 5));
}

void AnswerBeacon(DeviceContext* context) {
    if (context->PortBusy.CompareExchange(1, 0) != 0) {
        return;  // another write is in progress: dropped unanswered
    }
    WritePort(context, kBeaconAnswer, sizeof(kBeaconAnswer));
    context->PortBusy.Store(0);
}

uint8_t DigitValue(uint8_t character) {
    if (character >= '0' && character <= '9') {
        return static_cast<uint8_t>(character - '0');
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<uint8_t>(character - 'a' + 10);
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<uint8_t>(character - 'A' + 10);
    }
    return 0;
}

}  // namespace

int16_t DecodeHexWord(const uint8_t* digits) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        word = (word << 4) | DigitValue(digits[i]);
    }
    return static_cast<int16_t>(static_cast<uint16_t>(word));
}

void ParseInput(DeviceContext* context, const uint8_t* bytes, uint32_t count) {
    uint32_t index = 0;
    while (index < count) {
        const uint8_t byte = bytes[index];
        bool again = false;
        switch (context->ParseState) {
            case Idle:
                context->CollectedLength = 0;
                context->ParseState = KindByte;
                again = byte != kLoneByte;
                break;
            case KindByte:
                again = OnKindByte(context, byte);
                break;
            case Count:
                OnCountByte(context, byte);
                break;
            case Body:
                again = OnBodyByte(context, byte);
                break;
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
    if (kind == kLoneByte || kind == kSilentAck) {
        return;
    }
    if (kind == kBeacon) {
        AnswerBeacon(context);
        return;
    }
    if (IsTouchKind(kind)) {
        HandleTouchReport(context, frame, length);
        return;
    }
    QueueForUtility(context, frame, length);
}

}  // namespace orv::driver
