// The user's mouse settings as the utility's process sees them: the double-click time and
// rectangle read, set in force and written to the user's profile on request, the pointers
// reloaded from the user's scheme, the arrow pointer loaded.
#include <gtest/gtest.h>

#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

namespace plat = utility::platform;

class MouseSettings : public ::testing::Test, public DesktopObserver {
protected:
    // Runs `body` on a simulated thread of a process of the desktop.
    void InProcess(const std::function<void(SimPlatform&)>& body) {
        // The tests read the profile and the recorded changes straight after this call, so the
        // body has to be finished when it returns.
        w_.kernel().RunOnThread("process", [&] { body(platform_); });
    }
    std::string Profile(const std::string& name) {
        // A missing value and one that isn't text give different words, so a failed comparison
        // shows which of the two happened.
        const registry::Value* value =
            w_.world().registry().FindValue("HKEY_CURRENT_USER\\Control Panel\\Mouse", name);
        return value == nullptr ? "(none)" : value->AsString().value_or("(not text)");
    }
    void DoubleClickChanged(Time, const DoubleClickSettings& settings) override {
        changes.push_back(settings);
    }
    void PointersReloaded(Time, const std::string& arrow) override { arrows.push_back(arrow); }

    UtilityWorld w_{3, false};
    Desktop desktop_{w_.kernel(), w_.world().registry(), DesktopSettings(), this};
    SimPlatform platform_{desktop_};
    std::vector<DoubleClickSettings> changes;
    std::vector<std::string> arrows;
};

TEST_F(MouseSettings, DoubleClickSettingsAreReadSetAndKeptInTheProfileOnRequest) {
    InProcess([](SimPlatform& p) {
        EXPECT_EQ(p.GetDoubleClickTime(), 500u);
        EXPECT_EQ(p.GetSystemMetrics(plat::kSmCxDoubleClk), 4);
        EXPECT_EQ(p.GetSystemMetrics(plat::kSmCyDoubleClk), 4);
        const uint32_t both = plat::kSpifUpdateIniFile | plat::kSpifSendChange;
        // The new value goes in the second argument and the flags in the third. With both flags
        // set, a call changes the setting in force, writes the profile and reports the change.
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetDoubleClickTime, 700, both));
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetDoubleClkWidth, 10, both));
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetDoubleClkHeight, 20, both));
        EXPECT_EQ(p.GetDoubleClickTime(), 700u);
        EXPECT_EQ(p.GetSystemMetrics(plat::kSmCxDoubleClk), 10);
        EXPECT_EQ(p.GetSystemMetrics(plat::kSmCyDoubleClk), 20);
    });
    EXPECT_EQ(Profile("DoubleClickSpeed"), "700");
    EXPECT_EQ(Profile("DoubleClickWidth"), "10");
    EXPECT_EQ(Profile("DoubleClickHeight"), "20");
    // One report for each of the three calls. Each carries the whole setting, so the last one
    // holds 700, 10 and 20 together.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), (DoubleClickSettings{700, 10, 20}));

    // In force only: the profile keeps what it had. 0 is the system's default; the longest is 5 s.
    InProcess([](SimPlatform& p) {
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetDoubleClickTime, 0, 0));
        EXPECT_EQ(p.GetDoubleClickTime(), 500u);
        EXPECT_TRUE(p.SetDoubleClickTime(9000));
        EXPECT_EQ(p.GetDoubleClickTime(), 5000u);
    });
    EXPECT_EQ(Profile("DoubleClickSpeed"), "700");
    // The time is kept by the desktop, not by the thread or process that set it: 9000 was cut to
    // 5000 and is read here from outside.
    EXPECT_EQ(desktop_.doubleClick().time, 5000u);
}

TEST_F(MouseSettings, PointersReloadFromTheUsersSchemeAndOtherActionsAreRefused) {
    InProcess([](SimPlatform& p) {
        EXPECT_NE(p.LoadArrowCursor(), 0);
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetCursors, 0, 0));
    });
    registry::Key* cursors =
        w_.world().registry().CreateKey("HKEY_CURRENT_USER\\Control Panel\\Cursors");
    // The path is stored with %SystemRoot% unexpanded, and the checks below expect the same text
    // back from the reload.
    cursors->SetValue(*registry::Value::String("Arrow", "%SystemRoot%\\Cursors\\mPtrHide.cur"));
    // Written, not yet in force.
    EXPECT_EQ(desktop_.arrowPointer(), "");
    InProcess([](SimPlatform& p) {
        EXPECT_TRUE(p.SystemParametersInfo(plat::kSpiSetCursors, 0, plat::kSpifSendChange));
        // An action number that isn't handled fails with 87, the invalid-parameter error. The
        // error is read in the same body because each thread has its own last error.
        EXPECT_FALSE(p.SystemParametersInfo(0x1234, 0, 0));
        EXPECT_EQ(p.GetLastError(), 87u);
    });
    // Two accepted reloads give two reports; the refused action adds none.
    EXPECT_EQ(arrows, (std::vector<std::string>{"", "%SystemRoot%\\Cursors\\mPtrHide.cur"}));
    EXPECT_EQ(desktop_.arrowPointer(), "%SystemRoot%\\Cursors\\mPtrHide.cur");
}

TEST(MouseSettingsArrow, AnArrowThatCannotLoadGivesNoHandle) {
    UtilityWorld w(3, false);
    DesktopSettings settings;
    settings.arrowPointerLoads = false;
    Desktop desktop(w.kernel(), w.world().registry(), settings);
    SimPlatform platform(desktop);
    w.kernel().RunOnThread("process", [&] { EXPECT_EQ(platform.LoadArrowCursor(), 0); });
}

}  // namespace
}  // namespace orv::sim::testing
