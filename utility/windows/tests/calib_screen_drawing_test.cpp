// The calibration screen's drawing: after the first, each drawing paints the gradient again only
// under what changes, and its picture is the same, pixel for pixel, as the whole screen drawn
// afresh.
#include <gtest/gtest.h>

#include "utility/forms/bitmap_canvas.h"
#include "utility/windows/calc_calibration.h"
#include "utility/windows/calib_screen_drawing.h"

namespace orv::utility::windows::testing {
namespace {

using orv::forms::Bitmap;
using orv::forms::BitmapCanvas;

// A bitmap canvas that counts the pixels its boxes fill.
class CountingCanvas final : public orv::forms::Canvas {
public:
    // Draws into the caller's bitmap, so the test can compare the pixels afterwards.
    explicit CountingCanvas(Bitmap& target) : inner_(target) {}
    orv::forms::Size size() const override { return inner_.size(); }
    void SetPen(orv::forms::Color color, int width) override { inner_.SetPen(color, width); }
    void SetBrush(std::optional<orv::forms::Color> fill) override { inner_.SetBrush(fill); }
    void Clear(orv::forms::Color color) override {
        // Counts as one box over the whole canvas; widening to 64 bits first keeps the product
        // from overflowing an int.
        filled += int64_t{size().width} * size().height;
        inner_.Clear(color);
    }
    void Line(orv::forms::Point from, orv::forms::Point to) override { inner_.Line(from, to); }
    void Rectangle(orv::forms::Rect rect) override { inner_.Rectangle(rect); }
    void Ellipse(orv::forms::Rect bounds) override { inner_.Ellipse(bounds); }
    void FillRect(orv::forms::Rect rect, orv::forms::Color color) override {
        // The box's full area is added, so pixels covered by two boxes count twice. Lines,
        // ellipses, polygons, text and bitmaps pass through uncounted.
        filled += int64_t{rect.width()} * rect.height();
        inner_.FillRect(rect, color);
    }
    void FillPolygon(std::span<const orv::forms::Point> points, orv::forms::Color color) override {
        inner_.FillPolygon(points, color);
    }
    void Text(orv::forms::Point at, std::string_view text, const orv::forms::Font& font,
              orv::forms::Color color, std::optional<orv::forms::Color> background) override {
        inner_.Text(at, text, font, color, background);
    }
    orv::forms::Size textExtent(std::string_view text, const orv::forms::Font& font) override {
        return inner_.textExtent(text, font);
    }
    void DrawBitmap(orv::forms::Point at, const Bitmap& bitmap, orv::forms::RasterOp op) override {
        inner_.DrawBitmap(at, bitmap, op);
    }

    int64_t filled = 0;

private:
    BitmapCanvas inner_;
};

// The targets are computed from the same width and height as the view, so they fit the screen it
// describes.
CalibScreenDrawing::View View(int32_t width, int32_t height, int16_t target,
                              std::optional<orv::forms::Color> fill, std::string reason) {
    CalibScreenDrawing::View view;
    view.width = width;
    view.height = height;
    view.targets = InitTargetPos(width, height);
    view.targetIndex = target;
    view.fill = fill;
    view.reason = std::move(reason);
    return view;
}

// The reference picture: a new CalibScreenDrawing has no earlier drawing to build on, so its one
// Draw paints everything.
Bitmap Afresh(const CalibScreenDrawing::View& view) {
    Bitmap fresh(view.width, view.height, orv::forms::colors::Black);
    BitmapCanvas canvas(fresh);
    CalibScreenDrawing drawing;
    drawing.Draw(canvas, view);
    return fresh;
}

TEST(CalibScreenDrawingTest, LaterDrawingsPaintOnlyWhatChangesAndShowTheWholeScreensPicture) {
    const orv::forms::Color red = orv::forms::colors::Red;
    const std::string missed = "The touch missed the target, press it again!";
    // Each step differs from the one before: the fill comes and goes on one target, then the
    // target moves with a reason appearing, staying, vanishing and at last returning with other
    // words.
    const CalibScreenDrawing::View steps[] = {
        View(1920, 1080, 0, std::nullopt, ""),
        View(1920, 1080, 0, red, ""),
        View(1920, 1080, 0, std::nullopt, ""),
        View(1920, 1080, 1, std::nullopt, missed),
        View(1920, 1080, 1, red, missed),
        View(1920, 1080, 2, std::nullopt, ""),
        View(1920, 1080, 3, red, ""),
        View(1920, 1080, 0, std::nullopt, "The touches disagree, start again at the first target!"),
    };
    Bitmap shown(1920, 1080, orv::forms::colors::Black);
    CountingCanvas canvas(shown);
    // Bitmap and drawing both live through all the steps, since a later drawing leaves the
    // unchanged pixels as the earlier ones made them.
    CalibScreenDrawing drawing;
    const int64_t screen = int64_t{1920} * 1080;
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Reset so that the count covers this step alone.
        canvas.filled = 0;
        drawing.Draw(canvas, steps[i]);
        EXPECT_TRUE(shown == Afresh(steps[i])) << "step " << i;
        if (i == 0) {
            // At least, not exactly, because boxes laid over the background add to the count.
            EXPECT_GE(canvas.filled, screen) << "the first drawing paints the whole screen";
        } else {
            // A twentieth of the 2,073,600 pixels is 103,680, so a repaint of the whole screen
            // fails here even when the picture is right.
            EXPECT_LT(canvas.filled, screen / 20) << "step " << i;
        }
    }

    // A screen of another size is painted whole again.
    Bitmap larger(1280, 1024, orv::forms::colors::Black);
    // A new canvas but the same drawing, which still remembers the 1920 x 1080 screen; the count
    // must reach all 1,310,720 pixels.
    CountingCanvas other(larger);
    const CalibScreenDrawing::View resized = View(1280, 1024, 2, std::nullopt, missed);
    drawing.Draw(other, resized);
    EXPECT_GE(other.filled, int64_t{1280} * 1024);
    EXPECT_TRUE(larger == Afresh(resized));
}

}  // namespace
}  // namespace orv::utility::windows::testing
