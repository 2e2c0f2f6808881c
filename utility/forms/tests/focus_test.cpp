// Keyboard focus: the tab order and what it skips, focus events, and where the focus goes when
// its control disappears.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

// The window mixes controls that can take the focus with a label, a disabled and a hidden button
// and a frame, which cannot. The handlers log full names, so the options appear with their index.
class FocusTest : public FormsTest {
protected:
    void SetUp() override {
        form.Add(ControlKind::Label, "la_name").SetCaption("&Name");
        form.Add(ControlKind::TextBox, "txt_name");
        form.Add(ControlKind::Button, "cb_off").SetEnabled(false);
        form.Add(ControlKind::Button, "cb_hidden").SetVisible(false);
        auto& frame = form.Add(ControlKind::Frame, "fra_mode");
        for (int i = 0; i < 3; ++i) {
            form.Add(ControlKind::OptionButton, "opt_mode", i).PlaceIn(frame);
        }
        form.Add(ControlKind::Slider, "hsc_speed");
        form.Add(ControlKind::Button, "cb_ok");
        // Attached before the window is shown, and the log is not emptied afterwards. A test that
        // compares the log has to clear it first.
        for (const auto& c : form.controls()) {
            Control* control = c.get();
            control->on.gotFocus = [this, control] { log.push_back("got " + control->fullName()); };
            control->on.lostFocus = [this, control] {
                log.push_back("lost " + control->fullName());
            };
        }
        form.Show();
    }

    // Names in place of pointers, so that a failed comparison can be read.
    std::vector<std::string> tabStops() const {
        std::vector<std::string> names;
        for (const Control* c : form.tabOrder()) {
            names.push_back(c->fullName());
        }
        return names;
    }

    Form& form = MakeForm("f_test");
};

// With no option selected the group's stop is its first button. Once opt_mode(2) is selected it
// takes that place, still as a single stop.
TEST_F(FocusTest, TabOrderSkipsDisabledHiddenAndUnfocusableControlsAndStopsOnceInAnOptionGroup) {
    EXPECT_EQ(tabStops(),
              (std::vector<std::string>{"txt_name", "opt_mode(0)", "hsc_speed", "cb_ok"}));
    form.control("opt_mode", 2).SetValue(1);
    EXPECT_EQ(tabStops(),
              (std::vector<std::string>{"txt_name", "opt_mode(2)", "hsc_speed", "cb_ok"}));
    // The lowest tab index comes first, so -1 brings the last button to the front without
    // renumbering the others.
    form.control("cb_ok").SetTabIndex(-1);
    EXPECT_EQ(tabStops().front(), "cb_ok");
}

TEST_F(FocusTest, ShowingFocusesTheFirstStopAndTabWalksBothWaysWithLostBeforeGot) {
    EXPECT_EQ(form.focused(), &form.control("txt_name"));
    log.clear();
    // From the text box, two Tabs pass through the option group in one step and reach the slider.
    // Three steps back lead over the text box to the last stop.
    EXPECT_EQ(user.Key("f_test", "Tab"), "");
    EXPECT_EQ(user.Key("f_test", "Tab"), "");
    EXPECT_EQ(form.focused(), &form.control("hsc_speed"));
    EXPECT_EQ(user.Key("f_test", "Shift+Tab"), "");
    EXPECT_EQ(user.Key("f_test", "Shift+Tab"), "");
    EXPECT_EQ(user.Key("f_test", "Shift+Tab"), "");  // wraps to the last stop
    EXPECT_EQ(form.focused(), &form.control("cb_ok"));
    EXPECT_EQ(log, (std::vector<std::string>{"lost txt_name", "got opt_mode(0)", "lost opt_mode(0)",
                                             "got hsc_speed", "lost hsc_speed", "got opt_mode(0)",
                                             "lost opt_mode(0)", "got txt_name", "lost txt_name",
                                             "got cb_ok"}));
}

TEST_F(FocusTest, DisablingOrHidingTheFocusedControlMovesTheFocusOn) {
    // The focus moves forward from the control that drops out: from the slider to cb_ok, and from
    // there, as the last stop, round to the text box. The slider stays disabled, so it is not a
    // candidate the second time.
    ASSERT_TRUE(form.control("hsc_speed").SetFocus());
    form.control("hsc_speed").SetEnabled(false);
    EXPECT_EQ(form.focused(), &form.control("cb_ok"));
    form.control("cb_ok").SetVisible(false);
    EXPECT_EQ(form.focused(), &form.control("txt_name"));
    // Code cannot focus what the user could not reach.
    EXPECT_FALSE(form.control("cb_off").SetFocus());
    EXPECT_FALSE(form.control("la_name").SetFocus());
    // The option's own enabled setting is not touched. Whether it can be used also depends on its
    // container, for SetFocus from code and for the user's click alike.
    form.control("fra_mode").SetEnabled(false);  // a disabled frame disables what it holds
    EXPECT_FALSE(form.control("opt_mode", 0).SetFocus());
    EXPECT_EQ(user.Click("f_test.opt_mode(1)"), "f_test.opt_mode(1) is disabled");
}

TEST_F(FocusTest, ClickingAControlFocusesItBeforeItsClick) {
    // Set here because SetUp attaches focus handlers only. The text box has had the focus since
    // the window was shown, so its loss comes first, and the click handler already finds its own
    // button focused.
    form.control("cb_ok").on.click = [this] { log.push_back("click cb_ok"); };
    log.clear();
    EXPECT_EQ(user.Click("f_test.cb_ok"), "");
    EXPECT_EQ(log, (std::vector<std::string>{"lost txt_name", "got cb_ok", "click cb_ok"}));
}

}  // namespace
}  // namespace orv::sim::forms::testing
