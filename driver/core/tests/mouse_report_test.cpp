// Mouse event synthesis: the mouse class interface, the record ReportTouch builds for each kind,
// the wheel, the one-shot right button with its notification, the touch mode 6 release, the
// long-press right click, and what happens when the class is absent or refuses a record.
#include <gtest/gtest.h>

#include "driver/core/mouse_report.h"
#include "driver/core/tests/touch_test_support.h"
#include "driver/core/utility_queue.h"
#include "orv/control_codes.h"
#include "sim/kernel/sim_objects.h"

namespace orv::driver::testing {
namespace {

const Bytes kRightClickDone = {0xF2, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D};

class ReportTest : public TouchTest {
protected:
    NtStatus Report(uint8_t kind, int32_t x, int32_t y) {
        NtStatus status = STATUS_PENDING;
        OnThread([&] { status = ReportTouch(context(), kind, x, y); });
        return status;
    }

    // Sends one internal device-control request; returns its completion.
    kernel::Request Send(uint32_t code, void* input, uint32_t inputLength, void* output,
                         uint32_t outputLength) {
        kernel::Request request;
        request.ControlCode = code;
        request.InputBuffer = input;
        request.InputLength = inputLength;
        request.OutputBuffer = output;
        request.OutputLength = outputLength;
        NtStatus returned = STATUS_PENDING;
        OnThread([&] { returned = MouseClassRequest(context(), &request); });
        EXPECT_TRUE(request.Completed);
        EXPECT_EQ(returned, request.Status);
        return request;
    }
};

// ---- the mouse class interface ------------------------------------------------------------

TEST_F(ReportTest, AttributesAreTwelveZeroBytes) {
    uint8_t output[16];
    std::fill(std::begin(output), std::end(output), 0xFF);
    kernel::Request done = Send(IOCTL_MOUSE_QUERY_ATTRIBUTES, nullptr, 0, output, 12);
    EXPECT_EQ(done.Status, STATUS_SUCCESS);
    EXPECT_EQ(done.Information, 12u);
    EXPECT_EQ(Bytes(output, output + 12), Bytes(12, 0));
    EXPECT_EQ(output[12], 0xFF);

    done = Send(IOCTL_MOUSE_QUERY_ATTRIBUTES, nullptr, 0, output, 11);
    EXPECT_EQ(done.Status, STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(done.Information, 0u);
}

TEST_F(ReportTest, ConnectOnlyOnceAndWithWholeConnectData) {
    kernel::ConnectData data = rig.mouse().connectData();
    // The rig's class is connected already.
    EXPECT_EQ(Send(IOCTL_INTERNAL_MOUSE_CONNECT, &data, 16, nullptr, 0).Status,
              STATUS_SHARING_VIOLATION);

    context()->ClassService.Store(nullptr);  // as before any connect
    EXPECT_EQ(Send(IOCTL_INTERNAL_MOUSE_CONNECT, &data, 12, nullptr, 0).Status,
              STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Report(kTouchPress, 1, 2), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(Send(IOCTL_INTERNAL_MOUSE_CONNECT, &data, 16, nullptr, 0).Status, STATUS_SUCCESS);
    EXPECT_EQ(Report(kTouchPress, 1, 2), STATUS_SUCCESS);
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(ReportTest, OtherClassRequestsAreRefused) {
    const struct {
        uint32_t code;
        NtStatus status;
    } cases[] = {
        {IOCTL_INTERNAL_MOUSE_DISCONNECT, STATUS_NOT_IMPLEMENTED},
        {IOCTL_INTERNAL_MOUSE_ENABLE, STATUS_NOT_SUPPORTED},
        {IOCTL_INTERNAL_MOUSE_DISABLE, STATUS_NOT_SUPPORTED},
        {IOCTL_BUTTON_SELECT, STATUS_INVALID_DEVICE_REQUEST},
        {0, STATUS_INVALID_DEVICE_REQUEST},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.code, nullptr, 0, nullptr, 0).Status, c.status) << std::hex << c.code;
    }
}

// ---- records ------------------------------------------------------------------------------

TEST_F(ReportTest, EachKindIsOneAbsoluteRecordWithItsButton) {
    const sim::Time t = kernel.Now();
    EXPECT_EQ(Report(kTouchPress, 100, 200), STATUS_SUCCESS);
    EXPECT_EQ(Report(kTouchMove, 300, 400), STATUS_SUCCESS);
    EXPECT_EQ(Report(kTouchRelease, 500, 600), STATUS_SUCCESS);
    EXPECT_EQ(Report(0xC3, 700, 800), STATUS_DATA_ERROR);
    const std::vector<Record> expected = {
        {t, kLeftDown, 0, 100, 200}, {t, 0, 0, 300, 400}, {t, kLeftUp, 0, 500, 600}};
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(context()->LastReportedX.Load(), 500);
    EXPECT_EQ(context()->LastReportedY.Load(), 600);
    EXPECT_EQ(context()->InputRecord.ButtonFlags, 0);  // cleared after each delivery
}

// A press whose release was lost: the next press releases it first, where the pointer was, so
// that what it held is not dragged to the new place.
TEST_F(ReportTest, APressWhileAPressIsOutReleasesTheFirstWhereItWas) {
    Report(kTouchPress, 100, 200);
    Report(kTouchMove, 300, 400);
    Report(kTouchPress, 5000, 6000);
    Report(kTouchRelease, 5000, 6000);
    const std::vector<Record> expected = {{0, kLeftDown, 0, 100, 200},
                                          {0, 0, 0, 300, 400},
                                          {0, kLeftUp, 0, 300, 400},
                                          {0, kLeftDown, 0, 5000, 6000},
                                          {0, kLeftUp, 0, 5000, 6000}};
    EXPECT_EQ(Records(), expected);
}

// The driver's own release of a lost touch comes once; the touch's release, should it still come,
// only moves the pointer, and the next touch is a touch like any other.
TEST_F(ReportTest, ALostTouchIsReleasedOnce) {
    context()->ButtonMode.Store(2);
    Report(kTouchPress, 100, 200);
    OnThread([&] {
        ReleaseLostTouch(context());
        ReleaseLostTouch(context());
    });
    Report(kTouchRelease, 150, 250);
    Report(kTouchPress, 500, 600);
    Report(kTouchRelease, 500, 600);
    EXPECT_EQ(ButtonSequence(),
              (std::vector<uint16_t>{kRightDown, kRightUp, 0, kLeftDown, kLeftUp}));
    // The one-shot right click ended with its press's release.
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{kRightClickDone});
    EXPECT_EQ(context()->HeldButton.Load(), 0);
}

TEST_F(ReportTest, WithoutTheClassReportsAreLost) {
    context()->ClassService.Store(nullptr);
    EXPECT_EQ(Report(kTouchMove, 300, 400), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(context()->LastReportedX.Load(), 0);
    EXPECT_TRUE(Records().empty());
}

// ---- scroll mode --------------------------------------------------------------------------

// Moves of no touch held back (touch mode 5 reports no press): 30 wheel units per 100 absolute
// units from the last record, a finger moving up scrolling up, in the same record as the move.
TEST_F(ReportTest, ScrollModeTurnsVerticalMovesIntoWheelData) {
    const struct {
        int32_t scroll, lastY, y;
        uint16_t buttons;
        int16_t wheel;
    } cases[] = {
        {1, 30000, 29750, kWheel, 75},   // finger up: scroll up
        {1, 30000, 30250, kWheel, -75},  // finger down
        {1, 30000, 29997, 0, 0},         // less than a unit: kept for the next move
        {1, 30000, 29000, kWheel, 300},
        {1, 0, -200000, kWheel, 32767},  // an absurd jump: the largest amount a record holds
        {0, 30000, 29000, 0, 0},         // scroll off
        {2, 30000, 29000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scroll << " " << c.lastY << " " << c.y);
        settings().Scroll.Store(c.scroll);
        context()->LastReportedY.Store(c.lastY);
        context()->ScrollRemainder = 0;
        rig.mouse().Clear();
        Report(kTouchMove, 1234, c.y);
        const std::vector<Record> records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].buttons, c.buttons);
        EXPECT_EQ(records[0].wheel, c.wheel);
        EXPECT_EQ(records[0].x, 1234);  // the pointer moves in the same record
        EXPECT_EQ(records[0].y, c.y);
    }
}

class ScrollTest : public ReportTest {
protected:
    ScrollTest() { settings().Scroll.Store(1); }

