// The display page: the map of the monitors, the display list's names, the selection marks,
// "Appl&y", the Win10 box, the number windows of "&Identify" and the rebuild after a display
// change.
#include "utility/windows/display_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orv/registry_values.h"
#include "sim/forms/form_picture.h"
#include "utility/windows/tests/f_main_fixture.h"

namespace orv::utility::windows::testing {
namespace {

using forms::Bounds;
using forms::Control;
using forms::Form;
using sim::MonitorSpec;

const MonitorSpec kPrimary{1920, 1080, 0, 0, true};

class DisplayPageTest : public WindowWorld<DesktopSystem> {
protected:
    // The main window's load as far as the page takes part: the active device 0, the map drawn.
    void load(std::vector<MonitorSpec> monitors) {
        setMonitors(std::move(monitors));
        auto& tabs = main.Add(forms::ControlKind::TabControl, "Tab_Menu");
        tabs.SetBounds(Bounds{4, 4, 504, 378});
        for (const char* caption : {"&Info.   ", "Setting ", "Rotation&&DblClick", "Calib.   ",
                                    "Sound   ", "Display ", "Diagnostic"}) {
            tabs.AddItem(caption);
        }
        auto& frame = main.Add(forms::ControlKind::Frame, "fra_Display").PlaceIn(tabs, 5);
        frame.SetBounds(Bounds{10, 32, 484, 304});
        DisplayPage::Describe(main, frame);
        page = std::make_unique<DisplayPage>(
            main, link, [this] { ++marks; }, numberWindows);
        pageWindow.page = page.get();
        link.SetMainWindow(&pageWindow);
        main.Show();
        tabs.SetValue(5);
        link.settings().ActivateDevice();
        page->Init_DisplayDeviceEx();
    }
    void TearDown() override { link.SetMainWindow(nullptr); }

    // The main window as far as the page takes part: a display change redraws the page.
    struct PageWindow final : LinkObserver {
        void DisplayChanged() override { page->Init_DisplayDevice(); }
        DisplayPage* page = nullptr;
    };

    Control& control(const char* name, int index = -1) { return main.control(name, index); }
    Bounds bounds(const char* name, int index = -1) { return control(name, index).bounds(); }

