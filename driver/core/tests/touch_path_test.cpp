// The whole touch path on its threads: bytes fed to the reader come out at the mouse one record
// per 5 ms; every touch mode end to end; runs repeat exactly; allocation failures drop events
// without leaking.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/core/tests/touch_test_support.h"

namespace orv::driver::testing {
namespace {

constexpr sim::Time kT0 = 100 * kMs;

class TouchPathTest : public TouchTest {
protected:
    TouchPathTest() { Calibrate(settings()); }

    void FeedAt(sim::Time at, Bytes bytes) {
        kernel.At(at, [this, bytes] { rig.Feed(bytes); });
    }
};

TEST_F(TouchPathTest, SmoothedStrokeReachesTheMouseAtTheOutputPace) {
    rig.Start();
    FeedAt(kT0, Stroke());
    kernel.RunUntil(kT0 + 100 * kMs);
    // Smoothed as press, Bezier samples at 0.4, 0.8 and 1.0, release; the output thread hands
    // over one every 5 ms, starting with its first period after the press was smoothed (its
    // grid, like every wait's end, lies on the 1 ms tick after a multiple of 5 ms). The sample
    // at 0.8 has waited longer than a segment's two samples take, so the one at 1.0 goes with it.
    const std::vector<Record> expected = {
        {kT0 + 6 * kMs, kLeftDown, 0, 1600, 1600}, {kT0 + 11 * kMs, 0, 0, 2880, 1600},
        {kT0 + 16 * kMs, 0, 0, 4160, 1600},        {kT0 + 16 * kMs, 0, 0, 4800, 1600},
        {kT0 + 21 * kMs, kLeftUp, 0, 4800, 1600},
    };
    EXPECT_EQ(Records(), expected);
}

TEST_F(TouchPathTest, RigRestartsAndKeepsBytesFedWhileStopped) {
    rig.Start();
    rig.Stop();
    rig.Feed(Join({Press(100, 100), Release(100, 100)}));
    rig.Start();
    kernel.RunFor(50 * kMs);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kLeftDown, kLeftUp}));
}

TEST_F(TouchPathTest, BurstIsSpreadOutAtTheOutputPace) {
    rig.Start();
    Bytes burst = Press(100, 100);
    for (int16_t i = 1; i <= 20; ++i) {
        burst = Join({burst, Move(static_cast<int16_t>(100 + 10 * i), 100)});
    }
    burst = Join({burst, Release(300, 100)});
    FeedAt(kT0, burst);
    kernel.RunUntil(kT0 + 1000 * kMs);
    const std::vector<Record> records = Records();
    ASSERT_GT(records.size(), 20u);
    // One record per 5 ms period; once records have waited longer than a segment, a second one
    // in the same period, never a third. The press's period ends late, held up by the reader's
    // busy waits after each of the 22 frames; the grid keeps its points, so the next comes on it.
    EXPECT_GT(records[1].time, records[0].time);
    for (size_t i = 2; i < records.size(); ++i) {
        const sim::Time gap = records[i].time - records[i - 1].time;
        EXPECT_TRUE(gap == 5 * kMs || (gap == 0 && records[i - 1].time != records[i - 2].time))
            << i << ": " << gap;
    }
    EXPECT_GE(records.back().time - records.front().time,
              static_cast<sim::Time>(records.size() / 2) * 5 * kMs);
    EXPECT_EQ(records.front().buttons, kLeftDown);
    EXPECT_EQ(records.back().buttons, kLeftUp);
}

// A drag of 2000 reports back to back at 9600 and 10400 baud (a controller whose clock runs 8 %
// fast; the smoothing makes 192 and 208 records a second of them, against the output's 200).
// However late the waits end, the pointer reaches each report's position within one report and
// 8 ms of its arrival (its position is first reached by the next report's first sample; then up
// to a tick of the smoothing's pace and an output period), and no backlog builds up.
TEST_F(TouchPathTest, ALongDragTrailsTheFingerByAboutOneReportAtEitherBaudRate) {
    rig.Start();
    for (const sim::Time perReport : {104'167, 96'154}) {  // 100 bits at 9600 and 10400 baud
        rig.mouse().Clear();
        const sim::Time start = kernel.Now() + 10 * kMs;
        FeedAt(start, Press(100, 100));
        const int reports = 2000;
        std::vector<sim::Time> arrival;
        for (int k = 1; k <= reports; ++k) {
            arrival.push_back(start + k * perReport);
            FeedAt(arrival.back(), Move(static_cast<int16_t>(100 + k), 100));
        }
        const sim::Time last = arrival.back();
        FeedAt(last + perReport, Release(static_cast<int16_t>(100 + reports), 100));
        kernel.RunUntil(last + perReport + 50 * kMs);
        const std::vector<Record> records = Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().buttons, kLeftUp) << perReport;
        // The drag's ends aside: its first move is the first curve's control point, and its last
        // is reached only along the release's segment.
        sim::Time worst = 0;
        size_t r = 0;
        for (size_t k = 1; k + 1 < arrival.size(); ++k) {
            const int32_t position = 16 * (101 + static_cast<int32_t>(k));
            while (r < records.size() && records[r].x < position) {
                ++r;
            }
            ASSERT_LT(r, records.size()) << perReport << ": report " << k << " never reached";
            worst = std::max(worst, records[r].time - arrival[k]);
        }
        EXPECT_LE(worst, perReport + 8 * kMs) << perReport;
        kernel.RunFor(100 * kMs);
    }
}