    // A touch from (x, y0) to (x, y1) in `moves` equal steps, pressed and released.
    void Swipe(int32_t x, int32_t y0, int32_t y1, int32_t moves) {
        Report(kTouchPress, x, y0);
        for (int32_t i = 1; i <= moves; ++i) {
            Report(kTouchMove, x, y0 + (y1 - y0) * i / moves);
        }
        Report(kTouchRelease, x, y1);
    }

    int32_t WheelTotal() {
        int32_t total = 0;
        for (const Record& r : Records()) {
            total += r.wheel;
            EXPECT_EQ(r.wheel != 0, r.buttons == kWheel);
        }
        return total;
    }
};

// The wheel turns by the distance the finger moved, however fast: 112 pixels of a 1080-pixel
// monitor (6797 units) scroll 2039 wheel units in 100 records or in 5, where per-record
// truncation gave none for the slow swipe.
TEST_F(ScrollTest, TheWheelFollowsTheDistanceNotTheSpeed) {
    for (const int32_t moves : {100, 5, 1}) {
        SCOPED_TRACE(moves);
        rig.mouse().Clear();
        Swipe(20000, 40000, 40000 - 6797, moves);
        EXPECT_EQ(WheelTotal(), 2039);
    }
    rig.mouse().Clear();
    Swipe(20000, 30000, 36797, 100);  // finger down: scrolls down
    EXPECT_EQ(WheelTotal(), -2039);
}

// A touch that scrolls presses no button: the pointer follows the finger, the wheel turns, and
// its release is one more move.
TEST_F(ScrollTest, ATouchThatScrollsPressesNoButton) {
    Swipe(20000, 40000, 30000, 20);
    for (const uint16_t buttons : ButtonSequence()) {
        EXPECT_TRUE(buttons == 0 || buttons == kWheel) << buttons;
    }
    EXPECT_EQ(Records().front(), (Record{0, 0, 0, 20000, 40000}));
    EXPECT_EQ(Records().back().y, 30000);
    EXPECT_EQ(context()->HeldButton.Load(), 0);
    // A sideways swipe is no tap either, and turns no wheel.
    rig.mouse().Clear();
    Report(kTouchPress, 20000, 40000);
    Report(kTouchMove, 21000, 40000);
    Report(kTouchRelease, 22000, 40000);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{0, 0, 0}));
}

