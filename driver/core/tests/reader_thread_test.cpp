// The reader thread: reconnect attempts while no port is open, reads fed to the frame parser,
// and how it waits when a read does not come back.
#include <gtest/gtest.h>

#include "driver/core/motion_smoothing.h"
#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/testing/serial_rig.h"
#include "driver/core/testing/touch_rig.h"
#include "driver/core/touch_path.h"

namespace orv::driver {
namespace {

using sim::kMillisecond;
using sim::kSecond;
using sim::Time;
using testing::SerialRig;
using testing::SerialRigOptions;
using Bytes = std::vector<uint8_t>;

class ReaderThreadTest : public ::testing::Test {
protected:
    ReaderThreadTest() { Build({}); }
    // A rig whose settings (Port among them) are loaded, as at device start.
    void Build(const SerialRigOptions& options) {
        rig_.reset();
        rig_ = std::make_unique<SerialRig>(kernel_, options);
        rig_->Run([this] { LoadSettings(context()); });
    }
    DeviceContext* context() { return rig_->context(); }
    uint16_t Failures() { return g_Driver.ReconnectFailures.Load(); }
    bool ReadOut() { return context()->ReadInProgress != 0; }

    sim::Kernel kernel_;
    std::unique_ptr<SerialRig> rig_;
};

TEST_F(ReaderThreadTest, AMissingPortIsTriedTenTimesFiveSecondsApartThenNoMore) {
    SerialRigOptions options;
    options.comPort = 0;
    Build(options);
    context()->Settings.Port.Store(7);
    const Time start = kernel_.Now();
    rig_->StartReader();
    // Attempt k comes after k polls of 1 ms and k - 1 pauses of 5 s, each ended on the 1 ms tick
    // after its time: a poll lasts 2 ms, a pause 5001 ms.
    for (uint16_t k = 1; k <= 10; ++k) {
        const Time attempt = start + (2 * k + (k - 1) * 5001) * kMillisecond;
        kernel_.RunUntil(attempt - 1);
        EXPECT_EQ(Failures(), k - 1) << "before attempt " << k;
        kernel_.RunUntil(attempt);
        EXPECT_EQ(Failures(), k) << "after attempt " << k;
    }
    // The last pause ends about 50 s after the start; nothing is tried after it, even once the
    // port exists.
    sim::SerialLine line(kernel_);
    std::unique_ptr<sim::ComPort> com7 = sim::ComPort::Install(kernel_, 7, line);
    kernel_.RunFor(20 * kSecond);
    EXPECT_EQ(Failures(), 10);
    EXPECT_FALSE(com7->open());

    // A port opened some other way (a control request) is read again, and the count starts over.
    rig_->Run([&] { OpenPort(context(), 7); });
    kernel_.RunFor(10 * kMillisecond);
    EXPECT_EQ(Failures(), 0);
    EXPECT_TRUE(ReadOut());
    rig_->StopReader();
    rig_->Run([&] { ReleasePort(context()); });
}

TEST_F(ReaderThreadTest, WithoutAPortNumberEveryAttemptFails) {
    context()->Settings.Port.Store(0);
    rig_->StartReader();
    kernel_.RunFor(60 * kSecond);
    EXPECT_EQ(Failures(), 10);
    EXPECT_FALSE(rig_->port()->open());
}

TEST_F(ReaderThreadTest, AProbedPortIsReadAndTheBytesReachTheParser) {
    rig_->OpenUtilityGate();
    rig_->StartReader();
    kernel_.RunFor(100 * kMillisecond);
    ASSERT_TRUE(rig_->port()->open());
    ASSERT_TRUE(ReadOut());

    // A sensor status request for sensors 0..15 is answered with 3 * 15 + 4 = 49 bytes, read in
    // chunks of at most 10 and put together again by the parser.
    const Bytes request = {0x11, 0x22, 0x00, 0x0F};
    rig_->Run([&] { SendBytes(context(), request.data(), 4); });
    kernel_.RunFor(200 * kMillisecond);
    const std::vector<Bytes> frames = rig_->TakeUtilityFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 49u);
    EXPECT_EQ(frames[0][0], 0x22);
    EXPECT_EQ(rig_->port()->counters().bytesOverrun, 0u);
}

TEST_F(ReaderThreadTest, TouchReportsBecomeMouseRecords) {
    rig_->Run([&] { testing::StartTouchThreads(context()); });
    rig_->StartReader();
    kernel_.RunFor(100 * kMillisecond);
    const Time tap = kernel_.Now();
    rig_->controller()->Tap(2048, 2048, tap, 50);
    kernel_.RunFor(kSecond);
    rig_->StopReader();
    rig_->Run([&] { StopTouchThreads(context()); });
    const std::vector<sim::MouseRecord> records = rig_->touch().mouse().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().data.ButtonFlags, 0x0001);  // left down
    EXPECT_EQ(records.back().data.ButtonFlags, 0x0002);   // left up
}

