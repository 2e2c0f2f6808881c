// The settings requests: the kernel client's basic settings, line settings that must match the
// line for bytes to cross it, and the answers to malformed requests.
#include <cstring>

#include "sim/comport/tests/com_port_fixture.h"

namespace orv::sim::testing {
namespace {

using kernel::kMaxUlong;

TEST_F(ComPortTest, BasicSettingsClearTimeoutsAndFlowControlAndReturnThePreviousOnes) {
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    // Time-outs and flow control are given non-zero values first. Otherwise neither the clearing
    // nor the return of the old values could be told from the defaults.
    ASSERT_EQ(SetTimeouts(kMaxUlong, 0, 0, 5, 50), STATUS_SUCCESS);
    const kernel::SerialHandflow handflow{0x09 /* DTR on, CTS handshake */, 0x40, 10, 20};
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_HANDFLOW, &handflow, sizeof handflow),
              STATUS_SUCCESS);

    kernel::SerialBasicSettings previous{};
    uintptr_t information = 0;
    // The argument `true` sends this as an internal request, the form in which this code means
    // basic settings.
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS, nullptr, 0, &previous,
                      sizeof previous, true, &information),
              STATUS_SUCCESS);
    // The reported length is that of the whole structure, time-outs and flow control included.
    EXPECT_EQ(information, 44u);
    EXPECT_EQ(previous.Timeouts.ReadIntervalTimeout, kMaxUlong);
    EXPECT_EQ(previous.Timeouts.WriteTotalTimeoutConstant, 50u);
    EXPECT_EQ(previous.HandFlow.ControlHandShake, 0x09u);
    EXPECT_EQ(previous.HandFlow.XoffLimit, 20);

    // The returned structure holds the values from before the request. From here on the port's own
    // state is checked, which the same request must have set to zero.
    const kernel::SerialTimeouts timeouts = port_->timeouts();
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);
    EXPECT_EQ(port_->handflow().ControlHandShake, 0u);
    EXPECT_EQ(port_->handflow().FlowReplace, 0u);

    // The same code as an ordinary device-control request sets the line control instead.
    kernel::SerialBasicSettings small{};
    // 40 bytes are four short of the 44 the reply needs, so the request is refused for its length.
    EXPECT_EQ(Control(kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS, nullptr, 0, &small, 40, true),
              STATUS_BUFFER_TOO_SMALL);
}

TEST_F(ComPortTest, APortWithoutBasicSettingsRefusesThem) {
    ComPortSettings settings;
    settings.basicSettings = false;
    Install(settings);
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    kernel::SerialBasicSettings previous{};
    // The request is internal and its buffer has the full size, as in the test above, so only the
    // switched-off basicSettings can be the cause of the refusal.
    EXPECT_EQ(Control(kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS, nullptr, 0, &previous,
                      sizeof previous, true),
              STATUS_INVALID_PARAMETER);
}

TEST_F(ComPortTest, BytesCrossOnlyWhenThePortIsSetToTheLinesRateAnd8N1) {
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    EXPECT_EQ(port_->baudRate(), 1200u);
    EXPECT_FALSE(port_->inStepWithLine());
    peer_.Send({0x11, 0x22});
    StartWrite({0x33});
    // This is long enough for the write even at the port's own rate: a 7E1 character has 10 bits,
    // which take about 8.3 ms at 1200 baud.
    kernel_.RunFor(20 * kMillisecond);
    EXPECT_TRUE(write_.completed);  // sent, as garbage the peer never sees as a byte
    EXPECT_TRUE(peer_.bytes().empty());
    // Both bytes from the peer are counted as framing errors, one for each byte, while the status
    // below shows a single error bit for the two.
    EXPECT_EQ(port_->counters().bytesFraming, 2u);
    EXPECT_EQ(CommStatus().Errors, 0x1u);  // framing error, cleared by reading it
    EXPECT_EQ(CommStatus().Errors, 0u);

    const kernel::SerialBaudRate baud{9600};
    // Rate and character format are set by separate requests, and the port is in step only after
    // both. A client that sets just the rate still exchanges no bytes.
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_BAUD_RATE, &baud, sizeof baud), STATUS_SUCCESS);
    EXPECT_FALSE(port_->inStepWithLine());  // still 7E1
    const kernel::SerialLineControl line{kernel::STOP_BIT_1, kernel::NO_PARITY, 8};
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_LINE_CONTROL, &line, sizeof line), STATUS_SUCCESS);
    EXPECT_TRUE(port_->inStepWithLine());

    peer_.Send({0x11, 0x22});
    kernel_.RunFor(20 * kMillisecond);
    // The same two bytes now arrive as data. A count of exactly 2 also shows that the earlier pair
    // never entered the queue.
    EXPECT_EQ(CommStatus().AmountInInQueue, 2u);
    kernel::SerialLineControl readBack{};
    ASSERT_EQ(
        Control(kernel::IOCTL_SERIAL_GET_LINE_CONTROL, nullptr, 0, &readBack, sizeof readBack),
        STATUS_SUCCESS);
    EXPECT_EQ(readBack.WordLength, 8);
}