    Form main{app, "f_main", "Orvanta Serial Configuration", Bounds{0, 0, 517, 424}};
    NumberWindows numberWindows;
    std::unique_ptr<DisplayPage> page;
    PageWindow pageWindow;
    int marks = 0;
};

TEST_F(DisplayPageTest, ListNamesASecondOutputOfTheSameAdapterSecondary) {
    struct Case {
        std::vector<std::string> adapters;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {{"Radeon"}, {"1. Radeon"}},
        {{"Radeon", "Radeon"}, {"1. Radeon", "2. Radeon Secondary"}},
        {{"Radeon", "GeForce"}, {"1. Radeon", "2. GeForce"}},
        // The third compares with the second's name as the list made it.
        {{"Radeon", "Radeon", "Radeon"}, {"1. Radeon", "2. Radeon Secondary", "3. Radeon"}},
        {{"GeForce", "Radeon", "Radeon", "Radeon"},
         {"1. GeForce", "2. Radeon", "3. Radeon Secondary", "4. Radeon"}},
    };
    std::vector<MonitorSpec> four;
    for (int i = 0; i < 4; ++i) {
        four.push_back(MonitorSpec{1920, 1080, 1920 * i, 0, i == 0});
    }
    load(four);
    for (const Case& c : cases) {
        std::vector<MonitorSpec> monitors;
        for (std::size_t i = 0; i < c.adapters.size(); ++i) {
            MonitorSpec monitor{1920, 1080, 1920 * static_cast<int32_t>(i), 0, i == 0};
            monitor.adapter = c.adapters[i];
            monitors.push_back(monitor);
        }
        setMonitors(monitors);
        page->Init_DisplayDeviceEx();
        EXPECT_EQ(control("cbo_DispDev").items(), c.items);
    }
}

TEST_F(DisplayPageTest, TwoMonitorsSideBySideScaleIntoTheDesktopArea) {
    load({kPrimary, MonitorSpec{1920, 1080, 1920, 0, false}});
    // s = min((88 - 6) / 1080, 153 / 3840): the width decides.
    EXPECT_EQ(bounds("pic_virtual"), (Bounds{130, 41, 159, 49}));
    EXPECT_EQ(bounds("pic_DispDev", 0), (Bounds{4, 4, 72, 39}));
    EXPECT_EQ(bounds("pic_DispDev", 1), (Bounds{80, 4, 72, 39}));
    EXPECT_TRUE(control("pic_DispDev", 1).visible());
    EXPECT_FALSE(control("pic_DispDev", 2).visible());
    EXPECT_TRUE(control("pic_virtual").visible());
    // A picture lower than a 28-point number gets the smallest number.
    EXPECT_EQ(control("la_DispName", 0).font().size, 18);
    EXPECT_EQ(control("la_DispName", 1).caption(), "2");

    // The selection is outlined in the area's foreground colour, 3 pixels out from the picture.
    ASSERT_EQ(user.Set("f_main.cbo_DispDev", "#1"), "");
    const auto area = sim::forms::HeadlessPeerOf(main)->picture(&control("pic_virtual"));
    EXPECT_EQ(area.pixel(77, 1), forms::Rgb(0, 255, 255));
    EXPECT_EQ(area.pixel(2, 1), system_colors::AppWorkspace);  // the first monitor's corner
    EXPECT_EQ(control("la_ScreenRes").caption(), "1920 x 1080");
    keep(sim::forms::PictureOfForm(main), "f_main-display-two-monitors");
}

TEST_F(DisplayPageTest, OneMonitorIsCentredWithItsNumber) {
    load({kPrimary});
    EXPECT_EQ(bounds("pic_DispDev", 0), (Bounds{35, 13, 82, 62}));
    EXPECT_FALSE(control("pic_DispDev", 1).visible());
    const Bounds number = bounds("la_DispName", 0);
    EXPECT_NEAR(number.left * 2 + number.width, 82, 1);
    // The painted picture: its outline and number in white on the highlight colour.
    const auto picture = sim::forms::HeadlessPeerOf(main)->picture(&control("pic_DispDev", 0));
    EXPECT_EQ(picture.pixel(0, 0), forms::colors::White);
    EXPECT_EQ(picture.pixel(40, 3), system_colors::Highlight);
    EXPECT_EQ(control("la_DispName", 0).foreColor(), forms::colors::White);
}

// The numbers are transparent: a picture only a little higher than its number keeps its whole
// outline, the number's box lying over it.
TEST_F(DisplayPageTest, ANumberLeavesItsPicturesOutlineWhole) {
    load({kPrimary, MonitorSpec{1280, 1024, 1920, 0, false}});
    const Control& picture = control("pic_DispDev", 1);
    const Bounds b = picture.bounds();
    const Bounds number = bounds("la_DispName", 1);
    ASSERT_GE(number.top + number.height, b.height - 1);  // the number's box reaches the outline
    const forms::Bitmap shown = sim::forms::PictureOfForm(main);
    const forms::Point at = picture.screenOrigin();
    for (int x = 0; x < b.width - 1; ++x) {
        EXPECT_EQ(shown.pixel(at.x + x, at.y + b.height - 2), forms::colors::White) << x;
    }
}

TEST_F(DisplayPageTest, OnlyASelectionAfterTheLoadsOwnEnablesApplyWhichSetsTheTouchMonitor) {
    load({kPrimary, MonitorSpec{1280, 1024, 1920, 0, false}});
    // The map's own selection of entry 0 is not the user's.
    EXPECT_EQ(control("cbo_DispDev").value(), 0);
    EXPECT_FALSE(control("cb_DispDevApply").enabled());
    EXPECT_EQ(control("cbo_DispDev").tag(), "1");

    // The settings load shows the stored display: the second selection counts.
    link.settings().SetDisplayDevice(1);
    page->ShowDeviceSettings();
    EXPECT_EQ(control("cbo_DispDev").value(), 1);
    EXPECT_TRUE(control("cb_DispDevApply").enabled());
    EXPECT_EQ(control("la_ScreenRes").caption(), "1280 x 1024");

    // A press on the first monitor's number selects it; Apply makes it the touch monitor.
    ASSERT_EQ(user.Mouse("f_main.la_DispName(0)", true), "");
    EXPECT_EQ(control("cbo_DispDev").value(), 0);
    EXPECT_EQ(marks, 0);
    ASSERT_EQ(user.Click("f_main.cb_DispDevApply"), "");
    EXPECT_EQ(link.settings().device().DisplayDevice, 0);
    EXPECT_EQ(marks, 1);
    EXPECT_FALSE(control("cb_DispDevApply").enabled());
}

TEST_F(DisplayPageTest, AStoredDisplayThatIsGoneShowsTheFirst) {
    load({kPrimary});
    link.settings().SetDisplayDevice(3);
    page->ShowDeviceSettings();
    EXPECT_EQ(link.settings().device().DisplayDevice, 0);
    EXPECT_EQ(control("cbo_DispDev").value(), 0);
    EXPECT_FALSE(control("cb_DispDevApply").enabled());
}

TEST_F(DisplayPageTest, Win10BoxSwitchesTheNormalisationAndIsStored) {
    load({MonitorSpec{1920, 1080, 0, 0, true}, MonitorSpec{1920, 1080, -1920, 0, false}});
    EXPECT_EQ(link.monitors().entries[1].normalised, (platform::Rect{-65535, 0, 0, 65535}));
    ASSERT_EQ(user.Click("f_main.chk_Win10Old"), "");
    EXPECT_EQ(link.settings().device().Win10OldVer, 1);
    EXPECT_TRUE(control("cb_DispDevApply").enabled());
    EXPECT_EQ(link.monitors().entries[0].normalised, (platform::Rect{32768, 0, 65535, 65535}));
    EXPECT_EQ(link.monitors().entries[1].normalised, (platform::Rect{0, 0, 32768, 65535}));
    ASSERT_EQ(user.Click("f_main.chk_Win10Old"), "");
    EXPECT_EQ(link.settings().device().Win10OldVer, 0);
    EXPECT_EQ(link.monitors().entries[1].normalised, (platform::Rect{-65535, 0, 0, 65535}));

    // Loading a stored value ticks the box and runs its click.
    link.settings().SetWin10OldVer(5);
    page->ShowDeviceSettings();
    EXPECT_EQ(control("chk_Win10Old").value(), 1);
    EXPECT_EQ(link.settings().device().Win10OldVer, 1);
    EXPECT_EQ(link.monitors().entries[1].normalised, (platform::Rect{0, 0, 32768, 65535}));
}

TEST_F(DisplayPageTest, IdentifyShowsEachMonitorsNumberForThreeSeconds) {
    load({kPrimary, MonitorSpec{1280, 1024, 1920, 0, false},
          MonitorSpec{1024, 768, -1024, 100, false}});
    thread.RunUntil(1000);
    ASSERT_EQ(user.Click("f_main.cb_monExam"), "");
    const std::vector<Form*> windows = DisplayPage::MonitorWindows(app);
    ASSERT_EQ(windows.size(), 3u);
    const Bounds expected[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {-1024, 100, 1024, 768}};
    for (std::size_t n = 0; n < windows.size(); ++n) {
        SCOPED_TRACE(n);
        Form& window = *windows[n];
        EXPECT_EQ(window.name(), "f_Monitor");
        EXPECT_TRUE(window.visible());
        EXPECT_EQ(window.borderStyle(), forms::BorderStyle::None);
        EXPECT_FALSE(window.showInTaskbar());
        EXPECT_EQ(window.bounds(), expected[n]);
        const Control& number = window.control("la_Num");
        EXPECT_EQ(number.caption(), std::to_string(n + 1));
        EXPECT_NEAR(number.bounds().left * 2 + number.bounds().width, expected[n].width, 1);
    }
    thread.RunUntil(3999);
    EXPECT_EQ(DisplayPage::MonitorWindows(app).size(), 3u);
    thread.RunUntil(4100);
    EXPECT_TRUE(DisplayPage::MonitorWindows(app).empty());
}

// Number windows still open when their keeper goes (the program ends within the three seconds)
// go with it; closed ones are let go when "&Identify" opens new ones.
TEST_F(DisplayPageTest, NumberWindowsGoWithTheirKeeper) {
    load({kPrimary, MonitorSpec{1280, 1024, 1920, 0, false}});
    ASSERT_EQ(user.Click("f_main.cb_monExam"), "");
    thread.RunUntil(4100);
    ASSERT_TRUE(DisplayPage::MonitorWindows(app).empty());
    ASSERT_EQ(user.Click("f_main.cb_monExam"), "");
    EXPECT_EQ(numberWindows.size(), 2u);
    EXPECT_EQ(DisplayPage::MonitorWindows(app).size(), 2u);
    numberWindows.clear();
    EXPECT_TRUE(DisplayPage::MonitorWindows(app).empty());
}

// What a number window shows: its number in the button-face colour in its middle, on the
// desktop's colour everywhere else (pictures: f_Monitor-1.png, f_Monitor-2.png).
TEST_F(DisplayPageTest, ANumberWindowShowsItsNumberInItsMiddle) {
    load({kPrimary, MonitorSpec{1280, 1024, 1920, 0, false}});
    ASSERT_EQ(user.Click("f_main.cb_monExam"), "");
    const std::vector<Form*> windows = DisplayPage::MonitorWindows(app);
    ASSERT_EQ(windows.size(), 2u);
    std::vector<std::vector<forms::Color>> numbers;
    for (std::size_t n = 0; n < windows.size(); ++n) {
        SCOPED_TRACE(n);
        const forms::Bitmap shown = sim::forms::PictureOfForm(*windows[n]);
        ASSERT_EQ(shown.width(), windows[n]->bounds().width);
        ASSERT_EQ(shown.height(), windows[n]->bounds().height);
        keep(shown, "f_Monitor-" + std::to_string(n + 1));
        // Ink only inside the number's label, and some there.
        const Bounds label = windows[n]->control("la_Num").bounds();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const forms::Color c = shown.pixel(x, y);
                if (c == system_colors::Desktop) {
                    continue;
                }
                EXPECT_EQ(c, system_colors::ButtonFace);
                const bool inLabel = x >= label.left && x < label.left + label.width &&
                                     y >= label.top && y < label.top + label.height;
                ++(inLabel ? inside : outside);
            }
        }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
        // The label sits in the window's middle.
        EXPECT_NEAR(label.left + label.width / 2, shown.width() / 2, 1);
        EXPECT_NEAR(label.top + label.height / 2, shown.height() / 2, 1);
        std::vector<forms::Color> number;
        for (int y = label.top; y < label.top + label.height; ++y) {
            for (int x = label.left; x < label.left + label.width; ++x) {
                number.push_back(shown.pixel(x, y));
            }
        }
        numbers.push_back(number);
    }
    // "1" and "2" look different.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NE(numbers[0], numbers[1]);
    // They go away on their own, as they came.
    thread.RunUntil(4000);
    EXPECT_TRUE(DisplayPage::MonitorWindows(app).empty());
}

