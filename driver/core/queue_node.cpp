/*
 * Copies bytes into pool blocks and passes them first in, first out through a spin-locked list;
 * whoever removes a node has to free it.
 */
#include "driver/core/queue_node.h"

namespace orv::driver {

void InitializeLockedQueue(LockedQueue* queue) {
    kernel::InitializeListHead(&queue->Head);
    kernel::InitializeSpinLock(&queue->Lock);
}

QueueNode* AllocateQueueNode(const void* data, uint32_t length) {
    // Header and data share one block: with 8-byte pointers, 10 data bytes take 24 + 10 = 34.
    void* memory =
        kernel::AllocatePool(kernel::PoolType::NonPaged, sizeof(QueueNode) + size_t{length});
    return memory == nullptr ? nullptr : FillQueueNode(memory, data, length);
}

void FreeQueueNode(QueueNode* node) {
    kernel::FreePool(node);
}

void AppendQueueNode(LockedQueue* queue, QueueNode* node) {
    kernel::InterlockedInsertTailList(&queue->Head, &node->Links, &queue->Lock);
}

QueueNode* RemoveQueueHead(LockedQueue* queue) {
    kernel::ListEntry* entry = kernel::InterlockedRemoveHeadList(&queue->Head, &queue->Lock);
    // The links are the node's first member, so the entry's address is the node's.
    return reinterpret_cast<QueueNode*>(entry);
}

void FreeAllQueueNodes(LockedQueue* queue) {
    // The lock is retaken for each node, so one appended before the queue is found empty goes too.
    while (QueueNode* node = RemoveQueueHead(queue)) {
        FreeQueueNode(node);
    }
}

}  // namespace orv::driver
