// Windows among themselves: modal windows in nested loops, owned and top-most windows, close
// requests and their origins, the busy state, timers.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

// The forms, the user, the log and the thread come from FormsTest. The thread's clock starts at 0
// and counts milliseconds, so the tests can state the exact tick at which a step ends.
class WindowsTest : public FormsTest {
protected:
    // Names run from front to back: a window listed earlier lies above those after it.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const Form* f : app.zOrder()) {
            names.push_back(f->name());
        }
        return names;
    }
};

// The steps at 1500 and 2000 run inside the modal loops that earlier clicks started, and a click
// that opens a dialog returns only when that dialog is done. So the click made at 1000 comes back
// last, at 2000, after the inner loop and then the outer one have ended.
TEST_F(WindowsTest, ModalWindowsNestAndTheirOwnersTakeNoInputWhileTimersRunOn) {
    Form& main = MakeForm("f_main");
    Form& outer = MakeForm("f_DblClick");
    Form& inner = MakeForm("f_Msg");
    main.Add(ControlKind::Button, "cb_open").on.click = [&] {
        log.push_back("outer open");
        EXPECT_TRUE(outer.ShowModal(&main));
        log.push_back("outer done at " + std::to_string(thread.tickCount()));
    };
    auto& ticks = main.Add(ControlKind::Timer, "Tm_Recv");
    int tickCount = 0;
    ticks.on.timer = [&] { ++tickCount; };
    // The window is shown at 0, so the ticks fall at 100, 200 and so on up to and including 3000,
    // which makes 30.
    ticks.SetInterval(100);
    outer.Add(ControlKind::Button, "cb_ok").on.click = [&] {
        log.push_back("inner open");
        EXPECT_TRUE(inner.ShowModal(&outer));
        log.push_back("inner done at " + std::to_string(thread.tickCount()));
        outer.RequestClose(CloseOrigin::Code);
    };
    // Hiding is enough to end a modal loop, and ShowModal still returns true. The outer window
    // ends its loop by closing, which also unloads it.
    inner.Add(ControlKind::Button, "cb_close").on.click = [&] { inner.Hide(); };
    main.Show();

    thread.At(1000, [&] { EXPECT_EQ(user.Click("f_main.cb_open"), ""); });
    thread.At(1500, [&] {
        EXPECT_EQ(user.Click("f_main.cb_open"), "f_main takes no input");
        EXPECT_EQ(user.Key("f_main", "Enter"), "f_main takes no input");
        app.Activate(main);  // the modal window takes the activation
        EXPECT_EQ(app.active(), &outer);
        EXPECT_EQ(user.Click("f_DblClick.cb_ok"), "");
    });
    thread.At(2000, [&] {
        EXPECT_EQ(user.Click("f_DblClick.cb_ok"), "f_DblClick takes no input");
        EXPECT_EQ(thread.modalDepth(), 2);
        EXPECT_EQ(user.Click("f_Msg.cb_close"), "");
    });
    thread.RunUntil(3000);

    EXPECT_EQ(log, (std::vector<std::string>{"outer open", "inner open", "inner done at 2000",
                                             "outer done at 2000"}));
    EXPECT_EQ(tickCount, 30);  // the main window's timer ran through both loops
    EXPECT_TRUE(main.takesInput());
    EXPECT_EQ(app.active(), &main);
    EXPECT_FALSE(outer.loaded());
}

TEST_F(WindowsTest, AModalLoopThatNothingCanEndGivesUp) {
    Form& main = MakeForm("f_main");
    Form& dialog = MakeForm("f_dialog");
    main.Show();
    // Starts as true, so the check below passes only if ShowModal ran and came back with false.
    // The dialog has no control or timer that could end its loop.
    bool result = true;
    thread.At(10, [&] { result = dialog.ShowModal(&main); });
    thread.RunUntil(5000);
    EXPECT_FALSE(result);
    EXPECT_TRUE(main.takesInput());  // its owner is usable again
}

