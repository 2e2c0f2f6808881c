// The main window's description: every control of the seven pages where the user meets it, with
// its caption and its state at start, and a picture of every page.
#include <cstdlib>
#include <filesystem>

#include "sim/forms/form_picture.h"
#include "sim/forms/png_file.h"
#include "utility/windows/tests/f_main_fixture.h"

namespace orv::utility::windows::testing {
namespace {

using forms::ControlKind;

// These tests never call Start(), so the control table sees the window as its constructor leaves
// it, before a command line, a monitor list or the loading of settings can change a state. A state
// expected here may therefore differ from what the user finds once the program has started.
class MainLayout : public HeadlessMain {};

TEST_F(MainLayout, WindowAndPages) {
    forms::Form& f = form();
    EXPECT_EQ(f.name(), "f_main");
    EXPECT_EQ(f.caption(), "Orvanta Serial Configuration");
    EXPECT_EQ(f.bounds().width, 517);
    EXPECT_EQ(f.bounds().height, 424);
    // With a fixed border and no maximise button the user cannot resize the window, so the places
    // checked further down need to hold for one size only.
    EXPECT_EQ(f.borderStyle(), forms::BorderStyle::FixedSingle);
    EXPECT_TRUE(f.minButton());
    EXPECT_FALSE(f.maxButton());
    EXPECT_TRUE(f.keyPreview());

    const forms::Control& tabs = control("Tab_Menu");
    // The position in this list is the page number used throughout these tests, from 0 for
    // "&Info." to 6 for "Diagnostic", so a page inserted in the middle shifts the numbers in the
    // table below. A single & marks the access key and && shows one ampersand; the trailing spaces
    // are part of the captions and are compared too.
    EXPECT_EQ(tabs.items(),
              (std::vector<std::string>{"&Info.   ", "Setting ", "Rotation&&DblClick", "Calib.   ",
                                        "Sound   ", "Display ", "Diagnostic"}));
    EXPECT_EQ(tabs.value(), 0);
    EXPECT_EQ(tabs.bounds().width, 504);
}

// name, index, kind, caption, page (-1: on the window), enabled, visible.
struct Expected {
    const char* name;
    // The position in a control array, or -1 for a control that stands alone. Both forms go to
    // find() unchanged.
    int index;
    ControlKind kind;
    const char* caption;
    int page;
    bool enabled;
    // The control's own flag, whichever page is in front: page 0 is selected during the table
    // test, yet controls of pages 1 to 6 are expected to be visible.
    bool visible;
};

// Climbs from the control through its containers until it reaches the one that sits directly on
// the tab control, and returns that one's page. For a label in a frame on page 3, the first step
// finds the frame as container and moves on to it; the frame's container is the tab control, so
// the answer is 3. Any depth of nesting works the same way.
int pageOf(const forms::Control& c) {
    for (const forms::Control* p = &c; p != nullptr; p = p->container()) {
        if (p->container() != nullptr && p->container()->kind() == ControlKind::TabControl) {
            return p->page();
        }
    }
    // The climb ended without meeting a tab control, as for la_status or the tab control itself.
    // The value matches the table's mark for controls on the window.
    return -1;
}

TEST_F(MainLayout, ControlsOfEveryPage) {
    // For several control arrays only some elements are listed, such as opt_rotate 0 and 3. A new
    // control is checked only once it has a row here.
    const Expected table[] = {
        {"la_About", 0, ControlKind::Label, "Serial Configuration", 0, true, true},
        {"la_About", 1, ControlKind::Label, "(Support Infrared)", 0, true, true},
        {"fra_DeviceInfo", -1, ControlKind::Frame, "Touch Screen Information", 0, true, true},
        {"lv_DeviceList", -1, ControlKind::ListView, "", 0, true, true},
        {"la_ActiveCaption", -1, ControlKind::Label, "Active Device:", 0, true, true},
        {"la_ActiveDevice", -1, ControlKind::Label, "...", 0, true, true},
        {"la_Port", -1, ControlKind::Label, "  Port", 0, true, true},
        {"cbo_ComList", -1, ControlKind::DropDownList, "", 0, true, true},
        {"cb_Search", -1, ControlKind::Button, "&Search", 0, true, true},
        {"fra_TouchMode", -1, ControlKind::Frame, "Touch Event Mode", 1, true, true},
        {"Opt_TouchMode", 0, ControlKind::OptionButton, "Mode #1 - Press Only", 1, true, false},
        {"Opt_TouchMode", 1, ControlKind::OptionButton, "Mode #2 - Release Only", 1, true, false},
        {"Opt_TouchMode", 2, ControlKind::OptionButton, "#1 Press,Release and Move", 1, true, true},
        {"Opt_TouchMode", 3, ControlKind::OptionButton, "#2 Press and Release", 1, true, true},
        {"Opt_TouchMode", 4, ControlKind::OptionButton, "Mode #5 - Move only", 1, true, false},
        {"Opt_TouchMode", 5, ControlKind::OptionButton, "#3 Button(Click)", 1, true, true},
        {"fra_Offset", -1, ControlKind::Frame, "Fine Offset..", 1, true, true},
        {"cb_Offset", 3, ControlKind::Button, "v", 1, true, true},
        {"la_offset", 0, ControlKind::Label, "X : 0", 1, true, true},
        {"la_offset", 1, ControlKind::Label, "Y : 0", 1, true, true},
        {"fra_LongTouch", -1, ControlKind::Frame, "Right-click after touch holding", 1, true, true},
        {"chk_RightClick", -1, ControlKind::CheckBox, "Enable Right-click", 1, true, true},
        {"cb_LongDefault", -1, ControlKind::Button, "D&efault", 1, false, true},
        {"hsc_longtouchDur", -1, ControlKind::Slider, "", 1, false, true},
        {"hsc_longtouchArea", -1, ControlKind::Slider, "", 1, false, true},
        {"fra_Scroll", -1, ControlKind::Frame, "Scroll Using", 1, true, true},
        {"chk_Scroll", -1, ControlKind::CheckBox, "Enable Scroll", 1, true, true},
        {"fra_Security", -1, ControlKind::Frame, "Security (EnableTouch)", 1, true, true},
        {"opt_secu", 0, ControlKind::OptionButton, "No Using", 1, true, true},
        {"opt_secu", 1, ControlKind::OptionButton, "Using", 1, true, true},
        {"cb_secqadv", -1, ControlKind::Button, "Advanced", 1, false, true},
        {"fra_Rotate", -1, ControlKind::Frame, "Rotation..", 2, true, true},
        {"la_rotate", -1, ControlKind::Label, "Select Degree ", 2, true, true},
        {"opt_rotate", 0, ControlKind::OptionButton, "", 2, false, true},
        {"opt_rotate", 3, ControlKind::OptionButton, "", 2, false, true},
        {"pic_Rotate", -1, ControlKind::Picture, "", 2, true, true},
        {"fra_Cursor", -1, ControlKind::Frame, "Cursor..", 2, true, true},
        {"pic_CurrentCursor", -1, ControlKind::Picture, "", 2, true, true},
        {"cb_Cursor", 0, ControlKind::Button, "&Show", 2, false, true},
        {"cb_Cursor", 1, ControlKind::Button, "&Hide", 2, false, true},
        {"cb_Calib", 1, ControlKind::Button, "DblClick", 2, true, true},
        {"fra_Resolution", -1, ControlKind::Frame, "Touch and Screen Resolution", 3, true, true},
        {"fra_ScreenRes", -1, ControlKind::Frame, "Screen Resolution", 3, true, true},
        {"chk_ScrDefaultOffset", -1, ControlKind::CheckBox, "&Pre-Defined Screen Offset (by Model)",
         3, false, true},
        {"fra_Sensors", -1, ControlKind::Frame, "Number of Sensors ", 3, true, true},
        {"la_Sensor", 0, ControlKind::Label, "Left", 3, true, true},
        {"la_Sensor", 3, ControlKind::Label, "Bottom", 3, true, true},
        {"txt_Sensor", 2, ControlKind::TextBox, "", 3, true, true},
        {"chk_TouchCalibDefault", -1, ControlKind::CheckBox,
         "A&uto-Calibration by the Touch-Resolution", 3, false, true},
        {"cb_Calib", 0, ControlKind::Button, "Cali&b", 3, false, true},
        {"fra_SoundAction", -1, ControlKind::Frame, "Select Action..", 4, true, true},
        {"Opt_Sound", 0, ControlKind::OptionButton, "No Sound", 4, true, true},
        {"Opt_Sound", 1, ControlKind::OptionButton, "Press", 4, true, true},
        {"Opt_Sound", 2, ControlKind::OptionButton, "Release", 4, true, true},
        {"fra_SoundAdvanced", -1, ControlKind::Frame, "Advanced Setting..", 4, true, true},
        {"la_freCaption", -1, ControlKind::Label, "Frequency(Hz)", 4, true, true},
        {"hsc_fre", -1, ControlKind::Slider, "", 4, true, true},
        {"la_fre", -1, ControlKind::Label, "", 4, true, true},
        {"la_durationCaption", -1, ControlKind::Label, "Duration(ms)", 4, true, true},
        {"hsc_duration", -1, ControlKind::Slider, "", 4, true, true},
        {"cb_SoundDefault", -1, ControlKind::Button, "Default", 4, true, true},
        {"fra_Display", -1, ControlKind::Frame, "Select Device that Touch located", 5, true, true},
        {"la_sensorInfo", -1, ControlKind::Label, "You can see  the status of sensors.", 6, true,
         true},
        {"txt_sensor", -1, ControlKind::TextBox, "", 6, true, true},
        {"cb_SensorStatus", -1, ControlKind::Button, "Dia&gnostic", 6, false, true},
        {"cb_detail", -1, ControlKind::Button, "De&tail ", 6, false, true},
        {"la_status", -1, ControlKind::Label, "", -1, true, true},
        {"cb_Ok", 1, ControlKind::Button, "&Apply", -1, false, true},
        {"cb_Ok", 2, ControlKind::Button, "&Close", -1, true, true},
        {"fra_BtnSelect", -1, ControlKind::Frame, "Button Select Window", 0, true, false},
        {"chk_AutoLaunch", -1, ControlKind::CheckBox, "&Auto Launch after Booting", 0, true, true},
        {"Tm_EndChk", -1, ControlKind::Timer, "", -1, false, true},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(std::string(e.name) + "(" + std::to_string(e.index) + ")");
        // find() is used because its result can be tested for null before it is followed. A
        // missing control ends the whole test at the ASSERT, while a wrong caption, page or state
        // is reported and the remaining rows are still compared.
        const forms::Control* c = form().find(e.name, e.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind(), e.kind);
        EXPECT_EQ(c->caption(), e.caption);
        EXPECT_EQ(pageOf(*c), e.page);
        EXPECT_EQ(c->enabled(), e.enabled);
        EXPECT_EQ(c->visible(), e.visible);
    }
}

// What the user can see lies inside the window's client area, and what a page holds inside the
// tab control; what is never seen (the hidden modes, the debug controls, the resolution choice)
// cannot be reached.
TEST_F(MainLayout, PlacesAtNinetySixDpi) {
    const forms::Size client = form().clientSize();
    const forms::Control& tabs = control("Tab_Menu");
    for (int page = 0; page < 7; ++page) {
        // Bringing the page to the front comes first, because shown() decides below which controls
        // are measured. Controls outside the tab control are measured again in each of the seven
        // passes.
        control("Tab_Menu").SetValue(page);
        for (const auto& c : form().controls()) {
            // Timers and menus are left out because they take up no place in the client area that
            // could be measured.
            if (!c->shown() || c->kind() == ControlKind::Timer || c->kind() == ControlKind::Menu) {
                continue;
            }
            SCOPED_TRACE(c->fullName());
            const forms::Point at = c->screenOrigin();
            // These are exempted by name and must meet the opposite rule: they have to start right
            // of the client area or below the tab control, and either is enough. Moving one of
            // them into view fails the test. A further control parked out of sight has to be added
            // here, or the ordinary limits will reject it.
            const bool outside = c->name() == "cb_Debug" || c->name() == "txt_Debug" ||
                                 c->name() == "fra_ResOption" || c->name() == "opt_Resolution";
            if (outside) {
                EXPECT_TRUE(at.x >= client.width ||
                            at.y >= tabs.bounds().top + tabs.bounds().height);
                // Skips the limits below, which a control placed out of reach is not meant to
                // meet.
                continue;
            }
            EXPECT_GE(at.x, 0);
            EXPECT_GE(at.y, 0);
            EXPECT_LE(at.x + c->bounds().width, client.width);
            EXPECT_LE(at.y + c->bounds().height, client.height);
            if (c->container() != nullptr) {
                // Bounds are relative to the direct container, so only its width and height matter
                // here, not its position. In the 504 wide tab control, a control at left 420 may
                // be 84 wide; at 85 it would end at 505 and fail.
                const forms::Bounds inner = c->container()->bounds();
                EXPECT_LE(c->bounds().left + c->bounds().width, inner.width);
                EXPECT_LE(c->bounds().top + c->bounds().height, inner.height);
            }
            // The check above looks one level up only. This one takes the position summed over all
            // containers, so a control deep inside nested frames is also held above the tab
            // control's lower edge.
            if (pageOf(*c) >= 0) {
                EXPECT_LE(at.y + c->bounds().height, tabs.bounds().top + tabs.bounds().height);
            }
        }
    }
    for (int i : {0, 1, 4}) {
        EXPECT_FALSE(control("Opt_TouchMode", i).shown());
    }
    EXPECT_FALSE(control("chk_AutoLaunch").shown());
}

// A picture of every page; with ORV_FORMS_PICTURE_DIR set they stay there as
// f_main-page0.png .. f_main-page6.png.
TEST_F(MainLayout, PictureOfEveryPage) {
    // Null when the variable is not set; the pictures are then still drawn and their sizes
    // compared, but no file is written.
    const char* keep = std::getenv("ORV_FORMS_PICTURE_DIR");
    form().Show();
    for (int page = 0; page < 7; ++page) {
        control("Tab_Menu").SetValue(page);
        const forms::Bitmap picture = sim::forms::PictureOfForm(form());
        // The picture covers the client area alone, so its size is compared with clientSize() and
        // not with the window's bounds of 517 x 424.
        EXPECT_EQ(picture.width(), form().clientSize().width);
        EXPECT_EQ(picture.height(), form().clientSize().height);
        if (keep != nullptr) {
            std::string error;
            const auto path =
                std::filesystem::path(keep) / ("f_main-page" + std::to_string(page) + ".png");
            // A failed write is reported with the writer's own message, and the loop goes on to
            // the remaining pages.
            EXPECT_TRUE(sim::forms::WritePng(picture, path.string(), &error)) << error;
        }
    }
}

}  // namespace
}  // namespace orv::utility::windows::testing
