// The serial channel against a simulated COM port and controller: opening and configuring the
// port, the asynchronous read's size, the probe and the command exchanges, at exact virtual
// times.
#include <gtest/gtest.h>

#include <thread>

#include "driver/core/serial_channel.h"
#include "driver/core/testing/serial_rig.h"
#include "driver/kernel/serial_port.h"

namespace orv::driver {
namespace {

using sim::kMillisecond;
using sim::kSecond;
using sim::Time;
using testing::SerialRig;
using testing::SerialRigOptions;
using Bytes = std::vector<uint8_t>;

// Fixture for running the channel's calls on a kernel in virtual time. The tests advance the clock
// themselves, so they can compare times for equality and look at the state exactly one unit before
// an event.
class SerialChannelTest : public ::testing::Test {
protected:
    SerialChannelTest() { Build({}); }

    // The old rig is destroyed before the new one is made. With the assignment alone, the new rig
    // would be built on the same kernel while the old one and its port still existed there.
    void Build(const SerialRigOptions& options) {
        rig_.reset();
        rig_ = std::make_unique<SerialRig>(kernel_, options);
    }

    DeviceContext* context() { return rig_->context(); }
    sim::ComPort& port() { return *rig_->port(); }
    sim::TouchController& controller() { return *rig_->controller(); }
    Time ByteTime() { return rig_->line().ByteTime(); }

    // Runs `fn` through the rig and hands back its status. The lambda writes to a local, so Run
    // has to have finished with it before this returns. STATUS_PENDING as the starting value makes
    // a call that never ran fail a check for any other status, but IssueRead also returns it for a
    // read that is out.
    NtStatus Call(const std::function<NtStatus()>& fn) {
        NtStatus status = STATUS_PENDING;
        rig_->Run([&] { status = fn(); });
        return status;
    }
    NtStatus Open(int32_t n) {
        return Call([&] { return OpenPort(context(), n); });
    }
    // As if the reader thread ran, without its reads.
    void ReaderRunning() {
        // The flag is changed under ReadStateLock, which also guards ReadUnparsed below. Tests
        // call this first when they expect a read to go out, because IssueRead refuses with
        // STATUS_DEVICE_OFF_LINE while no reader runs.
        rig_->Run([&] {
            const kernel::Irql previous = kernel::AcquireSpinLock(&context()->ReadStateLock);
            context()->ReaderRunning = 1;
            kernel::ReleaseSpinLock(&context()->ReadStateLock, previous);
        });
    }
    bool ReadOut() { return context()->ReadInProgress != 0; }
    // What the reader thread does with a completed read once it has parsed it.
    void Parsed() {
        rig_->Run([&] {
            const kernel::Irql previous = kernel::AcquireSpinLock(&context()->ReadStateLock);
            context()->ReadUnparsed = 0;
            kernel::ReleaseSpinLock(&context()->ReadStateLock, previous);
        });
    }
    // Keeps only the bytes of each received command, in order of arrival, so a test can compare
    // the whole exchange with a literal list.
    std::vector<Bytes> Commands() {
        std::vector<Bytes> commands;
        for (const sim::ReceivedCommand& command : controller().Commands()) {
            commands.push_back(command.bytes);
        }
        return commands;
    }

