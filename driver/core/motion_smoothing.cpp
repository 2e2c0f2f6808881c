/*
 * Turns mapped touches into closely spaced mouse reports by way of two queues and two threads.
 * PushSmoothing fills SmoothingQueue; SmoothingThread takes events from it, samples curves through
 * them in a state machine, and appends the samples to OutputQueue. OutputThread takes them from
 * there at its own pace and hands them to ReportTouch, while PushOutput enters that queue
 * directly, past the smoothing. The machine belongs to the smoothing thread alone, so its state
 * needs no lock. Both threads run until their Stop event is set.
 */
#include "driver/core/motion_smoothing.h"

#include "driver/core/mouse_report.h"
#include "driver/core/thread_pace.h"
#include "driver/core/touch_event_queue.h"

namespace orv::driver {

namespace {

double AsDouble(int64_t value) {
    return static_cast<double>(value);
}

// Cuts the fraction toward zero, so -2.7 becomes -2, then keeps the low 32 bits. Going through 64
// bits makes a value beyond int32_t wrap instead of being an undefined conversion.
int32_t Trunc32(double value) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

int32_t Twice(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * 2u);  // formed in 32 bits
}

Point PositionOf(const TouchEvent& event) {
    return Point{event.X, event.Y};
}

uint8_t KindOf(const TouchEvent& event) {
    return static_cast<uint8_t>(event.Kind & 0xFF);
}

// The system time in milliseconds, low 32 bits: the output thread sees from it how far it lags
// behind the smoothing.
uint64_t OutputStamp() {
    const auto milliseconds = static_cast<uint64_t>(kernel::QuerySystemTime() / 10'000);
    return milliseconds & 0xFFFF'FFFFu;
}

// A failed take sets FoundEmpty, which ends the loop in SmoothingSteps. The states rely on Current
// still holding the previous event then: StepStraight hands it on to Waiting.
bool Take(DeviceContext* context, SmoothingMachine* machine) {
    if (TakeTouchEvent(&context->SmoothingQueue, &machine->Current)) {
        return true;
    }
    machine->FoundEmpty = true;
    return false;
}

// The events a step emits wait until the step's end, which appends them to the output queue
// under one hold of its lock and with one time stamp.
void Emit(SmoothingMachine* machine, uint8_t kind, Point point) {
    if (machine->OutgoingCount < kMostEmittedInAStep) {
        machine->Outgoing[machine->OutgoingCount++] = TouchEvent{kind, point.X, point.Y, 0};
    }
    // Counts on even when the array is full, as SmoothingSteps only compares the count before and
    // after a step.
    machine->Emitted += 1;
}

void AppendEmitted(DeviceContext* context, SmoothingMachine* machine) {
    const uint32_t count = machine->OutgoingCount;
    if (count == 0) {
        return;
    }
    const uint64_t stamp = OutputStamp();
    for (uint32_t i = 0; i < count; ++i) {
        machine->Outgoing[i].Time = stamp;
    }
    AppendTouchEvents(&context->OutputQueue, machine->Outgoing, count);
    machine->OutgoingCount = 0;
}

// Waits for the next point of the thread's pace; false when the thread is to stop instead.
bool AwaitNextPoint(ThreadPace* pace, DeviceThread* thread) {
    const int64_t waitMs = NextWaitMs(pace, kernel::QuerySystemTime());
    // The wait for Stop doubles as the sleep: a timeout means the next point is reached, and a
    // stop request cuts the sleep short.
    return kernel::WaitForEvent(&thread->Stop, waitMs) == STATUS_TIMEOUT;
}

void StepWaiting(DeviceContext* context, SmoothingMachine* m) {
    if (!m->Pending && !Take(context, m)) {
        return;
    }
    switch (KindOf(m->Current)) {
        case kTouchPress:
            m->P0 = m->Current;
            Emit(m, kTouchPress, PositionOf(m->Current));
            m->State = SmoothingState::Started;
            break;
        case kTouchMove:
            m->P0 = m->Current;  // a move without a press starts a segment unseen
            m->State = SmoothingState::Started;
            break;
        case kTouchRelease:
            Emit(m, kTouchRelease, PositionOf(m->Current));
            break;
        default:
            break;
    }
    m->Pending = false;
}

// The second event must be a move to serve as the control point. Anything else goes back to
// Waiting as Pending, so a tap yields just its press and its release, with no samples between
// them.
void StepStarted(DeviceContext* context, SmoothingMachine* m) {
    if (!Take(context, m)) {
        return;
    }
    if (KindOf(m->Current) == kTouchMove) {
        m->P1 = m->Current;
        m->LastTick = m->Current.Time;
        m->State = SmoothingState::Second;
    } else {
        m->Pending = true;
        m->State = SmoothingState::Waiting;
    }
}

void StepSecond(DeviceContext* context, SmoothingMachine* m) {
    if (!Take(context, m)) {
        // Only P0 and P1 exist and no third event came in time, so the segment is drawn without a
        // curve.
        if (LongGap(m)) {
            m->State = SmoothingState::Straight;
        }
        return;
    }
    const uint8_t kind = KindOf(m->Current);
    if (kind == kTouchPress || kind == kTouchMove || kind == kTouchRelease) {
        m->P2 = m->Current;
        m->LastTick = m->Current.Time;
        m->State = SmoothingState::Build;
    }
}

// Samples the segment at 0.4, 0.8 and 1.0. When it ends in a move, the next event is looked for
// after 0.8: another move replaces the 1.0 sample with a new segment, so a steady stream of moves
// yields two samples each. A press or release lets the segment reach its end first and is then
// handled by Waiting. An empty queue parks the machine in AwaitNext, or finishes the segment after
// a long gap.
void StepCurve(DeviceContext* context, SmoothingMachine* m) {
    while (m->Step <= 3) {
        if (m->Extend) {
            // The newest move becomes the end of a new segment from the last emitted point.
            m->P2 = m->Current;
            m->LastTick = m->Current.Time;
            m->A = m->Q;
            // The old end becomes the control point, so it must be copied before C is overwritten.
            m->B = m->C;
            m->C = PositionOf(m->Current);
            m->Step = 1;
            m->Extend = false;
            return;
        }
        m->Fraction = m->Step == 1 ? 0.4 : m->Step == 2 ? 0.8 : 1.0;
        m->Q = Bezier(m->A, m->B, m->C, m->Fraction);
        Emit(m, kTouchMove, m->Q);
        if (m->Step == 2 && KindOf(m->P2) == kTouchMove) {
            if (Take(context, m)) {
                if (KindOf(m->Current) == kTouchMove) {
                    m->Extend = true;
                }
            } else if (!LongGap(m)) {
                m->State = SmoothingState::AwaitNext;
                return;
            }
            m->Step = 3;
            continue;
        }
        m->Step += 1;
    }
    // Current is P2 (a press or release that ended the segment) or the entry taken at i = 2.
    m->Pending = true;
    m->State = SmoothingState::Waiting;
}

void StepAwaitNext(DeviceContext* context, SmoothingMachine* m) {
    if (LongGap(m)) {
        // No event came: B and C now coincide, so the samples run straight from the last emitted
        // point to the end of the segment.
        m->A = m->Q;
        m->B = m->C;
        m->Step = 1;
        m->Extend = false;
        m->State = SmoothingState::Curve;
        return;
    }
    if (Take(context, m)) {
        // Any kind extends here, a release too: it becomes P2, the curve runs through to 1.0 at
        // its position, and Waiting then emits the release itself.
        m->Extend = true;
        m->Step = 1;
        m->State = SmoothingState::Curve;
    }
}

void StepStraight(SmoothingMachine* m) {
    const Point start = PositionOf(m->P0);
    const Point end = PositionOf(m->P1);
    for (int32_t k = 0; k <= 4; ++k) {
        Emit(m, kTouchMove, Line(start, end, k));
    }
    m->Pending = true;  // Current, the P1 event, starts the next segment
    m->State = SmoothingState::Waiting;
}

}  // namespace

// Each coordinate is 2b·u·t + a·u² + c·t². With a = 0, b = 10, c = 15 and t = 0.4 that is 4.8 + 0
// + 2.4 = 7.2, cut to 7.
Point Bezier(Point a, Point b, Point c, double t) {
    const double u = 1.0 - t;
    const double x =
        AsDouble(Twice(b.X)) * u * t + AsDouble(a.X) * (u * u) + AsDouble(c.X) * (t * t);
    const double y =
        AsDouble(Twice(b.Y)) * u * t + AsDouble(a.Y) * (u * u) + AsDouble(c.Y) * (t * t);
    return Point{Trunc32(x), Trunc32(y)};
}

Point Line(Point a, Point b, int32_t k) {
    const int64_t dx = int64_t{b.X} - a.X;
    const int64_t dy = int64_t{b.Y} - a.Y;
    // A vertical line has no slope to divide by, so y is taken in quarters directly.
    if (dx == 0) {
        return Point{b.X, Trunc32(AsDouble(dy) * 0.25 * AsDouble(k) + AsDouble(a.Y))};
    }
    const double fx = AsDouble(k) * 0.25 * AsDouble(dx) + AsDouble(a.X);
    // y follows from the uncut fx: from (0, 0) to (10, 9), k = 1 gives fx = 2.5 and y = 2.25, so
    // (2, 2); the cut x would give y = 1.
    return Point{Trunc32(fx),
                 Trunc32(AsDouble(dy) / AsDouble(dx) * (fx - AsDouble(a.X)) + AsDouble(a.Y))};
}

// The stamp must be the tick count, since LongGap subtracts it from the current one; the output
// queue's millisecond stamps would not fit there.
NtStatus PushSmoothing(DeviceContext* context, uint8_t kind, int32_t x, int32_t y) {
    // Without memory the event is dropped.
    return AppendTouchEvent(&context->SmoothingQueue,
                            TouchEvent{kind, x, y, kernel::QueryTickCount()});
}

NtStatus PushOutput(DeviceContext* context, uint8_t kind, int32_t x, int32_t y) {
    return AppendTouchEvent(&context->OutputQueue, TouchEvent{kind, x, y, OutputStamp()});
}

void InitializeSmoothingMachine(SmoothingMachine* machine) {
    *machine = SmoothingMachine{};
    machine->State = SmoothingState::Waiting;
    machine->Step = 1;
}

void SmoothingStep(DeviceContext* context, SmoothingMachine* machine) {
    // Gathered on the stack, not in the machine: they are copied into the output queue under its
    // spin lock, where the machine's paged memory is not to be touched.
    TouchEvent outgoing[kMostEmittedInAStep];
    machine->Outgoing = outgoing;
    machine->OutgoingCount = 0;
    switch (machine->State) {
        case SmoothingState::Waiting:
            StepWaiting(context, machine);
            break;
        case SmoothingState::Started:
            StepStarted(context, machine);
            break;
        case SmoothingState::Second:
            StepSecond(context, machine);
            break;
        case SmoothingState::Build:
            machine->A = PositionOf(machine->P0);
            machine->B = PositionOf(machine->P1);
            machine->C = PositionOf(machine->P2);
            machine->Extend = false;
            machine->Step = 1;
            machine->State = SmoothingState::Curve;
            // Samples in the same step, as Build itself neither takes nor emits anything.
            StepCurve(context, machine);
            break;
        case SmoothingState::Curve:
            StepCurve(context, machine);
            break;
        case SmoothingState::Straight:
            StepStraight(machine);
            break;
        case SmoothingState::AwaitNext:
            StepAwaitNext(context, machine);
            break;
    }
    AppendEmitted(context, machine);
    // The array ends with this call, so the pointer must not outlive it.
    machine->Outgoing = nullptr;
}

void SmoothingSteps(DeviceContext* context, SmoothingMachine* machine) {
    for (;;) {
        const uint32_t emitted = machine->Emitted;
        // Cleared before each step, so that an earlier empty take does not end the chain. After
        // AwaitNext takes a move, one step extends the segment and the next emits its samples, all
        // in one poll.
        machine->FoundEmpty = false;
        SmoothingStep(context, machine);
        if (machine->Emitted != emitted || machine->FoundEmpty) {
            return;
        }
    }
}

void SmoothingThread(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    kernel::SetCurrentThreadPriority(kDeviceThreadPriority);
    auto* machine = static_cast<SmoothingMachine*>(
        kernel::AllocatePool(kernel::PoolType::Paged, sizeof(SmoothingMachine)));
    if (machine == nullptr) {
        return;  // no work area: nothing is smoothed
    }
    InitializeSmoothingMachine(machine);
    ThreadPace pace;
    StartThreadPace(&pace, kernel::QuerySystemTime(), kSmoothingPeriodMs);
    while (AwaitNextPoint(&pace, &context->SmoothingThread)) {
        SmoothingPoll(context, machine);
    }
    kernel::FreePool(machine);
}

void OutputThread(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    kernel::SetCurrentThreadPriority(kDeviceThreadPriority);
    ThreadPace pace;
    StartThreadPace(&pace, kernel::QuerySystemTime(), kOutputPeriodMs);
    while (AwaitNextPoint(&pace, &context->OutputThread)) {
        TouchEvent event;
        if (!TakeTouchEvent(&context->OutputQueue, &event)) {
            continue;
        }
        ReportTouch(context, KindOf(event), event.X, event.Y);
        // Behind schedule, a second event goes out at the same point, at most two per period, so a
        // backlog drains gradually. The lag is judged by the first event's stamp, before the take
        // reuses the variable.
        if (OutputLags(event.Time, kernel::QuerySystemTime()) &&
            TakeTouchEvent(&context->OutputQueue, &event)) {
            ReportTouch(context, KindOf(event), event.X, event.Y);
        }
    }
}

}  // namespace orv::driver
