// "&Apply" against the driver: its order (both registry sets, the touch-mode byte when the mode
// changed and the link is open, IOCTL_CALIB_END last) and what it skips with the link closed.
#include "utility/windows/tests/f_main_fixture.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows::testing {
namespace {

using sim::kDefaultKey;
using sim::kMode1Key;

bool Wrote(const std::vector<std::string>& writes, const std::string& key, const char* value) {
    const std::string prefix = key + "\\" + value + " = ";
    for (const std::string& w : writes) {
        if (w.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(MainWorld, ApplyWithTheTouchModeChangedSendsItsByteThenReloadsTheDriver) {
    StartLinked();
    const auto& writes = w.registryWrites;
    ASSERT_FALSE(main->changed());
    EXPECT_EQ(Click("f_main.Tab_Menu(1)"), "");
    EXPECT_EQ(Set("f_main.Opt_TouchMode(3)", "1"), "");
    EXPECT_TRUE(main->changed());

    const std::size_t writesBefore = writes.size();
    const sim::Time clicked = w.kernel().Now();
    EXPECT_EQ(Click("f_main.cb_Ok(1)"), "");
    // The window thread waited a second with the hourglass on the whole screen; both sets are
    // written by then, nothing has gone out yet.
    EXPECT_GE(w.kernel().Now() - clicked, 1000 * sim::kMillisecond);
    const auto& pointers = w.app().backend().pointerHistory();
    ASSERT_GE(pointers.size(), 2u);
    EXPECT_EQ(pointers[pointers.size() - 2], forms::Pointer::Hourglass);
    EXPECT_EQ(pointers.back(), forms::Pointer::Default);
    const std::vector<std::string> applied(writes.begin() + static_cast<long>(writesBefore),
                                           writes.end());
    EXPECT_TRUE(Wrote(applied, kDefaultKey, "Mode"));
    EXPECT_TRUE(Wrote(applied, kDefaultKey, "LongP_Time"));
    EXPECT_TRUE(Wrote(applied, kMode1Key, "TouchMode"));
    EXPECT_TRUE(Wrote(applied, kMode1Key, "Win10OldVer"));
    EXPECT_EQ(w.link().settings().device().TouchMode, 4);
    EXPECT_EQ(RequestsSince(clicked), std::vector<std::string>{});
    EXPECT_FALSE(main->changed());

    w.RunForMs(2000);
    EXPECT_EQ(RequestsSince(clicked),
              (std::vector<std::string>{"IOCTL_WRITE_TO_COMPORT d5", "IOCTL_CALIB_END"}));
}

TEST_F(MainWorld, ApplyWithoutAModeChangeSendsOnlyTheReload) {
    StartLinked();
    Click("f_main.Tab_Menu(4)");
    EXPECT_EQ(Set("f_main.hsc_fre", "1000"), "");
    const sim::Time clicked = w.kernel().Now();
    EXPECT_EQ(Click("f_main.cb_Ok(1)"), "");
    EXPECT_LT(w.kernel().Now() - clicked, 1000 * sim::kMillisecond);
    w.RunForMs(2000);
    EXPECT_EQ(RequestsSince(clicked), std::vector<std::string>{"IOCTL_CALIB_END"});
    EXPECT_TRUE(Wrote(w.registryWrites, kDefaultKey, "SoundFrequency"));
    EXPECT_EQ(w.link().settings().applied().SoundFrequency, 1000);
}

// A port chosen in the COM list that differs from the record's: the device search runs before
// anything is saved. The machine lists COM1 but has no such port: the search's exclusive open
// fails, its answer shows, and the record keeps its port.
TEST_F(MainWorld, ApplyWithAnotherPortSearchesFirst) {
    StartLinked();
    forms::Form& f = *w.form("f_main");
    w.user().Do([this, &f](sim::forms::HeadlessUser&) {
        // The COM list as SERIALCOMM would have filled it.
        f.control("cbo_ComList").AddItem("COM1");
        main->ClearChanged();
        return std::string();
    });
    Click("f_main.Tab_Menu(0)");
    EXPECT_EQ(Set("f_main.cbo_ComList", "COM1"), "");
    const std::size_t writesBefore = w.registryWrites.size();
    EXPECT_EQ(Click("f_main.cb_Ok(1)"), "");
    EXPECT_EQ(f.control("la_status").caption(), "The port is already open by another.");
    EXPECT_TRUE(f.control("cb_Search").enabled());
    EXPECT_TRUE(f.enabled());
    EXPECT_EQ(w.link().settings().device().Port, 3);
    EXPECT_GT(w.registryWrites.size(), writesBefore);
    EXPECT_EQ(w.world().registry().FindKey(kMode1Key)->FindValue("Port")->AsDword(), 3u);
}

class ClosedLinkApply : public HeadlessMain {};

// With the driver not open, every other setting is written, the touch mode stays, nothing is
// queued.
TEST_F(ClosedLinkApply, WritesEverythingButTheTouchMode) {
    Start();
    ASSERT_FALSE(link.driver().IsDriverOpen());
    control("Tab_Menu").SetValue(kPageSetting);
    EXPECT_EQ(user.Set("f_main.Opt_TouchMode(5)", "1"), "");
    EXPECT_EQ(user.Set("f_main.hsc_longtouchDur", "2000"), "");
    EXPECT_TRUE(main.changed());
    EXPECT_EQ(user.Click("f_main.cb_Ok(1)"), "");
    EXPECT_FALSE(main.changed());
    EXPECT_EQ(link.settings().device().TouchMode, 3);
    EXPECT_EQ(Dword(kMode1, "TouchMode"), 3u);
    EXPECT_EQ(Dword(kDefault, "LongP_Time"), 2000u);
    EXPECT_EQ(Dword(kDefault, "Mode"), 1u);
    EXPECT_EQ(link.settings().applied().LongP_Time, 2000);
    EXPECT_TRUE(link.queue().SendList().empty());
    EXPECT_TRUE(backend.pointerHistory().empty());
}

// Apply writes the rule's calibration when the auto-calibration box is checked, and the touch
// monitor's rectangle as the mapping when the pre-defined offset box is not.
TEST_F(ClosedLinkApply, AutoCalibrationAndTheMonitorsRectangle) {
    Start();
    link.settings().SetResolution(40, 30, {});
    for (const int rotation : {0, 1}) {
        link.settings().SetRotation(rotation);
        control("chk_TouchCalibDefault").SetValue(1);
        main.Apply_Settings();
        const DeviceRecord& d = link.settings().device();
        const std::array<int32_t, 4> want = rotation == 0 ? std::array<int32_t, 4>{1, 1, 625, 465}
                                                          : std::array<int32_t, 4>{465, 1, 1, 625};
        EXPECT_EQ((std::array<int32_t, 4>{d.CalibX0, d.CalibY0, d.CalibX1, d.CalibY1}), want);
        EXPECT_EQ(Dword(kMode1, "CalibX1"), static_cast<uint32_t>(want[2]));
        EXPECT_EQ((std::array<int32_t, 4>{d.OffsetX, d.OffsetY, d.ScrMaxResX, d.ScrMaxResY}),
                  (std::array<int32_t, 4>{0, 0, 65535, 65535}));
    }
    // Unchecked, the calibration screen's values stay.
    control("chk_TouchCalibDefault").SetValue(0);
    const DeviceRecord& d = link.settings().device();
    link.settings().SetCalibration(77, d.CalibY0, d.CalibX1, d.CalibY1);
    main.Apply_Settings();
    EXPECT_EQ(Dword(kMode1, "CalibX0"), 77u);
}

}  // namespace
}  // namespace orv::utility::windows::testing