// A touch that stays within the tap's slop is a click: pressed where it went down when it lifts.
TEST_F(ScrollTest, ATapIsStillAClick) {
    Report(kTouchPress, 20000, 40000);
    Report(kTouchMove, 20300, 39600);  // within the slop: no wheel yet either
    Report(kTouchRelease, 20300, 39600);
    const std::vector<Record> expected = {{0, 0, 0, 20000, 40000},
                                          {0, 0, 0, 20300, 39600},
                                          {0, kLeftDown, 0, 20000, 40000},
                                          {0, kLeftUp, 0, 20300, 39600}};
    EXPECT_EQ(Records(), expected);
    // Touch mode 6 clicks at the press already; its moves scroll.
    settings().TouchMode.Store(6);
    rig.mouse().Clear();
    Report(kTouchPress, 20000, 40000);
    Report(kTouchMove, 20000, 39000);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kLeftDown, kWheel}));
}

TEST_F(ReportTest, OneShotRightButtonThenLeftAgain) {
    context()->ButtonMode.Store(2);
    Report(kTouchPress, 10, 10);
    Report(kTouchMove, 20, 20);  // dragged with the right button held
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
    Report(kTouchRelease, 30, 30);
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{kRightClickDone});
    EXPECT_EQ(context()->ButtonMode.Load(), 1);
    Report(kTouchPress, 40, 40);
    Report(kTouchRelease, 40, 40);
    EXPECT_EQ(ButtonSequence(),
              (std::vector<uint16_t>{kRightDown, 0, kRightUp, kLeftDown, kLeftUp}));
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
}

