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

// Byte copy for the freestanding core: the compiler's own, which copies a small fixed size (a
// touch event) in a few moves and calls the kernel's memcpy for the rest.
inline void CopyBytes(void* destination, const void* source, uint32_t length) {
    __builtin_memcpy(destination, source, length);
}

// `blocks`: a lookaside list of blocks that hold a node of every length the queue will carry,
// where its nodes then come from and go back to (TakeQueueNode, ReleaseQueueNode); or nullptr
// for nodes from the pool.
void InitializeLockedQueue(LockedQueue* queue, kernel::LookasideList* blocks = nullptr);
// A node from the pool holding a copy of `length` bytes, or nullptr when no memory is available.
QueueNode* AllocateQueueNode(const void* data, uint32_t length);
void FreeQueueNode(QueueNode* node);
// Makes `memory` (null, or room for a node of `length` bytes) a node holding a copy of them.
inline QueueNode* FillQueueNode(void* memory, const void* data, uint32_t length) {
    if (memory == nullptr) {
        return nullptr;
    }
    auto* node = static_cast<QueueNode*>(memory);
    node->Links.Flink = nullptr;
    node->Links.Blink = nullptr;
    node->Length = length;
    node->Reserved = 0;
    CopyBytes(QueueNodeData(node), data, length);
    return node;
}

// As AllocateQueueNode and FreeQueueNode, from and back to where the queue's nodes come from
// (inline: a touch event's fixed size then copies in a few moves).
inline QueueNode* TakeQueueNode(LockedQueue* queue, const void* data, uint32_t length) {
    if (queue->Blocks == nullptr) {
        return AllocateQueueNode(data, length);
    }
    return FillQueueNode(kernel::AllocateFromLookasideList(queue->Blocks), data, length);
}
void ReleaseQueueNode(LockedQueue* queue, QueueNode* node);
void AppendQueueNode(LockedQueue* queue, QueueNode* node);
// The oldest node, removed from the queue; nullptr when the queue is empty.
QueueNode* RemoveQueueHead(LockedQueue* queue);
// Releases every node still in the queue.
void FreeAllQueueNodes(LockedQueue* queue);

}  // namespace orv::driver
