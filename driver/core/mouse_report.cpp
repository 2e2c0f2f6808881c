#include "driver/core/mouse_report.h"

#include "driver/core/queue_node.h"
#include "driver/core/touch_buttons.h"
#include "driver/core/utility_queue.h"
#include "orv/control_codes.h"

namespace orv::driver {

namespace {

using kernel::MouseInputData;

constexpr int32_t kLeftButton = 1;
constexpr int32_t kOneShotRightButton = 2;
constexpr int64_t kReleaseDelayMs = 10;  // touch mode 6: a tap is released this much later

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
    // Under the report lock, so that a report sees either no class or a whole connection.
    const kernel::Irql irql = kernel::AcquireSpinLock(&context->ReportLock);
    if (context->ClassService.Load() != nullptr) {
        status = STATUS_SHARING_VIOLATION;
    } else if (input == nullptr || length < sizeof(kernel::ConnectData)) {
        status = STATUS_INVALID_PARAMETER;
    } else {
        kernel::ConnectData data;
        CopyBytes(&data, input, sizeof(data));
        context->ClassDevice = data.ClassDeviceObject;
        context->ClassService.Store(data.ClassService);
    }
    kernel::ReleaseSpinLock(&context->ReportLock, irql);
    return status;
}

// How long a touch whose controller reports its moves may stay silent before its line counts as
// lost (a pulled cable, a controller without power): a controller reports a finger that is down
// about every 12 ms, moved or not, so a quarter of a second is twenty reports missing. A touch
// that brings no moves (the controller told to send presses and releases only) is not watched.
constexpr int64_t kLineLostMs = 250;

// Delivers one record to the class, with ReportLock held; whether the class took it. A record
// taken moves LastReportedX and LastReportedY, and its press or release changes HeldButton.
bool Deliver(DeviceContext* context, kernel::MouseServiceCallback service,
             const PlannedRecord& planned) {
    MouseInputData* record = &context->InputRecord;
    // Every record carries the absolute position, button and wheel records included.
    record->UnitId = 0;
    record->Flags = kernel::MOUSE_MOVE_ABSOLUTE;
    record->ButtonFlags = planned.ButtonFlags;
    record->ButtonData = planned.ButtonData;
    record->RawButtons = 0;
    record->LastX = planned.X;
    record->LastY = planned.Y;
    record->ExtraInformation = 0;
    uint32_t consumed = 0;
    service(context->ClassDevice, record, record + 1, &consumed);
    record->ButtonFlags = 0;
    record->ButtonData = 0;
    if (consumed != 1) {
        return false;  // a record the class refused changes nothing here
    }
    if (IsPress(planned.ButtonFlags)) {
        context->HeldButton.Store(planned.ButtonFlags);
    } else if (IsRelease(planned.ButtonFlags)) {
        context->HeldButton.Store(0);
    }
    context->LastReportedX.Store(planned.X);
    context->LastReportedY.Store(planned.Y);
    return true;
}

// Delivers what was planned with ReportLock held (acquired at `irql`), releases the lock, and
// then does what follows a record the class took: the touch mode 6 release 10 ms after its
// press, and after the one-shot right click the notification to the utility and the left button
// again. STATUS_UNSUCCESSFUL without a class: the records are lost.
NtStatus DeliverPlan(DeviceContext* context, const RecordPlan& plan, kernel::Irql irql) {
    // One record at a time: the lock is held from filling the record to the end of the class's
    // service callback, which expects to be called at dispatch level.
    const kernel::MouseServiceCallback service = context->ClassService.Load();
    if (service == nullptr) {
        kernel::ReleaseSpinLock(&context->ReportLock, irql);
        return STATUS_UNSUCCESSFUL;  // the class has not connected
    }
    bool taken[3] = {false, false, false};
    for (uint32_t i = 0; i < plan.Count; ++i) {
        taken[i] = Deliver(context, service, plan.Records[i]);
    }
    kernel::ReleaseSpinLock(&context->ReportLock, irql);

    for (uint32_t i = 0; i < plan.Count; ++i) {
        const PlannedRecord& record = plan.Records[i];
        if (!taken[i]) {
            continue;
        }
        if (record.Own && IsPress(record.ButtonFlags) &&
            context->Settings.TouchMode.Load() == kTouchModeClick) {
            kernel::SetTimer(&context->ReleaseTimer, kReleaseDelayMs);
        }
        // The one-shot right click is over with its release (or with the release of its press
        // when the touch is lost): the utility shows the left button again.
        if (IsRelease(record.ButtonFlags) &&
            (record.Own || record.ButtonFlags == kernel::MOUSE_RIGHT_BUTTON_UP) &&
            context->ButtonMode.Load() == kOneShotRightButton) {
            QueueForUtility(context, kLeftButtonBackNotification,
                            sizeof(kLeftButtonBackNotification));
            context->ButtonMode.Exchange(kLeftButton);
        }
    }
    return STATUS_SUCCESS;
}

void DisarmLongPress(DeviceContext* context) {
    context->LongPressArmed.Store(0);
    kernel::CancelTimer(&context->LongPressTimer);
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
    if (kind != kTouchPress && kind != kTouchMove && kind != kTouchRelease) {
        return STATUS_DATA_ERROR;  // nothing is reported
    }
    const kernel::Irql irql = kernel::AcquireSpinLock(&context->ReportLock);
    RecordPlan plan;
    PlanTouchRecords(context, kind, x, y, &plan);
    return DeliverPlan(context, plan, irql);
}

void ReleaseLostTouch(DeviceContext* context) {
    const kernel::Irql irql = kernel::AcquireSpinLock(&context->ReportLock);
    RecordPlan plan;
    PlanLostTouchRelease(context, &plan);
    DeliverPlan(context, plan, irql);
    // The touch is over: nothing of it may still click.
    DisarmLongPress(context);
    kernel::CancelTimer(&context->LineWatchTimer);
}

void WatchTouch(DeviceContext* context, uint8_t kind) {
    if (kind == kTouchMove) {
        kernel::SetTimer(&context->LineWatchTimer, kLineLostMs);
    } else {
        kernel::CancelTimer(&context->LineWatchTimer);
    }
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
    // A right click where the finger went down, as a press and a release of the one-shot right
    // button: its release queues the notification frame and selects the left button again.
    context->ButtonMode.Exchange(kOneShotRightButton);
    const kernel::Irql irql = kernel::AcquireSpinLock(&context->ReportLock);
    RecordPlan plan;
    PlanLongPressClick(context, context->PressX.Load(), context->PressY.Load(), &plan);
    DeliverPlan(context, plan, irql);
    context->LongPressArmed.Store(0);
    CancelUtilityRead(context);
}

void LineWatchTimerRoutine(void* argument) {
    ReleaseLostTouch(static_cast<DeviceContext*>(argument));
}

}  // namespace orv::driver
