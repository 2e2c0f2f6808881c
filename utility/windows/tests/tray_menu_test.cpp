// The tray icon and its menu on the shipped main window: check marks, every entry's action, the
// one-shot right button coming back as the driver's 0xF2 frame, the quick sound switch, the exit.
#include "utility/windows/tray_menu.h"

#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "sim/controller/touch_controller.h"
#include "sim/world/driver_world.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows {
namespace {

using testing::MainWindowWorld;

// Drives the tray menu through simulated clicks and compares the check marks, windows, registry
// writes and driver requests that follow. A test starts the utility, opens the menu with a tray
// click and then chooses an entry by its index. The menu has to be open for a choice to work, so
// each accepted choice needs its own opening. Time moves only when the world is run, so effects
// that reach the driver are checked after running on.
class TrayMenuTest : public ::testing::Test {
protected:
    explicit TrayMenuTest(bool boot = true) : w(boot) {}

    // Reads the mark from the tray's own entry, so it also works while the menu is closed.
    bool Checked(int index) { return w.tools().tray.entry(index).value() != 0; }
    // A click on the tray icon; the menu pops up on the main window.
    void OpenMenu(uint32_t message = platform::kWmRButtonUp) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(w.app().platform().ClickTray(message));
        w.RunUntilMs(w.NowMs() + 20);
    }
    bool MenuOpen() {
        // Without a peer the menu counts as closed, and a different open menu does not count as
        // this one.
        auto* peer = sim::forms::HeadlessPeerOf(w.main->form());
        return peer != nullptr && peer->openMenu() == &w.main->form().control("MFILE");
    }
    // Returns an empty text when the click went through, otherwise the reason it was refused.
    std::string Choose(int index) {
        return w.Click("f_main.MFILE_SUB(" + std::to_string(index) + ")");
    }

    MainWindowWorld w;
};

TEST_F(TrayMenuTest, TheIconOpensTheMenuWithItsChecks) {
    sim::UtilityApp& app = w.Start("/logon", 2000);
    EXPECT_EQ(app.platform().trayIcon(), std::optional<std::string>(kTrayTip));
    EXPECT_FALSE(w.main->form().showInTaskbar());
    EXPECT_EQ(Choose(6), "f_main.MFILE is not open");

    OpenMenu(platform::kWmLButtonUp);
    EXPECT_TRUE(MenuOpen());
    // Sound off (none stored), the left button, no button window; a linked device enables all.
    EXPECT_EQ(w.menuEntries,
              (std::vector<std::string>{"0 checked=0 enabled=1", "1 checked=0 enabled=1",
                                        "2 checked=0 enabled=1", "3 checked=1 enabled=1",
                                        "4 checked=0 enabled=1", "5 checked=0 enabled=1",
                                        "6 checked=1 enabled=1", "7 checked=0 enabled=1",
                                        "8 checked=0 enabled=1", "9 checked=0 enabled=1"}));
    // The window was hidden by /logon, so entry 0 has to bring it up.
    EXPECT_EQ(Choose(0), "");
    EXPECT_TRUE(w.main->form().visible());
    EXPECT_TRUE(w.main->shown);

    // A mere move over the icon opens nothing.
    EXPECT_TRUE(app.platform().ClickTray(0x0200));
    // The same 20 ms as in OpenMenu, so a menu that was going to open would be open by now.
    w.RunUntilMs(w.NowMs() + 20);
    EXPECT_FALSE(MenuOpen());
}

TEST_F(TrayMenuTest, RightButtonForOneTouchThenTheDriversFrameBringsLeftBack) {
    w.Start("/mouse", 2000);
    FRightBtn& button = w.tools().buttonWindow;
    EXPECT_TRUE(button.IsOpen());
    EXPECT_TRUE(Checked(kMenuButtonWindow));
    // Drops the start-up requests, so that the list below holds only what the choice sends.
    w.requests.clear();

    OpenMenu();
    EXPECT_EQ(Choose(7), "");
    EXPECT_EQ(button.form().caption(), "Right");
    EXPECT_TRUE(Checked(kMenuRightButton));
    EXPECT_FALSE(Checked(kMenuLeftButton));
    w.RunUntilMs(3000);
    EXPECT_EQ(w.Inputs(IOCTL_BUTTON_SELECT), (std::vector<std::vector<uint8_t>>{{1}}));

    // One touch: the driver clicks the right button once and says so with its 0xF2 frame.
    sim::TouchController& controller = *w.world().controller();
    controller.SendReport(sim::TouchKind::Press, 0x400, 0x300);
    w.RunUntilMs(3050);
    controller.SendReport(sim::TouchKind::Release, 0x400, 0x300);
    w.RunUntilMs(4000);
    // The selection goes from 1 back to 0 without a menu choice.
    EXPECT_EQ(w.tools().tray.BtnSel, 0);
    EXPECT_EQ(button.form().caption(), "Left");
    EXPECT_TRUE(Checked(kMenuLeftButton));
    EXPECT_FALSE(Checked(kMenuRightButton));
    // Nothing more was sent to the driver.
    EXPECT_EQ(w.Inputs(IOCTL_BUTTON_SELECT).size(), 1u);
}