    // Declared before the rig so that it is destroyed after it: the rig is built on this kernel
    // and must not outlive it.
    sim::Kernel kernel_;
    std::unique_ptr<SerialRig> rig_;
};

// ---- the port -------------------------------------------------------------------------------

TEST_F(SerialChannelTest, OpeningConfiguresThePortForTheController) {
    // The default rig has its port at number 3, which is why the tests that don't choose another
    // number open 3.
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    EXPECT_TRUE(port().open());
    EXPECT_EQ(context()->Settings.Port.Load(), 3);
    EXPECT_EQ(port().baudRate(), 9600u);
    EXPECT_TRUE(port().inStepWithLine());
    EXPECT_EQ(port().queueSize().InSize, 127u);
    EXPECT_EQ(port().queueSize().OutSize, 255u);
    // A constant of 0 sets no total time limit on a read. The asynchronous read depends on this,
    // as it may stay out for as long as the controller has nothing to say.
    EXPECT_EQ(port().timeouts().ReadTotalTimeoutConstant, 0u);

    // The internal flag is kept beside the code because the basic settings request must go out as
    // an internal control request and the other four as ordinary ones.
    std::vector<std::pair<bool, uint32_t>> sequence;
    for (const sim::ComPortControlRequest& request : port().controlRequests()) {
        sequence.emplace_back(request.internal, request.code);
    }
    const std::vector<std::pair<bool, uint32_t>> expected = {
        {true, kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS},
        {false, kernel::IOCTL_SERIAL_SET_BAUD_RATE},
        {false, kernel::IOCTL_SERIAL_SET_LINE_CONTROL},
        {false, kernel::IOCTL_SERIAL_SET_QUEUE_SIZE},
        {false, kernel::IOCTL_SERIAL_PURGE},
    };
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(port().controlRequests().back().input, (Bytes{0x08, 0, 0, 0}));  // receive only
}

TEST_F(SerialChannelTest, APortWithoutBasicSettingsIsConfiguredThroughTheOrdinaryRequests) {
    SerialRigOptions options;
    // The port now refuses the internal request. The driver still tries it first, then reads and
    // writes the timeouts and the handshaking itself, so the refusal must not end the opening.
    // From the baud rate on, the sequence is the same as with basic settings.
    options.port.basicSettings = false;
    Build(options);
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    std::vector<uint32_t> codes;
    for (const sim::ComPortControlRequest& request : port().controlRequests()) {
        codes.push_back(request.code);
    }
    const std::vector<uint32_t> expected = {
        kernel::IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS,
        kernel::IOCTL_SERIAL_GET_TIMEOUTS,
        kernel::IOCTL_SERIAL_SET_TIMEOUTS,
        kernel::IOCTL_SERIAL_GET_HANDFLOW,
        kernel::IOCTL_SERIAL_SET_HANDFLOW,
        kernel::IOCTL_SERIAL_SET_BAUD_RATE,
        kernel::IOCTL_SERIAL_SET_LINE_CONTROL,
        kernel::IOCTL_SERIAL_SET_QUEUE_SIZE,
        kernel::IOCTL_SERIAL_PURGE,
    };
    EXPECT_EQ(codes, expected);
    // On this path the handshaking is cleared by the driver's own get and set pair, so the value
    // is checked here and not just the order of the requests.
    EXPECT_EQ(port().handflow().ControlHandShake, 0u);
    EXPECT_TRUE(port().inStepWithLine());
}

// Number 0 is refused as a parameter, while 4 and -1 get as far as a name that doesn't exist.
// After each failure the context must hold no port, so that later calls end with
// STATUS_INVALID_HANDLE.
TEST_F(SerialChannelTest, OpeningAPortThatCannotBeOpenedLeavesNoPort) {
    EXPECT_EQ(Open(0), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Open(4), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(Open(-1), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_FALSE(PortOpen(context()));
    EXPECT_EQ(Call([&] { return ConfigurePort(context()); }), STATUS_INVALID_HANDLE);
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // until WritePort has returned.
    EXPECT_EQ(Call([&] { return WritePort(context(), Bytes{1}.data(), 1); }),
              STATUS_INVALID_HANDLE);
}

TEST_F(SerialChannelTest, OpeningAnotherPortWhileOneIsOpenChangesNothing) {
    SerialRigOptions options;
    // The rig's own port takes number 5, which leaves 3 free for a second port on a line of its
    // own.
    options.comPort = 5;
    Build(options);
    sim::SerialLine otherLine(kernel_);
    std::unique_ptr<sim::ComPort> com3 = sim::ComPort::Install(kernel_, 3, otherLine);
    ASSERT_EQ(Open(5), STATUS_SUCCESS);

    // Success here means only that a port is open, not that it is the one asked for. A caller that
    // needs a certain number has to use SwitchPort or look at Settings.Port, which still says 5.
    EXPECT_EQ(Open(3), STATUS_SUCCESS);
    EXPECT_TRUE(port().open());
    EXPECT_FALSE(com3->open());
    EXPECT_EQ(context()->Settings.Port.Load(), 5);

    // Switching is how another port is had.
    EXPECT_EQ(Call([&] { return SwitchPort(context(), 3); }), STATUS_SUCCESS);
    EXPECT_FALSE(port().open());
    EXPECT_TRUE(com3->open());
    EXPECT_EQ(context()->Settings.Port.Load(), 3);
    EXPECT_EQ(Call([&] { return SwitchPort(context(), 3); }), STATUS_SUCCESS);
    EXPECT_EQ(com3->counters().opens, 1u);  // the same port stays open
    // com3 and its line are locals and are destroyed before the fixture's rig, so the driver has
    // to let go of the port while it still exists.
    rig_->Run([&] { ReleasePort(context()); });
    EXPECT_FALSE(com3->open());
}

TEST_F(SerialChannelTest, SendBytesRemembersTheFirstEightBytesOfACommand) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    // Ten bytes, two more than LastCommand keeps. The last two, 9 and 10, are sent but not
    // remembered.
    const Bytes command = {0x11, 0x22, 0x00, 0x0F, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Call([&] { return SendBytes(context(), command.data(), 10); }), STATUS_SUCCESS);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(context()->LastCommand[i].Load(), command[i]);
    }
    EXPECT_EQ(Call([&] {
                  return SendBytes(context(), Bytes{0x11, 0x55}.data(), 2);
              }),
              STATUS_SUCCESS);
    // A two-byte command overwrites entries 0 and 1 only. Entry 7 still holds the 8 of the command
    // before, so LastCommand can mix two commands and doesn't tell how long the last one was.
    EXPECT_EQ(context()->LastCommand[1].Load(), 0x55);
    EXPECT_EQ(context()->LastCommand[2].Load(), 0x00);  // later bytes keep their values
    EXPECT_EQ(context()->LastCommand[7].Load(), 8);
    kernel_.RunFor(100 * kMillisecond);
    // 10 + 2 bytes: the limit of eight applies to what is remembered, not to what is sent.
    EXPECT_EQ(rig_->line().Delivered(sim::SerialLine::End::Device).size(), 12u);
}

// ---- the asynchronous read --------------------------------------------------------------------

struct ReadSize {
    const char* what;
    bool calibrating;
    size_t waiting;
    // The length the read must ask for: the number of bytes waiting, but at least 1 and at most
    // the mode's limit. With 30 waiting that gives 10 normally and 30 while calibrating; with none
    // waiting it gives 1.
    uint32_t asked;
};

TEST_F(SerialChannelTest, TheReadAsksForWhatIsWaitingUpToTheModesLimit) {
    const ReadSize cases[] = {
        {"nothing waiting", false, 0, 1},
        {"30 waiting", false, 30, 10},
        {"30 waiting while calibrating", true, 30, 30},
        {"4 waiting", false, 4, 4},
    };
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    ReaderRunning();
    for (const ReadSize& c : cases) {
        SCOPED_TRACE(c.what);
        context()->CalibrationMode.Store(c.calibrating ? 1 : 0);
        controller().SendRaw(Bytes(c.waiting, 0x5A));
        kernel_.RunFor(100 * kMillisecond);
        // Makes sure that all the bytes have reached the port before the read is issued, since its
        // length is worked out from what is waiting at that moment.
        ASSERT_EQ(port().bytesWaiting(), c.waiting);

        rig_->Run([&] { IssueRead(context()); });
        EXPECT_EQ(context()->ReadLength, c.asked);
        // A read for one byte can't finish on an empty port, so it stays out until this byte
        // comes. 10 ms is ample for one byte at 9600 baud.
        if (c.waiting == 0) {
            EXPECT_TRUE(ReadOut());
            controller().SendRaw({0xC0});
            kernel_.RunFor(10 * kMillisecond);
        }
        EXPECT_FALSE(ReadOut());  // what was asked for was there
        EXPECT_EQ(context()->ReadTransferred, c.asked);
        EXPECT_EQ(context()->ReadUnparsed, 1);
        // No new read fills ReadBuffer before the reader has parsed it.
        EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_DEVICE_BUSY);
        Parsed();
        // Drops what the read left behind. In the second case 10 of 30 bytes are taken, and
        // without the purge the remaining 20 would make the third case find 50 waiting where it
        // expects 30.
        rig_->Run([&] { PurgeReceive(context()); });
    }
}

TEST_F(SerialChannelTest, AReadWithNothingWaitingCompletesWithTheNextByte) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    ReaderRunning();
    rig_->Run([&] { IssueRead(context()); });
    kernel_.RunFor(kSecond);
    ASSERT_TRUE(ReadOut());
    // One count is there without any read, the other belongs to the read. It is given back on
    // completion, which the last line of the test checks.
    EXPECT_EQ(context()->RemoveLock.Usage, 2);  // the read holds the remove lock while out
    const Time sent = kernel_.Now();
    controller().SendRaw({0xC0, 0x30});
    // Up to one unit before the first byte is fully in, the reader must not be woken. The read
    // asked for one byte, so it completes on 0xC0 and doesn't wait for 0x30.
    kernel_.RunUntil(sent + ByteTime() - 1);
    EXPECT_EQ(context()->DataReady.Signaled, 0);
    kernel_.RunUntil(sent + ByteTime());
    EXPECT_EQ(context()->DataReady.Signaled, 1);
    EXPECT_EQ(kernel::RequestInformation(context()->ReadRequest), 1u);
    EXPECT_EQ(context()->ReadBuffer[0], 0xC0);
    EXPECT_EQ(context()->RemoveLock.Usage, 1);
}

