// What a headless window shows, saved as PNG. With ORV_FORMS_PICTURE_DIR set, the pictures stay
// in that folder to be looked at.
#include <cstdlib>
#include <filesystem>

#include "sim/forms/form_picture.h"
#include "sim/forms/png_file.h"
#include "utility/forms/testing/sample_form.h"
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

class FormPictureTest : public FormsTest {
protected:
    void SetUp() override {
        orv::forms::testing::BuildSampleForm(form);
        form.Show();
        const char* keep = std::getenv("ORV_FORMS_PICTURE_DIR");
        folder =
            keep != nullptr ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
        keepPictures = keep != nullptr;
    }

    std::string path(const std::string& name) { return (folder / name).string(); }

    Form& form = MakeForm("f_sample", Bounds{0, 0, 517, 424});
    std::filesystem::path folder;
    bool keepPictures = false;
};

TEST_F(FormPictureTest, TheWindowShowsItsPageAndTheProgramsDrawingAtItsPlace) {
    ASSERT_EQ(user.Click("f_sample.Tab_Menu(2)"), "");
    const Bitmap shown = PictureOfForm(form);
    EXPECT_EQ(shown.width(), form.clientSize().width);
    // The example box lies at the tab's page place plus its own; its area outline is white.
    const Point exam = form.control("pic_exam").screenOrigin();
    EXPECT_EQ(shown.pixel(exam.x + 1, exam.y + 1), Rgb(171, 184, 139));
    EXPECT_EQ(shown.pixel(exam.x + 45, exam.y + 40), colors::White);
    EXPECT_EQ(shown.pixel(exam.x + 50, exam.y + 50), Rgb(171, 184, 139));
    // Controls of other pages are not drawn: the list view's place shows the blue picture.
    const Point calib = form.control("pic_calib").screenOrigin();
    EXPECT_EQ(shown.pixel(calib.x + 250, calib.y + 2), Rgb(0, 0, 255));
}

TEST_F(FormPictureTest, PicturesOfEachPageAndOfOnePictureAreaAreSavedAsPng) {
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(user.Click("f_sample.Tab_Menu(" + std::to_string(page) + ")"), "");
        const std::string file = path("headless-sample-page" + std::to_string(page) + ".png");
        ASSERT_EQ(user.Picture("f_sample", file), "");
        std::string error;
        const auto back = ReadPng(file, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, PictureOfForm(form));
        if (!keepPictures) {
            std::filesystem::remove(file);
        }
    }
    const std::string map = path("headless-sample-map.png");
    ASSERT_EQ(user.Picture("f_sample.pic_map", map), "");
    std::string error;
    EXPECT_EQ(ReadPng(map, &error)->width(), 200);
    if (!keepPictures) {
        std::filesystem::remove(map);
    }
    EXPECT_EQ(user.Picture("f_sample.cb_Search", map), "f_sample.cb_Search is not a picture area");
    EXPECT_NE(user.Picture("f_sample", "/nonexistent-folder/x.png"), "");
}

}  // namespace
}  // namespace orv::sim::forms::testing
