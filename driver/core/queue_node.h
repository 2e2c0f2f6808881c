// The one node layout of every queue of the driver: the list links, a 32-bit data length, then
// the data bytes. Nodes come from non-paged memory, since queues are touched at dispatch level.
// Here too the queues whose nodes each come from the pool (the utility's frames, of any length),
// linked and unlinked by the kernel's interlocked list operations; the touch events' queues keep
// their blocks for reuse (touch_event_queue.h).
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

// Byte copy for the freestanding core: the compiler's own, which copies a small fixed size (a
// touch event) in a few moves and calls the kernel's memcpy for the rest.
inline void CopyBytes(void* destination, const void* source, uint32_t length) {
    __builtin_memcpy(destination, source, length);
}

// Makes `memory` (room for a node of `length` bytes) a node holding a copy of them.
inline QueueNode* FillQueueNode(void* memory, const void* data, uint32_t length) {
    auto* node = static_cast<QueueNode*>(memory);
    node->Links.Flink = nullptr;
    node->Links.Blink = nullptr;
    node->Length = length;
    node->Reserved = 0;
    CopyBytes(QueueNodeData(node), data, length);
    return node;
}

void InitializeLockedQueue(LockedQueue* queue);
// A node from the pool holding a copy of `length` bytes, or nullptr when no memory is available.
QueueNode* AllocateQueueNode(const void* data, uint32_t length);
void FreeQueueNode(QueueNode* node);
void AppendQueueNode(LockedQueue* queue, QueueNode* node);
// The oldest node, removed from the queue; nullptr when the queue is empty.
QueueNode* RemoveQueueHead(LockedQueue* queue);
// Frees every node still in the queue.
void FreeAllQueueNodes(LockedQueue* queue);

}  // namespace orv::driver