TEST_F(ReportTest, ARefusedRecordChangesNothing) {
    context()->ButtonMode.Store(2);
    settings().TouchMode.Store(6);
    Report(kTouchMove, 5, 5);
    rig.mouse().SetConsuming(false);
    EXPECT_EQ(Report(kTouchPress, 10, 10), STATUS_SUCCESS);
    EXPECT_EQ(Report(kTouchRelease, 20, 20), STATUS_SUCCESS);
    EXPECT_EQ(context()->LastReportedX.Load(), 5);
    EXPECT_EQ(context()->ButtonMode.Load(), 2);  // no notification, still one-shot
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
    rig.mouse().SetConsuming(true);
    kernel.RunFor(50 * kMs);  // no mode-6 release was armed
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(ReportTest, ModeSixReleasesATapTenMillisecondsLater) {
    settings().TouchMode.Store(6);
    const sim::Time t = kernel.Now();
    Report(kTouchPress, 100, 200);
    kernel.RunFor(50 * kMs);
    const std::vector<Record> expected = {{t, kLeftDown, 0, 100, 200},
                                          {t + 11 * kMs, kLeftUp, 0, 100, 200}};  // next tick
    EXPECT_EQ(Records(), expected);
}

// ---- long press -----------------------------------------------------------------------------

// A started touch path with a calibrated window (raw r → 16 r) and the long press on: 1000 ms
// within 20 raw units.
class LongPressTest : public ReportTest {
protected:
    LongPressTest() {
        Calibrate(settings());
        settings().LongP_RClick.Store(1);
        settings().LongP_Time.Store(1000);
        settings().LongP_Area.Store(20);
        rig.Start();
    }

    void FeedAt(sim::Time at, Bytes bytes) {
        kernel.At(at, [this, bytes] { rig.Feed(bytes); });
    }

    // A finger resting at (x, y): a move report every 12 ms from `from` until before `to`, as
    // the controller reports a touch that is down.
    void FeedMoves(sim::Time from, sim::Time to, int16_t x, int16_t y) {
        for (sim::Time at = from; at < to; at += 12 * kMs) {
            FeedAt(at, Move(x, y));
        }
    }

    std::vector<Record> ButtonRecords() {
        std::vector<Record> out;
        for (const Record& r : Records()) {
            if (r.buttons != 0) {
                out.push_back(r);
            }
        }
        return out;
    }

    static constexpr sim::Time kT0 = 100 * kMs;
};

TEST_F(LongPressTest, FingerHeldStillGivesARightClickWhereItWentDown) {
    FeedAt(kT0, Press(1000, 1000));
    FeedMoves(kT0 + 300 * kMs, kT0 + 1500 * kMs, 1020, 980);  // 20 units: still within the area
    FeedAt(kT0 + 1500 * kMs, Release(1020, 980));
    kernel.RunUntil(kT0 + 2000 * kMs);
    const std::vector<Record> buttons = ButtonRecords();
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0].buttons, kLeftDown);
    // The timer ends on the first 1 ms tick after its second. The finger's left press is
    // released first, where it went down, so that no left button stays held after the click.
    const Record leftUp{kT0 + 1001 * kMs, kLeftUp, 0, 16000, 16000};
    const Record rightDown{kT0 + 1001 * kMs, kRightDown, 0, 16000, 16000};
    const Record rightUp{kT0 + 1001 * kMs, kRightUp, 0, 16000, 16000};
    EXPECT_EQ(buttons[1], leftUp);
    EXPECT_EQ(buttons[2], rightDown);
    EXPECT_EQ(buttons[3], rightUp);
    // The finger's own release follows the right press, so it releases the right button.
    EXPECT_EQ(buttons[4].buttons, kRightUp);
    EXPECT_EQ(context()->HeldButton.Load(), 0);
    EXPECT_EQ(context()->ButtonMode.Load(), 1);
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);
}

