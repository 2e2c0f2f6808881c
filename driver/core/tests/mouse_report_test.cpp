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
        OnThread([&] {
            status = ReportTouch(context(), kind, x, y);
            // The class was called at dispatch level; the caller is back at its own.
            EXPECT_EQ(kernel::CurrentIrql(), kernel::kPassiveLevel);
        });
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
}

TEST_F(ReportTest, WithoutTheClassReportsAreLost) {
    context()->ClassService.Store(nullptr);
    EXPECT_EQ(Report(kTouchMove, 300, 400), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(context()->LastReportedX.Load(), 0);
    EXPECT_TRUE(Records().empty());
}

TEST_F(ReportTest, ScrollModeTurnsVerticalMovesIntoWheelData) {
    const struct {
        int32_t scroll, lastY, y;
        uint16_t buttons;
        int16_t wheel;
    } cases[] = {
        {1, 30000, 29750, kWheel, 60},   // finger up: scroll up
        {1, 30000, 30250, kWheel, -60},  // finger down
        {1, 30000, 29970, 0, 0},         // |d| = 30 is no scroll
        {1, 30000, 29969, kWheel, 0},    // d = 31: the wheel flag, and 31 / 100 = 0 steps
        {1, 30000, 29920, kWheel, 0},    // d = 80
        {1, 30000, 29000, kWheel, 300},
        {1, 0, -40000, kWheel, -7650},  // d = 40000 taken as 16 bits: −25536 → −255 × 30
        {0, 30000, 29000, 0, 0},        // scroll off
        {2, 30000, 29000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scroll << " " << c.lastY << " " << c.y);
        settings().Scroll.Store(c.scroll);
        context()->LastReportedY.Store(c.lastY);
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

TEST_F(ReportTest, PressesAndReleasesCarryNoWheel) {
    settings().Scroll.Store(1);
    context()->LastReportedY.Store(30000);
    Report(kTouchPress, 0, 0);
    Report(kTouchRelease, 0, 30000);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kLeftDown, kLeftUp}));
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
    FeedAt(kT0 + 300 * kMs, Move(1020, 980));  // 20 units: still within the area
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
    EXPECT_EQ(context()->LeftHeld.Load(), 0);
    EXPECT_EQ(context()->ButtonMode.Load(), 1);
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);
}

TEST_F(LongPressTest, MovingBeyondTheAreaCancelsIt) {
    FeedAt(kT0, Press(1000, 1000));
    FeedAt(kT0 + 300 * kMs, Move(1000, 1021));
    FeedAt(kT0 + 1500 * kMs, Release(1000, 1021));
    kernel.RunUntil(kT0 + 2000 * kMs);
    EXPECT_EQ(ButtonSequence().front(), kLeftDown);
    std::vector<uint16_t> buttons;
    for (const Record& r : ButtonRecords()) {
        buttons.push_back(r.buttons);
    }
    EXPECT_EQ(buttons, (std::vector<uint16_t>{kLeftDown, kLeftUp}));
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
