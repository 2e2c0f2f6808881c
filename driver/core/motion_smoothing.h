// Motion smoothing: mapped touches reach the mouse along quadratic curves, one record per 5 ms.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"
#include "driver/core/touch_event_queue.h"

namespace orv::driver {

struct Point {
    int32_t X, Y;
};

Point Bezier(Point a, Point b, Point c, double t);
// Point k (0..4) of the straight line from a to b in quarters.
Point Line(Point a, Point b, int32_t k);

// Appends to the smoothing queue, stamped with the tick count.
NtStatus PushSmoothing(DeviceContext* context, uint8_t kind, int32_t x, int32_t y);
// Appends to the output queue, stamped with the system time in milliseconds.
NtStatus PushOutput(DeviceContext* context, uint8_t kind, int32_t x, int32_t y);

inline constexpr uint32_t kMostEmittedInAStep = 5;

enum class SmoothingState : uint32_t {
    Waiting,
    Started,
    Second,
    Build,
    Curve,
    Straight,
    AwaitNext
};

// The smoothing thread's state machine, stepped by the thread's 1 ms polls. The thread keeps it
// in a work area of paged memory.
struct SmoothingMachine {
    SmoothingState State;
    bool Pending;           // Current still has to be handled by Waiting
    bool Extend;            // a move arrived while a segment was being sampled
    uint32_t Step;          // i: the sample of the segment, 1..3
    double Fraction;        // t of the last sample
    TouchEvent Current;     // the last event taken
    TouchEvent P0, P1, P2;  // start, control and end of the segment
    Point A, B, C;          // the segment's curve points
    Point Q;                // the last emitted point
    uint64_t LastTick;      // Time of the last event that started or extended a segment
    uint32_t Emitted;       // events emitted so far (modulo 2^32)
    bool FoundEmpty;        // a take found the smoothing queue empty
    // While a step runs: where the events it emits (five at most: a straight line) are gathered
    // until its end appends them, on the step's stack.
    TouchEvent* Outgoing;
    uint32_t OutgoingCount;
};

void InitializeSmoothingMachine(SmoothingMachine* machine);
void SmoothingStep(DeviceContext* context, SmoothingMachine* machine);
// Steps until one emits or finds the smoothing queue empty. A step that only takes an event on to
// the next state (the move that extends a segment, the segment it starts) is followed at once by
// the next, so that an event's samples are emitted in the poll that takes it instead of two polls
// later. Every such chain ends within a few steps: each step either takes an event, emits, or
// moves to a state that does one of them next.
void SmoothingSteps(DeviceContext* context, SmoothingMachine* machine);

// Ticks after which the smoothing stops waiting for a segment's next event.
inline constexpr uint64_t kLongGapTicks = 240'000'000;

// Gap since the last event that started or extended a segment: long when it reaches
// kLongGapTicks ticks of the kernel's clock. Counted in ticks: in time units both sides would be
// multiplied by the same clock increment, which changes nothing short of an overflow some 10^14
// ticks away.
inline bool LongGap(const SmoothingMachine* machine) {
    return kernel::QueryTickCount() - machine->LastTick >= kLongGapTicks;
}

// Whether a step in the machine's state does nothing while the smoothing queue is empty: the
// states that wait for the next event, short of a long gap.
inline bool AwaitsAnEvent(const SmoothingMachine* machine) {
    switch (machine->State) {
        case SmoothingState::Waiting:
            return !machine->Pending;
        case SmoothingState::Started:
            return true;
        case SmoothingState::Second:
        case SmoothingState::AwaitNext:
            return !LongGap(machine);
        default:
            return false;
    }
}

// One poll of the smoothing thread: SmoothingSteps, unless the machine waits for an event and
// none is queued. Most polls come while the next report is still on the line (ten polls a report
// at 9600 baud) and see so without a step; inline, as they cost little more than the look.
inline void SmoothingPoll(DeviceContext* context, SmoothingMachine* machine) {
    if (TouchEventQueueLooksEmpty(&context->SmoothingQueue) && AwaitsAnEvent(machine)) {
        return;
    }
    SmoothingSteps(context, machine);
}

// Thread routines (context: the DeviceContext).
void SmoothingThread(void* context);
void OutputThread(void* context);

}  // namespace orv::driver
