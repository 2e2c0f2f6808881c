// The main window's close rules: hidden into the tray while logon security, the background mode
// or the button window keeps the utility, else the touch mode is sent once more, the queue drains
// and the program ends; the system's close and the tray's exit always end it.
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows::testing {
namespace {

using sim::kDefaultKey;

std::string Act(MainWindowWorld& w, const std::function<void()>& act) {
    return w.user().Do([act](sim::forms::HeadlessUser&) {
        act();
        return std::string();
    });
}

TEST_F(MainWorld, CloseWithTheLinkOpenSendsTheTouchModeOnceMoreAndEnds) {
    StartLinked();
    const sim::Time clicked = w.kernel().Now();
    Click("f_main.cb_Ok(2)");
    w.RunForMs(3000);
    EXPECT_EQ(RequestsSince(clicked), std::vector<std::string>{"IOCTL_WRITE_TO_COMPORT d7"});
    EXPECT_EQ(w.exits, std::vector<int>{0});
    EXPECT_TRUE(w.app().ended());
}

TEST_F(MainWorld, CloseWithLogonSecurityOnOnlyHides) {
    w.world()
        .registry()
        .CreateKey(kDefaultKey)
        ->SetValue(sim::registry::Value::Dword("LogonSecurity", 1));
    StartLinked();
    ASSERT_TRUE(main->shown);
    EXPECT_EQ(w.user().CloseBox("f_main"), "");
    w.RunForMs(3000);
    EXPECT_TRUE(w.exits.empty());
    EXPECT_FALSE(w.form("f_main")->visible());
    EXPECT_FALSE(main->shown);
    EXPECT_EQ(w.windowEvents.back(), "f_main hidden");

    // The tray's exit closes for real.
    Act(w, [this] {
        main->ExitRequested = true;
        main->form().RequestClose(forms::CloseOrigin::Code);
    });
    w.RunForMs(100);
    EXPECT_EQ(w.exits, std::vector<int>{0});
}

TEST_F(MainWorld, StartedWithLogonTheCloseBoxOnlyHidesAgain) {
    StartLinked("/logon");
    EXPECT_FALSE(w.form("f_main")->visible());
    Act(w, [this] { main->ShowMainWindow(); });
    EXPECT_TRUE(w.form("f_main")->visible());
    EXPECT_EQ(w.user().CloseBox("f_main"), "");
    w.RunForMs(1000);
    EXPECT_FALSE(w.form("f_main")->visible());
    EXPECT_TRUE(w.exits.empty());
}

TEST_F(MainWorld, TheSystemsCloseEndsTheProgramWhateverKeepsIt) {
    StartLinked("/Security");
    Act(w, [this] { main->form().RequestClose(forms::CloseOrigin::AppWindows); });
    w.RunForMs(100);
    EXPECT_EQ(w.exits, std::vector<int>{0});
}

TEST_F(MainWorld, TheEndTimerMakesACloseRequestASecondLater) {
    StartLinked();
    const sim::Time set = w.kernel().Now();
    Act(w, [this] { main->Set_AppEndTimer(); });
    w.RunForMs(900);
    EXPECT_TRUE(w.exits.empty());
    w.RunForMs(2000);
    EXPECT_EQ(w.exits, std::vector<int>{0});
    EXPECT_EQ(RequestsSince(set), std::vector<std::string>{"IOCTL_WRITE_TO_COMPORT d7"});
}

class NoDriver : public ::testing::Test {
protected:
    MainWindowWorld w{3, false};
};

TEST_F(NoDriver, CloseEndsAtOnceWithoutTheLink) {
    w.Start("", 1500);
    EXPECT_EQ(w.form("f_main")->control("la_status").caption(), "Faild to open Serial-Driver.");
    EXPECT_EQ(w.user().Click("f_main.cb_Ok(2)"), "");
    EXPECT_EQ(w.exits, std::vector<int>{0});
    EXPECT_TRUE(w.requests.empty());
}

}  // namespace
}  // namespace orv::utility::windows::testing
