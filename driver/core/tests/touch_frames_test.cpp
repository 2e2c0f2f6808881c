// Frame decoding: the parser's states, every frame kind with its acceptance rule, the touch mode
// filter, calibration mode, logon security and frames that announce more than the buffer holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "driver/core/motion_smoothing.h"
#include "driver/core/tests/touch_test_support.h"
#include "driver/core/touch_frames.h"

namespace orv::driver::testing {
namespace {

// What the parser hands on to the mapping shows up in the smoothing queue (the rig's threads are
// not started): the kinds of the reports, oldest first.
class FrameTest : public TouchTest {
protected:
    std::vector<uint8_t> Handed() {
        std::vector<uint8_t> kinds;
        OnThread([&] {
            TouchEvent event;
            while (TakeTouchEvent(&context()->SmoothingQueue, &event)) {
                kinds.push_back(static_cast<uint8_t>(event.Kind));
            }
        });
        return kinds;
    }
};

using Kinds = std::vector<uint8_t>;
constexpr uint8_t P = kTouchPress;
constexpr uint8_t M = kTouchMove;
constexpr uint8_t R = kTouchRelease;

TEST_F(FrameTest, TouchReportsReachTheMouseWithTheirKind) {
    Parse(Join({Press(10, 20), Move(11, 21), Release(12, 22)}));
    EXPECT_EQ(Handed(), (Kinds{P, M, R}));
}

TEST_F(FrameTest, ReportSplitOverReadsCompletesOnItsTenthByte) {
    const Bytes report = Press(10, 20);
    Parse(Bytes(report.begin(), report.begin() + 4));
    Parse(Bytes(report.begin() + 4, report.end() - 1));
    EXPECT_TRUE(Handed().empty());
    Parse(Bytes(report.end() - 1, report.end()));
    EXPECT_EQ(Handed().size(), 1u);
}

TEST_F(FrameTest, ReportWithoutCarriageReturnIsDroppedWhole) {
    Bytes bad = Press(10, 20);
    bad[9] = 0x0A;
    Parse(Join({bad, Release(10, 20)}));
    EXPECT_EQ(Handed(), (Kinds{R}));
}

// A touch report's body is hexadecimal digits and a carriage return: a touch kind byte inside it
// ends the report cut short and starts the next, wherever the cut fell. Binary bodies of the other
// frames may hold those bytes and are collected whole.
TEST_F(FrameTest, AKindByteInsideATouchReportStartsTheNextOne) {
    for (size_t cut = 1; cut <= 9; ++cut) {
        SCOPED_TRACE(cut);
        const Bytes dead = Press(10, 20);
        Parse(Join({Bytes(dead.begin(), dead.begin() + static_cast<std::ptrdiff_t>(cut)),
                    Press(0x0B42, 0x0B42), Release(0x0B42, 0x0B42)}));
        EXPECT_EQ(Handed(), (Kinds{P, R}));
    }
    SetLastCommand({0x11, 0x55});
    const Bytes replyU = Join({{0x55, 0xC0, 0xC1, 0xC2}, Bytes(16, 0x41)});
    Parse(Join({replyU, Press(10, 20)}));
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{replyU});
    EXPECT_EQ(Handed(), (Kinds{P}));
}

TEST_F(FrameTest, EachCompleteFrameIsFollowedBy100MicrosecondsOfBusyWait) {
    SetLastCommand({0x11, 0xD3});
    const sim::Time start = kernel.Now();
    Parse(Join({Press(10, 20), {0xD3}, {0x11, 0x11}, {0x00}}));
    // Three frames (the report, the acknowledgement, the second 0x11); the dropped 0x00 costs
    // nothing.
    EXPECT_EQ(kernel.Now() - start, 300 * kUs);
}

// Each case: the command last written, the bytes that arrive, and what reaches the utility. A
// touch report follows every case's bytes and must still reach the mouse: the parser is in step.
struct KindCase {
    const char* name;
    Bytes command;
    Bytes input;
    std::vector<Bytes> utility;
};

Bytes Repeat(uint8_t byte, size_t count) {
    return Bytes(count, byte);
}

std::vector<KindCase> KindCases() {
    const Bytes range49 = Join({{0x22}, Repeat(0x5A, 48)});
    const Bytes reply3 = {0x33, 1, 2, 3, 4, 5};
    const Bytes reply4 = {0x34, 1, 2, 3, 4, 5, 6, 7};
    const Bytes replyU = Join({{0x55}, Repeat(0x41, 19)});
    return {
        {"lone 0x11 pair swallowed", {0x11, 0x00}, {0x11, 0x11}, {}},
        {"0x22 answers command 0x22", {0x11, 0x22, 0x00, 0x0F}, range49, {range49}},
        {"0x22 without command 0x22", {0x11, 0x33, 0x00, 0x0F}, {0x22}, {}},
        {"sensor status", {0x11, 0x00}, {0x24, 0x01, 0x00, 7, 8, 9}, {{0x24, 0x01, 0x00, 7, 8, 9}}},
        {"sensor status of no sensor",
         {0x11, 0x00},
         {0x24, 0x00, 0x00, 0xAA},
         {{0x24, 0x00, 0x00}}},
        {"'3' answers '3'", {0x11, 0x33}, reply3, {reply3}},
        {"'4' answers '3'", {0x11, 0x33}, reply4, {reply4}},
        {"'4' does not answer '4'", {0x11, 0x34}, {0x34}, {}},
        {"'3' while 'U' was sent", {0x11, 0x55}, {0x33}, {}},
        {"'U' answers 'U'", {0x11, 0x55}, replyU, {replyU}},
        {"acknowledgement of its command", {0x11, 0xD3}, {0xD3}, {{0xD3}}},
        {"acknowledgement of another command", {0x11, 0xD4}, {0xD3}, {}},
        {"0xD8 is no acknowledgement", {0x11, 0xD8}, {0xD8}, {}},
        {"0xD0 is no acknowledgement", {0x11, 0xD0}, {0xD0}, {}},
        {"0xD7 is swallowed", {0x11, 0xD7}, {0xD7}, {}},
        {"'B' is answered, not forwarded", {0x11, 0x00}, {0x42}, {}},
        {"bytes that start nothing", {0x11, 0x00}, {0x00, 0xFF, 0x0D, 0xF2}, {}},
    };
}

TEST_F(FrameTest, EveryFrameKindByItsAcceptanceRule) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        SetLastCommand({0, 0, 0, 0, 0, 0, 0, 0});
        for (size_t i = 0; i < c.command.size(); ++i) {
            context()->LastCommand[i].Store(c.command[i]);
        }
        Parse(Join({c.input, Press(10, 20)}));
        EXPECT_EQ(TakeStoredUtilityFrames(), c.utility);
        EXPECT_EQ(Handed(), (Kinds{P}));
        EXPECT_EQ(context()->ParseState, Idle);
    }
}