TEST_F(DisplayPageTest, ADisplayChangeRebuildsTheMapWithGapsBetweenApartMonitors) {
    load({kPrimary});
    link.settings().SetDisplayDevice(1);
    ASSERT_EQ(user.Click("f_main.chk_Win10Old"), "");
    // The secondary left of the primary: the notification reads the list again (primary-based,
    // whatever the box shows) and the page redraws.
    system.desktop.SetMonitors({kPrimary, MonitorSpec{1920, 1080, -1920, 0, false}});
    link.driver().MainWndProc(platform::kWmDisplayChange, 32, 0);
    EXPECT_EQ(link.monitors().entries[1].normalised, (platform::Rect{-65535, 0, 0, 65535}));
    EXPECT_EQ(control("chk_Win10Old").value(), 1);
    EXPECT_EQ(control("cbo_DispDev").items().size(), 2u);
    EXPECT_EQ(control("cbo_DispDev").value(), 1);
    // s = 88 / 1080; the secondary moves 5 pixels left of its place, and everything right by
    // the secondary's width and the gaps.
    EXPECT_EQ(bounds("pic_DispDev", 0), (Bounds{166, 5, 156, 88}));
    EXPECT_EQ(bounds("pic_DispDev", 1), (Bounds{5, 5, 156, 88}));
    EXPECT_EQ(bounds("pic_virtual"), (Bounds{39, 10, 341, 111}));
}

}  // namespace
}  // namespace orv::utility::windows::testing

