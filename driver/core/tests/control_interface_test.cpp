// The control device as the utility uses it, through the whole driver in the simulated world.
#include <gtest/gtest.h>

#include "driver/core/tests/driver_world_support.h"
#include "orv/control_codes.h"

namespace orv::driver::testing {
namespace {

using sim::ControlClient;

// Boots the whole driver for each test and opens two handles on the control device, so that a read
// can stay parked on one while requests go through the other. The simulated clock moves in the
// tests through RunFor and RunUntil and while a request blocks, so a test must let time pass
// before it looks for serial bytes, replies or mouse records.
class ControlInterfaceTest : public DriverWorldTest {
protected:
    void SetUp() override {
        Boot();
        // Lets the boot's probe and start command go out first. Otherwise they would mix with the
        // bytes a test counts.
        RunFor(100);
        requests = client.Open();
        reads = client.Open();
        ASSERT_NE(requests, 0);
        ASSERT_NE(reads, 0);
    }
    void TearDown() override { client.ExitProcess(); }

    // The default output size leaves room for an answer; tests pass 0 where the missing room is
    // the point.
    ControlClient::Result Call(uint32_t code, const Bytes& input = {}, uint32_t output = 101) {
        return client.DeviceIoControl(requests, code, input, output);
    }
    // Starts a read on the read handle; true when it is left pending.
    bool StartRead() {
        // A parked read shows as a failed call with ERROR_IO_PENDING, so a read that completes at
        // once and one that is refused both give false.
        const ControlClient::Result started = client.ReadFile(reads);
        return !started.ok && started.error == sim::ERROR_IO_PENDING;
    }

    ControlClient client;
    ControlClient::Handle requests = 0;
    ControlClient::Handle reads = 0;
};

TEST_F(ControlInterfaceTest, WriteToComportFramesTheCommandAndTheReplyReachesTheRead) {
    ASSERT_TRUE(StartRead());
    // SerialOut still holds the boot's bytes, so the test compares only what follows this
    // position.
    const size_t before = SerialOut().size();
    EXPECT_TRUE(Call(IOCTL_WRITE_TO_COMPORT, {0x22, 0x00, 0x0F}).ok);
    RunFor(200);
    const Bytes sent = SerialOut();
    EXPECT_EQ(Bytes(sent.begin() + static_cast<long>(before), sent.end()),
              (Bytes{0x11, 0x22, 0x00, 0x0F}));
    const std::optional<ControlClient::Result> read = client.ReadResult(reads);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->ok);
    // 3 × (0x0F − 0x00) + 4 bytes: the kind byte and 16 sensors of three bytes.
    EXPECT_EQ(read->bytes, 49u);
    EXPECT_EQ(read->output.front(), 0x22);
}

TEST_F(ControlInterfaceTest, WriteToComportUsesAtMostEightCommandBytes) {
    const size_t before = SerialOut().size();
    // Of the twelve bytes eight are kept, and the 0x11 put in front makes nine on the line.
    EXPECT_TRUE(Call(IOCTL_WRITE_TO_COMPORT, Bytes(12, 0x30)).ok);
    RunFor(50);
    EXPECT_EQ(SerialOut().size() - before, 9u);
    EXPECT_FALSE(Call(IOCTL_WRITE_TO_COMPORT, {}).ok);
}

TEST_F(ControlInterfaceTest, FramesBeforeTheFirstReadAreDropped) {
    EXPECT_TRUE(Call(IOCTL_WRITE_TO_COMPORT, {0x55}).ok);  // information reply, no read yet
    RunFor(200);
    ASSERT_TRUE(StartRead());
    RunFor(200);
    // The first reply was not kept for this read, which therefore still waits; only the reply to
    // the second command completes it.
    EXPECT_TRUE(client.ReadPending(reads));
    EXPECT_TRUE(Call(IOCTL_WRITE_TO_COMPORT, {0x55}).ok);
    RunFor(200);
    const std::optional<ControlClient::Result> read = client.ReadResult(reads);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, 20u);
}

TEST_F(ControlInterfaceTest, ASecondReadWhileOneIsParkedIsBusy) {
    ASSERT_TRUE(StartRead());
    const ControlClient::Handle third = client.Open();
    // The read comes from another handle than the parked one: the limit of one parked read holds
    // across handles, not per handle.
    const ControlClient::Result second = client.ReadFile(third);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, sim::ERROR_BUSY);
}

TEST_F(ControlInterfaceTest, ACancelledReadLeavesTheNextReadFree) {
    ASSERT_TRUE(StartRead());
    EXPECT_TRUE(client.CancelIo(reads));
    // The cancelled read's result is collected after the clock has moved on, and only then is a
    // new read tried.
    RunFor(1);
    const std::optional<ControlClient::Result> cancelled = client.ReadResult(reads);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_EQ(cancelled->error, sim::ERROR_OPERATION_ABORTED);
    EXPECT_TRUE(StartRead());
}