TEST_F(FrameTest, RejectedReplyBytesAreLookedAtAgainAsKindBytes) {
    // 0x33 answers no 'U' command; the rest of its would-be body holds a whole touch report.
    SetLastCommand({0x11, 0x55});
    Parse(Join({{0x33}, Press(10, 20), {0x33, 0x00}}));
    EXPECT_EQ(Handed(), (Kinds{P}));
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
}

TEST_F(FrameTest, ABeaconIsDroppedUnansweredWhileThePortIsBusy) {
    context()->PortBusy.Store(1);
    Parse({0x42});
    EXPECT_EQ(context()->PortBusy.Load(), 1);  // the write in progress still owns the port
    context()->PortBusy.Store(0);
    Parse({0x42});
    EXPECT_EQ(context()->PortBusy.Load(), 0);  // set around the answer, clear again afterwards
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
}

TEST_F(FrameTest, AnUnknownParserStateRestartsAtTheSameByte) {
    context()->ParseState = 7;
    Parse(Press(10, 20));
    EXPECT_EQ(Handed().size(), 1u);
}

// However the stream is cut into chunks, the parser hands on the same frames and pauses as
// often: a touch report's body, taken at once from a chunk, is taken as byte by byte.
TEST_F(FrameTest, ChunksCutAnywhereGiveWhatBytesOneByOneGive) {
    SetLastCommand({0x11, 0x55});
    const Bytes replyU = Join({{0x55, 0xC1, 0x0D}, Repeat(0xC0, 17)});  // a binary body
    const Bytes press = Press(1, 2);
    Bytes unended = Move(3, 4);
    unended[9] = 0x0A;
    const Bytes release = Release(13, 23);
    const Bytes stream = Join({Press(10, 20),
                               Bytes(press.begin(), press.begin() + 5),
                               Move(11, 21),
                               replyU,
                               unended,
                               {0x00, 0x11},
                               Move(12, 22),
                               Bytes(release.begin(), release.end() - 1),
                               Release(14, 24)});
    struct Outcome {
        std::vector<std::pair<uint32_t, int32_t>> handed;  // kind and mapped X
        std::vector<Bytes> utility;
        sim::Time paused;
    };
    const auto run = [&](size_t chunk) {
        const sim::Time start = kernel.Now();
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t end = std::min(stream.size(), at + chunk);
            Parse(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        Outcome outcome{{}, TakeStoredUtilityFrames(), kernel.Now() - start};
        OnThread([&] {
            TouchEvent event;
            while (TakeTouchEvent(&context()->SmoothingQueue, &event)) {
                outcome.handed.emplace_back(event.Kind, event.X);
            }
        });
        return outcome;
    };
    const Outcome bytewise = run(1);
    EXPECT_EQ(bytewise.handed.size(), 4u);  // a press, two moves, a release: the rest was cut
    EXPECT_EQ(bytewise.utility, std::vector<Bytes>{replyU});
    for (size_t chunk = 2; chunk <= stream.size(); ++chunk) {
        const Outcome chunked = run(chunk);
        EXPECT_EQ(chunked.handed, bytewise.handed) << chunk;
        EXPECT_EQ(chunked.utility, bytewise.utility) << chunk;
        EXPECT_EQ(chunked.paused, bytewise.paused) << chunk;
    }
}

TEST_F(FrameTest, HalfCollectedFrameSurvivesBetweenChunks) {
    SetLastCommand({0x11, 0x55});
    const Bytes replyU = Join({{0x55}, Repeat(0x41, 19)});
    Parse(Bytes(replyU.begin(), replyU.begin() + 7));
    context()->CalibrationMode.Store(1);  // switching modes keeps the frame
    Parse(Bytes(replyU.begin() + 7, replyU.end()));
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{replyU});
}

