// Motion smoothing: mapped touches reach the mouse along quadratic curves, one record per 5 ms.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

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

// The smoothing thread's state machine, one step per 1 ms poll.
struct SmoothingMachine;
uint32_t SmoothingMachineSize();
void InitializeSmoothingMachine(SmoothingMachine* machine);
void SmoothingStep(DeviceContext* context, SmoothingMachine* machine);

// Thread routines (context: the DeviceContext).
void SmoothingThread(void* context);
void OutputThread(void* context);

}  // namespace orv::driver
