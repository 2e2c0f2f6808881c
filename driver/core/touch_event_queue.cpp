#include "driver/core/touch_event_queue.h"

#include "driver/core/queue_node.h"

namespace orv::driver {

namespace {

// The most blocks a queue keeps, as a lookaside list keeps a limited depth: the blocks of a burst
// beyond that go back to the pool once taken. A steady drag keeps two or three.
constexpr uint32_t kKeptBlocksAtMost = 64;
constexpr size_t kBlockSize = sizeof(QueueNode) + sizeof(TouchEvent);

// The head's forward link is read without the lock, so every write that may be to it is whole.
void SetForwardLink(kernel::ListEntry* entry, kernel::ListEntry* next) {
    __atomic_store_n(&entry->Flink, next, __ATOMIC_RELAXED);
}

TouchEvent* EventOf(QueueNode* node) {
    return reinterpret_cast<TouchEvent*>(QueueNodeData(node));
}

// Field by field, not as a block of bytes: an event is built, queued and taken within a few
// instructions of each other, and a wide load of narrower stores just made waits for them.
void CopyEvent(TouchEvent* to, const TouchEvent& from) {
    to->Kind = from.Kind;
    to->X = from.X;
    to->Y = from.Y;
    to->Time = from.Time;
}

QueueNode* AsNode(kernel::ListEntry* entry) {
    return reinterpret_cast<QueueNode*>(entry);  // the links are the node's first member
}

// Under the queue's lock: the first node, unlinked, or nullptr.
QueueNode* UnlinkFirst(TouchEventQueue* queue) {
    kernel::ListEntry* first = queue->Head.Flink;
    if (first == &queue->Head) {
        return nullptr;
    }
    SetForwardLink(&queue->Head, first->Flink);
    first->Flink->Blink = &queue->Head;
    return AsNode(first);
}

// Under the queue's lock: keeps the block for the next event; false when enough are kept.
bool KeepBlock(TouchEventQueue* queue, QueueNode* node) {
    if (queue->KeptCount >= kKeptBlocksAtMost) {
        return false;
    }
    node->Links.Flink = queue->KeptBlocks == nullptr ? nullptr : &queue->KeptBlocks->Links;
    queue->KeptBlocks = node;
    queue->KeptCount += 1;
    return true;
}

// Under the queue's lock: a kept block, or nullptr.
QueueNode* ReuseBlock(TouchEventQueue* queue) {
    QueueNode* node = queue->KeptBlocks;
    if (node != nullptr) {
        queue->KeptBlocks = AsNode(node->Links.Flink);
        queue->KeptCount -= 1;
    }
    return node;
}

}  // namespace

void InitializeTouchEventQueue(TouchEventQueue* queue) {
    kernel::InitializeListHead(&queue->Head);
    kernel::InitializeSpinLock(&queue->Lock);
    queue->KeptBlocks = nullptr;
    queue->KeptCount = 0;
}

uint32_t AppendTouchEvents(TouchEventQueue* queue, const TouchEvent* events, uint32_t count) {
    uint32_t appended = 0;
    kernel::Irql previous = kernel::AcquireSpinLock(&queue->Lock);
    for (uint32_t i = 0; i < count; ++i) {
        void* block = ReuseBlock(queue);
        if (block == nullptr) {
            // The pool is not asked while the lock is held.
            kernel::ReleaseSpinLock(&queue->Lock, previous);
            block = kernel::AllocatePool(kernel::PoolType::NonPaged, kBlockSize);
            previous = kernel::AcquireSpinLock(&queue->Lock);
            if (block == nullptr) {
                continue;  // this event is dropped
            }
        }
        auto* node = static_cast<QueueNode*>(block);
        node->Length = sizeof(TouchEvent);
        node->Reserved = 0;
        CopyEvent(EventOf(node), events[i]);
        kernel::ListEntry* last = queue->Head.Blink;
        node->Links.Blink = last;
        SetForwardLink(&node->Links, &queue->Head);
        SetForwardLink(last, &node->Links);
        queue->Head.Blink = &node->Links;
        appended += 1;
    }
    kernel::ReleaseSpinLock(&queue->Lock, previous);
    return appended;
}

NtStatus AppendTouchEvent(TouchEventQueue* queue, const TouchEvent& event) {
    return AppendTouchEvents(queue, &event, 1) == 1 ? STATUS_SUCCESS
                                                    : STATUS_INSUFFICIENT_RESOURCES;
}

bool TakeTouchEvent(TouchEventQueue* queue, TouchEvent* event) {
    // Many looks find the queue empty: they need not take the lock.
    if (TouchEventQueueLooksEmpty(queue)) {
        return false;
    }
    const kernel::Irql previous = kernel::AcquireSpinLock(&queue->Lock);
    QueueNode* node = UnlinkFirst(queue);
    if (node == nullptr) {
        kernel::ReleaseSpinLock(&queue->Lock, previous);
        return false;
    }
    // Onto the stack while the lock is held: *event may lie in paged memory (the smoothing's work
    // area), which is not to be touched at dispatch level.
    TouchEvent taken;
    CopyEvent(&taken, *EventOf(node));
    const bool kept = KeepBlock(queue, node);
    kernel::ReleaseSpinLock(&queue->Lock, previous);
    if (!kept) {
        kernel::FreePool(node);
    }
    CopyEvent(event, taken);
    return true;
}

void FreeTouchEventQueue(TouchEventQueue* queue) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&queue->Lock);
    QueueNode* chain = queue->KeptBlocks;
    queue->KeptBlocks = nullptr;
    queue->KeptCount = 0;
    while (QueueNode* node = UnlinkFirst(queue)) {
        node->Links.Flink = chain == nullptr ? nullptr : &chain->Links;
        chain = node;
    }
    kernel::ReleaseSpinLock(&queue->Lock, previous);
    while (chain != nullptr) {
        QueueNode* next = AsNode(chain->Links.Flink);
        kernel::FreePool(chain);
        chain = next;
    }
}

}  // namespace orv::driver