// ---- touch mode filter, calibration mode, logon security ------------------------------------

TEST_F(FrameTest, TouchModeFilterKeepsTheKindsOfEachMode) {
    const struct {
        int32_t mode;
        Kinds kept;
    } cases[] = {
        // Modes 1 and 2 keep one report of a touch, which becomes its click.
        {1, {P, R}},    {2, {P, R}},    {4, {P, R}},    {5, {M}},
        {0, {P, M, R}}, {3, {P, M, R}}, {7, {P, M, R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        settings().TouchMode.Store(c.mode);
        Parse(Join({Press(10, 20), Move(11, 21), Release(12, 22)}));
        EXPECT_EQ(Handed(), c.kept);
    }
}

TEST_F(FrameTest, CalibrationModeHandsReportsButMovesToTheUtility) {
    context()->CalibrationMode.Store(1);
    const Bytes press = Press(10, 20), move = Move(11, 21), release = Release(12, 22);
    Parse(Join({press, move, release}));
    EXPECT_EQ(TakeStoredUtilityFrames(), (std::vector<Bytes>{press, release}));
    EXPECT_TRUE(Handed().empty());
}

TEST_F(FrameTest, CalibrationModePassesOnReportsTheFilterSuppressed) {
    // Touch mode 4 suppresses moves; a suppressed report counts as no move here.
    context()->CalibrationMode.Store(1);
    settings().TouchMode.Store(4);
    const Bytes press = Press(10, 20), move = Move(11, 21), release = Release(12, 22);
    Parse(Join({press, move, release}));
    EXPECT_EQ(TakeStoredUtilityFrames(), (std::vector<Bytes>{press, move, release}));
    // Mode 5 keeps only moves: the kept moves stay with the driver, the rest go to the utility.
    settings().TouchMode.Store(5);
    Parse(Join({press, move, release}));
    EXPECT_EQ(TakeStoredUtilityFrames(), (std::vector<Bytes>{press, release}));
    EXPECT_TRUE(Handed().empty());
}

TEST_F(FrameTest, LogonSecurityKeepsTouchOffUntilEnabledButRepliesFlow) {
    settings().LogonSecurity.Store(1);
    SetLastCommand({0x11, 0xD3});
    Parse(Join({Press(10, 20), {0xD3}}));
    EXPECT_TRUE(Handed().empty());
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{{0xD3}});

    g_Driver.TouchEnabled.Store(1);
    Parse(Press(10, 20));
    EXPECT_EQ(Handed().size(), 1u);
}

// ---- frames that announce more than the buffer holds ----------------------------------------

class OversizeFrameTest : public FrameTest {
protected:
    // The fields laid out after the frame buffer must survive any frame.
    void ExpectNeighboursIntact() {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(context()->LastCommand[i].Load(), sentinel_[i]) << i;
        }
    }
    void SetUp() override {
        for (int i = 0; i < 8; ++i) {
            context()->LastCommand[i].Store(sentinel_[i]);
        }
    }
    uint8_t sentinel_[8] = {0x11, 0x22, 0x09, 0x07, 0xA5, 0x5A, 0xC3, 0x3C};
};

