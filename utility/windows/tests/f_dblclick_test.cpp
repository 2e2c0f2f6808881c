// The double-click window: the system's values clamped onto the bars, the example rectangle and
// the double clicks counted in it, the animation's phases, and Apply's writes.
#include "utility/windows/f_dblclick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orv/registry_values.h"
#include "sim/forms/form_picture.h"
#include "utility/testing/window_world.h"

namespace orv::utility::windows::testing {

using utility::testing::DesktopSystem;
using utility::testing::WindowWorld;
namespace {

using forms::Bounds;
using forms::Control;
using forms::Point;

// The driver's own set of values: dword() reads DblTime, DblWidth and DblHeight here as numbers,
// while kMouse below is the user's profile, where text() finds the same settings as strings.
const std::string kDefault =
    std::string("HKEY_LOCAL_MACHINE\\") + kServiceKeyPathA + "\\Ser001\\Default";
const std::string kMouse = "HKEY_CURRENT_USER\\Control Panel\\Mouse";

class DblClickTest : public WindowWorld<DesktopSystem> {
protected:
    // Opens the window on a desktop whose double-click settings are `time` ms, `width` x `height`.
    void open(uint32_t time, int width, int height) {
        // The desktop's settings and the monitor must be in place before the window is built,
        // which takes its starting values from them. The 1920 x 1080 size also fixes the touch
        // units expected after Apply.
        system.desktop.SetDoubleClick(sim::DoubleClickSettings{time, width, height});
        setMonitors({sim::MonitorSpec{1920, 1080, 0, 0, true}});
        link.settings().ActivateDevice();
        // A second open() in one test builds the new window before the old one is destroyed, and
        // `reloads` keeps its count across both.
        window = std::make_unique<DblClickWindow>(app, link, [this] { ++reloads; });
        window->form().Show();
    }

    Control& control(const char* name, int index = -1) {
        return window->form().control(name, index);
    }
    forms::Bitmap example() {
        return sim::forms::HeadlessPeerOf(window->form())->picture(&control("pic_exam"));
    }
    int dword(const std::string& name) {
        const auto v = system.Value(kDefault, name);
        // A value that is absent or of another type gives -1, which no test expects from a written
        // setting, so -1 proves that nothing was written.
        return v && v->AsDword() ? static_cast<int>(*v->AsDword()) : -1;
    }
    std::string text(const std::string& name) {
        const auto v = system.Value(kMouse, name);
        return v && v->AsString() ? *v->AsString() : "(none)";
    }

