// Keys: their names, key preview before the focused control, Enter and Esc, access keys.
#include "utility/forms/access_keys.h"
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

TEST(KeyStrokeTest, NamesAsAUserWritesThem) {
    struct Case {
        const char* text;
        std::optional<KeyStroke> stroke;
    };
    for (const auto& c : {
             Case{"F5", KeyStroke{keys::F1 + 4, 0}},
             Case{"Esc", KeyStroke{keys::Escape, 0}},
             Case{"n", KeyStroke{'N', 0}},
             Case{"Left", KeyStroke{keys::Left, 0}},
             Case{"Ctrl+Alt+X", KeyStroke{'X', modifiers::Ctrl | modifiers::Alt}},
             Case{"shift+tab", KeyStroke{keys::Tab, modifiers::Shift}},
             Case{"F13", std::nullopt},
             Case{"Ctrl+", std::nullopt},
             Case{"Hyper+X", std::nullopt},
             Case{"", std::nullopt},
             Case{"%", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseKeyStroke(c.text), c.stroke);
        if (c.stroke) {
            EXPECT_EQ(parseKeyStroke(keyStrokeName(*c.stroke)), c.stroke);
        }
    }
}

class KeysTest : public FormsTest {
protected:
    void SetUp() override {
        form.setKeyPreview(true);
        form.on.keyDown = [this](KeyEvent& key) {
            log.push_back("form " + keyStrokeName(KeyStroke{key.key, key.shift}));
            if (key.key == keys::F1 + 4)
                key.key = 0;  // F5 is the form's own
        };
        form.add(ControlKind::Label, "la_port").setCaption("&Port");
        form.add(ControlKind::DropDownList, "cbo_ComList");
        form.add(ControlKind::Button, "cb_Ok", 1).setCaption("&Apply").setDefault(true);
        form.add(ControlKind::Button, "cb_Ok", 2).setCaption("&Close").setCancel(true);
        form.add(ControlKind::CheckBox, "chk_a").setCaption("&Same");
        form.add(ControlKind::CheckBox, "chk_b").setCaption("&Same again");
        form.add(ControlKind::CheckBox, "chk_amp").setCaption("Save && &Go");
        for (const auto& c : form.controls()) {
            Control* control = c.get();
            control->on.click = [this, control] { log.push_back("click " + control->fullName()); };
            control->on.keyDown = [this, control](KeyEvent& key) {
                log.push_back(control->fullName() + " " +
                              keyStrokeName(KeyStroke{key.key, key.shift}));
            };
        }
        form.show();
        log.clear();
    }

    Form& form = makeForm("f_main");
};

TEST_F(KeysTest, TheFormSeesKeysFirstAndMaySwallowThem) {
    EXPECT_EQ(user.key("f_main", "F5"), "");
    EXPECT_EQ(user.key("f_main", "Ctrl+Alt+X"), "");
    EXPECT_EQ(log,
              (std::vector<std::string>{"form F5", "form Ctrl+Alt+X", "cbo_ComList Ctrl+Alt+X"}));
}

TEST_F(KeysTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscTheCancelButton) {
    EXPECT_EQ(user.key("f_main", "Enter"), "");
    EXPECT_EQ(user.key("f_main", "Esc"), "");
    ASSERT_TRUE(form.control("chk_a").setFocus());
    EXPECT_EQ(user.key("f_main", "Space"), "");
    form.control("cb_Ok", 2).setEnabled(false);
    ASSERT_TRUE(form.control("cb_Ok", 1).setFocus());
    log.clear();
    EXPECT_EQ(user.key("f_main", "Esc"), "");  // a disabled cancel button is not pressed
    EXPECT_EQ(log, (std::vector<std::string>{"form Esc", "cb_Ok(1) Esc"}));
}

TEST_F(KeysTest, AccessKeys) {
    const auto press = [this](const char* key) {
        log.clear();
        EXPECT_EQ(user.key("f_main", key), "");
        return log.back();
    };
    EXPECT_EQ(press("Alt+A"), "click cb_Ok(1)");
    EXPECT_EQ(form.focused(), &form.control("cb_Ok", 1));
    EXPECT_EQ(press("Alt+P"), "cb_Ok(1) Alt+P");  // the label hands the focus on
    EXPECT_EQ(form.focused(), &form.control("cbo_ComList"));
    EXPECT_EQ(press("Alt+G"), "click chk_amp");  // "&&" is a plain ampersand
    // Two controls with one key: the key only moves the focus between them.
    EXPECT_EQ(press("Alt+S"), "chk_amp Alt+S");
    EXPECT_EQ(form.focused(), &form.control("chk_a"));
    EXPECT_EQ(press("Alt+S"), "chk_a Alt+S");
    EXPECT_EQ(form.focused(), &form.control("chk_b"));
    EXPECT_EQ(form.control("chk_a").value(), 0);
    form.control("cb_Ok", 2).setEnabled(false);
    EXPECT_EQ(press("Alt+C"), "chk_b Alt+C");  // a disabled button ignores its key
    EXPECT_EQ(accessKeyOf("Rotation&&DblClick"), '\0');
    EXPECT_EQ(displayedCaption("Rotation&&DblClick"), "Rotation&DblClick");
    EXPECT_EQ(displayedCaption("Cali&b"), "Calib");
}

}  // namespace
}  // namespace orv::sim::forms::testing
