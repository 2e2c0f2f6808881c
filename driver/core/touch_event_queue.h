// The smoothing and output queues: touch events in nodes of the one layout, under each queue's
// spin lock. A touch event comes and goes at the line's rate, so a taken event's block is kept
// under the lock the take holds anyway and carries the next event appended: no allocation and no
// interlocked operation beyond the lock. A queue's consumer finds it empty without the lock.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

void InitializeTouchEventQueue(TouchEventQueue* queue);
// Whether the queue holds no event, seen without its lock: an event being appended meanwhile may
// be missed, and is seen by the next look.
inline bool TouchEventQueueLooksEmpty(const TouchEventQueue* queue) {
    return __atomic_load_n(&queue->Head.Flink, __ATOMIC_RELAXED) == &queue->Head;
}
// Appends a copy of `event`, in a kept block or, when none is left, one from the pool;
// STATUS_INSUFFICIENT_RESOURCES, and nothing appended, when no memory is available.
NtStatus AppendTouchEvent(TouchEventQueue* queue, const TouchEvent& event);
// Appends copies of `count` events in order under one hold of the lock; an event for which no
// memory is available is dropped. Returns how many were appended. The events are read at
// dispatch level: they must not lie in paged memory.
uint32_t AppendTouchEvents(TouchEventQueue* queue, const TouchEvent* events, uint32_t count);
// Removes the oldest event into *event; false when the queue is empty.
bool TakeTouchEvent(TouchEventQueue* queue, TouchEvent* event);
// Frees every queued event and every kept block; no thread may use the queue meanwhile.
void FreeTouchEventQueue(TouchEventQueue* queue);

}  // namespace orv::driver