TEST_F(SerialChannelTest, OnlyOneAsynchronousReadIsEverOut) {
    // A missing reader and a missing port give the same status, so it doesn't tell a caller which
    // of the two is lacking.
    EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_DEVICE_OFF_LINE);  // no reader
    ReaderRunning();
    EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_DEVICE_OFF_LINE);  // no port
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_PENDING);
    EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_DEVICE_BUSY);
    // The second call was turned away by the driver itself and never reached the port.
    EXPECT_EQ(port().pendingReads(), 1u);

    // Cancelling gives back the read's hold on the remove lock and clears ReadInProgress, so the
    // next IssueRead can go out.
    rig_->Run([&] { CancelRead(context()); });
    EXPECT_FALSE(ReadOut());
    EXPECT_EQ(context()->DataReady.Signaled, 0);  // a cancelled read wakes nobody
    EXPECT_EQ(context()->RemoveLock.Usage, 1);

    // Releasing the port takes a read that is out with it.
    EXPECT_EQ(Call([&] { return IssueRead(context()); }), STATUS_PENDING);
    rig_->Run([&] { ReleasePort(context()); });
    EXPECT_FALSE(ReadOut());
    EXPECT_FALSE(port().open());
}

// ---- the probe ------------------------------------------------------------------------------

TEST_F(SerialChannelTest, AnEchoedProbeOpensThePortAndStartsTheRead) {
    ReaderRunning();
    const Time asked = kernel_.Now();
    // No port is open yet: the probe opens and configures number 3 itself before it sends its two
    // bytes.
    EXPECT_EQ(Call([&] { return ProbeController(context(), 3); }), STATUS_SUCCESS);
    EXPECT_TRUE(port().open());
    EXPECT_TRUE(ReadOut());
    // The parentheses round the vector keep the macro from splitting its braces at the comma.
    EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x11, 0x11}}));
    // Two bytes out, the controller's 2 ms, two bytes back.
    EXPECT_EQ(kernel_.Now(), asked + 4 * ByteTime() + 2 * kMillisecond);
    EXPECT_EQ(port().timeouts().ReadTotalTimeoutConstant, 0u);  // back to waiting for all
}

