/*
 * Plays scripted taps, holds and drags in simulated time and checks which reports reach the host,
 * with what bytes and when. A test schedules a gesture, runs the clock past its release and then
 * reads the reports, in several cases from an offset that skips earlier traffic. Report builds the
 * expected bytes where coordinates matter, and Kinds keeps just the first bytes where the sequence
 * is what counts. Commands sent between gestures show how stop, touch mode and sensor check hold
 * reports back.
 */
#include <string>

#include "sim/controller/tests/controller_fixture.h"

namespace orv::sim::testing {
namespace {

// With four-digit coordinates this gives ten bytes: the kind, x, y and a closing 0x0D. The digits
// are copied as text, so a test must write them in upper case and with leading zeros, as in 00AB,
// to match what the controller sends.
Bytes Report(uint8_t kind, const std::string& x, const std::string& y) {
    Bytes report{kind};
    report.insert(report.end(), x.begin(), x.end());
    report.insert(report.end(), y.begin(), y.end());
    report.push_back(0x0D);
    return report;
}

// Reads the first byte unchecked, so no report passed in may be empty.
std::vector<uint8_t> Kinds(const std::vector<Bytes>& reports) {
    std::vector<uint8_t> kinds;
    for (const Bytes& report : reports) {
        kinds.push_back(report[0]);
    }
    return kinds;
}

using Gestures = ControllerTest;

TEST_F(Gestures, TapReportsPressMovesWhileDownAndReleaseOnePeriodApart) {
    // The finger lifts at 40 ms, between the scans at 34 and 46 ms, so the release waits for the
    // later one.
    const Time release = controller().Tap(0x0123, 0x0456, 10 * kMillisecond, 30);
    EXPECT_EQ(release, 46 * kMillisecond);
    kernel_.RunFor(100 * kMillisecond);

    const Bytes press = Report(0xC0, "0123", "0456");
    const Bytes move = Report(0xC1, "0123", "0456");
    const Bytes lift = Report(0xC2, "0123", "0456");
    EXPECT_EQ(Reports(), (std::vector<Bytes>{press, move, move, lift}));
    ASSERT_EQ(host_.size(), 40u);
    // Each report starts on its scan: 10, 22, 34 and 46 ms; its first byte one byte time later.
    const std::vector<Time> times = host_.times();
    for (size_t report = 0; report < 4; ++report) {
        EXPECT_EQ(times[report * 10],
                  (10 + 12 * static_cast<Time>(report)) * kMillisecond + line_.ByteTime());
    }
}

TEST_F(Gestures, AShortTapIsSeenOnceAndHoldKeepsReportingForItsDuration) {
    controller().Tap(1, 2, 0);
    kernel_.RunFor(50 * kMillisecond);
    EXPECT_EQ(Kinds(Reports()), (std::vector<uint8_t>{0xC0, 0xC2}));

    const size_t before = host_.size();
    const Time start = kernel_.Now();
    // Scans at 0, 12 and so on up to 96 ms after the start find the finger down: a press and eight
    // moves. It lifts at 100, and the next scan, at 108, sends the release.
    EXPECT_EQ(controller().Hold(1, 2, start, 100), start + 108 * kMillisecond);
    kernel_.RunFor(200 * kMillisecond);
    const std::vector<uint8_t> kinds = Kinds(Reports(before));
    ASSERT_EQ(kinds.size(), 10u);
    EXPECT_EQ(kinds.front(), 0xC0);
    EXPECT_EQ(std::vector<uint8_t>(kinds.begin() + 1, kinds.end() - 1),
              std::vector<uint8_t>(8, 0xC1));
    EXPECT_EQ(kinds.back(), 0xC2);
}

TEST_F(Gestures, DragMovesThroughItsPointsAtItsPeriod) {
    // Three points 20 ms apart give a press at 0, moves at 20 and 40, and a release at 60 that
    // repeats the last point.
    const Time release =
        controller().Drag({{0x0010, 0x0020}, {0x00AB, 0x0CDE}, {0xFFFF, 0x8000}}, 0, 20);
    EXPECT_EQ(release, 60 * kMillisecond);
    kernel_.RunFor(100 * kMillisecond);
    EXPECT_EQ(Reports(), (std::vector<Bytes>{
                             Report(0xC0, "0010", "0020"),
                             Report(0xC1, "00AB", "0CDE"),
                             Report(0xC1, "FFFF", "8000"),
                             Report(0xC2, "FFFF", "8000"),
                         }));
    const std::vector<Time> times = host_.times();
    // Byte 20 opens the third report, the move due at 40 ms.
    EXPECT_EQ(times[20], 40 * kMillisecond + line_.ByteTime());

    EXPECT_EQ(controller().Drag({}, 5 * kSecond), 5 * kSecond);
}

TEST_F(Gestures, TouchModeSelectsTheReportedKinds) {
    struct Case {
        uint8_t mode;
        std::vector<uint8_t> kinds;
    };
    // The low three bits select the kinds: 1 for press, 2 for move, 4 for release. 0xD5 has 1 and
    // 4 set, so the move is held back.
    const Case cases[] = {
        {0xD1, {0xC0}},       {0xD2, {0xC1}},       {0xD3, {0xC0, 0xC1}},       {0xD4, {0xC2}},
        {0xD5, {0xC0, 0xC2}}, {0xD6, {0xC1, 0xC2}}, {0xD7, {0xC0, 0xC1, 0xC2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Exchange({0x11, c.mode}), Bytes{c.mode});
        // Taken after the mode's one-byte echo, so that the reports read below begin with this
        // tap.
        const size_t before = host_.size();
        controller().Tap(0x10, 0x20, kernel_.Now(), 20);  // press, one move, release
        kernel_.RunFor(100 * kMillisecond);
        EXPECT_EQ(Kinds(Reports(before)), c.kinds) << std::hex << int{c.mode};
    }
}

TEST_F(Gestures, StopPausesReportingUntilStart) {
    EXPECT_TRUE(controller().reporting());
    controller().Tap(1, 1, kernel_.Now());
    kernel_.RunFor(50 * kMillisecond);
    EXPECT_EQ(Reports().size(), 2u);

    ASSERT_EQ(Exchange({0x11, 0x40}), (Bytes{0x11, 0x40, 0x06}));
    controller().Tap(1, 1, kernel_.Now(), 30);
    controller().SendReport(TouchKind::Press, 1, 1);
    kernel_.RunFor(100 * kMillisecond);
    // The first tap's two reports are 20 bytes and the stop's answer is 3, so nothing sent during
    // the pause got through.
    EXPECT_EQ(host_.size(), 23u);
    // The 30 ms tap has a press at 0, moves at 12 and 24 and a release at 36; the single press
    // makes five.
    EXPECT_EQ(controller().counters().reportsSuppressed, 5u);

    ASSERT_EQ(Exchange({0x11, 0x41}), (Bytes{0x11, 0x41, 0x06}));
    controller().Tap(1, 1, kernel_.Now());
    kernel_.RunFor(50 * kMillisecond);
    // Offset 26 is the 23 bytes so far plus the start's 3-byte answer.
    EXPECT_EQ(Reports(26).size(), 2u);
}

TEST_F(Gestures, SensorCheckModePausesReportsUntilATouchMode) {
    ASSERT_EQ(Exchange({0x11, 0xD1}), Bytes{0xD1});
    ASSERT_EQ(Exchange({0x11, 0xD0}), Bytes{});
    EXPECT_TRUE(controller().sensorCheck());
    controller().Tap(1, 1, kernel_.Now(), 30);
    kernel_.RunFor(100 * kMillisecond);
    // The one byte is the echo of 0xD1: 0xD0 gets no reply and the tap's reports are held back.
    EXPECT_EQ(host_.size(), 1u);

    // Sensor status is answered while the check runs.
    EXPECT_EQ(Exchange({0x11, 0x22, 1, 1}).size(), 4u);

    // 0xD1 would end the check too, but would let just the press through; 0xD7 brings the release
    // back as well.
    ASSERT_EQ(Exchange({0x11, 0xD7}), Bytes{0xD7});
    EXPECT_FALSE(controller().sensorCheck());
    const size_t before = host_.size();
    controller().Tap(1, 1, kernel_.Now());
    kernel_.RunFor(50 * kMillisecond);
    EXPECT_EQ(Kinds(Reports(before)), (std::vector<uint8_t>{0xC0, 0xC2}));
}

TEST_F(Gestures, AReplyNeverInterleavesWithATouchReport) {
    // The press goes out at 3 ms; the information reply is due at about 4 ms, while the press is
    // still on the line; the release, due at 15 ms, comes while the reply is.
    controller().Tap(0x0AAA, 0x0BBB, 3 * kMillisecond, 12);
    host_.Send({0x11, 0x55});
    kernel_.RunFor(100 * kMillisecond);

    const Bytes all = host_.bytes();
    // Press 10, reply 20, release 10. A hold of exactly one period has no move, since the finger
    // is already up at the second scan. The release queues behind the reply and is not dropped.
    ASSERT_EQ(all.size(), 40u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 10), Report(0xC0, "0AAA", "0BBB"));
    EXPECT_EQ(all[10], 0x55);
    EXPECT_EQ(Bytes(all.begin() + 30, all.end()), Report(0xC2, "0AAA", "0BBB"));
}

TEST_F(Gestures, ReportPeriodIsConfigurable) {
    TouchControllerSettings settings;
    settings.reportPeriod = 25 * kMillisecond;
    Rebuild(settings);
    // Scans at 0, 25 and 50 ms find the finger down; it lifts at 60, so the release falls on 75.
    EXPECT_EQ(controller().Tap(1, 1, 0, 60), 75 * kMillisecond);
    kernel_.RunFor(100 * kMillisecond);
    EXPECT_EQ(Kinds(Reports()), (std::vector<uint8_t>{0xC0, 0xC1, 0xC1, 0xC2}));
    EXPECT_EQ(host_.times()[10], 25 * kMillisecond + line_.ByteTime());
}

}  // namespace
}  // namespace orv::sim::testing