TEST_F(TouchPathTest, OneShotRightClickNotifiesTheUtilityAtItsRelease) {
    context()->ButtonMode.Store(2);
    rig.Start();
    FeedAt(kT0, Join({Press(100, 100), Release(100, 100)}));
    FeedAt(kT0 + 200 * kMs, Join({Press(100, 100), Release(100, 100)}));
    kernel.RunUntil(kT0 + 400 * kMs);
    EXPECT_EQ(ButtonSequence(), (std::vector<uint16_t>{kRightDown, kRightUp, kLeftDown, kLeftUp}));
    const std::vector<TouchRig::UtilityFrame> frames = rig.utilityFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, (Bytes{0xF2, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D}));
    EXPECT_EQ(frames[0].time, kT0 + 11 * kMs);
}

TEST_F(TouchPathTest, RepliesReachTheUtilityThread) {
    SetLastCommand({0x11, 0x33});
    std::vector<Bytes> observed;
    rig.SetUtilityObserver([&](const TouchRig::UtilityFrame& f) { observed.push_back(f.bytes); });
    rig.Start();
    FeedAt(kT0, {0x33, 1, 2, 3, 4, 5, 0x34, 1, 2, 3, 4, 5, 6, 7});
    kernel.RunUntil(kT0 + 10 * kMs);
    const std::vector<Bytes> expected = {{0x33, 1, 2, 3, 4, 5}, {0x34, 1, 2, 3, 4, 5, 6, 7}};
    EXPECT_EQ(observed, expected);
    const std::vector<TouchRig::UtilityFrame> frames = rig.utilityFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Taken when the reader gave up the processor, after both frames and their busy waits.
    EXPECT_EQ(frames[0].time, kT0 + 200 * kUs);
}

// ---- touch modes end to end --------------------------------------------------------------

struct StrokeResult {
    std::vector<Record> records;
    std::vector<TouchRig::UtilityFrame> utility;
};

// A press, four moves and a release at 9600 baud (one report per ~10.4 ms), in a world of its
// own.
StrokeResult RunStroke(int32_t touchMode) {
    sim::Kernel kernel(sim::Clock::Virtual);
    kernel.SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
    StrokeResult result;
    {
        TouchRig rig(kernel);
        Calibrate(rig.settings());
        rig.settings().TouchMode.Store(touchMode);
        rig.Start();
        const Bytes reports[] = {Press(100, 100), Move(120, 100), Move(140, 110),
                                 Move(160, 120),  Move(180, 130), Release(180, 130)};
        sim::Time at = kT0;
        for (const Bytes& report : reports) {
            kernel.At(at, [&rig, report] { rig.Feed(report); });
            at += 10'417 * kUs;
        }
        kernel.RunUntil(kT0 + 500 * kMs);
        for (const sim::MouseRecord& r : rig.mouse().records()) {
            result.records.push_back({r.time, r.data.ButtonFlags,
                                      static_cast<int16_t>(r.data.ButtonData), r.data.LastX,
                                      r.data.LastY});
        }
        result.utility = rig.utilityFrames();
    }
    return result;
}

std::vector<uint16_t> Buttons(const std::vector<Record>& records) {
    std::vector<uint16_t> out;
    for (const Record& r : records) {
        out.push_back(r.buttons);
    }
    return out;
}

