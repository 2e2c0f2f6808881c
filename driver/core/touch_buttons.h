// What a touch becomes at the mouse: the records ReportTouch delivers for each of its events, the
// press held back in scroll mode until the touch shows whether it taps or scrolls, the wheel by
// distance, and the driver's own release of a button whose touch was lost.
//
// Everything here runs with the report lock held; it only decides, ReportTouch delivers.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// A record to deliver: its buttons, its wheel data and its position. `Own`: the press or release
// of the event being reported (the touch's own), as against a release the driver adds for a
// press whose release was lost.
struct PlannedRecord {
    uint16_t ButtonFlags;
    uint16_t ButtonData;
    int32_t X;
    int32_t Y;
    bool Own;
};

// At most three records for one event: a lost press's release and the event's own press, a tap
// of scroll mode reaching the mouse at its release (its press and release), or the long press's
// right click with the left release before it.
struct RecordPlan {
    PlannedRecord Records[3];
    uint32_t Count;
};

// The records for a press (0xC0), move (0xC1) or release (0xC2) at (x, y), and what the touch
// under way becomes. Any other kind plans nothing.
void PlanTouchRecords(DeviceContext* context, uint8_t kind, int32_t x, int32_t y, RecordPlan* plan);

// The release of the button held at the class, where the pointer was last (nothing when none is
// held), and the end of the touch under way: its press, if still held back, is dropped, and the
// rest of it only moves the pointer.
void PlanLostTouchRelease(DeviceContext* context, RecordPlan* plan);

// The long press's right click where the touch went down: the touch's left press released there
// first (or its held-back press dropped), a right press and a right release. The touch's own
// release is then reported as a right release, as after any right press.
void PlanLongPressClick(DeviceContext* context, int32_t x, int32_t y, RecordPlan* plan);

// Whether flags press a button, or release one.
inline bool IsPress(uint16_t buttonFlags) {
    return buttonFlags == kernel::MOUSE_LEFT_BUTTON_DOWN ||
           buttonFlags == kernel::MOUSE_RIGHT_BUTTON_DOWN;
}
inline bool IsRelease(uint16_t buttonFlags) {
    return buttonFlags == kernel::MOUSE_LEFT_BUTTON_UP ||
           buttonFlags == kernel::MOUSE_RIGHT_BUTTON_UP;
}

}  // namespace orv::driver
