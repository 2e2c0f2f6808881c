// The tray icon and its menu: check marks, every entry's action, the one-shot right button coming
// back as the driver's 0xF2 frame, the quick sound switch.
#include "utility/app/tray_menu.h"

#include <gtest/gtest.h>

#include "driver/core/testing/driver_world.h"
#include "orv/control_codes.h"
#include "sim/controller/touch_controller.h"
#include "utility/app/tests/headless_windows.h"

namespace orv::utility::app {
namespace {

constexpr int32_t kButtonSelect = static_cast<int32_t>(ControlFunction::ButtonSelect);

class TrayMenuTest : public ::testing::Test, public testing::HeadlessWindows {
protected:
    void SetUp() override {
        utility = &world.Start("/logon").utility();
        button = std::make_unique<FRightBtn>(app, utility->monitors);
        tray = std::make_unique<TrayMenu>(*utility, main, *button);
        tray->showMainWindow = [this] { main.show(); };
        tray->exitRequested = [this] { exits.push_back(button->IsOpen()); };
        tray->menuOpened = [this](const std::vector<MenuEntryState>& states) { opened = states; };
        utility->hooks.buttonBackToLeft = [this] { tray->ButtonBackToLeft(); };
        world.RunUntilMs(2000);  // linked
        tray->AddTrayIcon();
        tray->RefreshTrayChecks();
    }

    bool Checked(int index) const { return tray->entry(index).value() != 0; }

    // The button choices queued for the driver, in order.
    std::vector<int> QueuedChoices() const {
        std::vector<int> choices;
        for (const SendData& request : utility->SendList) {
            if (request.ioctl == kButtonSelect) {
                choices.push_back(request.GetBuffer().at(0));
            }
        }
        return choices;
    }

