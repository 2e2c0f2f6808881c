// The touch options: what each control does to the records, the automatic calibration rule, the
// model's pre-defined screen rectangle with its messages, the fine offset, the tray's sound switch
// and the device-dependent controls.
#include <filesystem>
#include <fstream>

#include "sim/forms/headless_backend.h"
#include "utility/windows/tests/f_main_fixture.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows::testing {
namespace {

using Four = std::array<int32_t, 4>;

// The far end is (n - 1) * 16 + 1: 40 sensors give 625 and 30 give 465. Odd rotations swap the
// axes, and a direction that is turned round has its two ends exchanged, so a first value above
// the third is legal here.
TEST(AutoCalibrationRule, SixteenUnitsPerSensorTurnedByTheRotation) {
    EXPECT_EQ(AutoCalibration(0, 40, 30), (Four{1, 1, 625, 465}));
    EXPECT_EQ(AutoCalibration(1, 40, 30), (Four{465, 1, 1, 625}));
    EXPECT_EQ(AutoCalibration(2, 40, 30), (Four{625, 465, 1, 1}));
    EXPECT_EQ(AutoCalibration(3, 40, 30), (Four{1, 625, 465, 1}));
}

// The result is 0 when loaded, 3 for an empty text and 4 for a wrong number of parts: two to four
// are accepted, and parts left out become 0.
TEST(ScreenRegulationText, PartsAndResults) {
    struct Case {
        const char* text;
        int result;
        RegulRect rect;  // when loaded
    };
    // Each part is read as far as it looks like a number, so "12.5mm" is 12.5 and "0x10" is 0, and
    // a part without a number is 0. Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14
    // and 72.5 gives 72. Values too large for 32 bits stop at its limits.
    const Case cases[] = {
        {"0,0,32767,65535", 0, {0, 0, 32767, 65535}},
        {"100,200", 0, {100, 200, 0, 0}},
        {" 12.5mm, 13.5 ,,-2", 0, {12, 14, 0, -2}},
        {"x,1e3,7.25e1,+3", 0, {0, 1000, 72, 3}},
        {"1e30,-1e30,inf,0x10", 0, {2147483647, -2147483648, 0, 0}},
        {"1,2,3,4,5", 4, {}},
        {"100", 4, {}},
        {"", 3, {}},
    };
    for (const Case& c : cases) {
        // The nines show whether the parser wrote anything: on failure the caller's rectangle must
        // come back untouched.
        RegulRect out{9, 9, 9, 9};
        EXPECT_EQ(ParseRegulation(c.text, &out), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(out, c.rect) << c.text;
        } else {
            EXPECT_EQ(out, (RegulRect{9, 9, 9, 9})) << c.text;
        }
    }
}

TEST(ScreenRegulationMapping, TurnedAndPlacedInTheMonitorsRectangle) {
    const platform::Rect whole{0, 0, 65535, 65535};
    EXPECT_EQ(RegulationMapping(0, {0, 0, 32767, 65535}, whole), (Four{0, 0, 32767, 65535}));
    // Turned by one step, the upper half becomes the right half: its lower edge of 32767 turns
    // into a left edge of 65535 - 32767 = 32768.
    EXPECT_EQ(RegulationMapping(1, {0, 0, 65535, 32767}, whole), (Four{32768, 0, 65535, 65535}));
    // The right half of the desktop: the rectangle shrinks into it.
    EXPECT_EQ(RegulationMapping(0, {0, 0, 32767, 65535}, {32768, 0, 65535, 65535}),
              (Four{32768, 0, 49151, 65535}));
}

// The main window with Orvanta.ini beside the program, an infrared model linked.
class Options : public HeadlessMain {
protected:
    // Settings() is static because it runs before the base class, and so this object, is built.
    Options() : HeadlessMain(Settings()) {}
    ~Options() override { std::filesystem::remove_all(dir_); }

