// The utility's windows on its own window thread: made at start-up, acted on by the user between
// the link's messages and timers, their timers on the clock ticks, modal windows in nested loops
// while the link goes on, and a quit inside a nested loop that ends every loop.
#include <gtest/gtest.h>

#include <algorithm>

#include "orv/control_codes.h"
#include "sim/desktop/desktop_user.h"
#include "utility/forms/application.h"
#include "utility/forms/form.h"
#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

using orv::forms::Bounds;
using orv::forms::ControlKind;
using orv::forms::Form;

// A main window with a timer and three buttons, a dialog it shows modally, and a window the dialog
// shows modally in turn.
struct TestWindows {
    std::unique_ptr<Form> main;
    std::unique_ptr<Form> dialog;
    std::unique_ptr<Form> inner;
    std::vector<uint32_t> ticks;  // the tick count at each tick of the main window's timer
    std::vector<std::string> log;
};

struct Windows {
    // Owned by the factory, which the program keeps: the windows go before the program's forms.
    TestWindows* made = nullptr;

    UtilityApp::WindowsFactory factory() {
        auto holder = std::make_shared<TestWindows>();
        made = holder.get();
        return [w = holder](utility::Link& u, orv::forms::Application& forms) {
            // The windows' handlers see their holder without owning it (no cycle).
            TestWindows* p = w.get();
            p->main = std::make_unique<Form>(forms, "f_test", "Test", Bounds{0, 0, 300, 200});
            p->dialog = std::make_unique<Form>(forms, "f_dialog", "Dialog", Bounds{0, 0, 200, 100});
            p->inner = std::make_unique<Form>(forms, "f_inner", "Inner", Bounds{0, 0, 100, 80});
            auto& timer = p->main->Add(ControlKind::Timer, "tm_Tick");
            timer.SetInterval(1);
            timer.on.timer = [p, &forms] {
                p->ticks.push_back(static_cast<uint32_t>(forms.thread().tickCount()));
            };
            auto& enable = p->main->Add(ControlKind::Button, "cb_Enable");
            enable.SetCaption("&Enable").SetBounds({10, 10, 80, 25});
            enable.on.click = [p, &u] {
                uint32_t returned = 0;
                const bool ok = u.system().DeviceIoControl(u.driver().writeHandle(),
                                                           IOCTL_TOUCH_ENABLE, {0}, 101, &returned);
                p->log.push_back(ok ? "enabled" : "not enabled");
            };
            auto& open = p->main->Add(ControlKind::Button, "cb_Open");
            open.SetCaption("&Open").SetBounds({10, 40, 80, 25});
            open.on.click = [p] {
                const bool ended = p->dialog->ShowModal(p->main.get());
                p->log.push_back(ended ? "dialog done" : "dialog loop ended");
            };
            auto& ok = p->dialog->Add(ControlKind::Button, "cb_Ok");
            ok.SetCaption("OK").SetBounds({10, 10, 60, 25});
            ok.on.click = [p] { p->dialog->Hide(); };
            auto& deeper = p->dialog->Add(ControlKind::Button, "cb_Inner");
            deeper.SetCaption("&Inner").SetBounds({10, 40, 60, 25});
            deeper.on.click = [p] {
                p->inner->ShowModal(p->dialog.get());
                p->log.push_back("inner done");
            };
            auto& quit = p->dialog->Add(ControlKind::Button, "cb_Quit");
            quit.SetCaption("&Quit").SetBounds({80, 10, 60, 25});
            quit.on.click = [&u] { u.system().PostQuitMessage(0); };
            p->main->Show();
            return std::shared_ptr<void>(w);
        };
    }
};

class DesktopWindows : public ::testing::Test {
protected:
    UtilityApp& Start() {
        app_ = &w_.Start("", windows_.factory());
        user_ = std::make_unique<DesktopUser>(*app_);
        return *app_;
    }
    TestWindows& made() { return *windows_.made; }

    UtilityWorld w_{3};
    Windows windows_;
    UtilityApp* app_ = nullptr;
    std::unique_ptr<DesktopUser> user_;
};

