// The asynchronous read of the port and the reader thread that issues it, hands what it read to
// the frame parser, and reopens the port while none is open.
#include "driver/core/queue_node.h"
#include "driver/core/serial_channel.h"
#include "driver/core/serial_channel_internal.h"
#include "driver/core/touch_frames.h"
#include "driver/kernel/io.h"
#include "driver/kernel/support_library.h"

namespace orv::driver {

namespace {

constexpr int64_t kPollMs = 1;
constexpr int64_t kReconnectPauseMs = 5000;
// Bytes one asynchronous read asks for at most: a touch report's worth, or all that fits while
// the utility calibrates and wants the reports as they come.
constexpr uint32_t kReadLimit = 10;
constexpr uint32_t kCalibrationReadLimit = 255;

// With ReadStateLock held: no read out and no cancel under way.
bool ReadIdleLocked(DeviceContext* context) {
    return context->ReadInProgress == 0 && context->ReadCancels == 0;
}

// With ReadStateLock held: the read is back or was never sent.
void EndReadLocked(DeviceContext* context) {
    context->ReadInProgress = 0;
    context->ReadSent = 0;
    context->ReadCancelWanted = 0;
    if (ReadIdleLocked(context)) {
        kernel::SetEvent(&context->ReadIdle);
    }
}

NtStatus ReadCompletion(kernel::DeviceObject* /*device*/, kernel::Request* request,
                        void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    const bool succeeded = NtSuccess(kernel::RequestStatus(request));
    const uintptr_t transferred = kernel::RequestInformation(request);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    EndReadLocked(context);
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
    const bool unparsed = context->ReadUnparsed != 0 || context->ProbeByteCount != 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    return unparsed;
}

// Hands what has come from the port and is not parsed yet to the parser, oldest first: a
// completed read's bytes (ReadBuffer is the reader's until then), then those a probe read after
// it. DataReady also comes without either (a probe that read nothing, the return to D0).
void ParseWaiting(DeviceContext* context) {
    kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool unparsed = context->ReadUnparsed != 0;
    const uint32_t count = context->ReadTransferred;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (unparsed) {
        if (count != 0) {
            ParseInput(context, context->ReadBuffer, count);
        }
        previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        context->ReadUnparsed = 0;
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    }
    uint8_t probed[sizeof(context->ProbeBytes)];
    previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const uint32_t probedCount = context->ProbeByteCount;
    CopyBytes(probed, context->ProbeBytes, probedCount);
    context->ProbeByteCount = 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (probedCount != 0) {
        ParseInput(context, probed, probedCount);
    }
}

void ReaderThread(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    kernel::SetCurrentThreadPriority(kDeviceThreadPriority);
    kernel::Event* const wake[] = {&context->ReaderStop, &context->DataReady};
    for (;;) {
        if (kernel::WaitForEvent(&context->ReaderStop, kPollMs) != STATUS_TIMEOUT) {
            break;
        }
        if (!PortOpen(context) && context->PortAwaited.Load() != 0) {
            // The port went away: no attempts are counted; each COM port that arrives (or the
            // removal called off) is a chance to open, probe and start it again.
            kernel::Event* const arrival[] = {&context->ReaderStop, &context->PortArrived};
            if (kernel::WaitForAnyEvent(arrival, 2, kernel::kWaitForever) != STATUS_WAIT_1) {
                break;
            }
            kernel::ClearEvent(&context->PortArrived);
            // Opening the port ends the wait (OpenPort clears PortAwaited); a removal that comes
            // meanwhile, even before the start command, marks it again before it lets the port
            // go, so the reader waits for the next arrival whatever the order.
            ProbeController(context, context->Settings.Port.Load());
            if (PortOpen(context)) {
                g_Driver.ReconnectFailures.Store(0);
                SendCommand(context, kStartCommand);
            }
            continue;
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
        // Bytes that came while the reader was elsewhere (the probe of the device's start).
        ParseWaiting(context);
        // A read that completed while the reader was not looking is still waiting to be parsed.
        if (IssueRead(context) == STATUS_DEVICE_BUSY && Unparsed(context)) {
            kernel::SetEvent(&context->DataReady);
        }
        const NtStatus woken = kernel::WaitForAnyEvent(wake, 2, kernel::kWaitForever);
        if (woken != STATUS_WAIT_1) {
            break;
        }
        // Back in D0: the controller may have lost its power meanwhile, and the stop command
        // that went before the sleep stopped its reports; the read is issued at the loop's top
        // if the command does not.
        if (context->ResumePending.Exchange(0) != 0) {
            SendCommand(context, kStartCommand);
        }
        ParseWaiting(context);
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
    kernel::InitializeEvent(&context->ReadIdle, kernel::EventType::Notification, true);
    kernel::InitializeEvent(&context->PortArrived, kernel::EventType::Notification, false);
    context->PortAwaited.Store(0);
    context->PortNotification = nullptr;
    context->ArrivalNotification = nullptr;
    context->ReadSent = 0;
    context->ReadCancelWanted = 0;
    context->ReadCancels = 0;
    context->ReadInProgress = 0;
    context->ReaderRunning = 0;
    context->ReadRequestBorrowed = 0;
    context->ReadTransferred = 0;
    context->ReadUnparsed = 0;
    context->ProbeByteCount = 0;
    context->ReadRequest = kernel::AllocateRequest(stackSize);
    context->ReadRequestStackSize = stackSize;
    return context->ReadRequest != nullptr ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
}

void FreeSerialChannel(DeviceContext* context) {
    if (context->ReadRequest == nullptr) {
        return;
    }
    BorrowReadRequest(context);
    kernel::FreeRequest(context->ReadRequest);
    context->ReadRequest = nullptr;
}

NtStatus StartReaderThread(DeviceContext* context) {
    // Initialised once with the channel: a reader of an earlier start has ended (it is waited
    // for without a limit), but the events are only cleared, never initialised again.
    kernel::ClearEvent(&context->DataReady);
    kernel::ClearEvent(&context->ReaderStop);
    context->ResumePending.Store(0);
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
    // Every wait of the reader ends on ReaderStop or within a bounded time: it is waited for
    // without a limit, since its device's memory goes once it is stopped.
    kernel::WaitForThread(thread, kernel::kWaitForever);
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReaderRunning = 0;
    context->ProbeByteCount = 0;  // stale once the device has stopped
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
    } else if (!ReadIdleLocked(context) || context->ReadRequestBorrowed != 0 ||
               context->ReadUnparsed != 0 || context->ProbeByteCount != 0) {
        status = STATUS_DEVICE_BUSY;
    } else {
        context->ReadInProgress = 1;
        kernel::ClearEvent(&context->ReadIdle);
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (!NtSuccess(status)) {
        return status;
    }
    kernel::Request* request = context->ReadRequest;
    status = GenericAcquireRemoveLock(&context->RemoveLock, request);
    if (!NtSuccess(status)) {
        previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        EndReadLocked(context);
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
    kernel::SetRequestFileObject(request, PortFileOf(context));
    // The request is ready (its cancel state cleared): from here on a cancel reaches it, at the
    // port or, sent after the cancel, as the port takes it. One wanted before gives it up.
    previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool givenUp = context->ReadCancelWanted != 0;
    if (givenUp) {
        EndReadLocked(context);
    } else {
        context->ReadSent = 1;
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (givenUp) {
        GenericReleaseRemoveLock(&context->RemoveLock, request);
        return STATUS_CANCELLED;
    }
    return kernel::CallDriver(port, request);
}

void WakeReaderIfNoPort(DeviceContext* context) {
    // DataReady without a completed read only makes the reader look at the port again.
    if (!PortOpen(context)) {
        kernel::SetEvent(&context->DataReady);
    }
}

bool HandOverProbeBytes(DeviceContext* context, const uint8_t* bytes, uint32_t count) {
    if (count == 0) {
        return false;
    }
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const uint32_t room = sizeof(context->ProbeBytes) - context->ProbeByteCount;
    const uint32_t kept = count < room ? count : room;
    CopyBytes(context->ProbeBytes + context->ProbeByteCount, bytes, kept);
    context->ProbeByteCount += kept;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    return true;
}

bool AsyncReadOut(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool out = context->ReadInProgress != 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    return out;
}

void CancelRead(DeviceContext* context) {
    // The cancel is made outside the lock (the cancelled read's completion takes it); counted in
    // ReadCancels, it keeps ReadRequest from being sent again or freed until it is done, so it
    // can only reach the read it was meant for.
    kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    const bool sent = context->ReadInProgress != 0 && context->ReadSent != 0;
    if (sent) {
        ++context->ReadCancels;
    } else if (context->ReadInProgress != 0) {
        context->ReadCancelWanted = 1;  // IssueRead gives it up before sending it
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
    if (!sent) {
        return;
    }
    kernel::CancelRequest(context->ReadRequest);
    previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    --context->ReadCancels;
    if (ReadIdleLocked(context)) {
        kernel::SetEvent(&context->ReadIdle);
    }
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

void BorrowReadRequest(DeviceContext* context) {
    for (;;) {
        const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
        const bool idle = ReadIdleLocked(context);
        if (idle) {
            context->ReadRequestBorrowed = 1;
        }
        kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
        if (idle) {
            return;
        }
        CancelRead(context);
        // A cancelled read comes back; ReadIdle is signalled once it has and no cancel is left.
        kernel::WaitForEvent(&context->ReadIdle, kernel::kWaitForever);
    }
}

void ReturnReadRequest(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->ReadStateLock);
    context->ReadRequestBorrowed = 0;
    kernel::ReleaseSpinLock(&context->ReadStateLock, previous);
}

}  // namespace orv::driver