TEST_F(LongPressTest, MovingBeyondTheAreaCancelsIt) {
    FeedAt(kT0, Press(1000, 1000));
    FeedMoves(kT0 + 300 * kMs, kT0 + 1500 * kMs, 1000, 1021);
    FeedAt(kT0 + 1500 * kMs, Release(1000, 1021));
    kernel.RunUntil(kT0 + 2000 * kMs);
    EXPECT_EQ(ButtonSequence().front(), kLeftDown);
    std::vector<uint16_t> buttons;
    for (const Record& r : ButtonRecords()) {
        buttons.push_back(r.buttons);
    }
    EXPECT_EQ(buttons, (std::vector<uint16_t>{kLeftDown, kLeftUp}));
}

// A touch whose reports stop (its cable pulled, its controller without power) is released where
// it was last, once, a quarter of a second after its last report, and its long press is called
// off. A touch that brings no moves (the controller reports presses and releases only) is not
// taken for lost however long it rests.
TEST_F(LongPressTest, ATouchWhoseReportsStopIsReleasedWhereItWasLast) {
    FeedAt(kT0, Press(1000, 1000));
    FeedMoves(kT0 + 12 * kMs, kT0 + 200 * kMs, 1010, 1010);
    kernel.RunUntil(kT0 + 3000 * kMs);
    const std::vector<Record> buttons = ButtonRecords();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].buttons, kLeftDown);
    // The last move came at 192 ms; the watch ends on the tick after its 250 ms. The pointer
    // was last where the smoothing had brought it.
    EXPECT_EQ(buttons[1], (Record{kT0 + 443 * kMs, kLeftUp, 0, 16159, 16159}));
    EXPECT_EQ(context()->HeldButton.Load(), 0);
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);
    // Should the release still come, it only moves the pointer.
    rig.mouse().Clear();
    FeedAt(kT0 + 3000 * kMs, Release(1010, 1010));
    kernel.RunUntil(kT0 + 3100 * kMs);
    EXPECT_FALSE(Records().empty());
    EXPECT_TRUE(ButtonRecords().empty());

    settings().LongP_RClick.Store(0);
    rig.mouse().Clear();
    FeedAt(kT0 + 4000 * kMs, Press(1000, 1000));
    FeedAt(kT0 + 6000 * kMs, Release(1000, 1000));
    kernel.RunUntil(kT0 + 6100 * kMs);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kLeftDown, kLeftUp}));
    EXPECT_GT(Records()[1].time, kT0 + 6000 * kMs);
}

TEST_F(LongPressTest, IgnoredWhileTheRightButtonIsSelected) {
    context()->ButtonMode.Store(2);
    FeedAt(kT0, Press(1000, 1000));
    FeedAt(kT0 + 1500 * kMs, Release(1000, 1000));
    kernel.RunUntil(kT0 + 2000 * kMs);
    std::vector<uint16_t> buttons;
    for (const Record& r : ButtonRecords()) {
        buttons.push_back(r.buttons);
    }
    EXPECT_EQ(buttons, (std::vector<uint16_t>{kRightDown, kRightUp}));
    // The one-shot click's notification reaches the utility when its release is reported.
    const std::vector<TouchRig::UtilityFrame> frames = rig.utilityFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, kRightClickDone);
    EXPECT_EQ(frames[0].time, ButtonRecords()[1].time);
}

TEST_F(ReportTest, LongPressDiscardsWhatWaitsForTheUtility) {
    // After its right click the long press ends the utility's read and discards every stored
    // frame, its own notification among them.
    settings().LongP_RClick.Store(1);
    settings().LongP_Time.Store(1000);
    const Bytes reply = {0xD3};
    OnThread([&] {
        QueueForUtility(context(), reply.data(), 1);
        TrackLongPress(context(), kTouchPress, 1, 2, 300, 400);
    });
    kernel.RunFor(1001 * kMs);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kRightDown, kRightUp}));
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
}

TEST_F(ReportTest, LongPressNeedsItsSetting) {
    settings().LongP_RClick.Store(0);
    settings().LongP_Time.Store(10);
    OnThread([&] { TrackLongPress(context(), kTouchPress, 1, 2, 300, 400); });
    kernel.RunFor(100 * kMs);
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);
    EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace orv::driver::testing
