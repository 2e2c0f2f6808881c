/*
 * Puts the simulated controller through faults such as silence, refused acknowledgements, a pulled
 * cable, noise and a power cycle, and compares the bytes that reach the host with the controller's
 * own log and state. The fixture tests step simulated time with RunFor, so a fault can be placed
 * between a command's arrival and its answer. Rebuild comes first where a test needs other
 * settings, because the controller powers up in its constructor. The last test runs on the real
 * clock with objects of its own.
 */
#include "sim/controller/tests/controller_fixture.h"
#include "sim/kernel/real_clock_wait.h"

namespace orv::sim::testing {
namespace {

using Faults = ControllerTest;

TEST_F(Faults, SilentControllerAnswersNothingReportsNothingAndIgnoresCommands) {
    // An answer already pending when the controller falls silent is lost too.
    host_.Send({0x11, 0x11});
    kernel_.RunFor(3 * kMillisecond);
    // The probe has arrived by now and its answer is waiting out the 2 ms processing delay. The
    // flag is read again when the answer falls due, so setting it here drops that answer.
    controller().SetSilent(true);
    kernel_.RunFor(10 * kMillisecond);

    EXPECT_EQ(Exchange({0x11, 0x40}), Bytes{});
    EXPECT_EQ(Exchange({0x11, 0x55}), Bytes{});
    controller().Tap(1, 1, kernel_.Now(), 30);
    controller().SendRaw({0x42});
    controller().SendBootNotice();
    kernel_.RunFor(100 * kMillisecond);
    EXPECT_TRUE(host_.bytes().empty());
    // Commands are logged before the silence check: the first probe, the stop and the information
    // request make three. The stop was not executed, so reporting stays on.
    EXPECT_EQ(controller().Commands().size(), 3u);
    EXPECT_TRUE(controller().reporting());

    controller().SetSilent(false);
    EXPECT_EQ(Exchange({0x11, 0x11}), (Bytes{0x11, 0x11}));
}

TEST_F(Faults, RefusedStartAndStopAnswerTheWrongAcknowledgementAndChangeNothing) {
    controller().SetAcknowledgement(0x15);
    EXPECT_EQ(Exchange({0x11, 0x40}), (Bytes{0x11, 0x40, 0x15}));
    EXPECT_TRUE(controller().reporting());

    // The stop is accepted first so that the refused start has a state to leave unchanged:
    // reporting must stay off.
    controller().SetAcknowledgement(0x06);
    EXPECT_EQ(Exchange({0x11, 0x40}), (Bytes{0x11, 0x40, 0x06}));
    controller().SetAcknowledgement(0x15);
    EXPECT_EQ(Exchange({0x11, 0x41}), (Bytes{0x11, 0x41, 0x15}));
    EXPECT_FALSE(controller().reporting());
}

TEST_F(Faults, ProbeEchoCanBeWrong) {
    controller().SetProbeEcho(0x11, 0x12);
    EXPECT_EQ(Exchange({0x11, 0x11}), (Bytes{0x11, 0x12}));
}

TEST_F(Faults, UnpluggedLineLosesEverythingAndPlugSendsTheBootNotice) {
    TouchControllerSettings settings;
    settings.bootNotice = true;
    Rebuild(settings);
    kernel_.RunFor(5 * kMillisecond);
    ASSERT_EQ(host_.bytes(), Bytes{0x42});

    // A report cut off after three of its bytes.
    controller().SendReport(TouchKind::Press, 1, 1);
    // Half a millisecond past the third byte, the fourth is still on the line and is lost with the
    // rest.
    kernel_.RunFor(line_.ByteTime() * 3 + kMillisecond / 2);
    controller().Unplug();
    EXPECT_FALSE(controller().plugged());

    controller().Tap(1, 1, kernel_.Now(), 30);
    EXPECT_EQ(Exchange({0x11, 0x11}), Bytes{});
    // The boot notice and three report bytes make four; the tap and the probe add nothing.
    EXPECT_EQ(host_.size(), 4u);
    EXPECT_TRUE(controller().Commands().empty());

    controller().Plug();
    kernel_.RunFor(5 * kMillisecond);
    EXPECT_EQ(host_.bytes().back(), 0x42);
    EXPECT_EQ(host_.size(), 5u);
    EXPECT_EQ(Exchange({0x11, 0x11}), (Bytes{0x11, 0x11}));
}

TEST_F(Faults, NoiseReachesTheHostEvenFromASilentController) {
    controller().SetSilent(true);
    controller().InjectNoise({0xC0, 0x31, 0xFF});
    kernel_.RunFor(10 * kMillisecond);
    EXPECT_EQ(host_.bytes(), (Bytes{0xC0, 0x31, 0xFF}));
    EXPECT_EQ(controller().counters().noiseBytes, 3u);
}

TEST_F(Faults, PowerCycleReturnsToThePowerUpState) {
    TouchControllerSettings settings;
    settings.bootNotice = true;
    // Keeps the information answer pending across the power cycle: the request is complete after
    // two byte times, and the cycle comes two byte times and half a millisecond later, inside
    // these 5 ms.
    settings.processingDelay = 5 * kMillisecond;
    Rebuild(settings);
    kernel_.RunFor(5 * kMillisecond);
    // Moves reporting, touch mode and sensor check away from their power-up values, so that the
    // checks after the cycle can tell a reset from no change.
    Exchange({0x11, 0x40});
    Exchange({0x11, 0xD1});
    Exchange({0x11, 0xD0});
    ASSERT_FALSE(controller().reporting());
    ASSERT_TRUE(controller().sensorCheck());
    const size_t before = host_.size();

    // A pending answer and a half-received command do not survive.
    host_.Send({0x11, 0x55, 0x11, 0x22});
    kernel_.RunFor(4 * line_.ByteTime() + kMillisecond / 2);
    controller().PowerCycle();
    EXPECT_TRUE(controller().reporting());
    EXPECT_FALSE(controller().sensorCheck());
    EXPECT_EQ(controller().touchMode(), 0xD7);
    kernel_.RunFor(50 * kMillisecond);
    const Bytes all = host_.bytes();
    EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), Bytes{0x42});
    // The first byte of the next command is not taken as the missing sensor number.
    EXPECT_EQ(Exchange({0x11, 0x11}), (Bytes{0x11, 0x11}));

