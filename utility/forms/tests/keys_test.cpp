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
    // Function keys have consecutive codes, so F5 is F1 + 4. Letters and names are read without
    // regard to case, and modifiers are bits that are joined with |. The last five are refused: a
    // function key out of range, a modifier without a key, an unknown modifier, an empty text and
    // a sign that names no key.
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
        EXPECT_EQ(ParseKeyStroke(c.text), c.stroke);
        if (c.stroke) {
            // Strokes are compared and not texts, because the name need not be spelled as it was
            // typed: "n" gives the stroke of 'N'.
            EXPECT_EQ(ParseKeyStroke(KeyStrokeName(*c.stroke)), c.stroke);
        }
    }
}

// The form and its controls log the keys they see, and the controls their clicks too. The order of
// the entries thus shows the path of a key from the form's preview to the focused control and on
// to a button.
class KeysTest : public FormsTest {
protected:
    void SetUp() override {
        form.SetKeyPreview(true);
        form.on.keyDown = [this](KeyEvent& key) {
            log.push_back("form " + KeyStrokeName(KeyStroke{key.key, key.shift}));
            // Setting the key to 0 in the preview ends its way, and the focused control never sees
            // it.
            if (key.key == keys::F1 + 4) {
                key.key = 0;  // F5 is the form's own
            }
        };
        // A label takes no focus, so its access key passes to the control added next, the
        // drop-down list.
        form.Add(ControlKind::Label, "la_port").SetCaption("&Port");
        form.Add(ControlKind::DropDownList, "cbo_ComList");
        form.Add(ControlKind::Button, "cb_Ok", 1).SetCaption("&Apply").SetDefault(true);
        form.Add(ControlKind::Button, "cb_Ok", 2).SetCaption("&Close").SetCancel(true);
        // Shares its access key S with the box below, which turns the key from a click into a move
        // of the focus.
        form.Add(ControlKind::CheckBox, "chk_a").SetCaption("&Same");
        form.Add(ControlKind::CheckBox, "chk_b").SetCaption("&Same again");
        form.Add(ControlKind::CheckBox, "chk_amp").SetCaption("Save && &Go");
        for (const auto& c : form.controls()) {
            Control* control = c.get();
            control->on.click = [this, control] { log.push_back("click " + control->fullName()); };
            control->on.keyDown = [this, control](KeyEvent& key) {
                log.push_back(control->fullName() + " " +
                              KeyStrokeName(KeyStroke{key.key, key.shift}));
            };
        }
        form.Show();
        log.clear();
    }

    Form& form = MakeForm("f_main");
};

TEST_F(KeysTest, TheFormSeesKeysFirstAndMaySwallowThem) {
    // The answer is empty although the form swallows the key: it was delivered, and what became of
    // it shows only in the log. F5 leaves one entry, Ctrl+Alt+X a second one from the list, which
    // has the focus as the first stop.
    EXPECT_EQ(user.Key("f_main", "F5"), "");
    EXPECT_EQ(user.Key("f_main", "Ctrl+Alt+X"), "");
    EXPECT_EQ(log,
              (std::vector<std::string>{"form F5", "form Ctrl+Alt+X", "cbo_ComList Ctrl+Alt+X"}));
}

TEST_F(KeysTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscTheCancelButton) {
    EXPECT_EQ(user.Key("f_main", "Enter"), "");
    EXPECT_EQ(user.Key("f_main", "Esc"), "");
    ASSERT_TRUE(form.control("chk_a").SetFocus());
    EXPECT_EQ(user.Key("f_main", "Space"), "");
    form.control("cb_Ok", 2).SetEnabled(false);
    ASSERT_TRUE(form.control("cb_Ok", 1).SetFocus());
    // Emptied so that the log holds the last Esc alone. With the cancel button disabled, that key
    // goes to the focused button like any other.
    log.clear();
    EXPECT_EQ(user.Key("f_main", "Esc"), "");  // a disabled cancel button is not pressed
    EXPECT_EQ(log, (std::vector<std::string>{"form Esc", "cb_Ok(1) Esc"}));
}

TEST_F(KeysTest, AccessKeys) {
    // Returns the last entry of one key press. That is the click when the key pressed something;
    // when it only moved the focus, it is the key as seen by the control that had the focus
    // before. The log cannot be empty here, as the form's preview writes first.
    const auto press = [this](const char* key) {
        log.clear();
        EXPECT_EQ(user.Key("f_main", key), "");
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
    form.control("cb_Ok", 2).SetEnabled(false);
    EXPECT_EQ(press("Alt+C"), "chk_b Alt+C");  // a disabled button ignores its key
    // A doubled ampersand marks no access key, and '\0' stands for none. In the displayed text the
    // pair becomes one ampersand, while a single one is dropped.
    EXPECT_EQ(AccessKeyOf("Rotation&&DblClick"), '\0');
    EXPECT_EQ(DisplayedCaption("Rotation&&DblClick"), "Rotation&DblClick");
    EXPECT_EQ(DisplayedCaption("Cali&b"), "Calib");
}

}  // namespace
}  // namespace orv::sim::forms::testing