    std::unique_ptr<DblClickWindow> window;
    int reloads = 0;  // the driver told to read its settings again
};

TEST_F(DblClickTest, TheSystemsValuesAreClampedOntoTheBars) {
    struct Case {
        uint32_t time;
        int width, height;
        int shownTime, shownWidth, shownHeight;
    };
    // The limits are 180 to 900 ms and 1 to 100 pixels. The first two cases cross them (100
    // becomes 180, 1200 becomes 900, 0 becomes 1, 250 becomes 100); the last two pass unchanged,
    // one of them exactly on the limits.
    for (const Case& c : {Case{100, 4, 4, 180, 4, 4}, Case{1200, 0, 250, 900, 1, 100},
                          Case{500, 10, 20, 500, 10, 20}, Case{900, 100, 1, 900, 100, 1}}) {
        SCOPED_TRACE(c.time);
        open(c.time, c.width, c.height);
        EXPECT_EQ(control("vsc_Time").value(), c.shownTime);
        EXPECT_EQ(control("hsc_Area", 0).value(), c.shownWidth);
        EXPECT_EQ(control("hsc_Area", 1).value(), c.shownHeight);
        EXPECT_EQ(control("la_dblTime").caption(), std::to_string(c.shownTime));
        EXPECT_EQ(control("la_dblArea", 0).caption(), std::to_string(c.shownWidth));
        EXPECT_EQ(control("la_dblArea", 1).caption(), std::to_string(c.shownHeight));
        // Setting the bars from the system's values already counts as a change.
        EXPECT_TRUE(control("cb_ok", 2).enabled());
        window->form().RequestClose(forms::CloseOrigin::Code);
    }
}

TEST_F(DblClickTest, ApplyWritesTheDriversSetTheProfileAndTheLiveSetting) {
    open(500, 4, 4);
    ASSERT_EQ(user.Set("f_DblClick.vsc_Time", "450"), "");
    ASSERT_EQ(user.Click("f_DblClick.cb_ok(2)"), "");
    EXPECT_FALSE(control("cb_ok", 2).enabled());
    // 4 pixels of a 1920 x 1080 touch monitor: R(65535 / 1919 * 4), R(65535 / 1079 * 4).
    EXPECT_EQ(link.settings().applied().DblTime, 450);
    // Before rounding these are 136.6 and 242.9. The same 4 pixels give different numbers because
    // each axis is scaled by its own resolution; the time is not scaled.
    EXPECT_EQ(link.settings().applied().DblWidth, 137);
    EXPECT_EQ(link.settings().applied().DblHeight, 243);
    EXPECT_EQ(dword("DblTime"), 450);
    EXPECT_EQ(dword("DblWidth"), 137);
    EXPECT_EQ(dword("DblHeight"), 243);
    // The profile gets plain pixels as text, not the touch units written for the driver.
    EXPECT_EQ(text("DoubleClickSpeed"), "450");
    EXPECT_EQ(text("DoubleClickWidth"), "4");
    EXPECT_EQ(text("DoubleClickHeight"), "4");
    EXPECT_EQ(system.desktop.doubleClick().time, 450u);
    // One reload covers all three driver values; a reload per value would count 3.
    EXPECT_EQ(reloads, 1);
}

TEST_F(DblClickTest, OkAppliesEvenWithApplyDisabledAndCancelWritesNothing) {
    open(500, 6, 8);
    ASSERT_EQ(user.Click("f_DblClick.cb_ok(1)"), "");
    EXPECT_FALSE(window->form().loaded());
    EXPECT_EQ(dword("DblTime"), -1);
    EXPECT_EQ(text("DoubleClickSpeed"), "(none)");
    EXPECT_EQ(reloads, 0);

    open(500, 6, 8);
    // This Apply stores the opening width of 6, so the 12 found at the end can only come from OK.
    ASSERT_EQ(user.Click("f_DblClick.cb_ok(2)"), "");
    ASSERT_EQ(user.Set("f_DblClick.hsc_Area(0)", "12"), "");
    // Disabled by hand while a change is pending: OK must write without looking at Apply's state.
    control("cb_ok", 2).SetEnabled(false);
    ASSERT_EQ(user.Click("f_DblClick.cb_ok(0)"), "");
    EXPECT_FALSE(window->form().loaded());
    EXPECT_EQ(text("DoubleClickWidth"), "12");
    EXPECT_EQ(system.desktop.doubleClick().width, 12);
}

TEST_F(DblClickTest, TheExampleRectangleAndTheDoubleClicksCountedInIt) {
    open(500, 10, 20);
    // The corners are inclusive and centred on 50: width 10 covers columns 45 to 54, height 20
    // covers rows 40 to 59.
    EXPECT_EQ(window->areaRect(), (forms::Rect{45, 40, 54, 59}));
    const forms::Bitmap box = example();
    const auto white = forms::colors::White;
    EXPECT_EQ(box.pixel(45, 40), white);
    EXPECT_EQ(box.pixel(54, 59), white);
    EXPECT_EQ(box.pixel(54, 40), white);
    // One pixel beyond the right and bottom edges, then the middle: only the outline is drawn,
    // without filling.
    EXPECT_EQ(box.pixel(55, 59), kExampleBack);
    EXPECT_EQ(box.pixel(54, 60), kExampleBack);
    EXPECT_EQ(box.pixel(50, 50), kExampleBack);

    struct Click {
        Point at;
        const char* count;
    };
    // The count carries over from click to click. The left and top edges belong to the area but
    // the right and bottom ones do not, so columns 45 to 53 and rows 40 to 58 count.
    for (const Click& c :
         {Click{{45, 40}, "1"}, Click{{53, 58}, "2"}, Click{{54, 50}, "2"},  // the right edge pixel
          Click{{50, 59}, "2"},  // the bottom edge pixel
          Click{{44, 50}, "2"}}) {
        ASSERT_EQ(user.DblClick("f_DblClick.pic_exam", c.at), "");
        EXPECT_EQ(control("txt_DblCount").text(), c.count) << c.at.x << "," << c.at.y;
    }
    // The count is read back from the text box: after 99 it wraps to 0, and text that is no number
    // counts as 0, so the next click gives 1.
    control("txt_DblCount").SetText("99");
    ASSERT_EQ(user.DblClick("f_DblClick.pic_exam", Point{50, 50}), "");
    EXPECT_EQ(control("txt_DblCount").text(), "0");
    control("txt_DblCount").SetText("not a number");
    ASSERT_EQ(user.DblClick("f_DblClick.pic_exam", Point{50, 50}), "");
    EXPECT_EQ(control("txt_DblCount").text(), "1");

    // A new width redraws the rectangle while no example runs.
    ASSERT_EQ(user.Set("f_DblClick.hsc_Area(0)", "30"), "");
    // Width 30 starts at 50 - 15 = 35. Column 45 stays white because it now lies on the top edge.
    EXPECT_EQ(example().pixel(35, 40), white);
    EXPECT_EQ(example().pixel(45, 40), white);
}

TEST_F(DblClickTest, TheExampleTapsTwiceAtTheChosenTime) {
    open(300, 10, 20);
    thread.RunUntil(1000);
    ASSERT_EQ(user.Click("f_DblClick.cb_exam"), "");
    EXPECT_EQ(control("cb_exam").toolTip(), "Stop Example");
    EXPECT_EQ(control("cb_exam").tag(), "Started");
    // x = R(34 + 1920 * 4 / 1024) = 42, y = 18: the finger's nail lies 25..28 rows below its top.
    const auto fingerAt = [this](int top) {
        return example().pixel(42 + 15, top + 26) == forms::Rgb(255, 238, 226);
    };
    struct Phase {
        std::uint64_t at;
        int nextPhase;
        int top;
    };
    // The first tick comes on the 10 ms minimum, then 500 ms hovering, then 300 ms each.
    for (const Phase& p : {Phase{1010, 1, -14}, Phase{1510, 2, 18}, Phase{1810, 3, 8},
                           Phase{2110, 0, 18}, Phase{2410, 1, -14}}) {
        thread.RunUntil(p.at);
        EXPECT_EQ(window->examPhase(), p.nextPhase) << p.at;
        EXPECT_TRUE(fingerAt(p.top)) << p.at;
        if (p.at == 1510) {
            keep(sim::forms::PictureOfForm(window->form()), "f_DblClick-touching");
        }
    }
    // The area bars do not redraw the box while it runs.
    ASSERT_EQ(user.Set("f_DblClick.hsc_Area(0)", "30"), "");
    EXPECT_TRUE(fingerAt(-14));

    ASSERT_EQ(user.Click("f_DblClick.cb_exam"), "");
    EXPECT_EQ(control("cb_exam").toolTip(), "START Example");
    EXPECT_EQ(control("cb_exam").tag(), "");
    EXPECT_FALSE(fingerAt(-14));
    thread.RunUntil(5000);
    // Still running, the animation would have ticked at 2910, 3210, 3510, 3810, 4310, 4610 and
    // 4910 and stood at phase 0 by now; the unchanged 1 shows that the timer stopped.
    EXPECT_EQ(window->examPhase(), 1);
    // Started again from its other tool tip.
    ASSERT_EQ(user.Click("f_DblClick.cb_exam"), "");
    EXPECT_EQ(control("cb_exam").toolTip(), "Stop Example");
}

TEST_F(DblClickTest, ScrollBarsHandTheirFocusOn) {
    open(500, 4, 4);
    ASSERT_EQ(user.Focus("f_DblClick.hsc_Area(1)"), "");
    EXPECT_EQ(window->form().focused(), &control("txt_Focus"));
}

TEST(FingerSprite, TheMaskIsBlackExactlyUnderThePicture) {
    const forms::Bitmap picture = FingerPicture();
    const forms::Bitmap mask = FingerMask();
    int under = 0;
    for (int y = 0; y < kFingerSize; ++y) {
        for (int x = 0; x < kFingerSize; ++x) {
            const bool covered = mask.pixel(x, y) == forms::colors::Black;
            // Black in the picture means "not part of the finger", so a pure black pixel inside
            // the finger would count as a hole.
            EXPECT_EQ(covered, picture.pixel(x, y) != forms::colors::Black) << x << "," << y;
            under += covered ? 1 : 0;
        }
    }
    // Without this, an entirely black picture with a mask free of black would pass the loop.
    EXPECT_GT(under, 100);
}

}  // namespace
}  // namespace orv::utility::windows::testing
