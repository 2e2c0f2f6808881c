// What a dump shows of a window's controls, and the user's acts a window refuses.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class DumpTest : public FormsTest {};

// Lines come in the order in which the controls were added, not by kind or container. Caption,
// enabled and visible are on each line; what follows depends on the kind, so the button has no
// value while the check box and the menu items show checked.
TEST_F(DumpTest, OneLinePerControlWithWhatItHas) {
    Form& form = MakeForm("f_main");
    form.Add(ControlKind::Button, "cb_Ok", 1).SetCaption("&Apply").SetEnabled(false);
    // The tag is printed for this control alone, the others having none set.
    form.Add(ControlKind::CheckBox, "chk_TouchCalibDefault").SetTag("1").SetValue(1);
    form.Add(ControlKind::Slider, "hsc_fre").SetRange(32, 5000).SetValue(336);
    auto& combo = form.Add(ControlKind::DropDownList, "cbo_ComList");
    combo.AddItem("COM1");
    // Selecting item 0 needs the item to be there already. The dump then shows both the index and
    // the item's text.
    combo.SetValue(0);
    // Holds a quote and a line break, which the dump escapes so that one control stays on one
    // line.
    form.Add(ControlKind::TextBox, "txt_debug").SetText("say \"hi\"\n").SetVisible(false);
    auto& list = form.Add(ControlKind::ListView, "lv_DeviceList");
    // The columns are joined with "|", and the row's key "k" does not appear. No row has been
    // selected, so the list's value is -1.
    list.AddRow(ListRow::Of("k", {"1", "RX-TP50", "COM1"}));
    auto& menu = form.Add(ControlKind::Menu, "MFILE");
    form.Add(ControlKind::Menu, "MFILE_SUB", 2)
        .SetCaption("Sound On(&N)")
        .PlaceIn(menu)
        .SetValue(1);
    form.Show();
    // The expected texts are raw strings, so \" and \n in them are the two characters the dump
    // writes. They need the delimiter x because the caption "Sound On(&N)" ends in a bracket
    // followed by a quote, which would close a plain raw string early.
    EXPECT_EQ(
        user.Dump("f_main"),
        (std::vector<std::string>{
            R"x(app control f_main.cb_Ok(1) caption="&Apply" enabled=0 visible=1)x",
            R"x(app control f_main.chk_TouchCalibDefault caption="" enabled=1 visible=1 checked=1 tag="1")x",
            R"x(app control f_main.hsc_fre caption="" enabled=1 visible=1 value=336)x",
            R"x(app control f_main.cbo_ComList caption="" enabled=1 visible=1 value=0 text="COM1")x",
            R"x(app control f_main.txt_debug caption="" enabled=1 visible=0 text="say \"hi\"\n")x",
            R"x(app control f_main.lv_DeviceList caption="" enabled=1 visible=1 value=-1 item="1|RX-TP50|COM1")x",
            R"x(app control f_main.MFILE caption="" enabled=1 visible=1 checked=0)x",
            R"x(app control f_main.MFILE_SUB(2) caption="Sound On(&N)" enabled=1 visible=1 checked=1)x",
        }));
    std::string error;
    // An unknown window gives no lines, and the reason comes back through the second argument.
    EXPECT_TRUE(user.Dump("f_none", &error).empty());
    EXPECT_EQ(error, "no window f_none");
}

