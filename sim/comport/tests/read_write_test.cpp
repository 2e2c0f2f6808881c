// Reads under each time-out rule and writes paced by the line, at exact virtual times.
#include "sim/comport/tests/com_port_fixture.h"

namespace orv::sim::testing {
namespace {

using kernel::kMaxUlong;

// Each test starts on an open port that is already in step with the line, so what the peer sends
// arrives as data and not as framing errors. Tests that depend on a particular time-out rule set
// it themselves.
class ReadTest : public ComPortTest {
protected:
    void SetUp() override {
        OpenInStep();
        start_ = kernel_.Now();
    }
    Time start_ = 0;
};

TEST_F(ReadTest, MaxIntervalAloneReturnsAtOnceWithWhatIsWaiting) {
    // No virtual time passes between StartRead and the checks below, so the read has to complete
    // inside the call, even with an empty queue.
    ASSERT_EQ(SetTimeouts(kMaxUlong, 0, 0), STATUS_SUCCESS);
    StartRead(5);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(read_.information, 0u);

    peer_.Send({7, 8});
    // Two byte times are about 2.1 ms, so after 10 ms both bytes are in the queue before the read
    // starts.
    kernel_.RunFor(10 * kMillisecond);
    StartRead(5);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(ReadBytes(), (Bytes{7, 8}));
}

TEST_F(ReadTest, MaxIntervalAndMultiplierReturnWhatIsWaitingAtOnce) {
    // With both fields at the maximum, the constant limits only the wait for a first byte. Three
    // bytes are already waiting here, so the 60 ms never come into play.
    ASSERT_EQ(SetTimeouts(kMaxUlong, kMaxUlong, 60), STATUS_SUCCESS);
    peer_.Send({1, 2, 3});
    kernel_.RunFor(10 * kMillisecond);
    StartRead(2);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(ReadBytes(), (Bytes{1, 2}));
    EXPECT_EQ(port_->bytesWaiting(), 1u);
}

TEST_F(ReadTest, MaxIntervalAndMultiplierWaitForTheFirstByteOnly) {
    ASSERT_EQ(SetTimeouts(kMaxUlong, kMaxUlong, 60), STATUS_SUCCESS);
    const Time asked = kernel_.Now();
    StartRead(2);
    kernel_.RunUntil(asked + 20 * kMillisecond);
    peer_.Send({0x11, 0x11});
    // Running on past the second byte's arrival shows that it stays in the queue and is not added
    // to the finished read.
    kernel_.RunFor(100 * kMillisecond);
    ASSERT_TRUE(read_.completed);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(read_.information, 1u);  // back as soon as one byte is there
    // Sent at 20 ms, the first byte is complete one byte time later, at about 21.04 ms, well
    // inside the 60 ms limit.
    EXPECT_EQ(read_.at, asked + 20 * kMillisecond + ByteTime());
    EXPECT_EQ(port_->bytesWaiting(), 1u);
}

TEST_F(ReadTest, MaxIntervalAndMultiplierTimeOutAfterTheConstant) {
    ASSERT_EQ(SetTimeouts(kMaxUlong, kMaxUlong, 60), STATUS_SUCCESS);
    const Time asked = kernel_.Now();
    StartRead(1);
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_TIMEOUT);
    EXPECT_EQ(read_.information, 0u);
    EXPECT_EQ(read_.at, asked + 60 * kMillisecond);
    EXPECT_EQ(port_->counters().readsTimedOut, 1u);
}

TEST_F(ReadTest, AllZeroWaitsForTheFullLength) {
    ASSERT_EQ(SetTimeouts(0, 0, 0), STATUS_SUCCESS);
    StartRead(3);
    kernel_.RunFor(kSecond);
    EXPECT_FALSE(read_.completed);
    const Time sent = kernel_.Now();
    peer_.Send({1, 2, 3, 4});
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(ReadBytes(), (Bytes{1, 2, 3}));
    // The read ends on the third byte. The fourth arrives one byte time later and is left for the
    // next read.
    EXPECT_EQ(read_.at, sent + 3 * ByteTime());
    EXPECT_EQ(port_->bytesWaiting(), 1u);
}

TEST_F(ReadTest, TotalTimeoutEndsWithThePartOfTheLengthThatCame) {
    ASSERT_EQ(SetTimeouts(0, 10, 50), STATUS_SUCCESS);  // 10 ms a byte + 50 ms
    const Time asked = kernel_.Now();
    StartRead(4);
    peer_.Send({1, 2});
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_TIMEOUT);
    EXPECT_EQ(read_.information, 2u);
    // The limit is worked out from the length asked for, not from what came: 4 x 10 ms + 50 ms =
    // 90 ms.
    EXPECT_EQ(read_.at, asked + 90 * kMillisecond);
}