    // The test's name is part of the path, so tests running side by side do not share an
    // Orvanta.ini.
    static sim::DesktopSettings Settings() {
        sim::DesktopSettings s;
        s.appDir =
            std::filesystem::temp_directory_path() /
            ("orv-options-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left its directory behind; an old Orvanta.ini in it
        // would spoil the tests that need the file to be absent.
        std::filesystem::remove_all(s.appDir);
        std::filesystem::create_directories(s.appDir);
        return s;
    }
    void WriteIni(const std::string& text) {
        // The stream is a temporary, so the file is closed and complete when this statement ends.
        // Opening it this way replaces earlier content.
        std::ofstream(system.desktop.settings().appDir / "Orvanta.ini") << text;
    }
    // The model name of the controller's information block.
    void SetModel(const std::string& model) {
        // Works on a copy and hands the whole block back. The name takes bytes 4 to 19, padded
        // with spaces, so a model may have at most 16 characters.
        std::array<uint8_t, 20> info = link.settings().device().InfoBlock;
        std::fill(info.begin() + 4, info.end(), ' ');
        std::copy(model.begin(), model.end(), info.begin() + 4);
        link.settings().SetInformation(info);
    }
    // Started, the model's information in, the device controls on (as the information reply
    // of an infrared controller leaves them).
    void StartLinked(const std::string& model = "RX-TP50") {
        // The window must exist before the information and the device controls reach it.
        Start();
        SetModel(model);
        link.settings().ActivateDevice();
        main.ControlOnOff(true);
        // Comes last, so that a test starts with no change marked whatever the steps above
        // touched.
        main.ClearChanged();
    }

private:
    // A copy of the path, kept for the destructor to remove the directory with.
    std::filesystem::path dir_ = system.desktop.settings().appDir;
};

TEST_F(Options, PreDefinedOffsetMessagesClearTheBox) {
    struct Case {
        const char* model;
        const char* ini;  // null: no file
        const char* message;
    };
    // The first row has a valid entry for its model and is still refused, so the type is judged
    // before the entry counts. The last two rows fail on the number of parts, five and one.
    const Case cases[] = {
        {"LA123R", "[Screen Regulation]\nLA123R=1,2,3,4\n",
         "Type Mismatch Error! This is valid only in a Infrared type. "},
        {"RX-TP50", nullptr, "Error: Not found file(Orvanta.ini)"},
        {"RX-TP50", "[Screen Regulation]\nTM9=1,2,3,4\n",
         "Error: Not found Model(RX-TP50) in Ini File"},
        {"RX-TP50", "[Screen Regulation]\nRX-TP50=1,2,3,4,5\n",
         "Error: Cannot read the Default Screen Offset(Invalid Data)."},
        {"RX-TP50", "[Screen Regulation]\nRX-TP50=12345\n",
         "Error: Cannot read the Default Screen Offset(Invalid Data)."},
    };
    StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each round starts without the file, so a row with a null text does not find the one an
        // earlier row wrote.
        std::filesystem::remove(system.desktop.settings().appDir / "Orvanta.ini");
        if (c.ini != nullptr) {
            WriteIni(c.ini);
        }
        SetModel(c.model);
        system.messages.clear();
        // Filled with fives so that the check below proves a failed load resets the rectangle to
        // zeros and does not just leave it alone.
        main.options().regul = RegulRect{5, 5, 5, 5};
        control("Tab_Menu").SetValue(kPageCalib);
        EXPECT_EQ(user.Click("f_main.chk_ScrDefaultOffset"), "");
        EXPECT_EQ(system.messages, std::vector<std::string>{
                                       std::string("Load Default Screen Offset: ") + c.message});
        EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 0);
        EXPECT_EQ(main.options().regul, RegulRect{});
    }
    // Set from code (as the link does) the box carries no user mark: no edit.
    main.ClearChanged();
    control("chk_ScrDefaultOffset").SetTag("");
    // The file still holds the single part 12345 of the last row, so the load fails and the box
    // falls back to 0.
    control("chk_ScrDefaultOffset").SetValue(1);
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 0);
    EXPECT_FALSE(main.changed());
}

// The directory is empty, so the load fails for want of the file as in the test above, but in
// background mode no box may appear.
TEST_F(Options, PreDefinedOffsetFailsSilentlyInTheBackground) {
    StartLinked();
    main.SetBackgroundMode();
    control("Tab_Menu").SetValue(kPageCalib);
    EXPECT_EQ(user.Click("f_main.chk_ScrDefaultOffset"), "");
    EXPECT_TRUE(system.messages.empty());
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 0);
}

