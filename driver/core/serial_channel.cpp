// The COM port: opening it by name, configuring, switching and releasing it, and the synchronous
// requests to it.
#include "driver/core/serial_channel.h"

#include "driver/core/mouse_report.h"
#include "driver/core/serial_channel_internal.h"
#include "driver/kernel/io.h"
#include "driver/kernel/serial_port.h"
#include "orv/device_names.h"

namespace orv::driver {

namespace {

// Serial line settings: 9600 baud 8N1. The queues are 127 and 255 bytes, as the controller's
// driver has always asked for.
constexpr uint32_t kBaudRate = 9600;
constexpr uint8_t kWordLength = 8;
constexpr uint32_t kInQueue = 127;
constexpr uint32_t kOutQueue = 255;

// kComPortNamePrefix and the decimal number, zero-terminated.
struct PortName {
    char16_t text[32];
    kernel::UnicodeString counted;
};

void FormatPortName(int32_t n, PortName* name) {
    const char16_t* const prefix = kComPortNamePrefix;
    uint16_t length = 0;
    for (; prefix[length] != 0; ++length) {
        name->text[length] = prefix[length];
    }
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (n < 0) {
        name->text[length++] = u'-';
    }
    char16_t digits[10];
    uint16_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        name->text[length++] = digits[--count];
    }
    name->text[length] = 0;
    name->counted = {static_cast<uint16_t>(length * 2), static_cast<uint16_t>(length * 2 + 2),
                     name->text};
}

// Ends ReadExact's wait. The event is on the waiting thread's stack and may be gone once set, so
// nothing may touch it after SetEvent. The returned status stops the I/O manager's completion
// work, which leaves the request with ReadExact to examine and reuse.
NtStatus ExactCompletion(kernel::DeviceObject* /*device*/, kernel::Request* /*request*/,
                         void* event) {
    kernel::SetEvent(static_cast<kernel::Event*>(event));
    return STATUS_MORE_PROCESSING_REQUIRED;
}

}  // namespace

// ---- shared inside the channel ----------------------------------------------------------------

kernel::DeviceObject* PortDeviceOf(DeviceContext* context) {
    // Pairs with the release stores in OpenPortLocked and ReleasePortLocked. The pointer carries
    // no reference of its own; the one on PortFile keeps the port open.
    return __atomic_load_n(&context->PortDevice, __ATOMIC_ACQUIRE);
}

kernel::FileObject* PortFileOf(DeviceContext* context) {
    return __atomic_load_n(&context->PortFile, __ATOMIC_ACQUIRE);
}

void AcquireExchange(DeviceContext* context) {
    kernel::WaitForEvent(&context->ExchangeLock, kernel::kWaitForever);
    context->PortStalled.Store(0);
}

void ReleaseExchange(DeviceContext* context) {
    context->PortStalled.Store(0);
    kernel::SetEvent(&context->ExchangeLock);
}

NtStatus AwaitPortRequest(DeviceContext* context, kernel::Event* done, kernel::Request* request,
                          bool built, int64_t limitMs) {
    kernel::Event* const wake[] = {done, &context->ReaderStop};
    const NtStatus woken = kernel::WaitForAnyEvent(wake, 2, limitMs);
    if (woken == STATUS_WAIT_0) {
        return STATUS_SUCCESS;
    }
    if (built) {
        kernel::CancelBuiltRequest(request, done);
    } else {
        kernel::CancelRequest(request);
    }
    // The port completes a cancelled request, powered down or not.
    kernel::WaitForEvent(done, kernel::kWaitForever);
    if (woken == STATUS_TIMEOUT) {
        context->PortStalled.Store(1);
        return STATUS_IO_TIMEOUT;
    }
    return STATUS_CANCELLED;
}

