// The windows' test world: a window made at start-up is driven by the user's hands and its
// showing is recorded.
#include <gtest/gtest.h>

#include "utility/windows/tests/app_world.h"

namespace orv::utility::windows::testing {
namespace {

TEST(AppWorld, StartsTheUtilityWithItsWindowsAndActsOnThem) {
    auto clicks = std::make_shared<int>(0);
    AppWorld w([clicks](Utility&, orv::forms::Application& forms) {
        auto form = std::make_shared<orv::forms::Form>(forms, "f_probe", "Probe",
                                                       orv::forms::Bounds{0, 0, 200, 100});
        auto& button = form->add(orv::forms::ControlKind::Button, "cb_Ok");
        button.setCaption("OK").setBounds({10, 10, 60, 25});
        button.on.click = [clicks] { ++*clicks; };
        form->show();
        return std::shared_ptr<void>(form);
    });
    w.Start("", 1500);
    ASSERT_NE(w.form("f_probe"), nullptr);
    EXPECT_EQ(w.user().click("f_probe.cb_Ok"), "");
    EXPECT_EQ(*clicks, 1);
    EXPECT_EQ(w.windowEvents, (std::vector<std::string>{"f_probe shown"}));
    EXPECT_GT(w.link().linkedAt, 0);
}

}  // namespace
}  // namespace orv::utility::windows::testing