TEST_F(ComPortTest, TheReceiveQueueHoldsWhatArrivesUpToItsSize) {
    OpenInStep();
    // The first field is the receive size. Six bytes are sent into room for four, so two must be
    // lost.
    const kernel::SerialQueueSize size{4, 255};
    ASSERT_EQ(Control(kernel::IOCTL_SERIAL_SET_QUEUE_SIZE, &size, sizeof size), STATUS_SUCCESS);
    peer_.Send({1, 2, 3, 4, 5, 6});
    kernel_.RunFor(20 * kMillisecond);
    const kernel::SerialStatus status = CommStatus();
    EXPECT_EQ(status.AmountInInQueue, 4u);
    EXPECT_EQ(status.Errors, 0x8u);  // queue overrun
    EXPECT_EQ(port_->counters().bytesOverrun, 2u);

    // These time-outs make a read return at once with what is there. A read of 10 bytes would
    // otherwise wait for data that was thrown away.
    ASSERT_EQ(SetTimeouts(kMaxUlong, 0, 0), STATUS_SUCCESS);
    StartRead(10);
    EXPECT_EQ(read_.status, STATUS_SUCCESS);
    EXPECT_EQ(ReadBytes(), (Bytes{1, 2, 3, 4}));  // the oldest stay, the latest are lost
}

TEST_F(ComPortTest, PurgeClearsTheReceiveQueueAndAbortsWaitingReads) {
    OpenInStep();
    peer_.Send({1, 2});
    kernel_.RunFor(10 * kMillisecond);
    ASSERT_EQ(Purge(kernel::SERIAL_PURGE_RXCLEAR), STATUS_SUCCESS);
    EXPECT_EQ(port_->bytesWaiting(), 0u);

    // The queue was just cleared, so this read finds nothing and has to wait. It must still be
    // pending here, or the abort below would have nothing to cancel.
    StartRead(4);
    ASSERT_FALSE(read_.completed);
    // The transmit abort is accepted although no write is pending, so a client can ask for both
    // aborts in one request.
    ASSERT_EQ(Purge(kernel::SERIAL_PURGE_RXABORT | kernel::SERIAL_PURGE_TXABORT), STATUS_SUCCESS);
    EXPECT_EQ(read_.status, STATUS_CANCELLED);
    EXPECT_EQ(port_->counters().readsCancelled, 1u);
}

// One bad request and the status it must get. The input is raw bytes, so a case can be cut short
// or hold values outside a field's range, and `what` names the case when a check fails.
struct Malformed {
    const char* what;
    uint32_t code;
    std::vector<uint8_t> input;
    uint32_t outputLength;
    NtStatus status;
};

// Lays 32-bit words out low byte first, as the request structures hold them. For example, 1000000
// is 0x000F4240 and becomes 40 42 0F 00.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    return bytes;
}

