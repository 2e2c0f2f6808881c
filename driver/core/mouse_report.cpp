#include "driver/core/mouse_report.h"

#include "driver/core/queue_node.h"
#include "driver/core/utility_queue.h"
#include "orv/control_codes.h"

namespace orv::driver {

namespace {

using kernel::MouseInputData;

constexpr int32_t kLeftButton = 1;
constexpr int32_t kOneShotRightButton = 2;
constexpr int64_t kReleaseDelayMs = 10;  // touch mode 6: a tap is released this much later
constexpr int32_t kScrollThreshold = 30;

NtStatus QueryAttributes(DeviceContext* context, kernel::Request* request, uintptr_t* information) {
    void* output = kernel::RequestOutputBuffer(request);
    if (output == nullptr ||
        kernel::RequestOutputLength(request) < sizeof(kernel::MouseAttributes)) {
        return STATUS_BUFFER_TOO_SMALL;
    }
    CopyBytes(output, &context->PortAttributes, sizeof(kernel::MouseAttributes));
    *information = sizeof(kernel::MouseAttributes);
    return STATUS_SUCCESS;
}

NtStatus Connect(DeviceContext* context, kernel::Request* request) {
    const void* input = kernel::RequestInputBuffer(request);
    const uint32_t length = kernel::RequestInputLength(request);
    NtStatus status = STATUS_SUCCESS;
    // One connect at a time. The class device is stored before the service callback, which a
    // report reads first: a report sees either no class or a whole connection.
    const kernel::Irql irql = kernel::AcquireSpinLock(&context->ConnectLock);
    if (context->ClassService.Load() != nullptr) {
        status = STATUS_SHARING_VIOLATION;
    } else if (input == nullptr || length < sizeof(kernel::ConnectData)) {
        status = STATUS_INVALID_PARAMETER;
    } else {
        kernel::ConnectData data;
        CopyBytes(&data, input, sizeof(data));
        context->ClassDevice = data.ClassDeviceObject;
        context->ClassService.Exchange(data.ClassService);
    }
    kernel::ReleaseSpinLock(&context->ConnectLock, irql);
    return status;
}

// The wheel data for a move in scroll mode: a finger moving up (y decreasing) scrolls up.
uint16_t WheelData(int32_t distance) {
    const auto steps = static_cast<int16_t>(static_cast<int16_t>(distance) / 100);
    return static_cast<uint16_t>(static_cast<int16_t>(steps * 30));
}

}  // namespace

NtStatus MouseClassRequest(DeviceContext* context, kernel::Request* request) {
    NtStatus status;
    uintptr_t information = 0;
    switch (kernel::RequestControlCode(request)) {
        case IOCTL_MOUSE_QUERY_ATTRIBUTES:
            status = QueryAttributes(context, request, &information);
            break;
        case IOCTL_INTERNAL_MOUSE_CONNECT:
            status = Connect(context, request);
            break;
        case IOCTL_INTERNAL_MOUSE_DISCONNECT:
            status = STATUS_NOT_IMPLEMENTED;
            break;
        case IOCTL_INTERNAL_MOUSE_ENABLE:
        case IOCTL_INTERNAL_MOUSE_DISABLE:
            status = STATUS_NOT_SUPPORTED;
            break;
        default:
            status = STATUS_INVALID_DEVICE_REQUEST;
            break;
    }
    kernel::CompleteRequest(request, status, information);
    return status;
}

NtStatus ReportTouch(DeviceContext* context, uint8_t kind, int32_t x, int32_t y) {
    uint16_t buttonFlags = 0;
    uint16_t buttonData = 0;
    switch (kind) {
        case kTouchPress:
            buttonFlags = context->ButtonMode.Load() == kOneShotRightButton
                              ? kernel::MOUSE_RIGHT_BUTTON_DOWN
                              : kernel::MOUSE_LEFT_BUTTON_DOWN;
            g_Driver.LastPressFlags.Store(buttonFlags);
            break;
        case kTouchMove:
            if (context->Settings.Scroll.Load() == 1) {
                const auto distance =
                    static_cast<int32_t>(static_cast<uint32_t>(context->LastReportedY.Load()) -
                                         static_cast<uint32_t>(y));
                const int64_t magnitude = distance < 0 ? -int64_t{distance} : int64_t{distance};
                if (magnitude > kScrollThreshold) {
                    buttonData = WheelData(distance);
                    buttonFlags = kernel::MOUSE_WHEEL;
                }
            }
            break;
        case kTouchRelease:
            buttonFlags = g_Driver.LastPressFlags.Load() == kernel::MOUSE_RIGHT_BUTTON_DOWN
                              ? kernel::MOUSE_RIGHT_BUTTON_UP
                              : kernel::MOUSE_LEFT_BUTTON_UP;
            break;
        default:
            return STATUS_DATA_ERROR;
    }

    // Each call builds and delivers a record of its own, so calls that overlap (the output
    // thread, a timer, a direct report, a control request) need no lock between them. Every
    // record carries the absolute position, button and wheel records included.
    MouseInputData record;
    record.UnitId = 0;
    record.Flags = kernel::MOUSE_MOVE_ABSOLUTE;
    record.ButtonFlags = buttonFlags;
    record.ButtonData = buttonData;
    record.RawButtons = 0;
    record.LastX = x;
    record.LastY = y;
    record.ExtraInformation = 0;

    const kernel::MouseServiceCallback service = context->ClassService.LoadAcquire();
    if (service == nullptr) {
        return STATUS_UNSUCCESSFUL;  // the class has not connected: the report is lost
    }
    // The class's service callback expects to be called at dispatch level.
    uint32_t consumed = 0;
    const kernel::Irql irql = kernel::RaiseToDispatchLevel();
    service(context->ClassDevice, &record, &record + 1, &consumed);
    kernel::LowerIrql(irql);

    if (consumed != 1) {
        return STATUS_SUCCESS;  // a record the class refused changes nothing here
    }
    if (buttonFlags == kernel::MOUSE_LEFT_BUTTON_DOWN) {
        context->LeftHeld.Store(1);
    } else if (buttonFlags == kernel::MOUSE_LEFT_BUTTON_UP) {
        context->LeftHeld.Store(0);
    }
    const int32_t touchMode = context->Settings.TouchMode.Load();
    if (touchMode == kTouchModeClick && kind == kTouchPress) {
        context->LastReportedX.Store(x);
        context->LastReportedY.Store(y);
        kernel::SetTimer(&context->ReleaseTimer, kReleaseDelayMs);
    }
    if (kind == kTouchRelease && context->ButtonMode.Load() == kOneShotRightButton) {
        // The one-shot right click is over: the utility shows the left button again.
        QueueForUtility(context, kLeftButtonBackNotification, sizeof(kLeftButtonBackNotification));
        context->ButtonMode.Exchange(kLeftButton);
    }
    context->LastReportedX.Store(x);
    context->LastReportedY.Store(y);
    return STATUS_SUCCESS;
}

void TrackLongPress(DeviceContext* context, uint8_t kind, int32_t sx, int32_t sy, int32_t x,
                    int32_t y) {
    const DriverSettings& settings = context->Settings;
    if (settings.LongP_RClick.Load() != 1) {
        return;
    }
    switch (kind) {
        case kTouchPress: {
            context->PressRawX.Store(sx);
            context->PressRawY.Store(sy);
            context->PressX.Store(x);
            context->PressY.Store(y);
            context->LongPressArmed.Store(1);
            // A negative time cannot lie in the future: it expires at once, like 0.
            const int32_t time = settings.LongP_Time.Load();
            kernel::SetTimer(&context->LongPressTimer, time < 0 ? 0 : time);
            break;
        }
        case kTouchRelease:
            context->LongPressArmed.Store(0);
            kernel::CancelTimer(&context->LongPressTimer);
            break;
        case kTouchMove: {
            // The area is in raw controller units, around the raw press position.
            const int64_t area = settings.LongP_Area.Load();
            const int64_t dx = int64_t{sx} - context->PressRawX.Load();
            const int64_t dy = int64_t{sy} - context->PressRawY.Load();
            if (dx > area || -dx > area || dy > area || -dy > area) {
                context->LongPressArmed.Store(0);
                kernel::CancelTimer(&context->LongPressTimer);
            }
            break;
        }
        default:
            break;
    }
}

void ReleaseTimerRoutine(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    ReportTouch(context, kTouchRelease, context->LastReportedX.Load(),
                context->LastReportedY.Load());
}

void LongPressTimerRoutine(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    if (context->LongPressArmed.Load() != 1 || context->ButtonMode.Load() == kOneShotRightButton) {
        return;
    }
    const int32_t x = context->PressX.Load();
    const int32_t y = context->PressY.Load();
    // The finger's own press went out as a left press. Left held, it would stay down after the
    // right click (the finger's release then releases the right button), and the next touch
    // would drag from here: the left button is released where it went down first.
    if (context->LeftHeld.Load() == 1) {
        ReportTouch(context, kTouchRelease, x, y);
    }
    // A right click where the finger went down; its release queues the notification frame and
    // selects the left button again.
    context->ButtonMode.Exchange(kOneShotRightButton);
    ReportTouch(context, kTouchPress, x, y);
    ReportTouch(context, kTouchRelease, x, y);
    context->LongPressArmed.Store(0);
    CancelUtilityRead(context);
}

}  // namespace orv::driver
