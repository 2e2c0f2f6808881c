#include "driver/core/utility_queue.h"

#include "driver/core/queue_node.h"
#include "driver/kernel/io.h"
#include "driver/kernel/support_library.h"

namespace orv::driver {

namespace {

// Where a request wants its frame: a read's buffer, or a device-control request's output.
void* FrameDestination(kernel::Request* request, uint32_t* capacity) {
    if (kernel::RequestMajorFunction(request) == kernel::IRP_MJ_READ) {
        *capacity = kernel::RequestTransferLength(request);
        return kernel::RequestTransferBuffer(request);
    }
    *capacity = kernel::RequestOutputLength(request);
    return kernel::RequestOutputBuffer(request);
}

bool QueueHasFrames(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->UtilityQueue.Lock);
    const bool any = context->UtilityQueue.Head.Flink != &context->UtilityQueue.Head;
    kernel::ReleaseSpinLock(&context->UtilityQueue.Lock, previous);
    return any;
}

}  // namespace

bool TakeUtilityFrame(DeviceContext* context, uint8_t* buffer, uint32_t capacity,
                      uint32_t* length) {
    QueueNode* node = RemoveQueueHead(&context->UtilityQueue);
    if (node == nullptr) {
        *length = 0;
        return false;
    }
    const uint32_t copied = node->Length < capacity ? node->Length : capacity;
    if (copied > 0) {
        CopyBytes(buffer, QueueNodeData(node), copied);
    }
    *length = copied;
    FreeQueueNode(node);
    return true;
}

bool CompleteFromQueue(DeviceContext* context, kernel::Request* request) {
    uint32_t capacity = 0;
    void* destination = FrameDestination(request, &capacity);
    if (destination == nullptr) {
        capacity = 0;
    }
    uint32_t length = 0;
    // One request carries one frame; bytes beyond the request's buffer are lost.
    if (!TakeUtilityFrame(context, static_cast<uint8_t*>(destination), capacity, &length)) {
        return false;
    }
    kernel::SetCancelRoutine(request, nullptr);
    kernel::CompleteRequest(request, STATUS_SUCCESS, length);
    return true;
}

NtStatus ParkUtilityRequest(DeviceContext* context, kernel::Request* request) {
    context->ParkedCount.Increment();
    const NtStatus status =
        GenericCacheControlRequest(context->Generic, request, &context->ParkedRequest);
    if (status != STATUS_PENDING) {
        // Not parked: nothing is waiting, so the count must not say otherwise (a count left at 1
        // would answer every later read with STATUS_DEVICE_BUSY).
        context->ParkedCount.Decrement();
        return status;
    }
    // A frame stored between the caller's look at the queue and the parking found nothing parked
    // to complete; deliver it now rather than leave the read waiting for the next frame.
    if (QueueHasFrames(context)) {
        kernel::Request* parked =
            GenericUncacheControlRequest(context->Generic, &context->ParkedRequest);
        if (parked != nullptr) {
            context->ParkedCount.Decrement();
            if (!CompleteFromQueue(context, parked)) {
                kernel::CompleteRequest(parked, STATUS_CANCELLED, 0);
            }
        }
    }
    return STATUS_PENDING;
}

void QueueForUtility(DeviceContext* context, const uint8_t* frame, uint32_t length) {
    // The gate is 1 while the utility reads; taking it to -1 means it was closed.
    if (context->ForwardGate.Decrement() >= 0) {
        QueueNode* node = AllocateQueueNode(frame, length);
        if (node != nullptr) {
            AppendQueueNode(&context->UtilityQueue, node);
            kernel::SetEvent(&context->UtilityFrameQueued);
            kernel::Request* parked =
                GenericUncacheControlRequest(context->Generic, &context->ParkedRequest);
            if (parked != nullptr) {
                context->ParkedCount.Decrement();
                // Only a concurrent cancel empties the queue under us; the read ends as cancelled.
                if (!CompleteFromQueue(context, parked)) {
                    kernel::SetCancelRoutine(parked, nullptr);
                    kernel::CompleteRequest(parked, STATUS_CANCELLED, 0);
                }
            }
        }
    }
    context->ForwardGate.Increment();
}

void CancelUtilityRead(DeviceContext* context) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&context->CancelLock);
    kernel::Request* parked =
        GenericUncacheControlRequest(context->Generic, &context->ParkedRequest);
    if (parked != nullptr) {
        context->ParkedCount.Decrement();
        kernel::SetCancelRoutine(parked, nullptr);
        kernel::CompleteRequest(parked, STATUS_CANCELLED, 0);
    } else {
        context->ParkedCount.Store(0);
    }
    kernel::ReleaseSpinLock(&context->CancelLock, previous);
    FreeAllQueueNodes(&context->UtilityQueue);
}

}  // namespace orv::driver
