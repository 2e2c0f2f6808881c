// A window's code binds the controls it keeps once, when the window is built: the control of that
// name, index and kind, or a failure that names what the description lacks.
#include <functional>
#include <stdexcept>

#include "utility/forms/control_array.h"
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class BindingTest : public FormsTest {
protected:
    BindingTest() {
        form.Add(ControlKind::Button, "cb_Ok", 1).SetCaption("&Apply");
        form.Add(ControlKind::Button, "cb_Ok", 2).SetCaption("&Close");
        form.Add(ControlKind::Label, "la_status");
        for (int i = 0; i < 3; ++i) {
            form.Add(ControlKind::OptionButton, "Opt_Sound", i).SetCaption(std::to_string(i));
        }
    }

    // What binding threw, or "" when it did not.
    template <typename Bind>
    static std::string Failure(Bind bind) {
        try {
            bind();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    Form& form = MakeForm("f_main");
};

TEST_F(BindingTest, TheControlOfThatNameIndexAndKind) {
    EXPECT_EQ(form.bind(ControlKind::Button, "cb_Ok", 1).caption(), "&Apply");
    EXPECT_EQ(form.bind(ControlKind::Button, "cb_Ok", 2).caption(), "&Close");
    EXPECT_EQ(&form.bind(ControlKind::Label, "la_status"), &form.control("la_status"));
}

TEST_F(BindingTest, WhatTheDescriptionLacksFailsWhenTheWindowIsBuilt) {
    const struct {
        std::function<void()> bind;
        const char* failure;
    } cases[] = {
        {[this] { form.bind(ControlKind::Button, "cb_OK", 1); }, "f_main has no control cb_OK(1)"},
        {[this] { form.bind(ControlKind::Button, "cb_Ok", 3); }, "f_main has no control cb_Ok(3)"},
        {[this] { form.bind(ControlKind::Button, "cb_Ok"); }, "f_main has no control cb_Ok"},
        {[this] { form.bind(ControlKind::CheckBox, "cb_Ok", 1); },
         "f_main.cb_Ok(1) is of kind button, bound as check box"},
        {[this] { ControlArray(form, ControlKind::OptionButton, "Opt_Sound", 4); },
         "f_main has no control Opt_Sound(3)"},
        {[this] { ControlArray(form, ControlKind::CheckBox, "Opt_Sound", 3); },
         "f_main.Opt_Sound(0) is of kind option button, bound as check box"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure(c.bind), c.failure);
    }
}

TEST_F(BindingTest, AnArrayHoldsItsIndexesInOrder) {
    const ControlArray sounds(form, ControlKind::OptionButton, "Opt_Sound", 3);
    ASSERT_EQ(sounds.size(), 3);
    std::string captions;
    for (Control& sound : sounds) {
        captions += sound.caption();
    }
    EXPECT_EQ(captions, "012");
    EXPECT_EQ(&sounds[2], &form.control("Opt_Sound", 2));
}

// An index from data outside the array fails as the form's own look-up of it does, so that a
// handler that traps the failure reports the same text.
TEST_F(BindingTest, AnIndexOutsideTheArrayFailsAsTheFormsLookUp) {
    const ControlArray sounds(form, ControlKind::OptionButton, "Opt_Sound", 3);
    EXPECT_THROW(sounds[3], std::out_of_range);
    EXPECT_EQ(Failure([&] { sounds[3]; }), "f_main has no control Opt_Sound(3)");
    EXPECT_EQ(Failure([&] { sounds[-1]; }), "f_main has no control Opt_Sound");
}

}  // namespace
}  // namespace orv::sim::forms::testing
