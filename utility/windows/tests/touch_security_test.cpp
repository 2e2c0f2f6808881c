// Touch security by program list: the stored list, matching by file name, the inspection's
// enable and disable rules against the real driver, the status texts while the window is shown.
#include "utility/windows/touch_security.h"

#include <gtest/gtest.h>

#include <memory>

#include "orv/control_codes.h"
#include "sim/world/driver_world.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows {
namespace {

TEST(SecuFile, SplitsPathsAtZeroAndOneSkippingEmptyPieces) {
    using namespace std::string_literals;
    const SecurityList list =
        SplitSecuFile("C:\\Kiosk\\kiosk.exe\0\0D:\\b.EXE\1plain.exe\0C:\\dir\\\0"s);
    ASSERT_EQ(UsedEntries(list), 3u);
    EXPECT_EQ(list[0].Dir, "C:\\Kiosk");
    EXPECT_EQ(list[0].Name, "kiosk.exe");
    EXPECT_EQ(list[1].Dir, "D:");
    EXPECT_EQ(list[1].Name, "b.EXE");
    // A path without a folder is all name; a folder without a name is no program.
    EXPECT_EQ(list[2].Dir, "");
    EXPECT_EQ(list[2].Name, "plain.exe");
}

TEST(SecuFile, KeepsSixteenProgramsAndJoinsThemBack) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "C:\\p\\" + std::to_string(i) + ".exe";
        text += '\0';
    }
    const SecurityList list = SplitSecuFile(text);
    EXPECT_EQ(UsedEntries(list), 16u);
    EXPECT_EQ(list[15].Name, "15.exe");
    std::string sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen += "C:\\p\\" + std::to_string(i) + ".exe";
        sixteen += '\0';
    }
    EXPECT_EQ(JoinSecuFile(list), sixteen);
    EXPECT_EQ(JoinSecuFile(SecurityList{}), "");
}

TEST(SecuFile, FileNamesCompareIgnoringLetterCase) {
    EXPECT_TRUE(SameFileName("kiosk.exe", "KIOSK.EXE"));
    EXPECT_TRUE(SameFileName("Kiosk.Exe", "kiosk.exe"));
    EXPECT_FALSE(SameFileName("kiosk.exe", "kiosk.exe.bak"));
    EXPECT_FALSE(SameFileName("kiosk.exe", "kiosk2.exe"));
}

// The utility with its main window beside the driver, touch security watching its program list.
class SecurityWorld {
public:
    explicit SecurityWorld(const std::vector<std::string>& programs, uint32_t logonSecurity = 0,
                           bool boot = true, sim::DesktopSettings desktop = sim::DesktopSettings())
        : m(3, boot, std::move(desktop)) {
        sim::registry::Key* key = m.world().registry().CreateKey(sim::kDefaultKey);
        key->SetValue(sim::registry::Value::Dword("LogonSecurity", logonSecurity));
        if (!programs.empty()) {
            key->SetValue(*sim::registry::Value::MultiString("SecuFile", programs));
        }
    }

    void Start(const std::string& commandLine) { m.Start(commandLine, 10); }
    Link& u() { return m.link(); }
    TouchSecurity& security() { return m.tools().security; }
    // The touch enable (1) and disable (0) requests that reached the driver, from `since` on.
    std::vector<int> TouchRequests(double sinceMs = 0) {
        std::vector<int> states;
        for (const sim::testing::RecordedRequest& r : m.requests) {
            if (r.at < static_cast<sim::Time>(sinceMs * sim::kMillisecond)) {
                continue;
            }
            if (r.code == IOCTL_TOUCH_ENABLE) {
                states.push_back(1);
            } else if (r.code == IOCTL_TOUCH_DISABLE) {
                states.push_back(0);
            }
        }
        return states;
    }

    testing::MainWindowWorld m;
    sim::testing::UtilityWorld& w = m;
};

TEST(TouchSecurity, LoadsTheStoredListIntoTheAppliedOptions) {
    SecurityWorld s({"C:\\Kiosk\\Kiosk.exe", "D:\\Tools\\viewer.exe"});
    s.Start("/logon");
    s.w.RunUntilMs(100);
    const SecurityList& applied = s.u().settings().applied().SecurityList;
    ASSERT_EQ(UsedEntries(applied), 2u);
    EXPECT_EQ(applied[0].Dir, "C:\\Kiosk");
    EXPECT_EQ(applied[0].Name, "Kiosk.exe");
    EXPECT_EQ(applied[1].Name, "viewer.exe");
    // The main window's load copies the applied options into the edited ones.
    EXPECT_EQ(s.u().settings().working().SecurityList[1].Dir, "D:\\Tools");
}

TEST(TouchSecurity, NoListedProgramDisablesOnceAndThenLeavesTheStateAlone) {
    SecurityWorld s({"C:\\Kiosk\\kiosk.exe"});
    s.Start("/logon");
    s.w.RunUntilMs(2900);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{}));
    s.w.RunUntilMs(3500);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{0}));
    EXPECT_EQ(s.u().frames().TouchEnableState(), 0);
    // Two more ticks (8 s, 13 s) while the state holds: nothing.
    s.w.RunUntilMs(14000);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{0}));
}

TEST(TouchSecurity, ADisableThatDidNotReachTheDriverIsTriedAgainOnALaterTick) {
    // Started at logon before the driver is up: the first ticks cannot disable touch.
    SecurityWorld s({"C:\\Kiosk\\kiosk.exe"}, 0, /*boot=*/false);
    s.Start("/logon");
    s.w.RunUntilMs(8500);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{}));
    EXPECT_EQ(s.u().frames().TouchEnableState(), -1);
    // The driver comes up; the link opens it again, and a later tick disables touch once.
    s.w.Boot();
    s.w.RunUntilMs(30000);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{0}));
    EXPECT_EQ(s.u().frames().TouchEnableState(), 0);
}