TEST_F(OversizeFrameTest, LargestSensorStatusFillsTheBufferExactly) {
    // 2047 sensors: 3 × 2048 = 6144 bytes, the buffer's size.
    const Bytes status = Join({{0x24, 0xFF, 0x07}, Repeat(0xEE, 6141)});
    Parse(Join({status, Press(10, 20)}));
    const std::vector<Bytes> frames = TakeStoredUtilityFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], status);
    EXPECT_EQ(Handed().size(), 1u);
    ExpectNeighboursIntact();
}

TEST_F(OversizeFrameTest, SensorCountBeyondTheBufferIsDroppedAtItsCount) {
    const struct {
        uint8_t low, high;
    } counts[] = {{0x00, 0x08}, {0xFF, 0xFF}};  // 2048 sensors, 65535 sensors
    for (const auto& count : counts) {
        // The touch report right after the header still moves the mouse, and so do the ones
        // after a long stretch of body bytes that are no kind bytes.
        Parse(Join(
            {{0x24, count.low, count.high}, Press(10, 20), Repeat(0x00, 8000), Release(10, 20)}));
        EXPECT_TRUE(TakeStoredUtilityFrames().empty());
        EXPECT_EQ(Handed(), (Kinds{P, R}));
        ExpectNeighboursIntact();
    }
}

TEST_F(OversizeFrameTest, BackwardRangeIsDroppedAtItsKindByte) {
    // Command 0x22 from 9 to 7: 3 × (7 − 9) + 4 = −2 bytes.
    Parse(Join({{0x22}, Press(10, 20)}));
    EXPECT_TRUE(TakeStoredUtilityFrames().empty());
    EXPECT_EQ(Handed(), (Kinds{P}));
    ExpectNeighboursIntact();
}

TEST_F(OversizeFrameTest, RangeEndingJustBeforeItsStartIsAOneByteFrame) {
    // From 9 to 8: 3 × (−1) + 4 = 1. The next byte completes it, as for any frame.
    sentinel_[3] = 0x08;
    SetUp();
    Parse(Join({{0x22, 0x99}, Press(10, 20)}));
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{{0x22}});
    EXPECT_EQ(Handed(), (Kinds{P}));
    ExpectNeighboursIntact();
}

TEST_F(OversizeFrameTest, WidestForwardRangeFits) {
    // From 0 to 255: 3 × 255 + 4 = 769 bytes.
    sentinel_[2] = 0x00;
    sentinel_[3] = 0xFF;
    SetUp();
    const Bytes range = Join({{0x22}, Repeat(0x77, 768)});
    Parse(Join({range, Press(10, 20)}));
    EXPECT_EQ(TakeStoredUtilityFrames(), std::vector<Bytes>{range});
    EXPECT_EQ(Handed().size(), 1u);
}

}  // namespace
}  // namespace orv::driver::testing
