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

// `blocks`: a lookaside list of blocks that hold a node of every length the queue will carry,
// where its nodes then come from and go back to (TakeQueueNode, ReleaseQueueNode); or nullptr
// for nodes from the pool.
void InitializeLockedQueue(LockedQueue* queue, kernel::LookasideList* blocks = nullptr);
// A node from the pool holding a copy of `length` bytes, or nullptr when no memory is available.
QueueNode* AllocateQueueNode(const void* data, uint32_t length);
void FreeQueueNode(QueueNode* node);
// As AllocateQueueNode and FreeQueueNode, from and back to where the queue's nodes come from.
QueueNode* TakeQueueNode(LockedQueue* queue, const void* data, uint32_t length);
void ReleaseQueueNode(LockedQueue* queue, QueueNode* node);
void AppendQueueNode(LockedQueue* queue, QueueNode* node);
// The oldest node, removed from the queue; nullptr when the queue is empty.
QueueNode* RemoveQueueHead(LockedQueue* queue);
// Releases every node still in the queue.
void FreeAllQueueNodes(LockedQueue* queue);

// Byte copy for the freestanding core.
void CopyBytes(void* destination, const void* source, uint32_t length);

}  // namespace orv::driver