// ---- In the main window, through its hooks --------------------------------------------------

namespace orv::utility::windows::testing {
namespace {

sim::DesktopSettings twoOutputs() {
    sim::DesktopSettings settings;
    settings.monitors = {sim::MonitorSpec{1920, 1080, 0, 0, true},
                         sim::MonitorSpec{1280, 1024, 1920, 0, false}};
    return settings;
}

class DisplayPageInMain : public HeadlessMain {
protected:
    DisplayPageInMain() : HeadlessMain(twoOutputs()) {}

    void storeDisplay(uint32_t display) {
        system.registry
            .CreateKey(std::string("HKEY_LOCAL_MACHINE\\") + kServiceKeyPathA + "\\Ser001\\Mode1")
            ->SetValue(sim::registry::Value::Dword("DisplayDevice", display));
    }
};

TEST_F(DisplayPageInMain, TheLoadShowsTheStoredDisplayAndApplyHandsItToTheWindowsApply) {
    storeDisplay(1);
    // The entry procedure's monitor list, before the window exists.
    link.Load_MonitorList(Normalisation::Primary);
    form().Show();
    control("Tab_Menu").SetValue(kPageDisplay);
    EXPECT_EQ(control("cbo_DispDev").items(),
              (std::vector<std::string>{"1. Simulated Display Adapter",
                                        "2. Simulated Display Adapter Secondary"}));
    EXPECT_EQ(control("cbo_DispDev").value(), 1);
    EXPECT_EQ(control("la_ScreenRes").caption(), "1280 x 1024");
    // The stored entry was the second selection; the window's own "&Apply" is cleared by the load.
    EXPECT_TRUE(control("cb_DispDevApply").enabled());
    EXPECT_FALSE(control("cb_Ok", 1).enabled());
    ASSERT_EQ(user.Set("f_main.cbo_DispDev", "#0"), "");
    ASSERT_EQ(user.Click("f_main.cb_DispDevApply"), "");
    EXPECT_EQ(link.settings().device().DisplayDevice, 0);
    EXPECT_TRUE(control("cb_Ok", 1).enabled());

    // A display change reaches the page through the link.
    system.desktop.SetMonitors({sim::MonitorSpec{1920, 1080, 0, 0, true}});
    link.driver().MainWndProc(platform::kWmDisplayChange, 32, 0);
    EXPECT_EQ(control("cbo_DispDev").items().size(), 1u);
    EXPECT_FALSE(control("pic_DispDev", 1).visible());
}

TEST_F(DisplayPageInMain, TheDblClickButtonOpensTheModalWindow) {
    form().Show();
    control("Tab_Menu").SetValue(kPageRotation);
    bool opened = false;
    thread.At(100, [&] { EXPECT_EQ(user.Click("f_main.cb_Calib(1)"), ""); });
    thread.At(200, [&] {
        forms::Form* dialog = app.find("f_DblClick");
        opened = dialog != nullptr && dialog->visible() && dialog->modal();
        EXPECT_FALSE(form().takesInput());
        EXPECT_EQ(user.Click("f_DblClick.cb_ok(1)"), "");
    });
    thread.RunUntil(300);
    EXPECT_TRUE(opened);
    EXPECT_EQ(app.find("f_DblClick"), nullptr);
    EXPECT_TRUE(form().takesInput());
}

}  // namespace
}  // namespace orv::utility::windows::testing