TEST_F(SerialChannelTest, AProbeAnsweredWithOtherBytesSucceedsWithoutStartingTheRead) {
    ReaderRunning();
    // The probe sends 0x11 0x11 and gets two other bytes back. It still reports success, so the
    // status alone doesn't tell whether the read was started; only the exact echo does that.
    controller().SetProbeEcho(0x22, 0x33);
    EXPECT_EQ(Call([&] { return ProbeController(context(), 3); }), STATUS_SUCCESS);
    EXPECT_TRUE(port().open());
    EXPECT_FALSE(ReadOut());
}

TEST_F(SerialChannelTest, ASilentControllerTimesTheProbeOutAndLeavesThePortOpen) {
    ReaderRunning();
    controller().SetSilent(true);
    const Time asked = kernel_.Now();
    EXPECT_EQ(Call([&] { return ProbeController(context(), 3); }), STATUS_TIMEOUT);
    // Two bytes out, then 60 ms of waiting, once. Unlike a command, a probe isn't repeated.
    EXPECT_EQ(kernel_.Now(), asked + 2 * ByteTime() + 60 * kMillisecond);
    EXPECT_TRUE(port().open());
    EXPECT_FALSE(ReadOut());
}

// The open port is let go before the new number is tried. When that fails, the driver is left with
// no port and doesn't go back to number 3.
TEST_F(SerialChannelTest, AProbeOfAnotherNumberDropsTheOpenPort) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    EXPECT_EQ(Call([&] { return ProbeController(context(), 4); }), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_FALSE(port().open());
    EXPECT_FALSE(PortOpen(context()));
}

TEST_F(SerialChannelTest, AProbeStaysOutOfARunningExchange) {
    // Stands for an exchange on another thread. Nothing here ever clears the flag, so a probe that
    // waited for it, as a command does, would not come back.
    context()->PortBusy.Store(1);
    EXPECT_EQ(Call([&] { return ProbeController(context(), 3); }), STATUS_UNSUCCESSFUL);
    EXPECT_FALSE(port().open());
}

// ---- commands ---------------------------------------------------------------------------------