TEST_F(ComPortTest, MalformedRequestsGetTheirStatusAndChangeNothing) {
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    // Each case aims at a single fault. The short baud request holds the low two bytes of 9600
    // (0x2580), so only its length is wrong. Line control bytes are stop bits, parity and word
    // length, in that order. The time-outs take five words, 20 bytes, so four words of input or 19
    // bytes of output are too few. The limit of 5000 is above the queue size of 4096 checked at
    // the end.
    const Malformed cases[] = {
        {"baud 0", kernel::IOCTL_SERIAL_SET_BAUD_RATE, Le32({0}), 0, STATUS_INVALID_PARAMETER},
        {"baud too high", kernel::IOCTL_SERIAL_SET_BAUD_RATE, Le32({1000000}), 0,
         STATUS_INVALID_PARAMETER},
        {"baud short",
         kernel::IOCTL_SERIAL_SET_BAUD_RATE,
         {0x80, 0x25},
         0,
         STATUS_BUFFER_TOO_SMALL},
        {"9 data bits",
         kernel::IOCTL_SERIAL_SET_LINE_CONTROL,
         {0, 0, 9},
         0,
         STATUS_INVALID_PARAMETER},
        {"1.5 stop bits with 8 data bits",
         kernel::IOCTL_SERIAL_SET_LINE_CONTROL,
         {1, 0, 8},
         0,
         STATUS_INVALID_PARAMETER},
        {"2 stop bits with 5 data bits",
         kernel::IOCTL_SERIAL_SET_LINE_CONTROL,
         {2, 0, 5},
         0,
         STATUS_INVALID_PARAMETER},
        {"parity 5", kernel::IOCTL_SERIAL_SET_LINE_CONTROL, {0, 5, 8}, 0, STATUS_INVALID_PARAMETER},
        {"wait for ever for the first byte", kernel::IOCTL_SERIAL_SET_TIMEOUTS,
         Le32({kMaxUlong, kMaxUlong, kMaxUlong, 0, 0}), 0, STATUS_INVALID_PARAMETER},
        {"timeouts short", kernel::IOCTL_SERIAL_SET_TIMEOUTS, Le32({0, 0, 0, 0}), 0,
         STATUS_BUFFER_TOO_SMALL},
        {"reserved handshake bit", kernel::IOCTL_SERIAL_SET_HANDFLOW, Le32({0x4, 0, 0, 0}), 0,
         STATUS_INVALID_PARAMETER},
        {"reserved flow bit", kernel::IOCTL_SERIAL_SET_HANDFLOW, Le32({0, 0x20, 0, 0}), 0,
         STATUS_INVALID_PARAMETER},
        {"xoff limit above the queue", kernel::IOCTL_SERIAL_SET_HANDFLOW, Le32({0, 0, 0, 5000}), 0,
         STATUS_INVALID_PARAMETER},
        {"queue of 0", kernel::IOCTL_SERIAL_SET_QUEUE_SIZE, Le32({0, 0}), 0,
         STATUS_INVALID_PARAMETER},
        {"purge nothing", kernel::IOCTL_SERIAL_PURGE, Le32({0}), 0, STATUS_INVALID_PARAMETER},
        {"purge unknown bit", kernel::IOCTL_SERIAL_PURGE, Le32({0x10}), 0,
         STATUS_INVALID_PARAMETER},
        {"status without room",
         kernel::IOCTL_SERIAL_GET_COMMSTATUS,
         {},
         19,
         STATUS_BUFFER_TOO_SMALL},
        {"timeouts without room",
         kernel::IOCTL_SERIAL_GET_TIMEOUTS,
         {},
         19,
         STATUS_BUFFER_TOO_SMALL},
        {"unknown code", kernel::SerialCode(0x7FF), {}, 0, STATUS_INVALID_PARAMETER},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> output(c.outputLength);
        // Starting from 99 shows that a refused request really sets the length to 0 and does not
        // just leave it untouched.
        uintptr_t information = 99;
        EXPECT_EQ(Control(c.code, c.input.data(), static_cast<uint32_t>(c.input.size()),
                          output.data(), c.outputLength, false, &information),
                  c.status);
        EXPECT_EQ(information, 0u);
    }
    // Nothing was set after opening, so these are the values the port opened with. A refused
    // request that still stored part of its input would show here.
    EXPECT_EQ(port_->baudRate(), 1200u);
    EXPECT_EQ(port_->lineControl().WordLength, 7);
    EXPECT_EQ(port_->timeouts().ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(port_->queueSize().InSize, 4096u);
    ASSERT_FALSE(port_->controlRequests().empty());
    // Refused requests are logged too. This check depends on the order of the table: the last
    // case, the unknown code, is the one that leaves this status.
    EXPECT_EQ(port_->controlRequests().back().status, STATUS_INVALID_PARAMETER);
}

}  // namespace
}  // namespace orv::sim::testing
