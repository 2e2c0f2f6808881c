// Set_TouchEnableFrame against the real driver: the touch request sent after a 20 ms pause (and
// the send's own 100 ms pause after it), the state the driver accepted kept, no state when the
// device goes meanwhile, and nothing sent without the driver.
#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

using Bytes = std::vector<uint8_t>;

class TouchEnable : public ::testing::Test {
protected:
    // Runs Set_TouchEnableFrame on the window thread, as the security timer does, and returns
    // when it has.
    void SetOnWindowThread(int state, double untilMs) {
        app_->platform().PostTask(
            [this, state] { app_->link().frames().Set_TouchEnableFrame(state); });
        w_.RunUntilMs(untilMs);
    }
    const RecordedRequest* Last(uint32_t code) const {
        for (auto it = w_.requests.rbegin(); it != w_.requests.rend(); ++it) {
            if (it->code == code) {
                return &*it;
            }
        }
        return nullptr;
    }

    UtilityWorld w_{3};
    UtilityApp* app_ = &w_.Start();
};

TEST_F(TouchEnable, EnableAndDisableReachTheDriverAndTheStateIsKept) {
    w_.RunUntilMs(2000);
    EXPECT_EQ(app_->link().frames().TouchEnableState(), -1);
    SetOnWindowThread(1, 2300);
    const RecordedRequest* enable = Last(IOCTL_TOUCH_ENABLE);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->input, (Bytes{0}));
    EXPECT_EQ(enable->error, 0u);
    // After the pause that lets messages run (on the clock ticks in force).
    EXPECT_GE(enable->at, 2020 * kMillisecond);
    EXPECT_EQ(app_->link().frames().TouchEnableState(), 1);

    for (const int other : {0, 2, -5}) {
        w_.requests.clear();
        SetOnWindowThread(other, w_.kernel().NowMs() + 300);
        EXPECT_EQ(w_.Inputs(IOCTL_TOUCH_DISABLE), (std::vector<Bytes>{{0}})) << other;
        EXPECT_TRUE(w_.Inputs(IOCTL_TOUCH_ENABLE).empty());
        EXPECT_EQ(app_->link().frames().TouchEnableState(), other);
    }
}

TEST_F(TouchEnable, ADeviceRemovedDuringThePauseLeavesTheStateUnsetAfterAtMostFourTries) {
    w_.RunUntilMs(2000);
    w_.requests.clear();
    app_->platform().PostTask([this] { app_->link().frames().Set_TouchEnableFrame(1); });
    w_.RunUntilMs(2005);
    // The device goes while the first attempt waits (messages run meanwhile).
    w_.kernel().RunOnThread("remove", [this] { w_.world().pnp().Remove(); });
    w_.RunUntilMs(5500);
    size_t tries = 0;
    for (const RecordedRequest& r : w_.requests) {
        if (r.code == IOCTL_TOUCH_ENABLE) {
            ++tries;
            EXPECT_NE(r.error, 0u);
        }
    }
    EXPECT_LE(tries, 4u);
    EXPECT_EQ(app_->link().frames().TouchEnableState(), -1);
}

TEST(TouchEnableWithoutDriver, NothingIsSentWhileTheDriverIsNotOpen) {
    UtilityWorld w(3, false);
    UtilityApp& app = w.Start();
    w.RunUntilMs(1000);
    ASSERT_FALSE(app.link().driver().IsDriverOpen());
    app.platform().PostTask([&app] { app.link().frames().Set_TouchEnableFrame(1); });
    w.RunUntilMs(1200);
    EXPECT_TRUE(w.Inputs(IOCTL_TOUCH_ENABLE).empty());
    EXPECT_EQ(app.link().frames().TouchEnableState(), -1);
}

}  // namespace
}  // namespace orv::sim::testing
