#include "driver/core/utility_queue.h"

#include "driver/core/queue_node.h"

namespace orv::driver {

void QueueForUtility(DeviceContext* context, const uint8_t* frame, uint32_t length) {
    QueueNode* node = AllocateQueueNode(frame, length);
    if (node == nullptr) {
        return;  // no memory: the frame is dropped
    }
    AppendQueueNode(&context->UtilityQueue, node);
    kernel::SetEvent(&context->UtilityFrameQueued);
}

void CancelUtilityRead(DeviceContext* context) {
    FreeAllQueueNodes(&context->UtilityQueue);
}

bool TakeUtilityFrame(DeviceContext* context, uint8_t* buffer, uint32_t capacity,
                      uint32_t* length) {
    QueueNode* node = RemoveQueueHead(&context->UtilityQueue);
    if (node == nullptr) {
        *length = 0;
        return false;
    }
    const uint32_t copied = node->Length < capacity ? node->Length : capacity;
    CopyBytes(buffer, QueueNodeData(node), copied);
    *length = copied;
    FreeQueueNode(node);
    return true;
}

}  // namespace orv::driver