TEST_F(WindowsTest, OwnedWindowsStayAboveTheirOwnerAndTopMostOnesAboveAll) {
    Form& main = MakeForm("f_main");
    Form& monitor = MakeForm("f_Monitor");
    Form& button = MakeForm("f_RightBtn");
    Form& other = MakeForm("f_other");
    main.Show();
    button.SetTopMost(true);
    button.Show();
    monitor.Show(&main);
    other.Show();
    EXPECT_EQ(order(), (std::vector<std::string>{"f_RightBtn", "f_other", "f_Monitor", "f_main"}));
    // Activating f_main lifts it over f_other and takes f_Monitor, which it owns, along. The
    // top-most f_RightBtn stays in front without being active.
    app.Activate(main);
    EXPECT_EQ(order(), (std::vector<std::string>{"f_RightBtn", "f_Monitor", "f_main", "f_other"}));
    EXPECT_EQ(app.active(), &main);
    // Hiding another window leaves the activation; hiding the active one passes it on.
    monitor.Hide();
    EXPECT_EQ(app.active(), &main);
    // f_RightBtn stands before f_other in the order, so it is the one that gets the activation.
    main.Hide();
    EXPECT_EQ(app.active(), &button);
}

TEST_F(WindowsTest, CloseRequestsCarryTheirOriginAndMayBeRefused) {
    struct Case {
        CloseOrigin origin;
        bool refuse;
        bool closed;
    };
    for (const Case& c :
         {Case{CloseOrigin::ControlMenu, true, false}, Case{CloseOrigin::ControlMenu, false, true},
          Case{CloseOrigin::Code, false, true}, Case{CloseOrigin::AppWindows, false, true},
          Case{CloseOrigin::TaskManager, true, false}}) {
        Form& form = MakeForm("f_main");
        std::vector<CloseOrigin> seen;
        bool unloaded = false;
        form.on.closeRequest = [&](CloseRequest& request) {
            seen.push_back(request.origin);
            request.refuse = c.refuse;
            if (c.refuse) {
                form.Hide();  // as the main window hides into the tray
            }
        };
        form.on.unload = [&] { unloaded = true; };
        form.Show();
        // The close box is a user's act, and its empty result says only that the act was possible:
        // it is also empty when the form refuses. RequestClose instead returns whether the form
        // closed.
        if (c.origin == CloseOrigin::ControlMenu) {
            EXPECT_EQ(user.CloseBox("f_main"), "");
        } else {
            EXPECT_EQ(form.RequestClose(c.origin), c.closed);
        }
        EXPECT_EQ(seen, std::vector<CloseOrigin>{c.origin});
        EXPECT_EQ(form.loaded(), !c.closed);
        EXPECT_EQ(unloaded, c.closed);
        // Holds for both outcomes, because a refusing handler has hidden the window itself.
        EXPECT_FALSE(form.visible());
        // The handlers refer to variables of this pass and may still refuse. They must go before
        // the close below, which clears away a form that stayed loaded so that the next pass
        // starts without it.
        form.on = {};
        if (form.loaded()) {
            form.RequestClose(CloseOrigin::Code);
        }
    }
}

TEST_F(WindowsTest, ClosingAnOwnerAsksTheWindowsItOwnsWithOriginOwner) {
    Form& main = MakeForm("f_main");
    Form& owned = MakeForm("f_RightBtn");
    main.Show();
    owned.Show(&main);
    std::vector<CloseOrigin> seen;
    bool keep = true;
    // The handler reads keep by reference at each request, so it refuses the first time and agrees
    // the second.
    owned.on.closeRequest = [&](CloseRequest& request) {
        seen.push_back(request.origin);
        request.refuse = keep;
    };
    // One owned window that refuses keeps its owner loaded too. The owner is closed with origin
    // Code, but the owned window sees Owner.
    EXPECT_FALSE(main.RequestClose(CloseOrigin::Code));
    EXPECT_TRUE(main.loaded());
    keep = false;
    EXPECT_TRUE(main.RequestClose(CloseOrigin::Code));
    EXPECT_FALSE(owned.loaded());
    EXPECT_EQ(seen, (std::vector<CloseOrigin>{CloseOrigin::Owner, CloseOrigin::Owner}));
    EXPECT_TRUE(app.zOrder().empty());
}