TEST_F(Options, PreDefinedOffsetLoadedAndApplied) {
    // The blanks around the equals sign are part of the test: the entry must be found all the
    // same.
    WriteIni("[Screen Regulation]\nRX-TP50 = 0,0,32767,65535\nTM1=100,200\n");
    StartLinked();
    control("Tab_Menu").SetValue(kPageCalib);
    EXPECT_EQ(user.Click("f_main.chk_ScrDefaultOffset"), "");
    EXPECT_TRUE(system.messages.empty());
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 1);
    EXPECT_TRUE(main.changed());  // the user's click gave the box its mark
    EXPECT_EQ(main.options().ScreenResX_Regul(), 32767);
    EXPECT_EQ(main.options().ScreenResY_Regul(), 65535);
    // Until here the rectangle lives in the options alone; applying it fills the device record and
    // the registry.
    main.Apply_Settings();
    const DeviceRecord& d = link.settings().device();
    EXPECT_EQ((Four{d.OffsetX, d.OffsetY, d.ScrMaxResX, d.ScrMaxResY}), (Four{0, 0, 32767, 65535}));
    EXPECT_EQ(Dword(kMode1, "ScrMaxResX"), 32767u);

    // A right of 0: the whole range.
    SetModel("TM1");
    // The model changed without a click, so the load is called directly. Its entry has two parts,
    // and the right and bottom edges come out as 0.
    EXPECT_EQ(main.options().Load_ScreenRegulation(), 0);
    EXPECT_EQ(main.options().regul, (RegulRect{100, 200, 0, 0}));
    EXPECT_EQ(main.options().ScreenResX_Regul(), 65535);
    // Cleared: the monitor's rectangle again.
    user.Click("f_main.chk_ScrDefaultOffset");
    // Clearing the box empties the rectangle, and a right edge of 0 again stands for 65535.
    EXPECT_EQ(main.options().regul, RegulRect{});
    EXPECT_EQ(main.options().ScreenResX_Regul(), 65535);
}

// The boxes are not stored settings of their own. When the sensor counts arrive they are worked
// out by comparing the stored calibration and mapping with what the automatic rule and the ini
// file would give.
TEST_F(Options, SensorCountsSetTheTwoBoxes) {
    WriteIni("[Screen Regulation]\nRX-TP50=0,0,32767,65535\n");
    StartLinked();
    // These are the values the automatic rule gives for 40 x 30 at rotation 0. They and the
    // mapping must be set before the reply, which does the comparing.
    link.settings().SetCalibration(1, 1, 625, 465);
    link.settings().SetMappingRect(0, 0, 32767, 65535);
    // The resolution reply: 40 x 30 sensors.
    link.frames().OnResolutionFrame({0x33, 40, 30, 0, 0, 0});
    EXPECT_EQ(control("txt_Sensor", 2).text(), "40");
    EXPECT_EQ(control("txt_Sensor", 3).text(), "30");
    EXPECT_EQ(control("chk_TouchCalibDefault").value(), 1);
    // With automatic calibration on, the manual calibration button is off.
    EXPECT_FALSE(control("cb_Calib", 0).enabled());
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 1);

    // Rotated by 90 the same calibration no longer matches: cleared, "Cali&b" usable.
    link.settings().SetRotation(1);
    // At rotation 1 the rule gives 465, 1, 1, 625, which the stored 1, 1, 625, 465 does not equal.
    link.frames().OnResolutionFrame({0x33, 40, 30, 0, 0, 0});
    EXPECT_EQ(control("chk_TouchCalibDefault").value(), 0);
    EXPECT_TRUE(control("cb_Calib", 0).enabled());
    // The pre-defined box is never cleared there.
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 1);
    // Boxes set by the reply are not edits by the user, so nothing is left to apply.
    EXPECT_FALSE(main.changed());
}

