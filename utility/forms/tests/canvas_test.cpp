// The in-memory canvas, pixel by pixel, and pictures saved as PNG and read back.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "sim/forms/png_file.h"
#include "utility/forms/bitmap_canvas.h"
#include "utility/forms/tests/forms_fixture.h"

namespace orv::sim::forms::testing {
namespace {

// The picture as rows of characters: '#' for `ink`, '.' for anything else.
std::vector<std::string> Rows(const Bitmap& bitmap, Color ink) {
    // The strings are indexed by y first and x second, so Rows(...)[2] is the third row from the
    // top. A pixel of a colour other than `ink` becomes a dot, whether it is background or another
    // shape, so a picture in two colours has to be read once per colour.
    std::vector<std::string> result;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.width(); ++x) {
            row += bitmap.pixel(x, y) == ink ? '#' : '.';
        }
        result.push_back(row);
    }
    return result;
}

TEST(BitmapCanvasTest, ShapesCoverWhatTheSystemsDrawingCovers) {
    Bitmap bitmap(8, 6, colors::Black);
    BitmapCanvas canvas(bitmap);
    canvas.SetPen(colors::White, 1);
    canvas.SetBrush(std::nullopt);
    // With the brush unset, the outline spans x 1 to 4 and y 1 to 3 and the two pixels inside, (2,
    // 2) and (3, 2), keep the background. The line below covers y 0 to 4, which leaves row 5
    // empty.
    canvas.Rectangle(Rect{1, 1, 5, 4});     // right and bottom edges left out
    canvas.Line(Point{6, 0}, Point{6, 5});  // the end point is not drawn
    EXPECT_EQ(Rows(bitmap, colors::White), (std::vector<std::string>{
                                               "......#.",
                                               ".####.#.",
                                               ".#..#.#.",
                                               ".####.#.",
                                               "......#.",
                                               "........",
                                           }));
    // An ellipse: outlined by the pen inside its bounds, filled by the brush.
    canvas.Clear(colors::Black);
    // The white pen set above is still in force: Clear replaces the pixels and leaves the pen
    // alone, so the ellipse gets a white outline round a red inside.
    canvas.SetBrush(colors::Red);
    canvas.Ellipse(Rect{0, 0, 7, 5});
    EXPECT_EQ(Rows(bitmap, colors::White), (std::vector<std::string>{
                                               ".#####..",
                                               "##...##.",
                                               "#.....#.",
                                               "##...##.",
                                               ".#####..",
                                               "........",
                                           }));
    // In the middle row the pen holds x 0 and 6 and the brush x 1 to 5, so outline and fill meet
    // with neither a gap nor an overlap.
    EXPECT_EQ(Rows(bitmap, colors::Red)[2], ".#####..");
    canvas.Clear(colors::Black);
    // A pixel is filled when its centre lies inside the slanted edge x + y = 6. The centre of (x,
    // y) is half a pixel further on both ways, so x + y must stay below 5: row 0 gets x 0 to 4 and
    // row 4 gets x 0 alone. Centres exactly on the edge, such as that of (5, 0), are left out.
    const std::array triangle{Point{0, 0}, Point{6, 0}, Point{0, 6}};
    canvas.FillPolygon(triangle, colors::Blue);
    EXPECT_EQ(Rows(bitmap, colors::Blue)[0], "#####...");  // pixel centres inside
    EXPECT_EQ(Rows(bitmap, colors::Blue)[4], "#.......");
}