// A part of the window: a frame with what lies in it at any depth, or one page of a tab control.
TEST_F(DumpTest, APartShowsItselfAndWhatLiesInIt) {
    Form& form = MakeForm("f_main");
    auto& tabs = form.Add(ControlKind::TabControl, "Tab_Menu");
    tabs.AddItem("Setting ");
    tabs.AddItem("Display ");
    // Page 1 holds the frame, the frame the picture and the picture the label, so the label is
    // three levels below the tab control. The button on page 0 and the label on the window itself
    // must stay out of the dumps of page 1.
    auto& frame = form.Add(ControlKind::Frame, "fra_Display").PlaceIn(tabs, 1);
    auto& back = form.Add(ControlKind::Picture, "pic_DispBack").PlaceIn(frame);
    form.Add(ControlKind::Label, "la_DispName", 0).SetCaption("1").PlaceIn(back);
    form.Add(ControlKind::Button, "cb_Search").PlaceIn(tabs, 0);
    form.Add(ControlKind::Label, "la_status");
    form.Show();
    // Cuts each line down to the window's and the control's name. "app control " is 12 characters
    // long, so the search for the next space starts at the name and finds the one behind it.
    const auto names = [this](const char* target) {
        std::vector<std::string> lines = user.Dump(target);
        for (std::string& line : lines) {
            line = line.substr(0, line.find(' ', 12));
        }
        return lines;
    };
    // Expected for the frame and for page 1 alike: a page is only a place in the tab control and
    // adds no line of its own.
    const std::vector<std::string> display{"app control f_main.fra_Display",
                                           "app control f_main.pic_DispBack",
                                           "app control f_main.la_DispName(0)"};
    EXPECT_EQ(names("f_main.fra_Display"), display);
    EXPECT_EQ(names("f_main.Tab_Menu(1)"), display);
    EXPECT_EQ(names("f_main.Tab_Menu(0)"),
              std::vector<std::string>{"app control f_main.cb_Search"});
    EXPECT_EQ(names("f_main.la_status"), std::vector<std::string>{"app control f_main.la_status"});
    // The tab control itself, the frame, the picture, the label in it and the button of the other
    // page. Both pages count, whichever is in front.
    EXPECT_EQ(names("f_main.Tab_Menu").size(), 5u);
    std::string error;
    EXPECT_TRUE(user.Dump("f_main.fra_None", &error).empty());
    EXPECT_EQ(error, "f_main has no control fra_None");
}

TEST_F(DumpTest, ActsThatCannotBeDoneSayWhy) {
    Form& form = MakeForm("f_main");
    form.Add(ControlKind::Slider, "hsc_fre").SetRange(32, 5000);
    form.Add(ControlKind::CheckBox, "chk_Scroll");
    form.Add(ControlKind::Label, "la_status");
    form.Add(ControlKind::TextBox, "txt_info").SetReadOnly(true);
    auto& menu = form.Add(ControlKind::Menu, "MFILE");
    // Hiding the top entry keeps the menu closed, so a click on the item in it is refused until
    // PopupMenu opens it.
    menu.SetVisible(false);
    auto& exit = form.Add(ControlKind::Menu, "MFILE_SUB", 9).PlaceIn(menu);
    bool exited = false;
    exit.on.click = [&] { exited = true; };
    // A window goes through three states for the user: unknown until it is loaded, known but out
    // of reach until it is shown, and then open to clicks. The message tells the first two apart.
    EXPECT_EQ(user.Click("f_main.chk_Scroll"), "no window f_main");  // not loaded
    form.Load();
    EXPECT_EQ(user.Click("f_main.chk_Scroll"), "f_main is not shown");
    form.Show();
    struct Case {
        std::string error;
        std::string got;
    };
    // The acts run while this list is being built, from top to bottom, and the loop only compares
    // their answers. They share one window, so a case that changed its state would affect those
    // after it.
    for (const auto& c : {
             Case{"no window f_x", user.Click("f_x.cb")},
             Case{"f_main has no control cb_none(2)", user.Click("f_main.cb_none(2)")},
             Case{"bad control index in f_main.cb(x)", user.Click("f_main.cb(x)")},
             Case{"f_main.hsc_fre: not a number: fast", user.Set("f_main.hsc_fre", "fast")},
             Case{"f_main.chk_Scroll: a check box takes 0 or 1",
                  user.Set("f_main.chk_Scroll", "2")},
             Case{"f_main.la_status: a label has no value to set",
                  user.Set("f_main.la_status", "x")},
             Case{"f_main.txt_info is read-only", user.Set("f_main.txt_info", "x")},
             Case{"unknown key Hyper+Q", user.Key("f_main", "Hyper+Q")},
             Case{"f_main.la_status takes no focus", user.Focus("f_main.la_status")},
             Case{"f_main.MFILE is not open", user.Click("f_main.MFILE_SUB(9)")},
         }) {
        EXPECT_EQ(c.got, c.error);
    }
    // The refused click on the closed menu must not have reached the handler.
    EXPECT_FALSE(exited);
    form.PopupMenu(menu, Point{5, 5});
    EXPECT_EQ(user.Click("f_main.MFILE_SUB(9)"), "");
    EXPECT_TRUE(exited);
    // A number past the end is accepted and cut to 5000, unlike the 2 for the check box above,
    // which is refused.
    EXPECT_EQ(user.Set("f_main.hsc_fre", "99999"), "");  // a slider stops at its end
    EXPECT_EQ(form.control("hsc_fre").value(), 5000);
}

}  // namespace
}  // namespace orv::sim::forms::testing
