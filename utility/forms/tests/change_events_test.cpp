// A value set from code runs the same behaviour as the user's change of it, once per change.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

// One window with a control of each kind that reports changes, and handlers that write the event
// together with the value the control has at that moment. The log therefore shows that the value
// is already the new one when a handler runs.
class ChangeEventsTest : public FormsTest {
protected:
    void SetUp() override {
        form.Add(ControlKind::CheckBox, "chk_Scroll");
        form.Add(ControlKind::Slider, "hsc_fre").SetRange(32, 5000);
        // The ends are given top first, so the larger number is the top. The bar starts at its
        // bottom end, 180.
        form.Add(ControlKind::ScrollBar, "vsc_Time").SetRange(900, 180);
        auto& combo = form.Add(ControlKind::DropDownList, "cbo_ComList");
        combo.AddItem("COM1");
        combo.AddItem("COM2");
        form.Add(ControlKind::TextBox, "txt_DblCount");
        auto& list = form.Add(ControlKind::ListView, "lv_DeviceList");
        list.AddRow(ListRow::Of("a", {"1", "RX-TP50"}));
        list.AddRow(ListRow::Of("b", {"2", "RX-TP51"}));
        // The handlers go only to the controls that exist at this point. A test that adds controls
        // later has to attach its own.
        for (const auto& c : form.controls()) {
            Control* control = c.get();
            // Captured by value, along with the plain control pointer, because the handlers
            // outlive this loop. A text box adds its text after its value of 0, as in
            // "txt_DblCount change 0 7".
            const auto record = [this, control](const std::string& event) {
                log.push_back(
                    control->name() + " " + event + " " + std::to_string(control->value()) +
                    (control->kind() == ControlKind::TextBox ? " " + control->text() : ""));
            };
            control->on.click = [record] { record("click"); };
            control->on.change = [record] { record("change"); };
            // The row passed to the handler is ignored. The log takes the row from the control's
            // value, so the selection must have moved before the event is fired.
            control->on.itemClick = [record](int) { record("item"); };
        }
        form.Show();
        log.clear();
    }

    Form& form = MakeForm("f_main");
};

