// When the controller and its line have nothing left to happen: what a test on the real clock
// waits for before it expects an undisturbed exchange.
#include "sim/controller/tests/controller_fixture.h"

namespace orv::sim::testing {
namespace {

using Quiet = ControllerTest;

TEST_F(Quiet, NotUntilTheCommandTheAnswerAndItsBytesHaveAllArrived) {
    EXPECT_TRUE(controller().Quiet());
    host_.Send({0x11, 0x55});
    const Time commandEnd = 2 * line_.ByteTime();
    const Time answerEnd = commandEnd + 2 * kMillisecond + 20 * line_.ByteTime();
    // The command on the line; then its answer waiting out the processing delay with nothing on
    // the line; then the answer's bytes on their way.
    for (const Time at : {line_.ByteTime(), commandEnd + kMillisecond,
                          commandEnd + 2 * kMillisecond + 10 * line_.ByteTime(), answerEnd - 1}) {
        kernel_.RunUntil(at);
        EXPECT_FALSE(controller().Quiet()) << "at " << at;
    }
    kernel_.RunUntil(answerEnd);
    EXPECT_TRUE(controller().Quiet());
    EXPECT_EQ(host_.size(), 20u);
}

TEST_F(Quiet, NotWhileAGestureHasReportsToCome) {
    const Time release = controller().Drag({{1, 1}, {2, 2}, {3, 3}}, 50 * kMillisecond, 20);
    kernel_.RunUntil(release - 1);
    EXPECT_FALSE(controller().Quiet());
    kernel_.RunUntil(release + 10 * line_.ByteTime());
    EXPECT_TRUE(controller().Quiet());
    EXPECT_EQ(Reports().size(), 4u);
}

TEST_F(Quiet, BytesLostToAPulledCableCountAsDone) {
    controller().Tap(1, 1, 0, 1);
    kernel_.RunUntil(line_.ByteTime() / 2);
    controller().Unplug();
    kernel_.RunFor(100 * kMillisecond);
    EXPECT_TRUE(controller().Quiet());
    EXPECT_EQ(host_.size(), 0u);
}

}  // namespace
}  // namespace orv::sim::testing
