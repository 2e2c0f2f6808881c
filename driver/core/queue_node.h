// The one node layout of every queue of the driver: the list links, a 32-bit data length, then
// the data bytes. Nodes come from non-paged memory, since queues are touched at dispatch level.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

struct QueueNode {
    kernel::ListEntry Links;
    uint32_t Length;
    uint32_t Reserved;  // keeps the data 8-byte aligned
};

inline uint8_t* QueueNodeData(QueueNode* node) {
    return reinterpret_cast<uint8_t*>(node + 1);
}

void InitializeLockedQueue(LockedQueue* queue);
// A node holding a copy of `length` bytes, or nullptr when no memory is available.
QueueNode* AllocateQueueNode(const void* data, uint32_t length);
void FreeQueueNode(QueueNode* node);
void AppendQueueNode(LockedQueue* queue, QueueNode* node);
// The oldest node, removed from the queue; nullptr when the queue is empty.
QueueNode* RemoveQueueHead(LockedQueue* queue);
// Frees every node still in the queue.
void FreeAllQueueNodes(LockedQueue* queue);

// Byte copy for the freestanding core.
void CopyBytes(void* destination, const void* source, uint32_t length);

}  // namespace orv::driver
