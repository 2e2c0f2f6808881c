#include "driver/core/queue_node.h"

namespace orv::driver {

void CopyBytes(void* destination, const void* source, uint32_t length) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < length; ++i) {
        to[i] = from[i];
    }
}

void InitializeLockedQueue(LockedQueue* queue, kernel::LookasideList* blocks) {
    kernel::InitializeListHead(&queue->Head);
    kernel::InitializeSpinLock(&queue->Lock);
    queue->Blocks = blocks;
}

namespace {

QueueNode* FillNode(void* memory, const void* data, uint32_t length) {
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

}  // namespace

QueueNode* AllocateQueueNode(const void* data, uint32_t length) {
    return FillNode(
        kernel::AllocatePool(kernel::PoolType::NonPaged, sizeof(QueueNode) + size_t{length}), data,
        length);
}

void FreeQueueNode(QueueNode* node) {
    kernel::FreePool(node);
}

QueueNode* TakeQueueNode(LockedQueue* queue, const void* data, uint32_t length) {
    if (queue->Blocks == nullptr) {
        return AllocateQueueNode(data, length);
    }
    return FillNode(kernel::AllocateFromLookasideList(queue->Blocks), data, length);
}

void ReleaseQueueNode(LockedQueue* queue, QueueNode* node) {
    if (queue->Blocks == nullptr) {
        FreeQueueNode(node);
        return;
    }
    kernel::FreeToLookasideList(queue->Blocks, node);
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
    while (QueueNode* node = RemoveQueueHead(queue)) {
        ReleaseQueueNode(queue, node);
    }
}

}  // namespace orv::driver