// The utility probes the controller (its connection step, every 3 s until it links) while a
// finger is down: the probe reads touch bytes before the echo. They reach the parser, and reading
// goes on after the probe, whatever the echo was.
TEST_F(ReaderThreadTest, AProbeDuringATouchLeavesTheTouchWholeAndThePortRead) {
    for (const bool echoed : {true, false}) {
        SCOPED_TRACE(echoed);
        Build({});
        if (!echoed) {
            rig_->controller()->SetProbeEcho(0x22, 0x33);
        }
        rig_->StartReader();
        kernel_.RunFor(100 * kMillisecond);
        const Time down = kernel_.Now();
        rig_->controller()->Hold(2048, 2048, down, 400);
        kernel_.RunUntil(down + 100 * kMillisecond);
        NtStatus probed = STATUS_PENDING;
        rig_->Run([&] { probed = ProbeController(context(), 3); });
        EXPECT_EQ(probed, STATUS_SUCCESS);
        kernel_.RunFor(kSecond);
        EXPECT_TRUE(ReadOut());
        std::vector<uint8_t> kinds;
        rig_->Run([&] {
            TouchEvent event;
            while (TakeTouchEvent(&context()->SmoothingQueue, &event)) {
                kinds.push_back(static_cast<uint8_t>(event.Kind));
            }
        });
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), kTouchPress);
        EXPECT_EQ(kinds.back(), kTouchRelease);
        // Only what waited when the probe emptied the receive queue is lost: one report at most.
        const uint64_t sent = rig_->controller()->counters().reportsSent;
        EXPECT_GE(kinds.size() + 1, sent);
        rig_->StopReader();
    }
}

TEST_F(ReaderThreadTest, ACancelledReadWaitsUntilDataReadyIsSet) {
    rig_->StartReader();
    kernel_.RunFor(100 * kMillisecond);
    ASSERT_TRUE(ReadOut());
    rig_->Run([&] { CancelRead(context()); });
    kernel_.RunFor(kSecond);
    EXPECT_FALSE(ReadOut());  // nothing wakes the reader

    rig_->Run([&] { kernel::SetEvent(&context()->DataReady); });  // as the return to D0 does
    kernel_.RunFor(10 * kMillisecond);
    EXPECT_TRUE(ReadOut());
}

TEST_F(ReaderThreadTest, ABootNoticeIsAnswered) {
    rig_->StartReader();
    kernel_.RunFor(100 * kMillisecond);
    rig_->controller()->SendBootNotice();
    kernel_.RunFor(100 * kMillisecond);
    EXPECT_EQ(rig_->controller()->counters().bootAnswers, 1u);
    EXPECT_EQ(context()->PortBusy.Load(), 0);
}

TEST_F(ReaderThreadTest, AStoppedReaderEndsAndNoReadStartsAfterIt) {
    rig_->StartReader();
    kernel_.RunFor(100 * kMillisecond);
    const Time stop = kernel_.Now();
    rig_->StopReader();
    EXPECT_EQ(kernel_.Now(), stop);  // it ends at once, read out or not
    EXPECT_EQ(context()->ReaderRunning, 0);
    rig_->Run([&] { CancelRead(context()); });
    NtStatus status = STATUS_PENDING;
    rig_->Run([&] { status = IssueRead(context()); });
    EXPECT_EQ(status, STATUS_DEVICE_OFF_LINE);
}

}  // namespace
}  // namespace orv::driver
