// What a dump shows of a window's controls, and the user's acts a window refuses.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class DumpTest : public FormsTest {};

TEST_F(DumpTest, OneLinePerControlWithWhatItHas) {
    Form& form = makeForm("f_main");
    form.add(ControlKind::Button, "cb_Ok", 1).setCaption("&Apply").setEnabled(false);
    form.add(ControlKind::CheckBox, "chk_TouchCalibDefault").setTag("1").setValue(1);
    form.add(ControlKind::Slider, "hsc_fre").setRange(32, 5000).setValue(336);
    auto& combo = form.add(ControlKind::DropDownList, "cbo_ComList");
    combo.addItem("COM1");
    combo.setValue(0);
    form.add(ControlKind::TextBox, "txt_debug").setText("say \"hi\"\n").setVisible(false);
    auto& list = form.add(ControlKind::ListView, "lv_DeviceList");
    list.addRow(ListRow::of("k", {"1", "RX-TP50", "COM1"}));
    auto& menu = form.add(ControlKind::Menu, "MFILE");
    form.add(ControlKind::Menu, "MFILE_SUB", 2)
        .setCaption("Sound On(&N)")
        .placeIn(menu)
        .setValue(1);
    form.show();
    EXPECT_EQ(
        user.dump("f_main"),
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
    EXPECT_TRUE(user.dump("f_none", &error).empty());
    EXPECT_EQ(error, "no window f_none");
}

// A part of the window: a frame with what lies in it at any depth, or one page of a tab control.
TEST_F(DumpTest, APartShowsItselfAndWhatLiesInIt) {
    Form& form = makeForm("f_main");
    auto& tabs = form.add(ControlKind::TabControl, "Tab_Menu");
    tabs.addItem("Setting ");
    tabs.addItem("Display ");
    auto& frame = form.add(ControlKind::Frame, "fra_Display").placeIn(tabs, 1);
    auto& back = form.add(ControlKind::Picture, "pic_DispBack").placeIn(frame);
    form.add(ControlKind::Label, "la_DispName", 0).setCaption("1").placeIn(back);
    form.add(ControlKind::Button, "cb_Search").placeIn(tabs, 0);
    form.add(ControlKind::Label, "la_status");
    form.show();
    const auto names = [this](const char* target) {
        std::vector<std::string> lines = user.dump(target);
        for (std::string& line : lines) {
            line = line.substr(0, line.find(' ', 12));
        }
        return lines;
    };
    const std::vector<std::string> display{"app control f_main.fra_Display",
                                           "app control f_main.pic_DispBack",
                                           "app control f_main.la_DispName(0)"};
    EXPECT_EQ(names("f_main.fra_Display"), display);
    EXPECT_EQ(names("f_main.Tab_Menu(1)"), display);
    EXPECT_EQ(names("f_main.Tab_Menu(0)"),
              std::vector<std::string>{"app control f_main.cb_Search"});
    EXPECT_EQ(names("f_main.la_status"), std::vector<std::string>{"app control f_main.la_status"});
    EXPECT_EQ(names("f_main.Tab_Menu").size(), 5u);
    std::string error;
    EXPECT_TRUE(user.dump("f_main.fra_None", &error).empty());
    EXPECT_EQ(error, "f_main has no control fra_None");
}

TEST_F(DumpTest, ActsThatCannotBeDoneSayWhy) {
    Form& form = makeForm("f_main");
    form.add(ControlKind::Slider, "hsc_fre").setRange(32, 5000);
    form.add(ControlKind::CheckBox, "chk_Scroll");
    form.add(ControlKind::Label, "la_status");
    form.add(ControlKind::TextBox, "txt_info").setReadOnly(true);
    auto& menu = form.add(ControlKind::Menu, "MFILE");
    menu.setVisible(false);
    auto& exit = form.add(ControlKind::Menu, "MFILE_SUB", 9).placeIn(menu);
    bool exited = false;
    exit.on.click = [&] { exited = true; };
    EXPECT_EQ(user.click("f_main.chk_Scroll"), "no window f_main");  // not loaded
    form.load();
    EXPECT_EQ(user.click("f_main.chk_Scroll"), "f_main is not shown");
    form.show();
    struct Case {
        std::string error;
        std::string got;
    };
    for (const auto& c : {
             Case{"no window f_x", user.click("f_x.cb")},
             Case{"f_main has no control cb_none(2)", user.click("f_main.cb_none(2)")},
             Case{"bad control index in f_main.cb(x)", user.click("f_main.cb(x)")},
             Case{"f_main.hsc_fre: not a number: fast", user.set("f_main.hsc_fre", "fast")},
             Case{"f_main.chk_Scroll: a check box takes 0 or 1",
                  user.set("f_main.chk_Scroll", "2")},
             Case{"f_main.la_status: a label has no value to set",
                  user.set("f_main.la_status", "x")},
             Case{"f_main.txt_info is read-only", user.set("f_main.txt_info", "x")},
             Case{"unknown key Hyper+Q", user.key("f_main", "Hyper+Q")},
             Case{"f_main.la_status takes no focus", user.focus("f_main.la_status")},
             Case{"f_main.MFILE is not open", user.click("f_main.MFILE_SUB(9)")},
         }) {
        EXPECT_EQ(c.got, c.error);
    }
    EXPECT_FALSE(exited);
    form.popupMenu(menu, Point{5, 5});
    EXPECT_EQ(user.click("f_main.MFILE_SUB(9)"), "");
    EXPECT_TRUE(exited);
    EXPECT_EQ(user.set("f_main.hsc_fre", "99999"), "");  // a slider stops at its end
    EXPECT_EQ(form.control("hsc_fre").value(), 5000);
}

}  // namespace
}  // namespace orv::sim::forms::testing