TEST_F(TrayMenuTest, TheButtonWindowEntrySwitchesIt) {
    w.Start("/logon", 2000);
    OpenMenu();
    EXPECT_EQ(Choose(5), "");
    EXPECT_TRUE(w.tools().buttonWindow.IsOpen());
    EXPECT_TRUE(Checked(kMenuButtonWindow));
    OpenMenu();
    EXPECT_EQ(Choose(5), "");
    EXPECT_FALSE(w.tools().buttonWindow.IsOpen());
    EXPECT_FALSE(Checked(kMenuButtonWindow));
    // Opening the window chose the left button.
    w.RunUntilMs(4000);
    // The requests were not cleared in this test, so a single {0} also shows that closing the
    // window sent no selection.
    EXPECT_EQ(w.Inputs(IOCTL_BUTTON_SELECT), (std::vector<std::vector<uint8_t>>{{0}}));
}

TEST_F(TrayMenuTest, ExitClosesTheButtonWindowFirstAndEndsTheUtility) {
    // /mouse opens the button window at start-up, which gives the exit a window to close.
    w.Start("/mouse", 2000);
    OpenMenu();
    EXPECT_EQ(Choose(9), "");
    w.RunUntilMs(4000);
    EXPECT_EQ(w.exits, (std::vector<int>{0}));
    ASSERT_FALSE(w.windowEvents.empty());
    EXPECT_NE(std::find(w.windowEvents.begin(), w.windowEvents.end(), "f_RightBtn closed"),
              w.windowEvents.end());
    EXPECT_EQ(w.app().platform().trayIcon(), std::nullopt);
}

TEST_F(TrayMenuTest, SoundOnAfterAStoredZeroWrites336And50) {
    const std::string key = sim::kDefaultKey;
    w.Start("/logon", 2000);
    w.requests.clear();
    w.registryWrites.clear();
    OpenMenu();
    EXPECT_EQ(Choose(2), "");
    // The comparison includes the order: the switch first, then frequency and duration.
    EXPECT_EQ(w.registryWrites,
              (std::vector<std::string>{key + "\\Sound = 1", key + "\\SoundFrequency = 336",
                                        key + "\\SoundDuration = 50"}));
    EXPECT_TRUE(Checked(kMenuSoundOn));
    EXPECT_FALSE(Checked(kMenuSoundOff));
    w.RunUntilMs(3000);
    EXPECT_EQ(w.Inputs(IOCTL_CALIB_END).size(), 1u);

    w.registryWrites.clear();
    OpenMenu();
    EXPECT_EQ(Choose(3), "");
    // Switching off zeroes frequency and duration too, not just the switch.
    EXPECT_EQ(w.registryWrites,
              (std::vector<std::string>{key + "\\Sound = 0", key + "\\SoundFrequency = 0",
                                        key + "\\SoundDuration = 0"}));
    EXPECT_FALSE(Checked(kMenuSoundOn));
    EXPECT_TRUE(Checked(kMenuSoundOff));
}

class TrayMenuWithoutDriver : public TrayMenuTest {
protected:
    TrayMenuWithoutDriver() : TrayMenuTest(false) {}
};

TEST_F(TrayMenuWithoutDriver, TheDeviceDependentEntriesWaitForADevice) {
    w.Start("/logon", 2000);
    OpenMenu();
    for (const MenuEntryState& s : w.tools().tray.entryStates()) {
        // Entries 2, 3, 5, 6 and 7 must be disabled; 0, 1, 4, 8 and 9 must stay enabled.
        const bool dependent =
            s.index == 2 || s.index == 3 || s.index == 5 || s.index == 6 || s.index == 7;
        EXPECT_EQ(s.enabled, !dependent) << s.index;
    }
    // A refused choice leaves the menu open, so entry 0 can be chosen next without another tray
    // click.
    EXPECT_EQ(Choose(7), "f_main.MFILE_SUB(7) is disabled");
    EXPECT_EQ(Choose(0), "");
}

}  // namespace
}  // namespace orv::utility::windows
