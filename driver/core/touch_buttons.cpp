#include "driver/core/touch_buttons.h"

namespace orv::driver {

namespace {

constexpr int32_t kOneShotRightButton = 2;

// How far a touch of scroll mode may wander from where it went down and still be a tap: about
// eight pixels of a monitor 1080 pixels high (the absolute range spans it in 65536 units), more
// than a resting finger's jitter and less than the shortest swipe meant to scroll.
constexpr int64_t kTapSlop = 512;
// The wheel's rate: 30 wheel units per 100 absolute units the finger moves up or down, counted
// in hundredths so that the remainder of one record carries into the next.
constexpr int64_t kWheelPerHundred = 30;
constexpr int64_t kHundred = 100;

void Add(RecordPlan* plan, uint16_t buttonFlags, uint16_t buttonData, int32_t x, int32_t y,
         bool own) {
    plan->Records[plan->Count++] = {buttonFlags, buttonData, x, y, own};
}

uint16_t PressFlags(DeviceContext* context) {
    return context->ButtonMode.Load() == kOneShotRightButton ? kernel::MOUSE_RIGHT_BUTTON_DOWN
                                                             : kernel::MOUSE_LEFT_BUTTON_DOWN;
}

uint16_t ReleaseFlags(uint16_t pressFlags) {
    return pressFlags == kernel::MOUSE_RIGHT_BUTTON_DOWN ? kernel::MOUSE_RIGHT_BUTTON_UP
                                                         : kernel::MOUSE_LEFT_BUTTON_UP;
}

// A press whose release was lost (a report cut on the line, the utility's probe in between) is
// released first, where the pointer was when it was last seen, so that a new press does not drag
// what the old one held to the new place.
void ReleaseHeld(DeviceContext* context, RecordPlan* plan) {
    const uint16_t held = context->HeldButton.Load();
    if (held != 0) {
        Add(plan, ReleaseFlags(held), 0, context->LastReportedX.Load(),
            context->LastReportedY.Load(), false);
    }
}

int64_t Distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

// The wheel for a move from `fromY` to y: 30 units per 100 the finger moved, a finger moving up
// (y decreasing) scrolling up, the fraction left over kept for the next move. Zero when not a
// whole unit has gathered yet.
uint16_t Wheel(DeviceContext* context, int32_t fromY, int32_t y) {
    const int64_t total =
        int64_t{context->ScrollRemainder} + (int64_t{fromY} - y) * kWheelPerHundred;
    int64_t units = total / kHundred;
    context->ScrollRemainder = static_cast<int32_t>(total - units * kHundred);
    context->ScrollY = y;
    // A record carries at most a 16-bit amount; the rest of an absurd jump is not kept.
    units = units > INT16_MAX ? INT16_MAX : (units < INT16_MIN ? INT16_MIN : units);
    return static_cast<uint16_t>(static_cast<int16_t>(units));
}

void PlanPress(DeviceContext* context, int32_t x, int32_t y, RecordPlan* plan) {
    ReleaseHeld(context, plan);
    context->ScrollRemainder = 0;
    context->ScrollY = y;
    // Scroll mode holds the press back: a touch that scrolls presses no button (a swipe would
    // select or drag what lies under it while the wheel turns), one that stays put is a click.
    // Touch mode 6 clicks at the press already.
    if (context->Settings.Scroll.Load() == 1 &&
        context->Settings.TouchMode.Load() != kTouchModeClick) {
        context->TouchState = TouchHeldBack;
        context->HeldBackX = x;
        context->HeldBackY = y;
        Add(plan, 0, 0, x, y, false);  // the pointer follows the finger meanwhile
        return;
    }
    const uint16_t flags = PressFlags(context);
    g_Driver.LastPressFlags.Store(flags);
    context->TouchState = TouchPressed;
    Add(plan, flags, 0, x, y, true);
}

void PlanMove(DeviceContext* context, int32_t x, int32_t y, RecordPlan* plan) {
    const uint32_t state = context->TouchState;
    if (state == TouchHeldBack && (Distance(x, context->HeldBackX) > kTapSlop ||
                                   Distance(y, context->HeldBackY) > kTapSlop)) {
        // No tap: the touch scrolls, from where it went down.
        context->TouchState = TouchScrolling;
    }
    uint16_t flags = 0;
    uint16_t data = 0;
    if (context->Settings.Scroll.Load() == 1) {
        switch (context->TouchState) {
            case TouchScrolling:
                data = Wheel(context, context->ScrollY, y);
                break;
            case TouchIdle:
            case TouchPressed:
                // Moves of no press held back (touch mode 5 reports no press, mode 6 releases
                // its press at once): from the last record on.
                data = Wheel(context, context->LastReportedY.Load(), y);
                break;
            default:
                break;
        }
        if (data != 0) {
            flags = kernel::MOUSE_WHEEL;
        }
    }
    Add(plan, flags, data, x, y, false);
}

void PlanRelease(DeviceContext* context, int32_t x, int32_t y, RecordPlan* plan) {
    const uint32_t state = context->TouchState;
    context->TouchState = TouchIdle;
    switch (state) {
        case TouchEnded:
            // Released once already, by the driver.
            Add(plan, 0, 0, x, y, false);
            return;
        case TouchScrolling: {
            const uint16_t data = Wheel(context, context->ScrollY, y);
            Add(plan, data != 0 ? kernel::MOUSE_WHEEL : 0, data, x, y, false);
            return;
        }
        case TouchHeldBack: {
            // A tap of scroll mode: its click, where it went down.
            const uint16_t flags = PressFlags(context);
            g_Driver.LastPressFlags.Store(flags);
            Add(plan, flags, 0, context->HeldBackX, context->HeldBackY, true);
            Add(plan, ReleaseFlags(flags), 0, x, y, true);
            return;
        }
        default:
            // The button of the last press reported, as after a long press's right click.
            Add(plan, ReleaseFlags(g_Driver.LastPressFlags.Load()), 0, x, y, true);
            return;
    }
}

}  // namespace

void PlanTouchRecords(DeviceContext* context, uint8_t kind, int32_t x, int32_t y,
                      RecordPlan* plan) {
    plan->Count = 0;
    switch (kind) {
        case kTouchPress:
            PlanPress(context, x, y, plan);
            break;
        case kTouchMove:
            PlanMove(context, x, y, plan);
            break;
        case kTouchRelease:
            PlanRelease(context, x, y, plan);
            break;
        default:
            break;
    }
}

void PlanLostTouchRelease(DeviceContext* context, RecordPlan* plan) {
    plan->Count = 0;
    ReleaseHeld(context, plan);
    if (context->TouchState != TouchIdle) {
        context->TouchState = TouchEnded;
    }
}

void PlanLongPressClick(DeviceContext* context, int32_t x, int32_t y, RecordPlan* plan) {
    plan->Count = 0;
    // The finger's own press went out as a left press. Left held, it would stay down after the
    // right click (the finger's release then releases the right button), and the next touch
    // would drag from here: the left button is released where it went down first.
    if (context->HeldButton.Load() == kernel::MOUSE_LEFT_BUTTON_DOWN) {
        Add(plan, kernel::MOUSE_LEFT_BUTTON_UP, 0, x, y, false);
    }
    g_Driver.LastPressFlags.Store(kernel::MOUSE_RIGHT_BUTTON_DOWN);
    context->TouchState = TouchLongPressed;
    Add(plan, kernel::MOUSE_RIGHT_BUTTON_DOWN, 0, x, y, false);
    Add(plan, kernel::MOUSE_RIGHT_BUTTON_UP, 0, x, y, false);
}

}  // namespace orv::driver