TEST_F(SerialChannelTest, AnAcknowledgedStartCommandStartsTheRead) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    ReaderRunning();
    const Time asked = kernel_.Now();
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStartCommand); }), STATUS_SUCCESS);
    // Two byte times for the command, the controller's 2 ms, then three byte times for the
    // acknowledgement.
    EXPECT_EQ(kernel_.Now(), asked + 5 * ByteTime() + 2 * kMillisecond);
    EXPECT_EQ(Commands(), (std::vector<Bytes>{{0x11, 0x41}}));
    EXPECT_TRUE(ReadOut());
    EXPECT_EQ(context()->PortBusy.Load(), 0);
    EXPECT_EQ(context()->RemoveLock.Usage, 2);  // the read's, not the exchange's

    // The stop command is acknowledged too, and starts nothing.
    rig_->Run([&] { CancelRead(context()); });
    // The start command's read was cancelled first; otherwise it would still be out and the next
    // check would say nothing about the stop command.
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStopCommand); }), STATUS_SUCCESS);
    EXPECT_FALSE(ReadOut());
    EXPECT_FALSE(controller().reporting());
}

TEST_F(SerialChannelTest, AWrongAcknowledgementIsTriedThreeTimesThenGivenUp) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    ReaderRunning();
    // An answer arrives each time, but with the wrong acknowledgement. The command goes out three
    // times in all and ends with STATUS_UNSUCCESSFUL, where silence ends with STATUS_TIMEOUT.
    controller().SetAcknowledgement(0x15);
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStartCommand); }), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(Commands(), (std::vector<Bytes>(3, Bytes{0x11, 0x41})));
    EXPECT_FALSE(ReadOut());
    // Giving up has to release both PortBusy and the exchange's hold on the remove lock. A flag
    // left set would shut out later probes and commands.
    EXPECT_EQ(context()->PortBusy.Load(), 0);
    EXPECT_EQ(context()->RemoveLock.Usage, 1);
}

TEST_F(SerialChannelTest, AnUnansweredCommandTimesOutThreeTimes) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    controller().SetSilent(true);
    const Time asked = kernel_.Now();
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStopCommand); }), STATUS_TIMEOUT);
    // Each attempt is two bytes out and 100 ms of waiting, and the next follows with no pause.
    // ReaderRunning isn't called: an exchange does its own reading and needs no reader thread.
    EXPECT_EQ(kernel_.Now(), asked + 3 * (2 * ByteTime() + 100 * kMillisecond));
    EXPECT_EQ(controller().counters().commands, 3u);
}

TEST_F(SerialChannelTest, ACommandNeedsAPortAndADeviceThatIsNotGoingAway) {
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStartCommand); }), STATUS_UNSUCCESSFUL);
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    // Marks the device as being removed. The command must then fail before a byte is sent, and
    // without leaving PortBusy set.
    context()->RemoveLock.Removing = 1;
    EXPECT_EQ(Call([&] { return SendCommand(context(), kStartCommand); }), STATUS_DELETE_PENDING);
    EXPECT_EQ(context()->PortBusy.Load(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SerialChannelTest, ExchangesFromSeveralThreadsRunOneAtATime) {
    ASSERT_EQ(Open(3), STATUS_SUCCESS);
    ReaderRunning();
    NtStatus start = STATUS_PENDING;
    NtStatus stop = STATUS_PENDING;
    NtStatus probe = STATUS_PENDING;
    kernel_.Spawn("start", [&] { start = SendCommand(context(), kStartCommand); });
    kernel_.Spawn("stop", [&] { stop = SendCommand(context(), kStopCommand); });
    kernel_.Spawn("probe", [&] { probe = ProbeController(context(), 3); });
    // The threads write to locals of this test, so they must be done by the end of this second.
    // Even if both commands timed out three times and the probe once, that would take about 0.7 s.
    kernel_.RunFor(kSecond);
    EXPECT_EQ(start, STATUS_SUCCESS);
    EXPECT_EQ(stop, STATUS_SUCCESS);
    // The probe found an exchange running and stayed out, or ran after both.
    EXPECT_TRUE(probe == STATUS_SUCCESS || probe == STATUS_UNSUCCESSFUL);
    const std::vector<Bytes> commands = Commands();
    // An assertion, because the next lines index the list. A probe that got its turn adds a third
    // entry.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], (Bytes{0x11, 0x41}));
    EXPECT_EQ(commands[1], (Bytes{0x11, 0x40}));
    EXPECT_EQ(controller().counters().bytesDropped, 0u);  // nothing interleaved
}

}  // namespace
}  // namespace orv::driver
