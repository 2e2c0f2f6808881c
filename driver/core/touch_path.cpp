/*
 * Sets up the locks, queues and timers of a device context, runs its two touch threads and takes
 * everything down again. InitializeTouchPath comes first, since the stop and free functions work
 * on the queues and timers it prepares. Teardown runs in the opposite direction: threads are
 * waited for, then queued events freed, and timers cancelled before the context goes.
 */
#include "driver/core/touch_path.h"

#include "driver/core/motion_smoothing.h"
#include "driver/core/mouse_report.h"
#include "driver/core/queue_node.h"
#include "driver/core/touch_event_queue.h"

namespace orv::driver {

namespace {

NtStatus StartThread(DeviceThread* thread, kernel::ThreadRoutine routine, void* context) {
    // Prepared before the thread exists, because the routine may look at Stop as soon as it runs.
    // A notification event stays set once signalled.
    kernel::InitializeEvent(&thread->Stop, kernel::EventType::Notification, false);
    thread->Object = nullptr;
    return kernel::CreateSystemThread(routine, context, &thread->Object);
}

void StopThread(DeviceThread* thread) {
    // Null means never started or already stopped, so a second call does nothing.
    if (thread->Object == nullptr) {
        return;
    }
    kernel::SetEvent(&thread->Stop);
    // The reference in Object keeps the thread object valid during this wait, so it is dropped
    // only afterwards.
    kernel::WaitForThread(thread->Object, kernel::kWaitForever);
    kernel::DereferenceThread(thread->Object);
    thread->Object = nullptr;
}

}  // namespace

void InitializeTouchPath(DeviceContext* context) {
    kernel::InitializeSpinLock(&context->ReportLock);
    InitializeTouchEventQueue(&context->SmoothingQueue);
    InitializeTouchEventQueue(&context->OutputQueue);
    InitializeLockedQueue(&context->UtilityQueue);
    kernel::InitializeSpinLock(&context->CancelLock);
    kernel::InitializeTimer(&context->ReleaseTimer, ReleaseTimerRoutine, context);
    kernel::InitializeTimer(&context->LongPressTimer, LongPressTimerRoutine, context);
    kernel::InitializeTimer(&context->LineWatchTimer, LineWatchTimerRoutine, context);
}

NtStatus StartSmoothingThread(DeviceContext* context) {
    return StartThread(&context->SmoothingThread, SmoothingThread, context);
}

NtStatus StartOutputThread(DeviceContext* context) {
    return StartThread(&context->OutputThread, OutputThread, context);
}

void StopTouchThreads(DeviceContext* context) {
    StopThread(&context->SmoothingThread);
    StopThread(&context->OutputThread);
    // Only after both waits: freeing a queue requires that no thread still uses it.
    FreeTouchEventQueue(&context->SmoothingQueue);
    FreeTouchEventQueue(&context->OutputQueue);
}

void CancelTouchTimers(DeviceContext* context) {
    // The timers whose callbacks report to the mouse go first, the release timer after their
    // callbacks have run.
    kernel::CancelTimer(&context->LineWatchTimer);
    kernel::CancelTimer(&context->LongPressTimer);
    // Cancelling a timer does not stop a callback already under way, so the flush waits for it.
    kernel::FlushQueuedDpcs();
    kernel::CancelTimer(&context->ReleaseTimer);
    kernel::FlushQueuedDpcs();
}

void FreeTouchPath(DeviceContext* context) {
    CancelTouchTimers(context);
    // After StopTouchThreads the queues are empty but still valid, so freeing them again is
    // harmless.
    FreeTouchEventQueue(&context->SmoothingQueue);
    FreeTouchEventQueue(&context->OutputQueue);
}

}  // namespace orv::driver