TEST_F(ReadTest, IntervalTimeoutRunsFromTheLastByte) {
    ASSERT_EQ(SetTimeouts(5, 0, 0), STATUS_SUCCESS);
    StartRead(4);
    kernel_.RunFor(kSecond);
    EXPECT_FALSE(read_.completed);  // no byte yet: the interval does not run
    const Time sent = kernel_.Now();
    peer_.Send({1, 2});
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_TIMEOUT);
    EXPECT_EQ(read_.information, 2u);
    // The bytes are 1.04 ms apart, less than the 5 ms interval, so the second one restarts the
    // interval. The read ends at about 2.08 + 5 = 7.08 ms after sending.
    EXPECT_EQ(read_.at, sent + 2 * ByteTime() + 5 * kMillisecond);
}

TEST_F(ReadTest, ACancelledReadEndsWithWhatItHadAndTheNextStartsFromTheQueue) {
    StartRead(4);
    peer_.Send({1});
    kernel_.RunFor(10 * kMillisecond);
    CancelRead();
    EXPECT_EQ(read_.status, STATUS_CANCELLED);
    EXPECT_EQ(read_.information, 1u);
    EXPECT_EQ(port_->pendingReads(), 0u);

    peer_.Send({2});
    kernel_.RunFor(10 * kMillisecond);
    StartRead(1);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    // Only byte 2 comes back: byte 1 left with the cancelled read and was not returned to the
    // queue.
    EXPECT_EQ(ReadBytes(), Bytes{2});
}

TEST_F(ReadTest, UnpluggedLineLosesBytesButThePortStays) {
    ASSERT_EQ(SetTimeouts(kMaxUlong, kMaxUlong, 60), STATUS_SUCCESS);
    // The byte sent while the line is disconnected is lost and not delayed, so the first read runs
    // into its 60 ms limit. After reconnecting, the same open port reads on without being opened
    // or set up again.
    line_.SetConnected(false);
    peer_.Send({1});
    StartRead(1);
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_TIMEOUT);
    line_.SetConnected(true);
    peer_.Send({2});
    StartRead(1);
    kernel_.RunFor(kSecond);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(ReadBytes(), Bytes{2});
}

TEST_F(ReadTest, AWriteCompletesWhenItsLastByteHasCrossedTheLine) {
    const Time asked = kernel_.Now();
    StartWrite({0x11, 0x41});
    // The write stays pending because no virtual time has passed yet and its bytes have still to
    // cross the line.
    EXPECT_EQ(port_->pendingWrites(), 1u);
    kernel_.RunFor(kSecond);
    EXPECT_EQ(write_.status, STATUS_SUCCESS);
    EXPECT_EQ(write_.information, 2u);
    EXPECT_EQ(write_.at, asked + 2 * ByteTime());
    EXPECT_EQ(peer_.bytes(), (Bytes{0x11, 0x41}));
    EXPECT_EQ(peer_.times().back(), write_.at);
    EXPECT_EQ(port_->counters().bytesSent, 2u);
}

TEST_F(ReadTest, AWriteTimeoutStopsTheRest) {
    // Only the write constant is set. With a multiplier of 0 the limit is 5 ms for the whole
    // write, however many bytes it has.
    ASSERT_EQ(SetTimeouts(0, 0, 0, 0, 5), STATUS_SUCCESS);
    const Time asked = kernel_.Now();
    StartWrite({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    kernel_.RunFor(kSecond);
    EXPECT_EQ(write_.status, STATUS_TIMEOUT);
    EXPECT_EQ(write_.at, asked + 5 * kMillisecond);
    // Four characters of 1.04 ms fit in 5 ms; the fifth, on the wire by then, still arrives.
    EXPECT_EQ(write_.information, 4u);
    EXPECT_EQ(peer_.bytes().size(), write_.information + 1);
}

TEST_F(ReadTest, AbortingPendingWritesCancelsThem) {
    StartWrite({1, 2, 3, 4});
    kernel_.RunFor(ByteTime());
    // One of the four bytes has crossed. The second is on the wire by now but still counts as
    // queued, which makes three.
    EXPECT_EQ(CommStatus().AmountInOutQueue, 3u);
    ASSERT_EQ(Purge(kernel::SERIAL_PURGE_TXABORT), STATUS_SUCCESS);
    EXPECT_EQ(write_.status, STATUS_CANCELLED);
    // The count holds only bytes that had fully crossed by the time of the abort, so it is one
    // lower than what the peer receives in the end.
    EXPECT_EQ(write_.information, 1u);
    kernel_.RunFor(kSecond);
    EXPECT_EQ(peer_.bytes().size(), 2u);  // the second was already on the wire
}

}  // namespace
}  // namespace orv::sim::testing