TEST_F(ControlInterfaceTest, ClosingTheLastHandleEndsTheParkedReadAndCalibrationMode) {
    EXPECT_TRUE(Call(IOCTL_CALIB_START, {0}).ok);
    ASSERT_TRUE(StartRead());
    EXPECT_EQ(world->context()->CalibrationMode.Load(), 1);
    // Both handles must go: the parked read and calibration mode are tied to the last close, and
    // either open handle would hold that off.
    client.CloseHandle(requests);
    client.CloseHandle(reads);
    RunFor(1);
    const std::optional<ControlClient::Result> read = client.ReadResult(reads);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->error, sim::ERROR_OPERATION_ABORTED);
    EXPECT_EQ(world->context()->CalibrationMode.Load(), 0);
    EXPECT_EQ(world->context()->ForwardGate.Load(), 0);
    EXPECT_EQ(world->context()->OpenCount.Load(), 1);  // the mouse class's own
}

TEST_F(ControlInterfaceTest, CalibrationModeSendsTouchReportsToTheUtilityInstead) {
    EXPECT_TRUE(Call(IOCTL_CALIB_START, {0}).ok);
    ASSERT_TRUE(StartRead());
    world->mouse().Clear();
    world->controller()->Tap(2000, 1000, world->kernel().Now(), 0);
    RunFor(100);
    const std::optional<ControlClient::Result> read = client.ReadResult(reads);
    ASSERT_TRUE(read.has_value());
    // The coordinates travel as four hexadecimal digits each, X first: 2000 is 07D0 and 1000 is
    // 03E8. With the leading byte and the closing 0x0D the frame is ten bytes long.
    EXPECT_EQ(read->output, (Bytes{0xC0, '0', '7', 'D', '0', '0', '3', 'E', '8', 0x0D}));
    EXPECT_TRUE(world->mouse().records().empty());
}

TEST_F(ControlInterfaceTest, CalibEndReloadsTheSettings) {
    // This changes only the registry. The driver goes on with the 3 it loaded at boot until the
    // request makes it read the settings again.
    world->registry().FindKey(kMode1Key)->SetValue(sim::registry::Value::Dword("TouchMode", 1));
    EXPECT_EQ(world->context()->Settings.TouchMode.Load(), 3);
    EXPECT_TRUE(Call(IOCTL_CALIB_END, {0}).ok);
    EXPECT_EQ(world->context()->Settings.TouchMode.Load(), 1);
}

TEST_F(ControlInterfaceTest, TouchEnableAndDisableAnswerWithTheState) {
    ControlClient::Result enabled = Call(IOCTL_TOUCH_ENABLE, {0});
    EXPECT_TRUE(enabled.ok);
    EXPECT_EQ(enabled.bytes, 1u);
    EXPECT_EQ(enabled.output.at(0), 1);
    ControlClient::Result disabled = Call(IOCTL_TOUCH_DISABLE, {0});
    EXPECT_EQ(disabled.bytes, 1u);
    EXPECT_EQ(disabled.output.at(0), 0);
    // With neither input nor output there is no buffer at all, and the request is refused.
    EXPECT_EQ(Call(IOCTL_TOUCH_ENABLE, {}, 0).error, sim::ERROR_INVALID_PARAMETER);
}

// Each request one byte short of what it takes is refused before it does anything.
TEST_F(ControlInterfaceTest, RequestsBelowTheirSizesAreRefusedUntouched) {
    struct Row {
        uint32_t code;
        Bytes input;
        uint32_t output;
    };
    // The mouse event takes eight bytes and gets seven. The requests that need one input byte get
    // none, and the two touch requests get neither an input nor an output buffer.
    const Row rows[] = {
        {IOCTL_MOUS_EVENT, Bytes(7, 1), 101}, {IOCTL_VENDOR_REQUEST, {}, 101},
        {IOCTL_WRITE_TO_COMPORT, {}, 101},    {IOCTL_OPEN_COMPORT, {}, 101},
        {IOCTL_TOUCH_DETECT, {}, 101},        {IOCTL_PORT_DETECT, {}, 101},
        {IOCTL_BUTTON_SELECT, {}, 101},       {IOCTL_TOUCH_ENABLE, {}, 0},
        {IOCTL_TOUCH_DISABLE, {}, 0},
    };
    world->mouse().Clear();
    const size_t sent = SerialOut().size();
    for (const Row& row : rows) {
        EXPECT_EQ(Call(row.code, row.input, row.output).error, sim::ERROR_INVALID_PARAMETER)
            << std::hex << row.code;
    }
    // Gives a command sent by mistake time to show on the line or at the mouse before the counts
    // are compared.
    RunFor(50);
    EXPECT_EQ(SerialOut().size(), sent);
    EXPECT_TRUE(world->mouse().records().empty());
    EXPECT_EQ(g_Driver.TouchEnabled.Load(), 0);
    // The touch requests need a buffer, input or output: the answer's byte only with room for it.
    ControlClient::Result enabled = Call(IOCTL_TOUCH_ENABLE, {}, 1);
    EXPECT_TRUE(enabled.ok);
    EXPECT_EQ(enabled.bytes, 1u);
    enabled = Call(IOCTL_TOUCH_ENABLE, {0}, 0);
    EXPECT_TRUE(enabled.ok);
    EXPECT_EQ(enabled.bytes, 0u);
}

