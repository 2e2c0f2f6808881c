#include "driver/core/control_requests.h"

#include "driver/core/mouse_report.h"
#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/utility_queue.h"
#include "driver/kernel/io.h"
#include "orv/control_codes.h"

namespace orv::driver {

namespace {

NtStatus Complete(kernel::Request* request, NtStatus status, uintptr_t information = 0) {
    kernel::CompleteRequest(request, status, information);
    return status;
}

// The COM number a port request carries in its first input byte: 1..99, else 0.
int32_t PortNumber(kernel::Request* request) {
    const auto* input = static_cast<const uint8_t*>(kernel::RequestInputBuffer(request));
    if (input == nullptr || kernel::RequestInputLength(request) < 1) {
        return 0;
    }
    return input[0] >= 1 && input[0] <= 99 ? input[0] : 0;
}

bool HasSystemBuffer(kernel::Request* request) {
    return kernel::RequestInputBuffer(request) != nullptr &&
           (kernel::RequestInputLength(request) > 0 || kernel::RequestOutputLength(request) > 0);
}

void SetCalibrationMode(DeviceContext* context, int32_t on) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->CalibrationMode.Exchange(on);
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

// Touch enable and disable answer with one byte: the state now.
NtStatus SetTouchEnabled(kernel::Request* request, int32_t enabled) {
    if (!HasSystemBuffer(request)) {
        return Complete(request, STATUS_INVALID_PARAMETER);
    }
    g_Driver.TouchEnabled.Exchange(enabled);
    auto* output = static_cast<uint8_t*>(kernel::RequestOutputBuffer(request));
    output[0] = static_cast<uint8_t>(g_Driver.TouchEnabled.Load() & 1);
    // Never claim more output than the caller has room for.
    return Complete(request, STATUS_SUCCESS, kernel::RequestOutputLength(request) >= 1 ? 1 : 0);
}

void Wait(uint8_t milliseconds) {
    if (kernel::CurrentIrql() == kernel::kPassiveLevel) {
        kernel::DelayExecution(milliseconds);
        return;
    }
    for (uint32_t i = 0; i < milliseconds * 20u; ++i) {
        kernel::StallExecution(50);
    }
}

NtStatus MousEvent(DeviceContext* context, kernel::Request* request) {
    const auto* input = static_cast<const uint8_t*>(kernel::RequestInputBuffer(request));
    if (input == nullptr || kernel::RequestInputLength(request) < 8) {
        return Complete(request, STATUS_INVALID_PARAMETER);
    }
    const auto x = static_cast<uint16_t>(input[0] | (input[1] << 8));
    const auto y = static_cast<uint16_t>(input[2] | (input[3] << 8));
    const auto step = static_cast<int16_t>(static_cast<uint16_t>(input[6] | (input[7] << 8)));
    SyntheticDrag(context, x, y, input[4], input[5], step);
    return Complete(request, STATUS_SUCCESS);
}

NtStatus WriteToComport(DeviceContext* context, kernel::Request* request) {
    const auto* input = static_cast<const uint8_t*>(kernel::RequestInputBuffer(request));
    const uint32_t length = kernel::RequestInputLength(request);
    if (input == nullptr || length == 0) {
        return Complete(request, STATUS_INVALID_PARAMETER);
    }
    // A buffer of this request's own: two requests at once must not mix their bytes.
    uint8_t command[9];
    const uint32_t used = length < 8 ? length : 8;
    command[0] = kCommandLead;
    for (uint32_t i = 0; i < used; ++i) {
        command[1 + i] = input[i];
    }
    return Complete(request, SendBytes(context, command, used + 1));
}

NtStatus WaitInt(DeviceContext* context, kernel::Request* request) {
    if (context->ParkedCount.Decrement() >= 0) {
        return Complete(request, STATUS_SUCCESS);
    }
    context->ParkedCount.Increment();
    return ParkUtilityRequest(context, request);
}

}  // namespace

NtStatus ControlCreate(DeviceContext* context, kernel::Request* request) {
    context->OpenCount.Increment();
    return Complete(request, STATUS_SUCCESS);
}

NtStatus ControlClose(DeviceContext* context, kernel::Request* request) {
    // The mouse class keeps one open of its own: at 1 or less the utility has gone.
    if (context->OpenCount.Decrement() <= 1) {
        context->ForwardGate.CompareExchange(0, 1);
        const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->CalibrationMode.CompareExchange(0, 1);
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        CancelUtilityRead(context);
    }
    return Complete(request, STATUS_SUCCESS);
}

NtStatus ControlCleanup(DeviceContext* context, kernel::Request* request) {
    // The last handle of a file is gone: a read it left parked can never be collected, and the
    // file's close waits for that read to end. End it as the caller's cancel would.
    kernel::FileObject* file = kernel::RequestFileObject(request);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->CancelLock);
    kernel::Request* parked =
        GenericUncacheControlRequest(context->Generic, &context->ParkedRequest);
    kernel::ReleaseSpinLock(&context->CancelLock, previous);
    if (parked != nullptr) {
        if (kernel::RequestFileObject(parked) == file) {
            context->ParkedCount.Decrement();
            kernel::CompleteRequest(parked, STATUS_CANCELLED, 0);
        } else {
            // Another handle's read: it keeps waiting.
            context->ParkedCount.Decrement();
            ParkUtilityRequest(context, parked);
        }
    }
    return Complete(request, STATUS_SUCCESS);
}

