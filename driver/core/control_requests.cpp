#include "driver/core/control_requests.h"

#include "driver/core/mouse_report.h"
#include "driver/core/queue_node.h"
#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/utility_queue.h"
#include "driver/kernel/requests.h"
#include "orv/control_codes.h"

namespace orv::driver {

namespace {

constexpr ControlResult Done(NtStatus status, uintptr_t information = 0) {
    return {status, information, nullptr};
}

// A device-control request's buffers. With buffered I/O input and output share one system
// buffer as large as the larger of the two, so writing the output overwrites the input.
struct ControlCall {
    kernel::Request* Request;
    const uint8_t* Input;
    uint32_t InputLength;
    uint8_t* Output;
    uint32_t OutputLength;
};

using ControlHandler = ControlResult (*)(DeviceContext* context, const ControlCall& call);

// One control code: the sizes its request must have, checked before its handler runs, and the
// handler. A request below them is refused with STATUS_INVALID_PARAMETER.
struct ControlRequestEntry {
    uint32_t Code;
    // Input bytes the request must carry.
    uint32_t MinimumInput;
    // Bytes the system buffer must hold, the larger of input and output: room for a one-byte
    // answer, or the one input byte, whichever the caller gave.
    uint32_t MinimumBuffer;
    ControlHandler Handle;
};

// The COM number a port request carries in its first input byte: 1..99, else 0.
int32_t PortNumber(const ControlCall& call) {
    const uint8_t n = call.Input[0];
    return n >= 1 && n <= 99 ? n : 0;
}

void SetCalibrationMode(DeviceContext* context, int32_t on) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->CalibrationMode.Exchange(on);
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

// Touch enable and disable answer with one byte, the state now, when the caller gave room for it.
ControlResult SetTouchEnabled(const ControlCall& call, int32_t enabled) {
    g_Driver.TouchEnabled.Exchange(enabled);
    call.Output[0] = static_cast<uint8_t>(g_Driver.TouchEnabled.Load() & 1);
    return Done(STATUS_SUCCESS, call.OutputLength >= 1 ? 1 : 0);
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

// ---- the handlers, in the order of their function numbers

ControlResult MousEvent(DeviceContext* context, const ControlCall& call) {
    MousEventInput drag;
    CopyBytes(&drag, call.Input, sizeof(drag));  // the system buffer need not be aligned for it
    SyntheticDrag(context, drag.X, drag.Y, drag.DelayMs, drag.Steps, drag.Step);
    return Done(STATUS_SUCCESS);
}

ControlResult VendorRequest(DeviceContext* context, const ControlCall& call) {
    return Done(SendBytes(context, call.Input, call.InputLength));
}

ControlResult ResetPipe(DeviceContext*, const ControlCall&) {
    return Done(STATUS_INVALID_DEVICE_REQUEST);  // known to the utility, served by no one
}

ControlResult WaitInt(DeviceContext* context, const ControlCall& call) {
    if (context->ParkedCount.Decrement() >= 0) {
        return Done(STATUS_SUCCESS);
    }
    context->ParkedCount.Increment();
    return Done(ParkUtilityRequest(context, call.Request));
}

ControlResult CalibStart(DeviceContext* context, const ControlCall&) {
    SetCalibrationMode(context, 1);
    // The reports go to the utility from now on: a finger down now lifts unseen by the mouse.
    ReleaseLostTouch(context);
    return Done(STATUS_SUCCESS);
}

// Runs once IOCTL_CALIB_END is completed: the settings the utility has just written take effect,
// and the touch reports go to the mouse again.
void ReloadAfterCalibration(DeviceContext* context) {
    LoadSettings(context);
    SetCalibrationMode(context, 0);
}

ControlResult CalibEnd(DeviceContext*, const ControlCall&) {
    // The utility is answered first and goes on at once; the reload follows on this thread.
    return {STATUS_SUCCESS, 0, ReloadAfterCalibration};
}

ControlResult StartInt(DeviceContext* context, const ControlCall&) {
    const NtStatus status = IssueRead(context);
    return Done(NtSuccess(status) || status == STATUS_DEVICE_BUSY ? STATUS_SUCCESS : status);
}

ControlResult StopInt(DeviceContext* context, const ControlCall&) {
    CancelRead(context);
    return Done(STATUS_SUCCESS);
}

ControlResult TouchDisable(DeviceContext*, const ControlCall& call) {
    return SetTouchEnabled(call, 0);
}

ControlResult TouchEnable(DeviceContext*, const ControlCall& call) {
    return SetTouchEnabled(call, 1);
}

ControlResult OpenComport(DeviceContext* context, const ControlCall& call) {
    const int32_t port = PortNumber(call);
    return Done(port == 0 ? STATUS_INVALID_PARAMETER : OpenPort(context, port));
}

ControlResult CloseComport(DeviceContext* context, const ControlCall&) {
    CancelRead(context);
    ReleasePort(context);
    return Done(STATUS_SUCCESS);
}

ControlResult WriteToComport(DeviceContext* context, const ControlCall& call) {
    // A buffer of this request's own: two requests at once must not mix their bytes.
    uint8_t command[9];
    const uint32_t used = call.InputLength < 8 ? call.InputLength : 8;
    command[0] = kCommandLead;
    CopyBytes(command + 1, call.Input, used);
    return Done(SendBytes(context, command, used + 1));
}

ControlResult ReadFromComport(DeviceContext* context, const ControlCall&) {
    const NtStatus status = IssueRead(context);
    return Done(status == STATUS_PENDING ? STATUS_SUCCESS : status);
}

ControlResult InitComport(DeviceContext* context, const ControlCall&) {
    return Done(ConfigurePort(context));
}

ControlResult TouchDetect(DeviceContext* context, const ControlCall& call) {
    const int32_t port = PortNumber(call);
    if (port == 0) {
        return Done(STATUS_INVALID_PARAMETER);
    }
    return Done(ProbeController(context, port) == STATUS_SUCCESS ? STATUS_SUCCESS
                                                                 : STATUS_DEVICE_NOT_CONNECTED);
}

ControlResult PortDetect(DeviceContext* context, const ControlCall& call) {
    const int32_t port = PortNumber(call);
    return Done(port == 0 ? STATUS_INVALID_PARAMETER : SwitchPort(context, port));
}

ControlResult ButtonSelect(DeviceContext* context, const ControlCall& call) {
    // 0 selects the left button, 1 the one-shot right button.
    context->ButtonMode.Exchange((call.Input[0] & 1) + 1);
    return Done(STATUS_SUCCESS);
}

constexpr ControlRequestEntry kControlRequests[] = {
    // code                    input                    buffer  handler
    {IOCTL_MOUS_EVENT, sizeof(MousEventInput), 0, MousEvent},
    {IOCTL_VENDOR_REQUEST, 1, 0, VendorRequest},
    {IOCTL_RESET_PIPE, 0, 0, ResetPipe},
    {IOCTL_WAITINT, 0, 0, WaitInt},
    {IOCTL_CALIB_START, 0, 0, CalibStart},
    {IOCTL_CALIB_END, 0, 0, CalibEnd},
    {IOCTL_START_INT, 0, 0, StartInt},
    {IOCTL_STOP_INT, 0, 0, StopInt},
    {IOCTL_TOUCH_DISABLE, 0, 1, TouchDisable},
    {IOCTL_TOUCH_ENABLE, 0, 1, TouchEnable},
    {IOCTL_OPEN_COMPORT, 1, 0, OpenComport},
    {IOCTL_CLOSE_COMPORT, 0, 0, CloseComport},
    {IOCTL_WRITE_TO_COMPORT, 1, 0, WriteToComport},
    {IOCTL_READ_FROM_COMPORT, 0, 0, ReadFromComport},
    {IOCTL_INIT_COMPORT, 0, 0, InitComport},
    {IOCTL_TOUCH_DETECT, 1, 0, TouchDetect},
    {IOCTL_PORT_DETECT, 1, 0, PortDetect},
    {IOCTL_BUTTON_SELECT, 1, 0, ButtonSelect},
};

const ControlRequestEntry* FindControlRequest(uint32_t code) {
    for (const ControlRequestEntry& entry : kControlRequests) {
        if (entry.Code == code) {
            return &entry;
        }
    }
    return nullptr;
}

bool SizesFit(const ControlRequestEntry& entry, const ControlCall& call) {
    if (entry.MinimumInput > 0 &&
        (call.Input == nullptr || call.InputLength < entry.MinimumInput)) {
        return false;
    }
    const uint32_t buffer =
        call.InputLength > call.OutputLength ? call.InputLength : call.OutputLength;
    return entry.MinimumBuffer == 0 || (call.Output != nullptr && buffer >= entry.MinimumBuffer);
}

}  // namespace

ControlResult ControlCreate(DeviceContext* context, kernel::Request*) {
    context->OpenCount.Increment();
    return Done(STATUS_SUCCESS);
}

ControlResult ControlClose(DeviceContext* context, kernel::Request*) {
    // The mouse class keeps one open of its own: at 1 or less the utility has gone.
    if (context->OpenCount.Decrement() <= 1) {
        context->ForwardGate.CompareExchange(0, 1);
        const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->CalibrationMode.CompareExchange(0, 1);
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        CancelUtilityRead(context);
    }
    return Done(STATUS_SUCCESS);
}

ControlResult ControlCleanup(DeviceContext* context, kernel::Request* request) {
    // The last handle of a file is gone: a read it left parked can never be collected, and the
    // file's close waits for that read to end. End it as the caller's cancel would.
    kernel::FileObject* file = kernel::RequestFileObject(request);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->CancelLock);
    kernel::Request* parked =
        GenericUncacheControlRequest(context->Generic, &context->ParkedRequest);
    kernel::ReleaseSpinLock(&context->CancelLock, previous);
    if (parked != nullptr) {
        context->ParkedCount.Decrement();
        if (kernel::RequestFileObject(parked) == file) {
            kernel::CompleteRequest(parked, STATUS_CANCELLED, 0);
        } else {
            // Another handle's read: it keeps waiting.
            const NtStatus status = ParkUtilityRequest(context, parked);
            if (status != STATUS_PENDING) {
                kernel::CompleteRequest(parked, status, 0);
            }
        }
    }
    return Done(STATUS_SUCCESS);
}

ControlResult ControlRead(DeviceContext* context, kernel::Request* request) {
    if (context->ParkedCount.Load() > 0) {
        // The count says a read waits; the support library's slot says whether one still does.
        // A parked read its caller cancelled was completed by the library, which cannot lower
        // the count: without this every later read would be answered busy.
        if (__atomic_load_n(&context->ParkedRequest, __ATOMIC_ACQUIRE) != nullptr) {
            return Done(STATUS_DEVICE_BUSY);
        }
        context->ParkedCount.Store(0);
    }
    // The utility's first read opens the gate for frames.
    context->ForwardGate.CompareExchange(1, 0);
    // A stored frame answers at once; one read carries one frame, cut to the read's buffer.
    auto* buffer = static_cast<uint8_t*>(kernel::RequestTransferBuffer(request));
    const uint32_t capacity = buffer != nullptr ? kernel::RequestTransferLength(request) : 0;
    uint32_t length = 0;
    if (TakeUtilityFrame(context, buffer, capacity, &length)) {
        return Done(STATUS_SUCCESS, length);
    }
    return Done(ParkUtilityRequest(context, request));
}

ControlResult ControlWrite(DeviceContext*, kernel::Request*) {
    return Done(STATUS_SUCCESS);  // nothing is written anywhere
}

ControlResult ControlDeviceIoControl(DeviceContext* context, kernel::Request* request) {
    const ControlRequestEntry* entry = FindControlRequest(kernel::RequestControlCode(request));
    if (entry == nullptr) {
        return Done(STATUS_INVALID_DEVICE_REQUEST);
    }
    const ControlCall call = {
        request,
        static_cast<const uint8_t*>(kernel::RequestInputBuffer(request)),
        kernel::RequestInputLength(request),
        static_cast<uint8_t*>(kernel::RequestOutputBuffer(request)),
        kernel::RequestOutputLength(request),
    };
    if (!SizesFit(*entry, call)) {
        return Done(STATUS_INVALID_PARAMETER);
    }
    return entry->Handle(context, call);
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