    Utility* utility = nullptr;
    std::unique_ptr<FRightBtn> button;
    std::unique_ptr<TrayMenu> tray;
    std::vector<MenuEntryState> opened;
    std::vector<bool> exits;
};

TEST_F(TrayMenuTest, TheIconOpensTheMenuWithItsChecksOnEitherButton) {
    auto& platform = world.app().platform();
    EXPECT_EQ(platform.trayIcon(), std::optional<std::string>("Orvanta Serial Touch(Infrared)"));
    EXPECT_FALSE(main.showInTaskbar());
    EXPECT_EQ(user.click("f_main.MFILE_SUB(6)"), "f_main.MFILE is not open");

    tray->TrayNotify(platform::kWmLButtonUp);
    ASSERT_EQ(opened.size(), 10u);
    // Sound off (stored 0), left button, no button window.
    for (const int index : {3, 6}) {
        EXPECT_TRUE(opened[static_cast<std::size_t>(index)].checked) << index;
    }
    for (const int index : {0, 2, 5, 7, 9}) {
        EXPECT_FALSE(opened[static_cast<std::size_t>(index)].checked) << index;
    }
    EXPECT_EQ(user.click("f_main.MFILE_SUB(0)"), "");
    EXPECT_TRUE(main.visible());

    opened.clear();
    tray->TrayNotify(0x0200);  // a mere move over the icon
    EXPECT_TRUE(opened.empty());
    tray->TrayNotify(platform::kWmRButtonUp);
    EXPECT_EQ(opened.size(), 10u);
    tray->DeleteTrayIcon();
    EXPECT_EQ(platform.trayIcon(), std::nullopt);
}

TEST_F(TrayMenuTest, RightButtonForOneTouchThenTheDriversFrameBringsLeftBack) {
    tray->ShowButtonWindow(true);
    EXPECT_TRUE(Checked(kMenuButtonWindow));
    world.RunUntilMs(3000);
    world.requests.clear();

    tray->TrayNotify(platform::kWmRButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(7)"), "");
    EXPECT_EQ(button->form().caption(), "Right");
    EXPECT_TRUE(Checked(kMenuRightButton));
    EXPECT_FALSE(Checked(kMenuLeftButton));
    world.RunUntilMs(4000);
    EXPECT_EQ(world.Inputs(IOCTL_BUTTON_SELECT), (std::vector<std::vector<uint8_t>>{{1}}));

    // One touch: the driver clicks the right button once and says so with its 0xF2 frame.
    sim::TouchController& controller = *world.world().controller();
    controller.SendReport(sim::TouchKind::Press, 0x400, 0x300);
    world.RunUntilMs(4050);
    controller.SendReport(sim::TouchKind::Release, 0x400, 0x300);
    world.RunUntilMs(5000);
    EXPECT_EQ(tray->BtnSel, 0);
    EXPECT_EQ(button->form().caption(), "Left");
    EXPECT_TRUE(Checked(kMenuLeftButton));
    EXPECT_FALSE(Checked(kMenuRightButton));
    // Nothing more was sent to the driver.
    EXPECT_EQ(world.Inputs(IOCTL_BUTTON_SELECT).size(), 1u);
}

TEST_F(TrayMenuTest, TheDriversFrameWhileLeftIsChosenChangesNothing) {
    tray->MouseBtnSelect(0);
    tray->entry(kMenuLeftButton).setValue(0);  // a check the frame must not touch
    tray->ButtonBackToLeft();
    EXPECT_FALSE(Checked(kMenuLeftButton));
}

TEST_F(TrayMenuTest, TheButtonWindowEntrySwitchesItAndExitClosesItFirst) {
    tray->TrayNotify(platform::kWmLButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(5)"), "");
    EXPECT_TRUE(button->IsOpen());
    EXPECT_TRUE(Checked(kMenuButtonWindow));
    // Opening the window chose the left button.
    EXPECT_EQ(QueuedChoices(), (std::vector<int>{0}));

    tray->TrayNotify(platform::kWmLButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(5)"), "");
    EXPECT_FALSE(button->IsOpen());
    EXPECT_FALSE(Checked(kMenuButtonWindow));

    tray->ShowButtonWindow(true);
    tray->TrayNotify(platform::kWmLButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(9)"), "");
    // The exit request came with the button window already closed.
    EXPECT_EQ(exits, (std::vector<bool>{false}));
    EXPECT_FALSE(Checked(kMenuButtonWindow));
}

TEST_F(TrayMenuTest, TheDeviceDependentEntriesFollowTheDevice) {
    tray->EnableEntries(false);
    tray->TrayNotify(platform::kWmLButtonUp);
    for (const MenuEntryState& state : opened) {
        const bool dependent = state.index == 2 || state.index == 3 || state.index == 5 ||
                               state.index == 6 || state.index == 7;
        EXPECT_EQ(state.enabled, !dependent) << state.index;
    }
    EXPECT_EQ(user.click("f_main.MFILE_SUB(7)"), "f_main.MFILE_SUB(7) is disabled");
    EXPECT_EQ(user.click("f_main.MFILE_SUB(9)"), "");
}

TEST_F(TrayMenuTest, SoundOnAfterAStoredZeroWrites336And50) {
    const std::string key = driver::testing::kDefaultKey;
    std::vector<bool> followed;
    tray->soundControlsFollow = [&](bool on, int32_t f, int32_t d) {
        followed.push_back(on);
        EXPECT_EQ(f, 336);
        EXPECT_EQ(d, 50);
    };
    world.requests.clear();
    world.registryWrites.clear();
    tray->TrayNotify(platform::kWmLButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(2)"), "");
    EXPECT_EQ(world.registryWrites,
              (std::vector<std::string>{key + "\\Sound = 1", key + "\\SoundFrequency = 336",
                                        key + "\\SoundDuration = 50"}));
    EXPECT_TRUE(Checked(kMenuSoundOn));
    EXPECT_FALSE(Checked(kMenuSoundOff));
    EXPECT_EQ(utility->applied.SoundFrequency, 336);
    // The driver reloads its settings.
    world.RunUntilMs(3000);
    EXPECT_EQ(world.Inputs(IOCTL_CALIB_END).size(), 1u);

    world.registryWrites.clear();
    tray->TrayNotify(platform::kWmLButtonUp);
    EXPECT_EQ(user.click("f_main.MFILE_SUB(3)"), "");
    EXPECT_EQ(world.registryWrites,
              (std::vector<std::string>{key + "\\Sound = 0", key + "\\SoundFrequency = 0",
                                        key + "\\SoundDuration = 0"}));
    EXPECT_FALSE(Checked(kMenuSoundOn));
    EXPECT_TRUE(Checked(kMenuSoundOff));
    // The applied frequency and duration stay in memory for the next "on".
    EXPECT_EQ(utility->applied.SoundFrequency, 336);
    EXPECT_EQ(utility->applied.SoundDuration, 50);
    EXPECT_EQ(followed, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace orv::utility::app