// Each case makes a change as the user, puts the control back silently, makes the same change from
// code and compares the two logs. Then it repeats the value, which must log nothing.
TEST_F(ChangeEventsTest, CodeAndUserFireTheSameEvent) {
    struct Case {
        const char* target;
        const char* userValue;  // nullptr: a click
        int codeValue;
        std::vector<std::string> events;
    };
    // The user's value is a text in the form the control takes: a number, an item's text or "#1"
    // for the row with index 1, while code passes the index itself. The text box's -1 is not used,
    // since its branches below pass the text instead.
    const std::vector<Case> cases = {
        {"chk_Scroll", nullptr, 1, {"chk_Scroll click 1"}},
        {"hsc_fre", "336", 336, {"hsc_fre change 336"}},
        {"vsc_Time", "500", 500, {"vsc_Time change 500"}},
        {"cbo_ComList", "COM2", 1, {"cbo_ComList click 1"}},
        {"lv_DeviceList", "#1", 1, {"lv_DeviceList item 1"}},
        {"txt_DblCount", "7", -1, {"txt_DblCount change 0 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = std::string("f_main.") + c.target;
        log.clear();
        // An empty text means that the act was done. The ASSERT ends the test on a refusal, as the
        // comparison with code would then mean nothing.
        const std::string error = c.userValue ? user.Set(target, c.userValue) : user.Click(target);
        ASSERT_EQ(error, "");
        EXPECT_EQ(log, c.events);
        const std::vector<std::string> fromUser = log;

        // Back to where it was without a trace, then the same change from code.
        Control& control = form.control(c.target);
        // The handlers are taken off while the value goes back, so the reset leaves no entry. The
        // reset itself is needed because setting a value the control already has fires nothing,
        // and the log from code would be empty.
        const auto saved = control.on;
        control.on = {};
        if (control.kind() == ControlKind::TextBox) {
            control.SetText("");
        } else {
            // These are the values the controls had after SetUp: the bar's bottom end, the
            // slider's low end, an unticked box, and -1 for no item or row selected.
            control.SetValue(control.kind() == ControlKind::CheckBox    ? 0
                             : control.kind() == ControlKind::ScrollBar ? 180
                             : control.kind() == ControlKind::Slider    ? 32
                                                                        : -1);
        }
        control.on = saved;
        log.clear();
        if (control.kind() == ControlKind::TextBox) {
            control.SetText(c.userValue);
        } else {
            control.SetValue(c.codeValue);
        }
        EXPECT_EQ(log, fromUser);
        // The same value again is no change.
        log.clear();
        if (control.kind() == ControlKind::TextBox) {
            control.SetText(c.userValue);
        } else {
            control.SetValue(c.codeValue);
        }
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ChangeEventsTest, NewEndsMoveTheValueIntoRangeWithItsChangeBehaviour) {
    Control& bar = form.control("vsc_Time");  // top 900, bottom 180: reversed ends
    EXPECT_EQ(bar.value(), 180);
    // A value beyond an end stops at that end. With reversed ends the upper limit is the first
    // one, 900.
    bar.SetValue(1000);
    EXPECT_EQ(bar.value(), 900);
    log.clear();
    // The value 900 lies outside 100 to 600 and moves to the nearer end, 600. Code that changes a
    // range must therefore expect the change handler to run.
    bar.SetRange(100, 600);
    EXPECT_EQ(log, std::vector<std::string>{"vsc_Time change 600"});
    // Down arrow and Page Down move towards the bottom end, whichever way the ends lie.
    bar.SetRange(900, 180);
    // The first step belongs to the arrows and the second to the page keys: from 500, Down gives
    // 499, Page Down 449 and End the bottom, 180.
    bar.SetSteps(1, 50);
    bar.SetValue(500);
    // Keys go to the window and from there to the control with the focus, so the bar needs it
    // before the first key.
    ASSERT_TRUE(bar.SetFocus());
    log.clear();
    EXPECT_EQ(user.Key("f_main", "Down"), "");
    EXPECT_EQ(user.Key("f_main", "PageDown"), "");
    EXPECT_EQ(user.Key("f_main", "End"), "");
    EXPECT_EQ(log, (std::vector<std::string>{"vsc_Time change 499", "vsc_Time change 449",
                                             "vsc_Time change 180"}));
}

// A group is made of the option buttons in one container. Only the button that becomes selected
// reports a click; the one that loses its selection logs nothing.
TEST_F(ChangeEventsTest, AnOptionGroupKeepsOneSelectedAndArrowsMoveTheSelection) {
    auto& frameA = form.Add(ControlKind::Frame, "fra_a");
    auto& frameB = form.Add(ControlKind::Frame, "fra_b");
    for (int i = 0; i < 3; ++i) {
        auto& option = form.Add(ControlKind::OptionButton, "Opt_Sound", i).PlaceIn(frameA);
        option.on.click = [this, i] { log.push_back("sound " + std::to_string(i)); };
    }
    // Placed in its frame before it is selected, so that it counts in frameB's group from the
    // start. It has no handler and stays out of the log.
    form.Add(ControlKind::OptionButton, "opt_rotate", 0).PlaceIn(frameB).SetValue(1);
    // One digit per option in index order, so "010" means that the middle one is selected.
    const auto selected = [this] {
        std::string s;
        for (int i = 0; i < 3; ++i) {
            s += std::to_string(form.control("Opt_Sound", i).value());
        }
        return s;
    };
    log.clear();
    // Code first, then the user's click, then the arrow key: each adds one entry, as does the last
    // click, which changes no value. An option's click handler must therefore cope with being run
    // for the selection that already stands.
    form.control("Opt_Sound", 1).SetValue(1);
    EXPECT_EQ(selected(), "010");
    EXPECT_EQ(user.Click("f_main.Opt_Sound(2)"), "");
    EXPECT_EQ(selected(), "001");
    EXPECT_EQ(form.control("opt_rotate", 0).value(), 1);  // another container, another group
    EXPECT_EQ(user.Key("f_main", "Down"), "");            // wraps to the first
    EXPECT_EQ(selected(), "100");
    EXPECT_EQ(form.focused(), &form.control("Opt_Sound", 0));
    EXPECT_EQ(user.Click("f_main.Opt_Sound(0)"), "");  // a click on the selected one reports again
    EXPECT_EQ(log, (std::vector<std::string>{"sound 1", "sound 2", "sound 0", "sound 0"}));
}

}  // namespace
}  // namespace orv::sim::forms::testing
