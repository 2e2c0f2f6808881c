// The button select window on the shipped main window: its place on the work area, tap to
// switch, the double-click close, the top-most timer, its pictures, and the end of the utility
// when it closes while the main window is hidden.
#include "utility/windows/f_right_btn.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "orv/control_codes.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows {
namespace {

using testing::MainWindowWorld;

class RightBtnTest : public ::testing::Test {
protected:
    FRightBtn& button() { return w.tools().buttonWindow; }
    std::vector<std::vector<uint8_t>> Choices() { return w.Inputs(IOCTL_BUTTON_SELECT); }

    MainWindowWorld w;
};

TEST_F(RightBtnTest, MouseSwitchOpensItTopMostInTheWorkAreasCornerWithTheLeftButton) {
    w.Start("/mouse", 2000);
    ASSERT_TRUE(button().IsOpen());
    const forms::Form& f = button().form();
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(f.topMost());
    EXPECT_FALSE(f.showInTaskbar());
    EXPECT_FALSE(f.controlBox());
    EXPECT_FALSE(w.main->form().visible());
    // 1920 x 1080 with a 40-pixel task bar: 71 x 120 pixels two pixels off its corner.
    EXPECT_EQ(f.bounds(), (forms::Bounds{1920 - 71 - 2, 1040 - 120 - 2, 71, 120}));
    EXPECT_EQ(f.backColor(), forms::Rgb(220, 149, 61));
    EXPECT_EQ(f.caption(), "Left");
    EXPECT_EQ(Choices(), (std::vector<std::vector<uint8_t>>{{0}}));
}

TEST_F(RightBtnTest, TwoTapsSendRightThenLeft) {
    w.Start("/mouse", 2000);
    w.requests.clear();
    EXPECT_EQ(w.Click("f_RightBtn.Picture1"), "");
    EXPECT_EQ(button().form().caption(), "Right");
    EXPECT_EQ(w.tools().tray.BtnSel, 1);
    EXPECT_NE(w.tools().tray.entry(kMenuRightButton).value(), 0);
    w.RunUntilMs(3000);
    EXPECT_EQ(w.Click("f_RightBtn"), "");  // the window itself around the picture
    EXPECT_EQ(button().form().caption(), "Left");
    w.RunUntilMs(4000);
    EXPECT_EQ(Choices(), (std::vector<std::vector<uint8_t>>{{1}, {0}}));
}

TEST_F(RightBtnTest, TwoDoubleClicksCloseOnlyWithinThreeSeconds) {
    w.Start("/mouse", 2000);
    EXPECT_EQ(w.user().DblClick("f_RightBtn.Picture1"), "");
    w.RunUntilMs(6000);
    EXPECT_EQ(w.user().DblClick("f_RightBtn.Picture1"), "");
    // 4 s apart: the count started again with the second one.
    EXPECT_TRUE(button().IsOpen());
    EXPECT_EQ(button().dblClickCount(), 1);
    w.RunUntilMs(8500);
    EXPECT_EQ(w.user().DblClick("f_RightBtn"), "");
    EXPECT_FALSE(button().IsOpen());
    // The tray menu no longer says it is open.
    EXPECT_EQ(w.tools().tray.entry(kMenuButtonWindow).value(), 0);
}

TEST_F(RightBtnTest, ClosingItWhileTheMainWindowIsHiddenEndsTheUtilityASecondLater) {
    w.Start("/mouse", 2000);
    w.OnWindowThread([&] { button().Close(); });
    const double closedAt = w.NowMs();
    w.RunUntilMs(closedAt + 900);
    EXPECT_TRUE(w.exits.empty());
    w.RunUntilMs(closedAt + 3000);
    EXPECT_EQ(w.exits, (std::vector<int>{0}));
}

TEST_F(RightBtnTest, TheCloseRulesMayKeepTheUtilityInTheTray) {
    w.Start("/mouse /logon", 2000);
    w.OnWindowThread([&] { button().Close(); });
    w.RunUntilMs(6000);
    EXPECT_TRUE(w.exits.empty());
    EXPECT_FALSE(w.main->form().visible());
}

TEST_F(RightBtnTest, StaysOnTopWhileOpen) {
    w.Start("/mouse", 2000);
    w.OnWindowThread([&] { button().form().SetTopMost(false); });
    w.RunUntilMs(2600);
    EXPECT_TRUE(button().form().topMost());
}

TEST_F(RightBtnTest, ThePicturesShowTheChosenButton) {
    w.Start("/mouse", 2000);
    forms::Control& picture = button().form().control("Picture1");
    const auto shown = [&] {
        return sim::forms::HeadlessPeerOf(button().form())->picture(&picture);
    };
    const forms::Bitmap left = shown();
    EXPECT_EQ(w.Click("f_RightBtn.Picture1"), "");
    const forms::Bitmap right = shown();
    // The pressed half is red: the left half before the tap, the right half after it.
    const int y = picture.bounds().height / 4;
    const int quarter = picture.bounds().width / 4;
    const forms::Color pressed = forms::Rgb(200, 30, 30);
    EXPECT_EQ(left.pixel(quarter, y), pressed);
    EXPECT_NE(left.pixel(3 * quarter, y), pressed);
    EXPECT_EQ(right.pixel(3 * quarter, y), pressed);
    EXPECT_NE(right.pixel(quarter, y), pressed);
    if (const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR")) {
        EXPECT_EQ(w.user().Picture("f_RightBtn", std::string(folder) + "/f_RightBtn.png"), "");
    }
}

}  // namespace
}  // namespace orv::utility::windows
