// The "Cursor.." frame: the preview shows the arrow pointer on the button face, and the two
// buttons stay disabled whatever the device does.
#include "utility/windows/cursor_visibility.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows {
namespace {

TEST(CursorVisibility, ThePreviewShowsTheArrowAndTheButtonsStayDisabled) {
    testing::MainWindowWorld w;
    w.Start("", 3000);  // linked: the device-dependent controls are on
    EXPECT_FALSE(w.link().deviceList().entries().empty());
    for (int index = 0; index < 2; ++index) {
        EXPECT_FALSE(w.main->form().control("cb_Cursor", index).enabled()) << index;
    }
    forms::Control& preview = w.main->form().control("pic_CurrentCursor");
    EXPECT_EQ(preview.backColor(), forms::colors::ButtonFace);
    const forms::Bitmap shown = sim::forms::HeadlessPeerOf(w.main->form())->picture(&preview);
    if (const char* folder = std::getenv("ORV_FORMS_PICTURE_DIR")) {
        EXPECT_EQ(w.user().Picture("f_main.pic_CurrentCursor",
                                   std::string(folder) + "/pic_CurrentCursor.png"),
                  "");
    }
    EXPECT_EQ(shown.pixel(0, 3), forms::colors::Black);  // the left edge near the tip
    EXPECT_EQ(shown.pixel(2, 8), forms::colors::White);  // the body
    EXPECT_EQ(shown.pixel(0, 8), forms::colors::Black);  // its outline
    EXPECT_EQ(shown.pixel(20, 20), forms::colors::ButtonFace);
    // A click on either does nothing (no pointer scheme is written).
    w.registryWrites.clear();
    w.OnWindowThread([&] {
        CursorButtonClick(*w.main, 1);
        CursorButtonClick(*w.main, 0);
    });
    EXPECT_TRUE(w.registryWrites.empty());
}

}  // namespace
}  // namespace orv::utility::windows