TEST(BitmapCanvasTest, AThickPenAndTheDoubleClickAreaRectangle) {
    // A 10 × 20 area centred in a 100-pixel box spans (45, 40) to (54, 59).
    Bitmap box(100, 100, Rgb(171, 184, 139));
    BitmapCanvas canvas(box);
    canvas.SetPen(colors::White, 1);
    canvas.SetBrush(std::nullopt);
    // The left edge is (100 - 10) / 2 = 45 and the top (100 - 20) / 2 = 40. As right and bottom
    // are left out, 55 and 60 are passed to make 54 and 59 the last pixels drawn.
    canvas.Rectangle(Rect{45, 40, 55, 60});
    for (const auto& [x, y] : {std::pair{45, 40}, std::pair{54, 40}, std::pair{45, 59},
                               std::pair{54, 59}, std::pair{50, 40}, std::pair{45, 50}}) {
        EXPECT_EQ(box.pixel(x, y), colors::White) << x << "," << y;
    }
    // Four of these points lie one pixel outside an edge, which catches an outline that is too
    // large or shifted; the last is the middle, which must stay unfilled because no brush is set.
    for (const auto& [x, y] : {std::pair{44, 40}, std::pair{55, 40}, std::pair{50, 39},
                               std::pair{50, 60}, std::pair{50, 50}}) {
        EXPECT_EQ(box.pixel(x, y), Rgb(171, 184, 139)) << x << "," << y;
    }
    // Three pixels of pen lie evenly about the line's own row, so y 10 widens to 9, 10 and 11, and
    // 12 is the first row left untouched.
    canvas.SetPen(colors::Black, 3);
    canvas.Line(Point{10, 10}, Point{20, 10});
    EXPECT_EQ(box.pixel(10, 9), colors::Black);
    EXPECT_EQ(box.pixel(19, 11), colors::Black);
    EXPECT_NE(box.pixel(10, 12), colors::Black);
}

TEST(BitmapCanvasTest, GradientBandsStepDownAndStopAtZero) {
    Bitmap screen(4, 63 * 2, colors::Black);
    BitmapCanvas canvas(screen);
    // Bands are two rows high here, so a row's band is y / 2 and each band takes 4 off a channel.
    // Row 3 is band 1, 255 - 4 = 251; row 125 is band 62, 255 - 62 * 4 = 7.
    DrawGradientBands(canvas, 4, 2, 63, Rgb(0, 0, 255), 4);
    EXPECT_EQ(screen.pixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(3, 3), Rgb(0, 0, 251));
    EXPECT_EQ(screen.pixel(2, 125), Rgb(0, 0, 7));  // the last band
    Bitmap dark(1, 4, colors::Black);
    BitmapCanvas darkCanvas(dark);
    // Channels stop at zero one by one instead of wrapping round. In band 3 the step has grown to
    // 12, so red 9 and green 2 both end at 0 while blue still goes from 200 to 188.
    DrawGradientBands(darkCanvas, 1, 1, 4, Rgb(9, 2, 200), 4);
    EXPECT_EQ(dark.pixel(0, 3), Rgb(0, 0, 188));
}

TEST(BitmapCanvasTest, ASpriteIsItsMaskAndedThenItsPictureOred) {
    Bitmap box(3, 1, Rgb(171, 184, 139));
    Bitmap mask(3, 1, colors::White);  // white keeps the background
    mask.SetPixel(1, 0, colors::Black);
    Bitmap finger(3, 1, colors::Black);  // black adds nothing
    finger.SetPixel(1, 0, Rgb(250, 200, 150));
    BitmapCanvas canvas(box);
    // The mask has to come first. It blacks out the sprite's pixel so that the Or can put the
    // picture's exact colour there. Without it the background's bits would mix in, red becoming
    // 171 | 250 = 251 instead of 250; in the reverse order the mask would wipe out the picture.
    canvas.DrawBitmap(Point{0, 0}, mask, RasterOp::And);
    canvas.DrawBitmap(Point{0, 0}, finger, RasterOp::Or);
    EXPECT_EQ(box.pixel(0, 0), Rgb(171, 184, 139));
    EXPECT_EQ(box.pixel(1, 0), Rgb(250, 200, 150));
    EXPECT_EQ(box.pixel(2, 0), Rgb(171, 184, 139));
    // Placed at x 2 of a box three wide, the picture has room for its first column only. That
    // column is black and Copy ignores what was below, so the background there is replaced.
    canvas.DrawBitmap(Point{2, 0}, finger, RasterOp::Copy);  // clipped at the edge
    EXPECT_EQ(box.pixel(2, 0), colors::Black);
}

