// The button select window: its place on the work area, tap to switch, the double-click close
// and the end of the utility when it closes while the main window is hidden.
#include "utility/app/f_right_btn.h"

#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "utility/app/tests/headless_windows.h"
#include "utility/app/tray_menu.h"

namespace orv::utility::app {
namespace {

class RightBtnTest : public ::testing::Test, public testing::HeadlessWindows {
protected:
    RightBtnTest() : HeadlessWindows(false) {}

    void SetUp() override {
        utility = &world.Start("/mouse").utility();
        // Monitors as the start-up reads them: a 1920 x 1080 primary with a 40-pixel task bar.
        world.RunUntilMs(10);
        button = std::make_unique<FRightBtn>(app, utility->monitors);
        tray = std::make_unique<TrayMenu>(*utility, main, *button);
        button->mainWindowVisible = [this] { return main.visible(); };
        button->setAppEndTimer = [this] { endTimers.push_back(thread.tickCount()); };
    }

    std::vector<int> QueuedChoices() const {
        std::vector<int> choices;
        for (const SendData& request : utility->SendList) {
            if (request.ioctl == static_cast<int32_t>(ControlFunction::ButtonSelect)) {
                choices.push_back(request.GetBuffer().at(0));
            }
        }
        return choices;
    }

    Utility* utility = nullptr;
    std::unique_ptr<FRightBtn> button;
    std::unique_ptr<TrayMenu> tray;
    std::vector<uint64_t> endTimers;
};

TEST_F(RightBtnTest, OpensTopMostInTheWorkAreasCornerWithTheLeftButton) {
    tray->BtnSel = 1;
    tray->ShowButtonWindow(true);
    const forms::Form& f = button->form();
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(f.topMost());
    EXPECT_FALSE(f.showInTaskbar());
    EXPECT_FALSE(f.controlBox());
    const platform::Rect work = utility->monitors.entries[0].work;
    EXPECT_EQ(f.bounds(), (forms::Bounds{work.right - 71 - 2, work.bottom - 120 - 2, 71, 120}));
    EXPECT_EQ(f.backColor(), forms::rgb(220, 149, 61));
    EXPECT_EQ(f.caption(), "Left");
    EXPECT_EQ(tray->BtnSel, 0);
    EXPECT_EQ(QueuedChoices(), (std::vector<int>{0}));
}

TEST_F(RightBtnTest, TwoTapsSendRightThenLeft) {
    tray->ShowButtonWindow(true);
    utility->SendList.clear();
    EXPECT_EQ(user.click("f_RightBtn.Picture1"), "");
    EXPECT_EQ(button->form().caption(), "Right");
    EXPECT_EQ(tray->BtnSel, 1);
    EXPECT_NE(tray->entry(kMenuRightButton).value(), 0);
    EXPECT_EQ(user.click("f_RightBtn"), "");  // the window itself around the picture
    EXPECT_EQ(button->form().caption(), "Left");
    EXPECT_EQ(QueuedChoices(), (std::vector<int>{1, 0}));
}

TEST_F(RightBtnTest, TwoDoubleClicksCloseOnlyWithinThreeSeconds) {
    tray->ShowButtonWindow(true);
    thread.at(1000, [&] { EXPECT_EQ(user.dblclick("f_RightBtn.Picture1"), ""); });
    thread.at(5000, [&] { EXPECT_EQ(user.dblclick("f_RightBtn.Picture1"), ""); });
    thread.runUntil(5100);
    // 4 s apart: the count started again with the second one.
    EXPECT_TRUE(button->IsOpen());
    EXPECT_EQ(button->dblClickCount(), 1);
    thread.at(7500, [&] { EXPECT_EQ(user.dblclick("f_RightBtn"), ""); });
    thread.runUntil(7600);
    EXPECT_FALSE(button->IsOpen());
}

TEST_F(RightBtnTest, ClosingWhileTheMainWindowIsHiddenAsksForTheEndTimer) {
    main.show();
    tray->ShowButtonWindow(true);
    tray->ShowButtonWindow(false);
    EXPECT_TRUE(endTimers.empty());
    main.hide();
    tray->ShowButtonWindow(true);
    thread.runUntil(200);
    tray->ShowButtonWindow(false);
    EXPECT_EQ(endTimers, (std::vector<uint64_t>{200}));
}

TEST_F(RightBtnTest, StaysOnTopWhileOpen) {
    tray->ShowButtonWindow(true);
    button->form().setTopMost(false);
    thread.runUntil(600);
    EXPECT_TRUE(button->form().topMost());
}

TEST_F(RightBtnTest, ThePicturesShowTheChosenButton) {
    tray->ShowButtonWindow(true);
    forms::Control& picture = button->form().control("Picture1");
    const forms::Bitmap left = sim::forms::headlessPeer(button->form())->picture(&picture);
    EXPECT_EQ(user.click("f_RightBtn.Picture1"), "");
    const forms::Bitmap right = sim::forms::headlessPeer(button->form())->picture(&picture);
    // The pressed half is red: the left half before the tap, the right half after it.
    const int y = picture.bounds().height / 4;
    const int quarter = picture.bounds().width / 4;
    EXPECT_EQ(left.pixel(quarter, y), forms::rgb(200, 30, 30));
    EXPECT_NE(left.pixel(3 * quarter, y), forms::rgb(200, 30, 30));
    EXPECT_EQ(right.pixel(3 * quarter, y), forms::rgb(200, 30, 30));
    EXPECT_NE(right.pixel(quarter, y), forms::rgb(200, 30, 30));
}

}  // namespace
}  // namespace orv::utility::app