    controller().Tap(1, 1, kernel_.Now());
    kernel_.RunFor(50 * kMillisecond);
    // Skips the boot notice (1 byte) and the probe's answer (2 bytes). A tap without a hold gives
    // a press and a release.
    EXPECT_EQ(Reports(before + 3).size(), 2u);
}

// Real clock: the line delivers on the kernel's timer thread while this thread drives the
// controller. What arrives must still be whole frames.
TEST(RealClockController, CommandsAndReportsFromTwoThreadsArriveAsWholeFrames) {
    Kernel kernel(Clock::Real);
    SerialLine line(kernel, 115200);
    HostEnd host(kernel, line);
    // Declared last and so destroyed first: its destructor still needs the line to detach from.
    TouchController controller(kernel, line);

    host.Send({0x11, 0x55});
    for (int i = 0; i < 5; ++i) {
        controller.SendReport(TouchKind::Move, 0x1234, 0x5678);
    }
    WaitOnRealClock([&] { return host.size() >= 70; });
    const Bytes all = host.bytes();
    ASSERT_EQ(all.size(), 70u);
    size_t at = 0;
    int reports = 0;
    int information = 0;
    // Steps from frame start to frame start: 20 bytes after a leading 0x55, otherwise 10. A report
    // broken up by other bytes would not have 0xC1 and 0x0D at the expected places.
    while (at < all.size()) {
        if (all[at] == 0x55) {
            ++information;
            at += 20;
        } else {
            ASSERT_EQ(all[at], 0xC1);
            ASSERT_EQ(all[at + 9], 0x0D);
            ++reports;
            at += 10;
        }
    }
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(information, 1);
    EXPECT_EQ(controller.Commands().size(), 1u);
}

}  // namespace
}  // namespace orv::sim::testing