TEST_F(DesktopWindows, WindowsMadeAtStartActOnTheRealDriverFromTheWindowThread) {
    Start();
    w_.RunUntilMs(2000);
    ASSERT_NE(app_->forms().find("f_test"), nullptr);
    EXPECT_TRUE(app_->forms().find("f_test")->visible());
    ASSERT_GT(w_.linkedAt, 0);

    EXPECT_EQ(user_->Click("f_test.cb_Enable"), "");
    EXPECT_EQ(made().log, (std::vector<std::string>{"enabled"}));
    ASSERT_FALSE(w_.requests.empty());
    EXPECT_EQ(w_.requests.back().code, IOCTL_TOUCH_ENABLE);
    EXPECT_EQ(w_.requests.back().error, 0u);

    EXPECT_NE(user_->Click("f_test.cb_Nothing"), "");
    EXPECT_NE(user_->Click("f_none.cb_Ok"), "");
}

TEST_F(DesktopWindows, AFormTimerOf1MsTicksAtMostEvery10Ms) {
    Start();
    w_.RunUntilMs(1000);
    const auto& ticks = made().ticks;
    // The tick count is the desktop's, a machine up for a while.
    ASSERT_FALSE(ticks.empty());
    const uint32_t start = w_.desktop().settings().tickAtStart;
    EXPECT_GT(ticks.front(), start);
    // Due every 10 ms on the clock ticks (1 ms once the driver asked for it); a late message
    // does not move the ones after it, and missed ones give no extra message.
    EXPECT_LE(ticks.size(), 100u);
    EXPECT_GE(ticks.size(), 50u);  // the link's own pauses on the window thread hold it up
    EXPECT_LE(ticks.back(), start + 1000);
}

TEST_F(DesktopWindows, AModalWindowRunsANestedLoopWhileTheLinkAndTimersGoOn) {
    Start();
    w_.RunUntilMs(200);
    EXPECT_EQ(user_->Click("f_test.cb_Open"), "");
    EXPECT_TRUE(app_->forms().find("f_dialog")->visible());
    EXPECT_EQ(app_->platform().loopDepth(), 2);
    // The owner takes no input while the dialog is up.
    EXPECT_NE(user_->Click("f_test.cb_Enable"), "");

    const size_t ticksBefore = made().ticks.size();
    w_.RunUntilMs(2000);
    EXPECT_GT(w_.linkedAt, 200 * kMillisecond);
    EXPECT_GT(made().ticks.size(), ticksBefore + 50);

    EXPECT_EQ(user_->Click("f_dialog.cb_Inner"), "");
    EXPECT_EQ(app_->platform().loopDepth(), 3);
    EXPECT_EQ(user_->CloseBox("f_inner"), "");
    EXPECT_EQ(app_->platform().loopDepth(), 2);
    EXPECT_EQ(made().log, (std::vector<std::string>{"inner done"}));

    EXPECT_EQ(user_->Click("f_dialog.cb_Ok"), "");
    EXPECT_EQ(app_->platform().loopDepth(), 1);
    EXPECT_EQ(made().log, (std::vector<std::string>{"inner done", "dialog done"}));
    EXPECT_EQ(user_->Click("f_test.cb_Enable"), "");
    EXPECT_FALSE(app_->ended());
}

TEST_F(DesktopWindows, AQuitInsideANestedLoopEndsEveryLoopAndTheProgram) {
    Start();
    w_.RunUntilMs(200);
    EXPECT_EQ(user_->Click("f_test.cb_Open"), "");
    EXPECT_EQ(user_->Click("f_dialog.cb_Quit"), "");
    w_.RunUntilMs(300);
    EXPECT_EQ(made().log, (std::vector<std::string>{"dialog loop ended"}));
    EXPECT_TRUE(app_->ended());
    EXPECT_EQ(w_.exits, (std::vector<int>{0}));
    EXPECT_EQ(user_->Click("f_test.cb_Enable"), "the utility has no window to take it");
}

TEST_F(DesktopWindows, WindowsShownHiddenAndClosedAreTold) {
    std::vector<std::string> told;
    Start();
    app_->backend().SetWindowWatcher([&told](Form& form, forms::WindowChange change) {
        told.push_back(form.name() + (change == forms::WindowChange::Shown    ? " shown"
                                      : change == forms::WindowChange::Hidden ? " hidden"
                                                                              : " closed"));
    });
    w_.RunUntilMs(200);
    user_->Click("f_test.cb_Open");
    user_->Click("f_dialog.cb_Inner");
    user_->CloseBox("f_inner");
    user_->Click("f_dialog.cb_Ok");
    EXPECT_EQ(told,
              (std::vector<std::string>{"f_test shown", "f_dialog shown", "f_inner shown",
                                        "f_inner hidden", "f_inner closed", "f_dialog hidden"}));
}

}  // namespace
}  // namespace orv::sim::testing