TEST(TouchModes, EachModeReportsItsKinds) {
    const struct {
        int32_t mode;
        std::vector<uint16_t> buttons;
    } cases[] = {
        // One report kept of a touch, and that is its click.
        {1, {kLeftDown, kLeftUp}},
        {2, {kLeftDown, kLeftUp}},
        {4, {kLeftDown, kLeftUp}},
        // Moves only, smoothed from the first: two samples per move after the first two.
        {5, {0, 0, 0, 0}},
        // Everything, smoothed: the press, two samples for each segment and a third for the
        // one the release ends, the release.
        {3, {kLeftDown, 0, 0, 0, 0, 0, 0, 0, 0, 0, kLeftUp}},
        {0, {kLeftDown, 0, 0, 0, 0, 0, 0, 0, 0, 0, kLeftUp}},
        // Press at once and released on the tick after 10 ms, just after the first move
        // (10.417 ms) went straight through; the release report ignored.
        {6, {kLeftDown, 0, kLeftUp, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Buttons(RunStroke(c.mode).records), c.buttons);
    }
}

// Presses only: the click is where the finger went down; releases only: where it lifted. The
// press and the release reach the mouse one output period apart, nothing between them.
TEST(TouchModes, ModesOneAndTwoClickWhereTheirReportWas) {
    const std::vector<Record> pressOnly = RunStroke(1).records;
    ASSERT_EQ(pressOnly.size(), 2u);
    EXPECT_EQ(pressOnly[0], (Record{kT0 + 6 * kMs, kLeftDown, 0, 1600, 1600}));
    EXPECT_EQ(pressOnly[1], (Record{kT0 + 11 * kMs, kLeftUp, 0, 1600, 1600}));
    const std::vector<Record> releaseOnly = RunStroke(2).records;
    ASSERT_EQ(releaseOnly.size(), 2u);
    EXPECT_EQ(releaseOnly[0].buttons, kLeftDown);
    EXPECT_EQ(releaseOnly[0].x, 2880);
    EXPECT_EQ(releaseOnly[0].y, 2080);
    EXPECT_EQ(releaseOnly[1].buttons, kLeftUp);
    EXPECT_EQ(releaseOnly[1].time - releaseOnly[0].time, 5 * kMs);
}

// The release timer's 10 ms end on the tick after them, just after the next report at 9600 baud
// (10.417 ms): the tap is released where that move put the pointer.
TEST(TouchModes, ModeSixTapIsReleasedWhereThePointerIs) {
    const std::vector<Record> records = RunStroke(6).records;
    ASSERT_GE(records.size(), 3u);
    const Record down{kT0, kLeftDown, 0, 1600, 1600};
    const Record move{kT0 + 10'417 * kUs, 0, 0, 1920, 1600};  // straight through
    const Record up{kT0 + 11 * kMs, kLeftUp, 0, 1920, 1600};
    EXPECT_EQ(records[0], down);
    EXPECT_EQ(records[1], move);
    EXPECT_EQ(records[2], up);
}

TEST(TouchModes, ARunRepeatsExactly) {
    const StrokeResult first = RunStroke(3);
    const StrokeResult second = RunStroke(3);
    EXPECT_EQ(first.records, second.records);
    EXPECT_FALSE(first.records.empty());
}

// ---- memory ---------------------------------------------------------------------------------

class AllocationTest : public ::testing::Test {
protected:
    AllocationTest() {
        kernel.SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
        baseline_ = kernel.LiveAllocations();
    }
    ~AllocationTest() override { EXPECT_EQ(kernel.LiveAllocations(), baseline_); }

    sim::Kernel kernel{sim::Clock::Virtual};
    size_t baseline_ = 0;
};

TEST_F(AllocationTest, AnEventWithoutMemoryIsDroppedAndNothingLeaks) {
    TouchRig rig(kernel);
    Calibrate(rig.settings());
    rig.Start();
    // The press is the next allocation: it never reaches the smoothing queue, which then starts
    // with the first move.
    kernel.FailAllocations(0, 1);
    rig.Feed(Stroke());
    kernel.RunFor(100 * kMs);
    std::vector<uint16_t> buttons;
    for (const sim::MouseRecord& r : rig.mouse().records()) {
        buttons.push_back(r.data.ButtonFlags);
    }
    EXPECT_EQ(buttons, (std::vector<uint16_t>{0, 0, 0, kLeftUp}));
}

TEST_F(AllocationTest, EverythingDroppedWhileMemoryIsOutAndTheRigStopsClean) {
    TouchRig rig(kernel);
    Calibrate(rig.settings());
    rig.Start();
    // A stroke and a sensor status reply arrive while no memory is to be had.
    kernel.At(10 * kMs, [&] { kernel.FailAllocations(0, -1); });
    kernel.At(10 * kMs, [&] { rig.Feed(Join({Stroke(), {0x24, 0x00, 0x00, 0x00}})); });
    kernel.At(50 * kMs, [&] { kernel.FailAllocations(0, 0); });
    // Events still queued for smoothing or for output when the rig stops are freed then.
    kernel.At(60 * kMs, [&] { rig.Feed(Join({Press(100, 100), Move(200, 100)})); });
    kernel.At(62 * kMs, [&] { rig.Feed(Move(300, 100)); });
    kernel.RunUntil(62 * kMs);
    EXPECT_TRUE(rig.mouse().records().empty());
    EXPECT_TRUE(rig.utilityFrames().empty());
}

TEST_F(AllocationTest, WithoutItsWorkAreaTheSmoothingThreadEnds) {
    TouchRig rig(kernel);
    Calibrate(rig.settings());
    // The rig creates four threads (smoothing, output, reader, utility); the fifth allocation
    // is the smoothing thread's work area.
    kernel.FailAllocations(4, 1);
    rig.Start();
    rig.Feed(Stroke());
    kernel.RunFor(100 * kMs);
    EXPECT_TRUE(rig.mouse().records().empty());
    // Touch mode 6 does not need it: its reports go to the mouse at once.
    rig.settings().TouchMode.Store(6);
    rig.Feed(Press(100, 100));
    kernel.RunFor(10 * kMs);
    EXPECT_EQ(rig.mouse().records().size(), 1u);
}

TEST_F(AllocationTest, AThreadThatCannotBeCreatedStopsTheNext) {
    TouchRig rig(kernel);
    kernel.FailAllocations(0, 1);
    rig.Start();
    EXPECT_EQ(rig.context()->SmoothingThread.Object, nullptr);
    EXPECT_EQ(rig.context()->OutputThread.Object, nullptr);
}

}  // namespace
}  // namespace orv::driver::testing
