// The serial line: bytes sent past its pacing (a capture's) take their turn between the frames
// that cross it, as the one transmitter of a device sends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/serial/recording_end.h"
#include "sim/serial/serial_line.h"

namespace orv::sim {
namespace {

class SerialLineTest : public ::testing::Test {
protected:
    SerialLineTest() {
        kernel_.SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }

    // Sends `bytes` past the line as one frame whose last part is due at `end`: the host gets
    // them when `deliver` runs, recorded with their time.
    void SendOutside(bool first, Time end, std::vector<uint8_t> bytes) {
        line_.SendOutside(SerialLine::End::Device, first, end, [this, bytes] {
            for (uint8_t byte : bytes) {
                host_.OnByteReceived(byte);
            }
        });
    }
    void At(Time at, std::function<void()> fn) { kernel_.At(at, std::move(fn)); }

    Kernel kernel_{Clock::Virtual};
    SerialLine line_{kernel_};
    RecordingEnd host_{kernel_, line_, SerialLine::End::Host};
    RecordingEnd device_{kernel_, line_, SerialLine::End::Device};
};

TEST_F(SerialLineTest, BytesSentPastTheLineWaitForTheFrameOnIt) {
    const Time byte = line_.ByteTime();
    // A five-byte frame from the device; outside bytes arrive in its middle.
    At(0, [this] { device_.Send({1, 2, 3, 4, 5}); });
    At(2 * byte, [this, byte] { SendOutside(true, 2 * byte, {0xC0, 0xC2}); });
    // With the line free again, at once.
    At(10 * byte, [this, byte] { SendOutside(true, 10 * byte, {0xD3}); });
    kernel_.RunFor(20 * byte);
    EXPECT_EQ(host_.bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xC0, 0xC2, 0xD3}));
    const std::vector<Time> times = host_.times();
    EXPECT_EQ(times[5], 5 * byte);  // right after the frame's last byte
    EXPECT_EQ(times[7], 10 * byte);
    EXPECT_TRUE(line_.Idle());
}

TEST_F(SerialLineTest, AFrameSentPastTheLineInPartsHoldsItAndIsDelayedWhole) {
    const Time byte = line_.ByteTime();
    // A frame on the line until 3 bytes; one past it in three parts from 1 to 7 bytes, delayed
    // by the 2 bytes the line frame still needed; a line frame sent meanwhile waits for all of
    // it.
    At(0, [this] { device_.Send({1, 2, 3}); });
    At(1 * byte, [this, byte] { SendOutside(true, 7 * byte, {0xC0}); });
    At(2 * byte, [this] { device_.Send({9}); });
    At(4 * byte, [this, byte] { SendOutside(false, 7 * byte, {0x30}); });
    At(7 * byte, [this, byte] { SendOutside(false, 7 * byte, {0x0D}); });
    kernel_.RunFor(20 * byte);
    EXPECT_EQ(host_.bytes(), (std::vector<uint8_t>{1, 2, 3, 0xC0, 0x30, 0x0D, 9}));
    const std::vector<Time> times = host_.times();
    EXPECT_EQ(times[3], 3 * byte);
    EXPECT_EQ(times[4], 6 * byte);
    EXPECT_EQ(times[5], 9 * byte);
    EXPECT_EQ(times[6], 10 * byte);
}

TEST_F(SerialLineTest, BytesWaitingToBeSentPastAPulledCableAreLost) {
    const Time byte = line_.ByteTime();
    At(0, [this] { device_.Send({1, 2, 3}); });
    At(byte, [this, byte] { SendOutside(true, byte, {0xC0}); });
    At(2 * byte, [this] { line_.SetConnected(false); });
    kernel_.RunFor(10 * byte);
    EXPECT_EQ(host_.bytes(), (std::vector<uint8_t>{1}));  // the rest of the frame is lost too
    EXPECT_TRUE(line_.Idle());
    line_.SetConnected(true);
    SendOutside(true, kernel_.Now(), {0xC2});
    EXPECT_EQ(host_.bytes().back(), 0xC2);
}

}  // namespace
}  // namespace orv::sim