TEST_F(WindowsTest, BusyWindowTakesNoInputUnderTheHourglassUntilTheWorkEnds) {
    Form& main = MakeForm("f_main");
    main.Add(ControlKind::Button, "cb_Ok", 1).on.click = [&] {
        BusyScope busy(main);
        EXPECT_EQ(app.screenPointer(), Pointer::Hourglass);
        // If this click were let through, it would enter the same handler again and nest without
        // end.
        EXPECT_EQ(user.Click("f_main.cb_Ok(1)"), "f_main takes no input");
        thread.Sleep(1000);  // a blocking wait: nothing runs meanwhile
    };
    int ticks = 0;
    auto& timer = main.Add(ControlKind::Timer, "Tm_Send");
    timer.on.timer = [&] { ++ticks; };
    timer.SetInterval(500);
    main.Show();
    thread.At(100, [&] { EXPECT_EQ(user.Click("f_main.cb_Ok(1)"), ""); });
    // The click at 100 sleeps for 1000, so the clock stands at 1100 when this returns. The ticks
    // that fell due at 500 and 1000 have not run, which is why the count is still 0.
    thread.RunUntil(100);
    EXPECT_EQ(thread.tickCount(), 1100u);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(main.takesInput());
    EXPECT_EQ(backend.pointerHistory(),
              (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
}

TEST_F(WindowsTest, TimersTickAtTheSystemsMinimumAndStopWithTheirWindow) {
    Form& form = MakeForm("f_CalibT");
    auto& start = form.Add(ControlKind::Timer, "Tm_CalibStart");
    auto& flicker = form.Add(ControlKind::Timer, "Tm_Flicker");
    std::vector<std::string> ticks;
    start.on.timer = [&] {
        ticks.push_back("start " + std::to_string(thread.tickCount()));
        // Switching itself off in its first tick makes this a timer that runs once.
        start.SetEnabled(false);
    };
    flicker.on.timer = [&] { ticks.push_back("flicker " + std::to_string(thread.tickCount())); };
    start.SetInterval(1);      // ticks after 10 ms
    flicker.SetInterval(500);  // a timer of a form not loaded yet waits for the load
    thread.RunUntil(100);
    form.Show();
    thread.RunUntil(1200);
    form.RequestClose(CloseOrigin::Code);
    thread.RunUntil(3000);
    // Intervals count from the load at 100, not from SetInterval at 0: 100 + 10 gives 110, 100 +
    // 500 gives 600, then 1100. The window closes at 1200, so the tick due at 1600 does not come.
    EXPECT_EQ(ticks, (std::vector<std::string>{"start 110", "flicker 600", "flicker 1100"}));
    EXPECT_EQ(thread.timerCount(), 0u);
}

TEST_F(WindowsTest, MouseActsReportTheirPointInTheControlsPixelsInTheSystemsOrder) {
    Form& form = MakeForm("f_DblClick");
    auto& exam = form.Add(ControlKind::Picture, "pic_exam");
    // The offset of 20,30 must not show up in the reported points, and the size of 100 by 100 puts
    // the middle at 50,50.
    exam.SetBounds(Bounds{20, 30, 100, 100});
    const auto at = [&](const char* what) {
        // The text pointer is captured by value because the parameter is gone by the time an event
        // calls this.
        return [this, what](const MouseEvent& e) {
            log.push_back(std::string(what) + " " + std::to_string(e.at.x) + "," +
                          std::to_string(e.at.y));
        };
    };
    exam.on.mouseDown = at("down");
    exam.on.mouseUp = at("up");
    exam.on.click = [&] { log.push_back("click"); };
    exam.on.dblClick = [&] { log.push_back("dblclick"); };
    form.Show();
    EXPECT_EQ(user.DblClick("f_DblClick.pic_exam", Point{54, 59}), "");
    EXPECT_EQ(user.Mouse("f_DblClick.pic_exam", true, Point{3, 4}), "");
    EXPECT_EQ(user.Mouse("f_DblClick.pic_exam", false), "");  // no point: the middle
    // The second press of a double click arrives as dblclick in place of another down, and its
    // release follows. The separate press and release through Mouse add no click.
    EXPECT_EQ(log, (std::vector<std::string>{"down 54,59", "up 54,59", "click", "dblclick",
                                             "up 54,59", "down 3,4", "up 50,50"}));
    exam.SetVisible(false);
    EXPECT_EQ(user.DblClick("f_DblClick.pic_exam"), "f_DblClick.pic_exam is hidden");
}

}  // namespace
}  // namespace orv::sim::forms::testing
