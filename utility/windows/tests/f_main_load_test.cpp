// The main window's load, its first activation with the command-line switches, and its keys.
#include "utility/windows/tests/f_main_fixture.h"

namespace orv::utility::windows::testing {
namespace {

// Tests that depend on stored options write them to the registry before calling Start, because the
// window reads them while it loads.
class MainLoad : public HeadlessMain {};

TEST_F(MainLoad, AnEmptyServiceKeyLoadsEveryOptionAtZero) {
    EmptyServiceKey();
    Start();
    const AppOptions& w = link.settings().working();
    // The working copy keeps the zeros even where a control cannot show them: SoundFrequency stays
    // 0 here while hsc_fre stands at its minimum of 32.
    for (int32_t v : {w.Sound, w.SoundFrequency, w.SoundDuration, w.LongP_RClick, w.LongP_Time,
                      w.LongP_Area, w.Scroll, w.LogonSecurity, w.AutoStartFlags}) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(link.settings().device().TouchMode, 0);
    EXPECT_EQ(link.settings().device().Rotation, 0);
    EXPECT_FALSE(control("cb_Ok", 1).enabled());
    EXPECT_EQ(control("Opt_Sound", 0).value(), 1);
    // The sliders at their minimum, the boxes clear; the touch mode as the window was made.
    EXPECT_EQ(control("hsc_fre").value(), 32);
    EXPECT_EQ(control("la_fre").caption(), "32(Hz)");
    EXPECT_EQ(control("hsc_duration").value(), 1);
    EXPECT_EQ(control("hsc_longtouchDur").value(), 250);
    EXPECT_EQ(control("hsc_longtouchArea").value(), 1);
    EXPECT_EQ(control("chk_RightClick").value(), 0);
    // The duration slider follows chk_RightClick: disabled here with the box clear, enabled in the
    // next test with the box ticked.
    EXPECT_FALSE(control("hsc_longtouchDur").enabled());
    EXPECT_EQ(control("chk_Scroll").value(), 0);
    EXPECT_EQ(control("Opt_TouchMode", 0).value(), 1);
    EXPECT_EQ(control("opt_rotate", 0).value(), 1);
    EXPECT_EQ(control("opt_secu", 0).value(), 1);
    EXPECT_EQ(control("la_offset", 0).caption(), "X : 0");
    // No "Cannot find Configuration!": the key is created by the read.
    EXPECT_TRUE(system.messages.empty());
}

TEST_F(MainLoad, StoredSettingsShowAndLeaveApplyDisabled) {
    SetDword(kDefault, "Sound", 5);
    SetDword(kDefault, "SoundFrequency", 9000);
    SetDword(kDefault, "SoundDuration", 40);
    SetDword(kMode1, "TouchMode", 6);
    SetDword(kMode1, "Rotation", 6);
    Start();
    EXPECT_FALSE(control("cb_Ok", 1).enabled());
    // Stored numbers are not the indexes of the option buttons: Sound 5 selects Opt_Sound(2),
    // TouchMode 6 selects Opt_TouchMode(5) and Rotation 6 selects opt_rotate(2).
    EXPECT_EQ(control("Opt_Sound", 2).value(), 1);
    // 9000 lies beyond the slider, which stops at 5000. That clamp must not count as an edit, or
    // loading alone would enable Apply.
    EXPECT_EQ(control("hsc_fre").value(), 5000);
    EXPECT_EQ(control("la_duration").caption(), "40(ms)");
    // This test stores no long-touch values; the ticked box, 1000 and 20 are what loads when
    // EmptyServiceKey has not been called.
    EXPECT_EQ(control("chk_RightClick").value(), 1);
    EXPECT_TRUE(control("hsc_longtouchDur").enabled());
    EXPECT_EQ(control("hsc_longtouchDur").value(), 1000);
    EXPECT_EQ(control("hsc_longtouchArea").value(), 20);
    EXPECT_EQ(control("Opt_TouchMode", 5).value(), 1);
    EXPECT_EQ(control("opt_rotate", 2).value(), 1);
    // The working copy is the applied one, not what the controls' clamps made of it.
    EXPECT_EQ(link.settings().working().SoundFrequency, 9000);
    EXPECT_EQ(link.settings().working().Sound, 5);
    // Loading leaves the device-dependent controls off.
    EXPECT_FALSE(control("chk_TouchCalibDefault").enabled());
    EXPECT_FALSE(control("opt_rotate", 0).enabled());
    EXPECT_FALSE(control("cb_Calib", 0).enabled());
}

TEST_F(MainLoad, LogonSecurityKeepsItsLowestThreeBits) {
    struct Case {
        uint32_t stored;
        int selected;  // 0 "No Using", 1 "Using"
    };
    // Only the lowest three bits decide, and a nonzero rest means "Using": 4 & 7 = 4 selects 1, 8
    // & 7 = 0 selects 0, and 9 & 7 = 1 selects 1.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 1}, Case{8, 0}, Case{9, 1}}) {
        SetDword(kDefault, "LogonSecurity", c.stored);
        // A new link and window for each case make the stored value be read again. The link is
        // declared first, so it is destroyed after the window built on it.
        Link fresh(system.platform);
        FMain other(app, fresh);
        other.Create("");
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(other.form().control("opt_secu", c.selected).value(), 1);
        EXPECT_EQ(other.form().control("opt_secu", 1 - c.selected).value(), 0);
        // The applied copy holds the reduced value, not the stored one: a stored 4 becomes 1 and a
        // stored 8 becomes 0.
        EXPECT_EQ(fresh.settings().applied().LogonSecurity, c.selected);
        // Reducing the value while loading is no edit either, so Apply stays disabled even where
        // the registry still holds 9.
        EXPECT_FALSE(other.form().control("cb_Ok", 1).enabled());
    }
}

TEST_F(MainLoad, DetailButtonOnlyForAppTypeOne) {
    SetDword(kDefault, "AppType", 1);
    Start();
    EXPECT_TRUE(control("cb_detail").visible());
    // With the detail button visible, the sensor status button has to stand at 278, so the two are
    // checked together.
    EXPECT_EQ(control("cb_SensorStatus").bounds().left, 278);
}

TEST_F(MainLoad, WithoutSwitchesTheWindowComesUp) {
    Start();
    EXPECT_TRUE(form().visible());
    EXPECT_EQ(form().windowState(), forms::WindowState::Normal);
    // The plain start is the baseline for the switch tests below: visible, normal, marked as
    // shown, and not in background mode.
    EXPECT_TRUE(main.shown);
    EXPECT_FALSE(main.BackgroundMode());
    EXPECT_EQ(app.active(), &form());
}

TEST_F(MainLoad, LogonStaysHiddenInTheBackground) {
    Start("/logon");
    EXPECT_FALSE(form().visible());
    EXPECT_TRUE(main.BackgroundMode());
    EXPECT_FALSE(main.shown);
    // The first activation uses up the switches, so a later one cannot act on them again.
    EXPECT_TRUE(main.commandLine().empty());
    EXPECT_FALSE(form().topMost());
}

TEST_F(MainLoad, MouseOpensTheButtonWindowAndHides) {
    Start("/Mouse");
    EXPECT_FALSE(form().visible());
    // Unlike /logon, this switch hides the window without setting the background mode.
    EXPECT_FALSE(main.BackgroundMode());
    EXPECT_TRUE(main.commandLine().empty());
}

TEST_F(MainLoad, SecuritySwitchInCapitalsIsRecognised) {
    Start("/SECURITY");
    EXPECT_FALSE(form().visible());
    EXPECT_TRUE(main.BackgroundMode());
    // Here the hidden window is also made top-most and moved to the screen's origin, which tells
    // this switch apart from /logon.
    EXPECT_TRUE(form().topMost());
    EXPECT_EQ(form().bounds().left, 0);
    EXPECT_EQ(form().bounds().top, 0);
    EXPECT_EQ(form().bounds().width, kMainWidth);
}

TEST_F(MainLoad, O1DeletesTheRunOnceValueAndStaysMinimised) {
    constexpr char kRunOnce[] =
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    system.registry.CreateKey(kRunOnce)->SetValue(
        *sim::registry::Value::String("Orvirsrmon", "C:\\x.exe"));
    // A second value in the same key shows that only the named one is deleted, not the whole key.
    system.registry.CreateKey(kRunOnce)->SetValue(
        *sim::registry::Value::String("Other", "C:\\y.exe"));
    Start("/o1");
    EXPECT_EQ(system.registry.FindKey(kRunOnce)->FindValue("Orvirsrmon"), nullptr);
    EXPECT_NE(system.registry.FindKey(kRunOnce)->FindValue("Other"), nullptr);
    EXPECT_EQ(form().windowState(), forms::WindowState::Minimized);
    // Minimised counts neither as shown nor as background mode, which leaves the next activation
    // free to bring the window up.
    EXPECT_FALSE(main.shown);
    EXPECT_FALSE(main.BackgroundMode());
    // Only the first activation takes the switches: the next one brings the window up.
    main.Activate();
    EXPECT_TRUE(main.shown);
}

TEST_F(MainLoad, F7SetsTheBackgroundModeWhichNothingClears) {
    Start();
    EXPECT_FALSE(main.BackgroundMode());
    EXPECT_EQ(user.Key("f_main", "F7"), "");
    EXPECT_TRUE(main.BackgroundMode());
    // F5 shows the window but leaves the background mode set, so the flag must not be read as "the
    // window is hidden".
    EXPECT_EQ(user.Key("f_main", "F5"), "");
    EXPECT_TRUE(main.BackgroundMode());
}

TEST_F(MainLoad, KeysSeenBeforeTheFocusedControl) {
    Start("/logon");
    int details = 0;
    // The counter replaces the button's own click handler, so the key sequence is counted without
    // opening the detail window.
    control("cb_detail").on.click = [&details] { ++details; };

    // F5 (as a second start sends it to the hidden window, through the link) shows the window.
    main.KeyDown(116);
    // 116 is the virtual-key code of F5.
    EXPECT_TRUE(form().visible());
    EXPECT_EQ(form().windowState(), forms::WindowState::Normal);

    // The hidden sequence: both keys with Ctrl and Alt held, the second right after the first.
    struct Case {
        std::vector<const char*> keys;
        int opened;
    };
    // Another key in between, or Shift held with either key, breaks the sequence. Pressing O twice
    // does not: the second O serves as the start, so the D after it still opens once.
    const Case cases[] = {
        {{"Ctrl+Alt+O", "Ctrl+Alt+D"}, 1},
        {{"Ctrl+Alt+D"}, 0},
        {{"Ctrl+Alt+O", "N", "Ctrl+Alt+D"}, 0},
        {{"Ctrl+Alt+O", "Ctrl+Alt+Shift+D"}, 0},
        {{"Ctrl+Alt+Shift+O", "Ctrl+Alt+D"}, 0},
        {{"Ctrl+O", "Ctrl+D"}, 0},
        {{"Ctrl+Alt+O", "Ctrl+Alt+O", "Ctrl+Alt+D"}, 1},
    };
    for (const Case& c : cases) {
        details = 0;
        // Clearing the progress keeps a half-entered sequence of one case from completing in the
        // next.
        main.keySequence = 0;
        for (const char* k : c.keys) {
            user.Key("f_main", k);
        }
        EXPECT_EQ(details, c.opened) << c.keys.size() << " keys, last " << c.keys.back();
    }
    // Without an active device the sequence opens nothing.
    link.settings().ForgetActiveDevice();
    // The same two keys as in the first case, which counted 1; with the active device forgotten
    // the count has to stay 0.
    details = 0;
    user.Key("f_main", "Ctrl+Alt+O");
    user.Key("f_main", "Ctrl+Alt+D");
    EXPECT_EQ(details, 0);
}

}  // namespace
}  // namespace orv::utility::windows::testing
