// Keyboard focus: the tab order and what it skips, focus events, and where the focus goes when
// its control disappears.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class FocusTest : public FormsTest {
protected:
    void SetUp() override {
        form.add(ControlKind::Label, "la_name").setCaption("&Name");
        form.add(ControlKind::TextBox, "txt_name");
        form.add(ControlKind::Button, "cb_off").setEnabled(false);
        form.add(ControlKind::Button, "cb_hidden").setVisible(false);
        auto& frame = form.add(ControlKind::Frame, "fra_mode");
        for (int i = 0; i < 3; ++i)
            form.add(ControlKind::OptionButton, "opt_mode", i).placeIn(frame);
        form.add(ControlKind::Slider, "hsc_speed");
        form.add(ControlKind::Button, "cb_ok");
        for (const auto& c : form.controls()) {
            Control* control = c.get();
            control->on.gotFocus = [this, control] { log.push_back("got " + control->fullName()); };
            control->on.lostFocus = [this, control] {
                log.push_back("lost " + control->fullName());
            };
        }
        form.show();
    }

    std::vector<std::string> tabStops() const {
        std::vector<std::string> names;
        for (const Control* c : form.tabOrder())
            names.push_back(c->fullName());
        return names;
    }

    Form& form = makeForm("f_test");
};

TEST_F(FocusTest, TabOrderSkipsDisabledHiddenAndUnfocusableControlsAndStopsOnceInAnOptionGroup) {
    EXPECT_EQ(tabStops(),
              (std::vector<std::string>{"txt_name", "opt_mode(0)", "hsc_speed", "cb_ok"}));
    form.control("opt_mode", 2).setValue(1);
    EXPECT_EQ(tabStops(),
              (std::vector<std::string>{"txt_name", "opt_mode(2)", "hsc_speed", "cb_ok"}));
    form.control("cb_ok").setTabIndex(-1);
    EXPECT_EQ(tabStops().front(), "cb_ok");
}

TEST_F(FocusTest, ShowingFocusesTheFirstStopAndTabWalksBothWaysWithLostBeforeGot) {
    EXPECT_EQ(form.focused(), &form.control("txt_name"));
    log.clear();
    EXPECT_EQ(user.key("f_test", "Tab"), "");
    EXPECT_EQ(user.key("f_test", "Tab"), "");
    EXPECT_EQ(form.focused(), &form.control("hsc_speed"));
    EXPECT_EQ(user.key("f_test", "Shift+Tab"), "");
    EXPECT_EQ(user.key("f_test", "Shift+Tab"), "");
    EXPECT_EQ(user.key("f_test", "Shift+Tab"), "");  // wraps to the last stop
    EXPECT_EQ(form.focused(), &form.control("cb_ok"));
    EXPECT_EQ(log, (std::vector<std::string>{"lost txt_name", "got opt_mode(0)", "lost opt_mode(0)",
                                             "got hsc_speed", "lost hsc_speed", "got opt_mode(0)",
                                             "lost opt_mode(0)", "got txt_name", "lost txt_name",
                                             "got cb_ok"}));
}

TEST_F(FocusTest, DisablingOrHidingTheFocusedControlMovesTheFocusOn) {
    ASSERT_TRUE(form.control("hsc_speed").setFocus());
    form.control("hsc_speed").setEnabled(false);
    EXPECT_EQ(form.focused(), &form.control("cb_ok"));
    form.control("cb_ok").setVisible(false);
    EXPECT_EQ(form.focused(), &form.control("txt_name"));
    // Code cannot focus what the user could not reach.
    EXPECT_FALSE(form.control("cb_off").setFocus());
    EXPECT_FALSE(form.control("la_name").setFocus());
    form.control("fra_mode").setEnabled(false);  // a disabled frame disables what it holds
    EXPECT_FALSE(form.control("opt_mode", 0).setFocus());
    EXPECT_EQ(user.click("f_test.opt_mode(1)"), "f_test.opt_mode(1) is disabled");
}

TEST_F(FocusTest, ClickingAControlFocusesItBeforeItsClick) {
    form.control("cb_ok").on.click = [this] { log.push_back("click cb_ok"); };
    log.clear();
    EXPECT_EQ(user.click("f_test.cb_ok"), "");
    EXPECT_EQ(log, (std::vector<std::string>{"lost txt_name", "got cb_ok", "click cb_ok"}));
}

}  // namespace
}  // namespace orv::sim::forms::testing