NtStatus ControlRead(DeviceContext* context, kernel::Request* request) {
    if (context->ParkedCount.Load() > 0) {
        // The count says a read waits; the support library's slot says whether one still does.
        // A parked read its caller cancelled was completed by the library, which cannot lower
        // the count: without this every later read would be answered busy.
        if (__atomic_load_n(&context->ParkedRequest, __ATOMIC_ACQUIRE) != nullptr) {
            return Complete(request, STATUS_DEVICE_BUSY);
        }
        context->ParkedCount.Store(0);
    }
    // The utility's first read opens the gate for frames.
    context->ForwardGate.CompareExchange(1, 0);
    if (CompleteFromQueue(context, request)) {
        return STATUS_SUCCESS;
    }
    return ParkUtilityRequest(context, request);
}

NtStatus ControlDeviceIoControl(DeviceContext* context, kernel::Request* request) {
    switch (kernel::RequestControlCode(request)) {
        case IOCTL_MOUS_EVENT:
            return MousEvent(context, request);
        case IOCTL_VENDOR_REQUEST: {
            const auto* input = static_cast<const uint8_t*>(kernel::RequestInputBuffer(request));
            const uint32_t length = kernel::RequestInputLength(request);
            if (input == nullptr || length == 0) {
                return Complete(request, STATUS_INVALID_PARAMETER);
            }
            return Complete(request, SendBytes(context, input, length));
        }
        case IOCTL_RESET_PIPE:
            return Complete(request, STATUS_INVALID_DEVICE_REQUEST);
        case IOCTL_WAITINT:
            return WaitInt(context, request);
        case IOCTL_CALIB_START:
            SetCalibrationMode(context, 1);
            return Complete(request, STATUS_SUCCESS);
        case IOCTL_CALIB_END:
            // The utility is answered first; the reload follows on this thread.
            Complete(request, STATUS_SUCCESS);
            LoadSettings(context);
            SetCalibrationMode(context, 0);
            return STATUS_SUCCESS;
        case IOCTL_START_INT: {
            const NtStatus status = IssueRead(context);
            return Complete(request, NtSuccess(status) || status == STATUS_DEVICE_BUSY
                                         ? STATUS_SUCCESS
                                         : status);
        }
        case IOCTL_STOP_INT:
            CancelRead(context);
            return Complete(request, STATUS_SUCCESS);
        case IOCTL_TOUCH_DISABLE:
            return SetTouchEnabled(request, 0);
        case IOCTL_TOUCH_ENABLE:
            return SetTouchEnabled(request, 1);
        case IOCTL_OPEN_COMPORT: {
            const int32_t port = PortNumber(request);
            return Complete(request,
                            port == 0 ? STATUS_INVALID_PARAMETER : OpenPort(context, port));
        }
        case IOCTL_CLOSE_COMPORT:
            CancelRead(context);
            ReleasePort(context);
            return Complete(request, STATUS_SUCCESS);
        case IOCTL_WRITE_TO_COMPORT:
            return WriteToComport(context, request);
        case IOCTL_READ_FROM_COMPORT: {
            const NtStatus status = IssueRead(context);
            return Complete(request, status == STATUS_PENDING ? STATUS_SUCCESS : status);
        }
        case IOCTL_INIT_COMPORT:
            return Complete(request, ConfigurePort(context));
        case IOCTL_TOUCH_DETECT: {
            const int32_t port = PortNumber(request);
            if (port == 0) {
                return Complete(request, STATUS_INVALID_PARAMETER);
            }
            return Complete(request, ProbeController(context, port) == STATUS_SUCCESS
                                         ? STATUS_SUCCESS
                                         : STATUS_DEVICE_NOT_CONNECTED);
        }
        case IOCTL_PORT_DETECT: {
            const int32_t port = PortNumber(request);
            return Complete(request,
                            port == 0 ? STATUS_INVALID_PARAMETER : SwitchPort(context, port));
        }
        case IOCTL_BUTTON_SELECT: {
            const auto* input = static_cast<const uint8_t*>(kernel::RequestInputBuffer(request));
            if (input == nullptr || kernel::RequestInputLength(request) < 1) {
                return Complete(request, STATUS_INVALID_PARAMETER);
            }
            context->ButtonMode.Exchange((input[0] & 1) + 1);
            return Complete(request, STATUS_SUCCESS);
        }
        default:
            return Complete(request, STATUS_INVALID_DEVICE_REQUEST);
    }
}

void SyntheticDrag(DeviceContext* context, uint16_t x, uint16_t y, uint8_t delayMs, uint8_t steps,
                   int16_t step) {
    ReportTouch(context, kTouchMove, x, y);
    Wait(delayMs);
    ReportTouch(context, kTouchPress, x, y);
    for (uint32_t i = 0; i < steps; ++i) {
        Wait(delayMs);
        x = static_cast<uint16_t>(x + step);
        y = static_cast<uint16_t>(y + step);
        ReportTouch(context, kTouchMove, x, y);
    }
    Wait(delayMs);
    ReportTouch(context, kTouchRelease, x, y);
}

}  // namespace orv::driver
