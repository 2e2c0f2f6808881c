// Pages of a tab control: what each page shows, turning pages by click, Ctrl+Tab, arrows and
// access keys, and the focus leaving a page that goes away.
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class TabPagesTest : public FormsTest {
protected:
    void SetUp() override {
        auto& tabs = form.Add(ControlKind::TabControl, "Tab_Menu");
        for (const char* caption : {"&Info.   ", "Setting ", "&Display "}) {
            tabs.AddItem(caption);
        }
        form.Add(ControlKind::Button, "cb_Search").PlaceIn(tabs, 0);
        auto& frame = form.Add(ControlKind::Frame, "fra_scroll").PlaceIn(tabs, 1);
        form.Add(ControlKind::CheckBox, "chk_Scroll").PlaceIn(frame);
        form.Add(ControlKind::Button, "cb_DispDevApply").PlaceIn(tabs, 2);
        form.Add(ControlKind::Button, "cb_Close");
        tabs.on.click = [this, &tabs] { log.push_back("page " + std::to_string(tabs.value())); };
        form.Show();
    }

    Form& form = MakeForm("f_main");
};

TEST_F(TabPagesTest, OnlyTheSelectedPageIsShownAndReachable) {
    EXPECT_TRUE(form.control("cb_Search").shown());
    EXPECT_FALSE(form.control("chk_Scroll").shown());
    EXPECT_EQ(user.Click("f_main.chk_Scroll"), "f_main.chk_Scroll is hidden");
    EXPECT_EQ(user.Click("f_main.Tab_Menu(1)"), "");
    EXPECT_EQ(log, std::vector<std::string>{"page 1"});
    EXPECT_FALSE(form.control("cb_Search").shown());
    EXPECT_EQ(user.Click("f_main.chk_Scroll"), "");
    EXPECT_EQ(form.control("chk_Scroll").value(), 1);
    EXPECT_EQ(user.Click("f_main.Tab_Menu(3)"), "f_main.Tab_Menu has no page 3");
}

TEST_F(TabPagesTest, KeysTurnPages) {
    ASSERT_TRUE(form.control("cb_Search").SetFocus());
    EXPECT_EQ(user.Key("f_main", "Ctrl+Tab"), "");
    EXPECT_EQ(user.Key("f_main", "Ctrl+Shift+Tab"), "");
    EXPECT_EQ(user.Key("f_main", "Ctrl+Shift+Tab"), "");  // wraps to the last page
    EXPECT_EQ(user.Key("f_main", "Alt+I"), "");           // the page's access key
    ASSERT_EQ(form.focused(), &form.control("Tab_Menu"));
    EXPECT_EQ(user.Key("f_main", "Right"), "");
    EXPECT_EQ(user.Key("f_main", "Left"), "");
    EXPECT_EQ(user.Key("f_main", "Left"), "");  // no page before the first
    EXPECT_EQ(log, (std::vector<std::string>{"page 1", "page 0", "page 2", "page 0", "page 1",
                                             "page 0"}));
}

TEST_F(TabPagesTest, TheFocusOnAPageThatGoesAwayMovesToTheTabControl) {
    form.control("Tab_Menu").SetValue(2);
    ASSERT_TRUE(form.control("cb_DispDevApply").SetFocus());
    form.control("Tab_Menu").SetValue(0);
    EXPECT_EQ(form.focused(), &form.control("Tab_Menu"));
    // A page number outside the pages changes nothing.
    form.control("Tab_Menu").SetValue(7);
    EXPECT_EQ(form.control("Tab_Menu").value(), 0);
}

}  // namespace
}  // namespace orv::sim::forms::testing