TEST_F(ControlInterfaceTest, PortRequestsCheckTheNumberAndTheController) {
    // Both numbers fail the range check, which answers with a different error than a valid number
    // whose port is absent, such as 7 below.
    for (uint8_t port : {uint8_t{0}, uint8_t{100}}) {
        EXPECT_EQ(Call(IOCTL_TOUCH_DETECT, {port}).error, sim::ERROR_INVALID_PARAMETER);
        EXPECT_EQ(Call(IOCTL_OPEN_COMPORT, {port}).error, sim::ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(Call(IOCTL_TOUCH_DETECT, {1}).ok);
    // The port still exists, but nothing answers the probe; the caller gets the same error as for
    // a missing port.
    world->controller()->SetSilent(true);
    EXPECT_EQ(Call(IOCTL_TOUCH_DETECT, {1}).error, sim::ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(Call(IOCTL_CLOSE_COMPORT).ok);
    EXPECT_EQ(world->context()->PortDevice, nullptr);
    // No port is open after the close, so there is nothing to initialise.
    EXPECT_FALSE(Call(IOCTL_INIT_COMPORT).ok);
    EXPECT_EQ(Call(IOCTL_TOUCH_DETECT, {7}).error, sim::ERROR_DEVICE_NOT_CONNECTED);  // no COM7
}

// The utility's connection step probes the controller every 3 s until it links: a probe while a
// finger is down reads touch bytes before the echo. Touch goes on: the finger's release reaches
// the mouse, and so does the next tap.
TEST_F(ControlInterfaceTest, ADetectWhileAFingerIsDownLeavesTouchAlive) {
    // At each moment of a report's 12 ms: the echo comes after the report on the line.
    for (int offset = 0; offset < 12; ++offset) {
        SCOPED_TRACE(offset);
        world->mouse().Clear();
        const sim::Time down = world->kernel().Now();
        world->controller()->Hold(2000, 2000, down, 300);
        world->kernel().RunUntil(down + Ms(100 + offset));
        EXPECT_TRUE(Call(IOCTL_TOUCH_DETECT, {1}).ok);
        const sim::Time tap = world->controller()->Tap(1000, 1000, down + Ms(500), 30);
        world->kernel().RunUntil(tap + Ms(100));
        std::vector<uint16_t> buttons;
        for (const uint16_t b : MouseButtons()) {
            if (b != 0) {
                buttons.push_back(b);
            }
        }
        const uint16_t down1 = kernel::MOUSE_LEFT_BUTTON_DOWN, up = kernel::MOUSE_LEFT_BUTTON_UP;
        EXPECT_EQ(buttons, (std::vector<uint16_t>{down1, up, down1, up}));
    }
}

// Detecting or selecting a COM port that does not exist releases the working one; the reader
// thread then goes back to opening Port and touch comes back. A port closed on purpose stays
// closed, and a cancelled read alone does not restart reading.
class PortLossTest : public DriverWorldTest {};

TEST_F(PortLossTest, TouchComesBackUnlessThePortWasClosedOrTheReadStoppedOnPurpose) {
    const struct {
        uint32_t code;
        Bytes input;
        bool touchComesBack;
    } cases[] = {
        {IOCTL_TOUCH_DETECT, {9}, true},
        {IOCTL_PORT_DETECT, {9}, true},
        {IOCTL_CLOSE_COMPORT, {}, false},
        {IOCTL_STOP_INT, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case needs a fresh world, as the one before may have left the port closed or
        // reading stopped.
        world.reset();
        Boot();
        RunFor(100);
        ControlClient client;
        client.DeviceIoControl(client.Open(), c.code, c.input, 0);
        // Time for the reader thread to open Port again before the tap; a touch made earlier could
        // be lost.
        RunFor(100);
        world->mouse().Clear();
        const sim::Time release = world->controller()->Tap(2000, 2000, world->kernel().Now(), 0);
        world->kernel().RunUntil(release + Ms(100));
        EXPECT_EQ(!MouseButtons().empty(), c.touchComesBack);
        // Stopping the read leaves the port open although no touch arrives, so an open port alone
        // does not mean that touch works.
        EXPECT_EQ(world->context()->PortDevice != nullptr, c.code != IOCTL_CLOSE_COMPORT);
        client.ExitProcess();
    }
}

TEST_F(ControlInterfaceTest, UnknownAndUnsupportedCodesAreInvalidFunctions) {
    EXPECT_EQ(Call(0x222000).error, sim::ERROR_INVALID_FUNCTION);
    // This code has a name in the control codes, yet it gets the same answer as an unknown one.
    EXPECT_EQ(Call(IOCTL_RESET_PIPE).error, sim::ERROR_INVALID_FUNCTION);
}

TEST_F(ControlInterfaceTest, SyntheticDragReportsStraightToTheMouse) {
    world->mouse().Clear();
    const sim::Time start = world->kernel().Now();
    // X 1000, Y 1000, delay 10 ms, 3 steps of 100.
    EXPECT_TRUE(Call(IOCTL_MOUS_EVENT, {0xE8, 0x03, 0xE8, 0x03, 10, 3, 100, 0}).ok);
    // Five sleeps of 10 ms, each ended on the 1 ms tick after its time.
    EXPECT_GT(world->kernel().Now() - start, Ms(50));
    EXPECT_LE(world->kernel().Now() - start, Ms(55));
    const std::vector<sim::MouseRecord> records = world->mouse().records();
    // One record precedes the button press, then come the press, three steps and the release. The
    // third step ends at 1000 + 3 × 100 = 1300 on both axes.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[1].data.ButtonFlags, kernel::MOUSE_LEFT_BUTTON_DOWN);
    EXPECT_EQ(records[4].data.LastX, 1300);
    EXPECT_EQ(records[5].data.ButtonFlags, kernel::MOUSE_LEFT_BUTTON_UP);
    EXPECT_EQ(records[5].data.LastY, 1300);
    EXPECT_EQ(Call(IOCTL_MOUS_EVENT, {1, 2, 3}).error, sim::ERROR_INVALID_PARAMETER);
}

TEST_F(ControlInterfaceTest, ButtonSelectMakesTheNextTouchARightClickAndNotifies) {
    // The read is parked before the selection because frames that come before the first read are
    // dropped, and the notification would be lost with them.
    ASSERT_TRUE(StartRead());
    EXPECT_TRUE(Call(IOCTL_BUTTON_SELECT, {1}).ok);
    world->mouse().Clear();
    const sim::Time release = world->controller()->Tap(2000, 2000, world->kernel().Now(), 0);
    world->kernel().RunUntil(release + Ms(100));
    const std::optional<ControlClient::Result> read = client.ReadResult(reads);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->output, (Bytes{0xF2, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D}));
    const std::vector<uint16_t> buttons = MouseButtons();
    // Checking the first and the last button change shows that the whole click is a right one,
    // with no left press before it or left release after it.
    EXPECT_EQ(buttons.front(), kernel::MOUSE_RIGHT_BUTTON_DOWN);
    EXPECT_EQ(buttons.back(), kernel::MOUSE_RIGHT_BUTTON_UP);
}

TEST_F(DriverWorldTest, APortRequestOpensTheGlobalComPortNotOneOfTheCallersSession) {
    DriverWorldOptions options;
    options.comPort = 1;
    Boot(TypicalSettings(0), options);
    // The utility's user has a COM1 of their own in their logon session's device directory,
    // leading to another port; a control request runs in that session, the driver must not.
    sim::SerialLine otherLine(world->kernel());
    std::unique_ptr<sim::ComPort> other = sim::ComPort::Install(world->kernel(), 2, otherLine);
    ASSERT_NE(other, nullptr);
    ControlClient client;
    ASSERT_EQ(sim::CreateSessionLink(sim::AdministratorCaller().Account, "\\??\\COM1",
                                     other->deviceName()),
              STATUS_SUCCESS);
    const ControlClient::Handle handle = client.Open();
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(client.DeviceIoControl(handle, IOCTL_OPEN_COMPORT, {1}).ok);
    EXPECT_TRUE(world->comPort()->open());
    EXPECT_FALSE(other->open());
    client.ExitProcess();
    ASSERT_EQ(world->pnp().Remove(), STATUS_SUCCESS);
}

}  // namespace
}  // namespace orv::driver::testing