NtStatus SerialControl(DeviceContext* context, uint32_t code, bool internal, const void* input,
                       uint32_t inputLength, void* output, uint32_t outputLength) {
    kernel::DeviceObject* port = PortDeviceOf(context);
    if (port == nullptr) {
        return STATUS_INVALID_HANDLE;
    }
    if (context->PortStalled.Load() != 0) {
        return STATUS_IO_TIMEOUT;
    }
    kernel::Event event;
    kernel::InitializeEvent(&event, kernel::EventType::Notification, false);
    kernel::IoStatusBlock io{STATUS_UNSUCCESSFUL, 0};
    kernel::Request* request = kernel::BuildDeviceControlRequest(
        code, port, input, inputLength, output, outputLength, internal, &event, &io);
    if (request == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    kernel::SetRequestFileObject(request, PortFileOf(context));
    kernel::CallDriver(port, request);
    const NtStatus waited = AwaitPortRequest(context, &event, request, true, kPortRequestLimitMs);
    return NtSuccess(waited) ? io.Status : waited;
}

// ---- the port ---------------------------------------------------------------------------------

bool PortOpen(DeviceContext* context) {
    return PortDeviceOf(context) != nullptr;
}

NtStatus OpenPortLocked(DeviceContext* context, int32_t n) {
    if (n == 0) {
        return STATUS_INVALID_PARAMETER;
    }
    PortName name;
    FormatPortName(n, &name);
    if (PortOpen(context)) {
        return STATUS_SUCCESS;
    }
    kernel::FileObject* file = nullptr;
    kernel::DeviceObject* device = nullptr;
    const NtStatus status = kernel::GetDeviceObjectPointer(
        &name.counted, kernel::FILE_READ_DATA | kernel::FILE_WRITE_DATA, &file, &device);
    if (!NtSuccess(status)) {
        return status;
    }
    // ReadRequest goes to the COM port's stack: it needs a location for each of its drivers,
    // which may be more than our own stack has (a filter above the serial port driver).
    const int8_t needed = kernel::DeviceStackSize(device);
    if (needed > context->ReadRequestStackSize) {
        kernel::Request* larger = kernel::AllocateRequest(needed);
        if (larger == nullptr) {
            kernel::DereferenceFileObject(file);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        kernel::FreeRequest(context->ReadRequest);
        context->ReadRequest = larger;
        context->ReadRequestStackSize = needed;
    }
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    __atomic_store_n(&context->PortFile, file, __ATOMIC_RELEASE);
    __atomic_store_n(&context->PortDevice, device, __ATOMIC_RELEASE);
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    // A port is open: the wait for one to arrive is over. Only this port's removal, told after
    // its registration below, marks it awaited again.
    context->PortAwaited.Store(0);
    // Held open, the port could never be removed: the system tells us when it wants it (without
    // the registration, which only fails for want of memory, the port is simply held).
    kernel::Notification* earlier =
        __atomic_exchange_n(&context->PortNotification, nullptr, __ATOMIC_ACQ_REL);
    if (earlier != nullptr) {
        kernel::UnregisterNotification(earlier);  // a port released on a query, back again
    }
    kernel::RegisterTargetDeviceChange(file, g_Driver.Driver, OnPortChange, context,
                                       &context->PortNotification);
    context->Settings.Port.Store(n);
    ConfigurePortLocked(context);
    return STATUS_SUCCESS;
}

NtStatus OpenPort(DeviceContext* context, int32_t n) {
    AcquireExchange(context);
    const NtStatus status = OpenPortLocked(context, n);
    ReleaseExchange(context);
    return status;
}

void ReleasePortLocked(DeviceContext* context) {
    if (!PortOpen(context)) {
        // A registration kept from a removal asked for, whose outcome no longer matters.
        kernel::Notification* kept =
            __atomic_exchange_n(&context->PortNotification, nullptr, __ATOMIC_ACQ_REL);
        if (kept != nullptr) {
            kernel::UnregisterNotification(kept);
        }
        return;
    }
    // No read may be at the port when it goes: the read is cancelled and ReadRequest kept back
    // until the port is gone, so that nothing starts one on the old port meanwhile.
    BorrowReadRequest(context);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    kernel::FileObject* file = __atomic_exchange_n(&context->PortFile, nullptr, __ATOMIC_ACQ_REL);
    __atomic_store_n(&context->PortDevice, nullptr, __ATOMIC_RELEASE);
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    ReturnReadRequest(context);
    kernel::Notification* registration =
        __atomic_exchange_n(&context->PortNotification, nullptr, __ATOMIC_ACQ_REL);
    if (registration != nullptr) {
        kernel::UnregisterNotification(registration);
    }
    if (file != nullptr) {
        kernel::DereferenceFileObject(file);
    }
    // The line is gone: a finger down on it will never report its release.
    ReleaseLostTouch(context);
}

void ReleasePort(DeviceContext* context) {
    AcquireExchange(context);
    ReleasePortLocked(context);
    ReleaseExchange(context);
}

NtStatus ConfigurePortLocked(DeviceContext* context) {
    if (!PortOpen(context)) {
        return STATUS_INVALID_HANDLE;
    }
    // The requests hand back the port's previous settings; the driver never restores them, so
    // they are not kept.
    kernel::SerialBasicSettings previousSettings;
    if (!NtSuccess(SerialControl(context, kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS, true,
                                 nullptr, 0, &previousSettings, sizeof(previousSettings)))) {
        // A serial driver without the kernel client's request: the same through the ordinary
        // ones.
        const kernel::SerialTimeouts noTimeouts{};
        const kernel::SerialHandflow noFlowControl{};
        SerialControl(context, kernel::IOCTL_SERIAL_GET_TIMEOUTS, false, nullptr, 0,
                      &previousSettings.Timeouts, sizeof(previousSettings.Timeouts));
        SerialControl(context, kernel::IOCTL_SERIAL_SET_TIMEOUTS, false, &noTimeouts,
                      sizeof(noTimeouts), nullptr, 0);
        SerialControl(context, kernel::IOCTL_SERIAL_GET_HANDFLOW, false, nullptr, 0,
                      &previousSettings.HandFlow, sizeof(previousSettings.HandFlow));
        SerialControl(context, kernel::IOCTL_SERIAL_SET_HANDFLOW, false, &noFlowControl,
                      sizeof(noFlowControl), nullptr, 0);
    }
    const kernel::SerialBaudRate baud{kBaudRate};
    SerialControl(context, kernel::IOCTL_SERIAL_SET_BAUD_RATE, false, &baud, sizeof(baud), nullptr,
                  0);
    const kernel::SerialLineControl line{kernel::STOP_BIT_1, kernel::NO_PARITY, kWordLength};
    SerialControl(context, kernel::IOCTL_SERIAL_SET_LINE_CONTROL, false, &line, sizeof(line),
                  nullptr, 0);
    const kernel::SerialQueueSize queues{kInQueue, kOutQueue};
    SerialControl(context, kernel::IOCTL_SERIAL_SET_QUEUE_SIZE, false, &queues, sizeof(queues),
                  nullptr, 0);
    // Last, so that bytes received under the earlier line settings are discarded too.
    PurgeReceive(context);
    return STATUS_SUCCESS;
}

NtStatus ConfigurePort(DeviceContext* context) {
    AcquireExchange(context);
    const NtStatus status = ConfigurePortLocked(context);
    ReleaseExchange(context);
    return status;
}

// Release and open happen under one hold of ExchangeLock, so no other exchange finds the port
// closed in between.
NtStatus SwitchPort(DeviceContext* context, int32_t n) {
    AcquireExchange(context);
    if (n != (context->Settings.Port.Load() & 0xFF)) {
        ReleasePortLocked(context);
    }
    const NtStatus status = OpenPortLocked(context, n);
    if (NtSuccess(status)) {
        context->Settings.Port.Store(n);
    }
    ReleaseExchange(context);
    // After a failed open the reader may be waiting without end on DataReady; this wakes it to
    // start its reconnect attempts.
    WakeReaderIfNoPort(context);
    return status;
}

// ---- requests to the port -------------------------------------------------------------------

NtStatus WritePort(DeviceContext* context, const uint8_t* bytes, uint32_t length) {
    kernel::DeviceObject* port = PortDeviceOf(context);
    if (port == nullptr) {
        return STATUS_INVALID_HANDLE;
    }
    if (context->PortStalled.Load() != 0) {
        return STATUS_IO_TIMEOUT;
    }
    kernel::Event event;
    kernel::InitializeEvent(&event, kernel::EventType::Notification, false);
    kernel::IoStatusBlock io{STATUS_UNSUCCESSFUL, 0};
    kernel::Request* request = kernel::BuildSynchronousWrite(port, bytes, length, 0, &event, &io);
    if (request == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    kernel::SetRequestFileObject(request, PortFileOf(context));
    kernel::CallDriver(port, request);
    // The port's write time-outs are 0 (none): a port that holds its writes (powered down) is
    // bounded here, with time for the bytes to cross the line (about 1 ms each at 9600 baud).
    const NtStatus waited =
        AwaitPortRequest(context, &event, request, true, kPortRequestLimitMs + 2 * int64_t{length});
    return NtSuccess(waited) ? io.Status : waited;
}

NtStatus SendBytes(DeviceContext* context, const uint8_t* bytes, uint32_t length) {
    const uint32_t kept = length < 8 ? length : 8;
    // Stored before the write, so that a quick reply already finds the command to match. A shorter
    // command leaves the later slots as they were: 2 bytes change slots 0 and 1 only.
    for (uint32_t i = 0; i < kept; ++i) {
        context->LastCommand[i].Store(bytes[i]);
    }
    return WritePort(context, bytes, length);
}

NtStatus ReadExact(DeviceContext* context, uint8_t* buffer, uint32_t length, uint32_t* received) {
    *received = 0;
    kernel::DeviceObject* port = PortDeviceOf(context);
    if (port == nullptr) {
        return STATUS_INVALID_HANDLE;
    }
    kernel::Request* request = context->ReadRequest;
    NtStatus status = STATUS_SUCCESS;
    while (*received < length) {
        if (context->PortStalled.Load() != 0) {
            return STATUS_IO_TIMEOUT;
        }
        kernel::Event event;
        kernel::InitializeEvent(&event, kernel::EventType::Notification, false);
        kernel::ReuseRequest(request, STATUS_SUCCESS);
        kernel::SetCompletionRoutine(request, ExactCompletion, &event, true, true, true);
        kernel::PrepareReadRequest(request, port, buffer + *received, 1, 0);
        kernel::SetRequestFileObject(request, PortFileOf(context));
        kernel::CallDriver(port, request);
        // Beyond the read time-out the exchange has set, in case the port holds the read.
        const NtStatus waited = AwaitPortRequest(
            context, &event, request, false, context->ExchangeReadTimeoutMs + kPortRequestLimitMs);
        if (!NtSuccess(waited)) {
            return waited;
        }
        status = kernel::RequestStatus(request);
        if (!NtSuccess(status) || status == STATUS_TIMEOUT) {
            break;
        }
        const uintptr_t transferred = kernel::RequestInformation(request);
        if (transferred == 0) {
            // A port whose time-outs let a read end empty: nothing more is coming.
            status = STATUS_TIMEOUT;
            break;
        }
        *received += static_cast<uint32_t>(transferred);
    }
    return status;
}

void SetReadTimeouts(DeviceContext* context, uint32_t ms) {
    context->ExchangeReadTimeoutMs = ms;
    kernel::SerialTimeouts timeouts{};
    if (ms != 0) {
        timeouts.ReadIntervalTimeout = kernel::kMaxUlong;
        timeouts.ReadTotalTimeoutMultiplier = kernel::kMaxUlong;
        timeouts.ReadTotalTimeoutConstant = ms;
    }
    SerialControl(context, kernel::IOCTL_SERIAL_SET_TIMEOUTS, false, &timeouts, sizeof(timeouts),
                  nullptr, 0);
}

void PurgeReceive(DeviceContext* context) {
    // Discards received bytes only; a read already pending at the port stays there.
    const uint32_t mask = kernel::SERIAL_PURGE_RXCLEAR;
    SerialControl(context, kernel::IOCTL_SERIAL_PURGE, false, &mask, sizeof(mask), nullptr, 0);
}

uint32_t QueuedCount(DeviceContext* context) {
    kernel::SerialStatus status{};
    if (!NtSuccess(SerialControl(context, kernel::IOCTL_SERIAL_GET_COMMSTATUS, false, nullptr, 0,
                                 &status, sizeof(status)))) {
        // IssueRead then asks for one byte, as for an empty queue, so a failed query does not stop
        // reading.
        return 0;
    }
    return status.AmountInInQueue;
}

}  // namespace orv::driver