TEST(TouchSecurity, ARunningListedProgramEnablesTouchOnEveryTick) {
    SecurityWorld s({"C:\\Kiosk\\kiosk.exe"});
    s.w.desktop().StartProcess("KIOSK.EXE");  // the same file name in capitals
    s.Start("/logon");
    s.w.RunUntilMs(14000);
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(s.u().settings().applied().SecurityList[0].Running, 1);
    // The program ends: one disable, then quiet.
    s.w.desktop().EndProcess("KIOSK.EXE");
    s.w.RunUntilMs(24000);
    EXPECT_EQ(s.TouchRequests(14000), (std::vector<int>{0}));
    EXPECT_EQ(s.u().settings().applied().SecurityList[0].Running, 0);
}

TEST(TouchSecurity, SecurityIsInForceInTheBackgroundOrWithLogonSecurity) {
    struct Case {
        const char* commandLine;
        uint32_t logonSecurity;
        bool hideWindow;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"/Security", 0, false, {0}},  // the switch alone: in force
        {"/logon", 0, false, {0}},
        {"", 1, true, {0}},        // the window hidden by its close box, LogonSecurity on
        {"", 4, true, {0}},        // any of bits 0..2 counts as on
        {"/mouse", 0, false, {}},  // hidden for the button window only: touch is left alone
        {"/mouse", 8, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine) +
                     " LogonSecurity=" + std::to_string(c.logonSecurity));
        SecurityWorld s({"C:\\Kiosk\\kiosk.exe"}, c.logonSecurity);
        s.Start(c.commandLine);
        s.w.RunUntilMs(1000);
        if (c.hideWindow) {
            // The close box: with security on (or in the background) it only hides the window.
            EXPECT_EQ(s.m.user().CloseBox("f_main"), "");
        }
        s.w.RunUntilMs(9000);
        EXPECT_EQ(s.TouchRequests(), c.expected);
    }
}

TEST(TouchSecurity, TheShownWindowKeepsTouchOnAndTellsWhatSecurityWouldDo) {
    struct Case {
        uint32_t logonSecurity;
        bool running;
        const char* status;
    };
    const Case cases[] = {
        {1, false, "Real Mode: Touch Disabled(Security Func. On)"},
        {1, true, "Real Mode: Touch Enabled(Security Func. On)"},
        {0, false, "Real Mode: Touch Enabled(Security Func. Off)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SecurityWorld s({"C:\\Kiosk\\kiosk.exe"}, c.logonSecurity);
        if (c.running) {
            s.w.desktop().StartProcess("kiosk.exe");
        }
        s.Start("");
        s.w.RunUntilMs(3500);
        EXPECT_TRUE(s.m.main->shown);
        EXPECT_EQ(s.u().status(), c.status);
        EXPECT_EQ(s.TouchRequests(), (std::vector<int>{1}));
    }
}

TEST(TouchSecurity, NoDeviceFoundShowsDetectFailAndSendsNothing) {
    SecurityWorld s({"C:\\Kiosk\\kiosk.exe"}, 1);
    s.w.world().controller()->SetSilent(true);
    s.Start("");
    s.w.RunUntilMs(3500);
    EXPECT_EQ(s.u().status(), "Real Mode: Touch Disabled(Detect Fail)");
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{}));
}

TEST(TouchSecurity, AnUnsupportedSystemFindsNoProgram) {
    // An NT system of version 5.0 build 0 or before has no process snapshot.
    sim::DesktopSettings windows2000;
    windows2000.version = {platform::kPlatformNt, 5, 0, 0, ""};
    SecurityWorld s({"C:\\Kiosk\\kiosk.exe"}, 0, true, windows2000);
    s.w.desktop().StartProcess("kiosk.exe");
    s.Start("/logon");
    s.w.RunUntilMs(100);
    ASSERT_EQ(s.u().OsVersionNumber(), 5000000);
    s.w.RunUntilMs(3500);
    EXPECT_TRUE(s.security().ProcessList.empty());
    EXPECT_EQ(s.TouchRequests(), (std::vector<int>{0}));
}

TEST(TouchSecurity, SavingWritesEachPathEndedByANulAndAnEmptyListClearsTheValue) {
    SecurityWorld s({"C:\\Old\\old.exe"});
    s.Start("/logon");
    s.w.RunUntilMs(100);
    SecurityList edited{};
    edited[0] = {"C:\\Kiosk", "kiosk.exe", 0};
    edited[1] = {"D:", "b.exe", 0};
    s.u().settings().SetWorkingSecurityList(edited);
    s.security().SaveSecuFile();
    const sim::registry::Key* key = s.w.world().registry().FindKey(sim::kDefaultKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key->FindValue("SecuFile"), *sim::registry::Value::MultiString(
                                               "SecuFile", {"C:\\Kiosk\\kiosk.exe", "D:\\b.exe"}));

    s.u().settings().SetWorkingSecurityList(SecurityList{});
    s.security().SaveSecuFile();
    s.u().settings().SetAppliedSecurityList(SecurityList{});
    s.security().LoadSecuFile();
    EXPECT_EQ(UsedEntries(s.u().settings().applied().SecurityList), 0u);
}

}  // namespace
}  // namespace orv::utility::windows