// The label counts pixels while the record counts in 65535ths of the screen. One pixel across is
// 65535 / 1919, about 34.15, stored as 34. Buttons 0 and 1 step X down and up, 2 and 3 do the same
// for Y.
TEST_F(Options, FineOffsetStoresAtOnceOnA1920PixelMonitor) {
    StartLinked();
    control("Tab_Menu").SetValue(kPageSetting);
    EXPECT_EQ(user.Click("f_main.cb_Offset(1)"), "");
    EXPECT_EQ(control("la_offset", 0).caption(), "X : 1");
    EXPECT_EQ(link.settings().device().uOffsetX, 34);
    // The registry has the value with no call to Apply_Settings, and for that reason the click
    // leaves no change marked.
    EXPECT_EQ(Dword(kMode1, "uOffsetX"), 34u);
    EXPECT_FALSE(main.changed());
    user.Click("f_main.cb_Offset(0)");
    user.Click("f_main.cb_Offset(0)");
    // Two steps down from 1 pass through 0 to -1, and the stored value changes sign with the
    // label.
    EXPECT_EQ(control("la_offset", 0).caption(), "X : -1");
    EXPECT_EQ(link.settings().device().uOffsetX, -34);
    user.Click("f_main.cb_Offset(3)");
    EXPECT_EQ(control("la_offset", 1).caption(), "Y : 1");
    EXPECT_EQ(link.settings().device().uOffsetY, 61);  // 65535 / 1079
    user.Click("f_main.cb_Offset(2)");
    EXPECT_EQ(control("la_offset", 1).caption(), "Y : 0");
    // A label that holds no number counts as 0.
    control("la_offset", 0).SetCaption("X : ?");
    user.Click("f_main.cb_Offset(1)");
    EXPECT_EQ(control("la_offset", 0).caption(), "X : 1");
}

TEST_F(Options, StoredOffsetsShowInPixels) {
    SetDword(kMode1, "uOffsetX", 340);
    // A registry value is unsigned, so the negative offset is stored as its two's complement and
    // must be read back as signed.
    SetDword(kMode1, "uOffsetY", static_cast<uint32_t>(-61));
    Start();
    // Back in pixels, 340 / 34.15 is 9.96, which rounds to 10, and -61 / 60.74 rounds to -1.
    EXPECT_EQ(control("la_offset", 0).caption(), "X : 10");
    EXPECT_EQ(control("la_offset", 1).caption(), "Y : -1");
}

TEST_F(Options, EveryEditMarksTheSettingsChanged) {
    StartLinked();
    struct Case {
        // Also the key into the table of pages below, so the two texts must agree; a row without a
        // match runs on the page already shown.
        const char* what;
        std::function<void()> act;
        bool marks;
    };
    const std::vector<Case> cases = {
        {"touch mode", [&] { control("Opt_TouchMode", 5).SetValue(1); }, true},
        {"sound action", [&] { control("Opt_Sound", 1).SetValue(1); }, true},
        {"frequency", [&] { control("hsc_fre").SetValue(400); }, true},
        {"duration", [&] { control("hsc_duration").SetValue(400); }, true},
        {"long press time", [&] { control("hsc_longtouchDur").SetValue(500); }, true},
        {"long press area", [&] { control("hsc_longtouchArea").SetValue(5); }, true},
        {"sound default", [&] { user.Click("f_main.cb_SoundDefault"); }, true},
        {"long press default", [&] { user.Click("f_main.cb_LongDefault"); }, true},
        {"right click", [&] { user.Click("f_main.chk_RightClick"); }, true},
        {"scroll", [&] { user.Click("f_main.chk_Scroll"); }, true},
        {"rotation focus elsewhere", [&] { user.Focus("f_main.opt_rotate(2)"); }, true},
        {"rotation focus on its own", [&] { user.Focus("f_main.opt_rotate(0)"); }, false},
        {"fine offset", [&] { user.Click("f_main.cb_Offset(0)"); }, false},
        // Set from code, the box has no user mark; the user's click gives it the focus first.
        {"auto-calibration from code", [&] { control("chk_TouchCalibDefault").SetValue(1); },
         false},
        {"auto-calibration by the user", [&] { user.Click("f_main.chk_TouchCalibDefault"); }, true},
    };
    // Rows where the user clicks or focuses need their control's page in front. Rows that set a
    // value from code mostly do without.
    const std::map<std::string, int> pages = {{"sound default", kPageSound},
                                              {"long press default", kPageSetting},
                                              {"right click", kPageSetting},
                                              {"scroll", kPageSetting},
                                              {"rotation focus elsewhere", kPageRotation},
                                              {"rotation focus on its own", kPageRotation},
                                              {"fine offset", kPageSetting},
                                              {"auto-calibration from code", kPageCalib},
                                              {"auto-calibration by the user", kPageCalib}};
    for (const Case& c : cases) {
        const auto page = pages.find(c.what);
        if (page != pages.end()) {
            control("Tab_Menu").SetValue(page->second);
        }
        // Undoes the row before: focusing option 2 chooses that rotation, and the next row needs 0
        // to be the current one. The mark is cleared after this call, so that what it shows comes
        // from the row's own action.
        link.settings().SetRotation(0);
        main.ClearChanged();
        c.act();
        EXPECT_EQ(main.changed(), c.marks) << c.what;
    }
    // What the edits left in the working copy.
    EXPECT_EQ(link.settings().working().SoundFrequency, 336);
    EXPECT_EQ(link.settings().working().SoundDuration, 50);
    EXPECT_EQ(link.settings().working().LongP_Time, 1500);
    EXPECT_EQ(link.settings().working().LongP_Area, 10);
    EXPECT_EQ(link.settings().working().Sound, 1);
    EXPECT_EQ(link.settings().working().LongP_RClick, 0);
    EXPECT_FALSE(control("hsc_longtouchDur").enabled());
    EXPECT_EQ(link.settings().working().Scroll, 1);
    // The options count from 0 and the modes from 1, so option 5 is mode 6.
    EXPECT_EQ(main.options().Get_TouchModeSel(), 6);
}

