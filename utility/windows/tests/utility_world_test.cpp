// The whole-utility test world with windows: a window made at start-up is driven by the user's
// hands and its showing is recorded.
#include <gtest/gtest.h>

#include "utility/testing/utility_world.h"

namespace orv::utility::windows::testing {
namespace {

TEST(UtilityWorld, StartsTheUtilityWithItsWindowsAndActsOnThem) {
    auto clicks = std::make_shared<int>(0);
    sim::testing::UtilityWorld w;
    w.Start(
        "",
        [clicks](Link&, orv::forms::Application& forms) {
            auto form = std::make_shared<orv::forms::Form>(forms, "f_probe", "Probe",
                                                           orv::forms::Bounds{0, 0, 200, 100});
            auto& button = form->Add(orv::forms::ControlKind::Button, "cb_Ok");
            button.SetCaption("OK").SetBounds({10, 10, 60, 25});
            button.on.click = [clicks] { ++*clicks; };
            form->Show();
            return std::shared_ptr<void>(form);
        },
        1500);
    ASSERT_NE(w.form("f_probe"), nullptr);
    EXPECT_EQ(w.user().Click("f_probe.cb_Ok"), "");
    EXPECT_EQ(*clicks, 1);
    EXPECT_EQ(w.windowEvents, (std::vector<std::string>{"f_probe shown"}));
    EXPECT_GT(w.linkedAt, 0);
}

}  // namespace
}  // namespace orv::utility::windows::testing
