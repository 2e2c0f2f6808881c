// The asynchronous read of the port and the reader thread that issues it, hands what it read to
// the frame parser, and reopens the port while none is open.
#include "driver/core/serial_channel.h"
#include "driver/core/serial_channel_internal.h"
#include "driver/core/touch_frames.h"
#include "driver/kernel/io.h"
#include "driver/kernel/support_library.h"

namespace orv::driver {

namespace {

constexpr int64_t kPollMs = 1;
constexpr int64_t kReconnectPauseMs = 5000;
constexpr int64_t kReaderStopWaitMs = 1000;
// Bytes one asynchronous read asks for at most: a touch report's worth, or all that fits while
// the utility calibrates and wants the reports as they come.
constexpr uint32_t kReadLimit = 10;
constexpr uint32_t kCalibrationReadLimit = 255;
// How long an exchange waits for a cancelled read to come back, in 1 ms steps.
constexpr int kCancelWaitSteps = 1000;

NtStatus ReadCompletion(kernel::DeviceObject* /*device*/, kernel::Request* request,
                        void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    const bool succeeded = NtSuccess(kernel::RequestStatus(request));
    const uintptr_t transferred = kernel::RequestInformation(request);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReadInProgress = 0;
    if (succeeded) {
        context->ReadTransferred = transferred < context->ReadLength
                                       ? static_cast<uint32_t>(transferred)
                                       : context->ReadLength;
        context->ReadUnparsed = 1;
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    // A cancelled or failed read does not wake the reader: reading resumes with the next
    // IssueRead from elsewhere.
    if (succeeded) {
        kernel::SetEvent(&context->DataReady);
    }
    GenericReleaseRemoveLock(&context->RemoveLock, request);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

bool Unparsed(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool unparsed = context->ReadUnparsed != 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    return unparsed;
}

void ReaderThread(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    kernel::SetCurrentThreadPriority(kDeviceThreadPriority);
    kernel::Event* const wake[] = {&context->ReaderStop, &context->DataReady};
    for (;;) {
        if (kernel::WaitForEvent(&context->ReaderStop, kPollMs) != STATUS_TIMEOUT) {
            break;
        }
        if (!PortOpen(context)) {
            if (g_Driver.ReconnectFailures.Load() >= kReconnectAttempts) {
                continue;  // given up until a port is opened some other way
            }
            if (NtSuccess(ProbeController(context, context->Settings.Port.Load()))) {
                g_Driver.ReconnectFailures.Store(0);
                continue;
            }
            g_Driver.ReconnectFailures.Increment();
            // The pause ends early when the thread is told to stop.
            if (kernel::WaitForEvent(&context->ReaderStop, kReconnectPauseMs) != STATUS_TIMEOUT) {
                break;
            }
            continue;
        }
        g_Driver.ReconnectFailures.Store(0);
        kernel::ClearEvent(&context->DataReady);
        // A read that completed while the reader was not looking is still waiting to be parsed.
        if (IssueRead(context) == STATUS_DEVICE_BUSY && Unparsed(context)) {
            kernel::SetEvent(&context->DataReady);
        }
        const NtStatus woken = kernel::WaitForAnyEvent(wake, 2, kernel::kWaitForever);
        if (woken != STATUS_WAIT_1) {
            break;
        }
        // DataReady also comes without a read (the return to D0): only a completed read's bytes
        // are parsed, once.
        kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        const bool unparsed = context->ReadUnparsed != 0;
        const uint32_t count = context->ReadTransferred;
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        if (!unparsed) {
            continue;
        }
        if (count != 0) {
            ParseInput(context, context->ReadBuffer, count);
        }
        previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->ReadUnparsed = 0;
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    }
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReaderRunning = 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

}  // namespace

// ---- set-up and tear-down -----------------------------------------------------------------------

NtStatus InitializeSerialChannel(DeviceContext* context, int8_t stackSize) {
    kernel::InitializeSpinLock(&context->ReadStateLock);
    kernel::InitializeEvent(&context->DataReady, kernel::EventType::Notification, false);
    kernel::InitializeEvent(&context->ReaderStop, kernel::EventType::Notification, false);
    kernel::InitializeEvent(&context->ExchangeLock, kernel::EventType::Synchronization, true);
    context->ReadInProgress = 0;
    context->ReaderRunning = 0;
    context->ReadRequestBorrowed = 0;
    context->ReadTransferred = 0;
    context->ReadUnparsed = 0;
    context->ReadRequest = kernel::AllocateRequest(stackSize);
    context->ReadRequestStackSize = stackSize;
    return context->ReadRequest != nullptr ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

void FreeSerialChannel(DeviceContext* context) {
    if (context->ReadRequest == nullptr) {
        return;
    }
    if (BorrowReadRequest(context)) {
        kernel::FreeRequest(context->ReadRequest);
        context->ReadRequest = nullptr;
    }
}

NtStatus StartReaderThread(DeviceContext* context) {
    kernel::InitializeEvent(&context->DataReady, kernel::EventType::Notification, false);
    kernel::InitializeEvent(&context->ReaderStop, kernel::EventType::Notification, false);
    kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReaderRunning = 1;
    context->ReadUnparsed = 0;  // what a stopped reader left is stale
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    kernel::Thread* thread = nullptr;
    const NtStatus status = kernel::CreateSystemThread(ReaderThread, context, &thread);
    if (!NtSuccess(status)) {
        previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->ReaderRunning = 0;
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        thread = nullptr;
    }
    __atomic_store_n(&context->ReaderThread, thread, __ATOMIC_RELEASE);
    return status;
}

void StopReaderThread(DeviceContext* context) {
    kernel::Thread* thread = __atomic_exchange_n(&context->ReaderThread, nullptr, __ATOMIC_ACQ_REL);
    if (thread == nullptr) {
        return;
    }
    kernel::SetEvent(&context->ReaderStop);
    kernel::WaitForThread(thread, kReaderStopWaitMs);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReaderRunning = 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    kernel::DereferenceThread(thread);
}

// ---- the asynchronous read -------------------------------------------------------------------

NtStatus IssueRead(DeviceContext* context) {
    kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    kernel::DeviceObject* port = PortDeviceOf(context);
    NtStatus status = STATUS_SUCCESS;
    if (context->ReaderRunning == 0 || port == nullptr) {
        status = STATUS_DEVICE_OFF_LINE;
    } else if (context->ReadInProgress != 0 || context->ReadRequestBorrowed != 0 ||
               context->ReadUnparsed != 0) {
        status = STATUS_DEVICE_BUSY;
    } else {
        context->ReadInProgress = 1;
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (!NtSuccess(status)) {
        return status;
    }
    kernel::Request* request = context->ReadRequest;
    status = GenericAcquireRemoveLock(&context->RemoveLock, request);
    if (!NtSuccess(status)) {
        previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->ReadInProgress = 0;
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        return status;
    }
    kernel::ReuseRequest(request, STATUS_SUCCESS);
    kernel::SetCompletionRoutine(request, ReadCompletion, context, true, true, true);
    // Exactly what is waiting, so that the read completes as soon as it is sent; one byte when
    // nothing is, so that it completes with the next byte.
    const uint32_t waiting = QueuedCount(context);
    const uint32_t limit =
        context->CalibrationMode.Load() != 0 ? kCalibrationReadLimit : kReadLimit;
    context->ReadLength = waiting == 0 ? 1 : (waiting < limit ? waiting : limit);
    kernel::PrepareReadRequest(request, port, context->ReadBuffer, context->ReadLength, 0);
    return kernel::CallDriver(port, request);
}

void WakeReaderIfNoPort(DeviceContext* context) {
    // DataReady without a completed read only makes the reader look at the port again.
    if (!PortOpen(context)) {
        kernel::SetEvent(&context->DataReady);
    }
}

bool AsyncReadOut(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool out = context->ReadInProgress != 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    return out;
}

void CancelRead(DeviceContext* context) {
    // Not under the lock: the cancelled read's completion takes it.
    if (AsyncReadOut(context)) {
        kernel::CancelRequest(context->ReadRequest);
    }
}

bool BorrowReadRequest(DeviceContext* context) {
    for (int step = 0; step < kCancelWaitSteps; ++step) {
        const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        const bool idle = context->ReadInProgress == 0;
        if (idle) {
            context->ReadRequestBorrowed = 1;
        }
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        if (idle) {
            return true;
        }
        CancelRead(context);
        if (!AsyncReadOut(context)) {
            continue;
        }
        // Sent but not yet at the port, or its cancel routine is finishing it: give it a moment.
        kernel::DelayExecution(1);
    }
    return false;
}

void ReturnReadRequest(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReadRequestBorrowed = 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

}  // namespace orv::driver
