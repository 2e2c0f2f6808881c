// Bytes put straight into the receive side, and the observer of the writes the port receives.
#include "sim/comport/tests/com_port_fixture.h"

namespace orv::sim::testing {
namespace {

TEST_F(ComPortTest, InjectedBytesFollowTheRulesOfLineBytes) {
    // Closed: lost and counted as such.
    port_->Inject({1, 2});
    EXPECT_EQ(port_->counters().bytesClosed, 2u);

    // Open but out of step with the line: framing errors.
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    port_->Inject({3});
    EXPECT_EQ(port_->counters().bytesFraming, 1u);
    EXPECT_EQ(port_->bytesWaiting(), 0u);
    Release();

    // In step: a pending one-byte read takes the first at once, the rest wait in the queue.
    OpenInStep();
    ASSERT_EQ(SetTimeouts(0, 0, 0), STATUS_SUCCESS);
    StartRead(1);
    ASSERT_FALSE(read_.completed);
    const Time at = kernel_.Now();
    port_->Inject({0xC0, 0x30, 0x31});
    ASSERT_TRUE(read_.completed);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(read_.at, at);
    EXPECT_EQ(ReadBytes(), (Bytes{0xC0}));
    EXPECT_EQ(port_->bytesWaiting(), 2u);
    EXPECT_EQ(port_->counters().bytesReceived, 3u);
    EXPECT_TRUE(peer_.bytes().empty());
}

TEST_F(ComPortTest, InjectedBytesOverflowTheQueueLikeLineBytes) {
    OpenInStep();
    const kernel::SerialQueueSize sizes{2, 0};
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_QUEUE_SIZE, &sizes, sizeof sizes), STATUS_SUCCESS);
    port_->Inject({1, 2, 3, 4});
    EXPECT_EQ(port_->bytesWaiting(), 2u);
    EXPECT_EQ(port_->counters().bytesOverrun, 2u);
}

TEST_F(ComPortTest, TheWriteObserverSeesEachWriteWhenItArrives) {
    struct Seen {
        Time at;
        Bytes bytes;
    };
    std::vector<Seen> seen;
    port_->SetWriteObserver([&seen](Time at, const Bytes& bytes) { seen.push_back({at, bytes}); });
    OpenInStep();
    const Time sent = kernel_.Now();
    StartWrite({0x11, 0x41});
    kernel_.RunFor(10 * kMillisecond);
    StartWrite({0x11});
    kernel_.RunFor(10 * kMillisecond);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].at, sent);
    EXPECT_EQ(seen[0].bytes, (Bytes{0x11, 0x41}));
    EXPECT_EQ(seen[1].bytes, (Bytes{0x11}));
    // Observing changes nothing on the line.
    EXPECT_EQ(peer_.bytes(), (Bytes{0x11, 0x41, 0x11}));

    // An empty write brings no bytes; without an observer nobody is told.
    StartWrite({});
    kernel_.RunFor(10 * kMillisecond);
    port_->SetWriteObserver(nullptr);
    StartWrite({0x55});
    kernel_.RunFor(10 * kMillisecond);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(peer_.bytes().size(), 4u);
}

}  // namespace
}  // namespace orv::sim::testing