TEST(BitmapCanvasTest, TextStaysInItsExtentAndTransparentTextKeepsTheBackground) {
    Bitmap bitmap(80, 30, colors::Blue);
    BitmapCanvas canvas(bitmap);
    const Font arial{"Arial", 14.25, true};
    const Size extent = canvas.textExtent("Exit!", arial);
    canvas.Text(Point{5, 5}, "Exit!", arial, colors::White, std::nullopt);
    int inked = 0;
    // Each pixel must be either untouched blue or pure white, which rules out blended edges as
    // well as a filled text background. The ink may reach one column past the measured width,
    // hence the + 1.
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y) == colors::Blue) {
                continue;
            }
            EXPECT_EQ(bitmap.pixel(x, y), colors::White);
            EXPECT_TRUE(
                (Rect{5, 5, 5 + extent.width + 1, 5 + extent.height}.contains(Point{x, y})));
            ++inked;
        }
    }
    // Guards the loop above, whose checks would pass without a single glyph drawn.
    EXPECT_GT(inked, 40);
    // Korean text shows one box per character, not one per byte.
    EXPECT_EQ(canvas.textExtent("파일열기", arial).width, 4 * canvas.textExtent("A", arial).width);
}

TEST(PngFileTest, APictureComesBackPixelForPixel) {
    Bitmap picture(17, 5, Rgb(1, 2, 3));
    // The first and the last pixel get colours of their own, and the last has three different
    // channel values, so a shifted row, swapped axes or swapped channels would show in the
    // comparison.
    picture.SetPixel(16, 4, Rgb(255, 128, 0));
    picture.SetPixel(0, 0, colors::White);
    const auto path = (std::filesystem::temp_directory_path() / "orv_png_round_trip.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(picture, path, &error)) << error;
    const auto back = ReadPng(path, &error);
    // Removed before the result is asserted, because a failed ASSERT leaves the test at once and
    // would leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, picture);

    EXPECT_FALSE(WritePng(picture, "/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    // A picture without pixels is refused even though the folder can be written to.
    EXPECT_FALSE(WritePng(Bitmap(), path, &error));
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", &error));
}

class PictureAreaTest : public FormsTest {};

TEST_F(PictureAreaTest, DrawingStaysAndThePaintEventDrawsOverIt) {
    Form& form = MakeForm("f_DblClick");
    auto& exam = form.Add(ControlKind::Picture, "pic_exam");
    exam.SetBounds(Bounds{10, 10, 100, 100}).SetColors(std::nullopt, Rgb(171, 184, 139));
    // Drawn straight on the area's own canvas, outside the paint event. It must survive the
    // Refresh below, which adds the handler's blue corner on top.
    exam.canvas().FillRect(Rect{0, 0, 10, 10}, colors::Red);
    exam.on.paint = [](Canvas& canvas) { canvas.FillRect(Rect{90, 90, 100, 100}, colors::Blue); };
    exam.Refresh();
    HeadlessPeer* peer = HeadlessPeerOf(form);
    ASSERT_NE(peer, nullptr);
    const Bitmap shown = peer->picture(&exam);
    EXPECT_EQ(shown.pixel(0, 0), colors::Red);
    EXPECT_EQ(shown.pixel(50, 50), Rgb(171, 184, 139));
    EXPECT_EQ(shown.pixel(99, 99), colors::Blue);
    // Only the explicit Refresh counts; setting bounds and colours and drawing on the canvas have
    // not added to the number.
    EXPECT_EQ(peer->refreshes(&exam), 1);
    // A new size keeps what was drawn.
    exam.SetBounds(Bounds{10, 10, 50, 50});
    // (9, 9) is the last pixel of the red square. The handler's blue square starts at 90 and so
    // lies wholly outside the new 50-pixel picture.
    EXPECT_EQ(peer->picture(&exam).pixel(9, 9), colors::Red);
    EXPECT_EQ(peer->picture(&exam).width(), 50);
}

}  // namespace
}  // namespace orv::sim::forms::testing