TEST_F(Options, RotationShowsItsPicture) {
    StartLinked();
    control("Tab_Menu").SetValue(kPageRotation);
    forms::Control& picture = control("pic_Rotate");
    // Fetches the picture anew at each call, since a click on a rotation repaints it.
    const auto shown = [&] { return sim::forms::HeadlessPeerOf(form())->picture(&picture); };
    const int cx = picture.bounds().width / 2;
    const int cy = picture.bounds().height / 2;
    const forms::Color white = forms::colors::White;
    // The arrow points at the frame's top edge: up at 0 degrees, down at 180.
    EXPECT_EQ(shown().pixel(cx, cy - 20), white);
    EXPECT_EQ(user.Click("f_main.opt_rotate(2)"), "");
    EXPECT_EQ(link.settings().device().Rotation, 2);
    EXPECT_EQ(shown().pixel(cx, cy + 20), white);
    // The old place must have lost its white, which shows that the arrow moved and was not drawn a
    // second time.
    EXPECT_NE(shown().pixel(cx, cy - 20), white);
    EXPECT_EQ(user.Click("f_main.opt_rotate(1)"), "");
    EXPECT_EQ(shown().pixel(cx + 20, cy), white);
    // The rotation reaches the registry only with Apply.
    EXPECT_EQ(Dword(kMode1, "Rotation"), std::nullopt);
    main.Apply_Settings();
    // One Apply writes the rotation under both keys.
    EXPECT_EQ(Dword(kMode1, "Rotation"), 1u);
    EXPECT_EQ(Dword(kDefault, "Rotation"), 1u);
}

TEST_F(Options, DeviceControlsFollowTheLink) {
    StartLinked();
    EXPECT_TRUE(control("chk_TouchCalibDefault").enabled());
    EXPECT_TRUE(control("chk_ScrDefaultOffset").enabled());
    EXPECT_TRUE(control("cb_SensorStatus").enabled());
    EXPECT_TRUE(control("opt_rotate", 3).enabled());
    EXPECT_TRUE(control("cb_Calib", 0).enabled());

    // The tag stands for the user's mark, so the value set next counts as the user's choice and
    // switches the manual calibration button off.
    control("chk_TouchCalibDefault").SetTag("1");
    control("chk_TouchCalibDefault").SetValue(1);
    EXPECT_FALSE(control("cb_Calib", 0).enabled());
    main.ControlOnOff(true);  // on again: the value stays, the marks go
    EXPECT_EQ(control("chk_TouchCalibDefault").value(), 1);
    EXPECT_EQ(control("chk_TouchCalibDefault").tag(), "");

    // The device lost: off, cleared, "Cali&b" judged again without an active device.
    link.settings().ForgetActiveDevice();
    // Sent through the link, as when a device goes, and not to the window directly. The active
    // device is forgotten first because the calibration button is judged by it.
    link.ControlOnOff(false);
    EXPECT_FALSE(control("chk_TouchCalibDefault").enabled());
    EXPECT_EQ(control("chk_TouchCalibDefault").value(), 0);
    EXPECT_EQ(control("chk_ScrDefaultOffset").value(), 0);
    EXPECT_FALSE(control("cb_detail").enabled());
    EXPECT_FALSE(control("opt_rotate", 0).enabled());
    // The automatic box is cleared, which would free this button, but without an active device it
    // stays off.
    EXPECT_FALSE(control("cb_Calib", 0).enabled());
}

TEST_F(Options, AStoredModeOfAHiddenOptionIsKept) {
    // Mode 5 belongs to option 4, which is not among the options looked at below.
    SetDword(kMode1, "TouchMode", 5);
    Start();
    for (int i : {2, 3, 5}) {
        EXPECT_EQ(control("Opt_TouchMode", i).value(), 0);
    }
    // No visible option is set, yet the selection still answers with the stored mode, so applying
    // does not overwrite it with another one.
    EXPECT_EQ(main.options().Get_TouchModeSel(), 5);
    main.Apply_Settings();
    EXPECT_EQ(Dword(kMode1, "TouchMode"), 5u);
}

TEST_F(Options, SoundSwitchOfTheTray) {
    SetDword(kDefault, "Sound", 1);
    SetDword(kDefault, "SoundFrequency", 700);
    SetDword(kDefault, "SoundDuration", 80);
    Start();
    // Switching off writes zeros to the registry at once, but in memory just the sound itself goes
    // to 0.
    main.options().Set_SoundQuick(false);
    EXPECT_EQ(Dword(kDefault, "Sound"), 0u);
    EXPECT_EQ(Dword(kDefault, "SoundFrequency"), 0u);
    EXPECT_EQ(Dword(kDefault, "SoundDuration"), 0u);
    EXPECT_EQ(link.settings().applied().Sound, 0);
    EXPECT_EQ(link.settings().applied().SoundFrequency, 700);  // kept in memory
    // Without the link the controls stay as they were.
    EXPECT_EQ(control("Opt_Sound", 1).value(), 1);
    EXPECT_FALSE(main.changed());

    // After a restart the stored zeros give the defaults.
    Link again(system.platform);
    // A second window on the same platform reads the registry the first one left, which is as good
    // as a restart.
    FMain other(app, again);
    other.Create("");
    other.options().Set_SoundQuick(true);
    EXPECT_EQ(Dword(kDefault, "Sound"), 1u);
    // The 700 and 80 stored at the beginning are gone from the registry, so switching on brings
    // 336 and 50 and not the earlier choice.
    EXPECT_EQ(Dword(kDefault, "SoundFrequency"), 336u);
    EXPECT_EQ(Dword(kDefault, "SoundDuration"), 50u);
    EXPECT_EQ(again.settings().applied().SoundFrequency, 336);
}

TEST_F(MainWorld, SoundSwitchWithTheLinkOpenMovesTheControls) {
    StartLinked();
    // Taken before the switch, so that the requests of starting up and linking are left out of the
    // list at the end.
    const sim::Time at = w.kernel().Now();
    // Runs as an event on the utility's window thread, where the controls it moves belong.
    w.user().Do([this](sim::forms::HeadlessUser&) {
        main->options().Set_SoundQuick(true);
        return std::string();
    });
    EXPECT_EQ(main->form().control("Opt_Sound", 1).value(), 1);
    EXPECT_EQ(main->form().control("hsc_fre").value(), 336);
    EXPECT_EQ(main->form().control("la_duration").caption(), "50(ms)");
    // Unlike the switch without a link, this one moves the controls, and that marks the settings
    // as changed.
    EXPECT_TRUE(main->changed());
    EXPECT_EQ(w.link().settings().working().Sound, 1);
    w.RunForMs(1500);
    // The one request within 1.5 seconds; the touch security's own requests are already filtered
    // out of this list.
    EXPECT_EQ(RequestsSince(at), std::vector<std::string>{"IOCTL_CALIB_END"});
}

}  // namespace
}  // namespace orv::utility::windows::testing
