// The calibration screen: its targets and arithmetic, the walk through the raw touch reports,
// the whole run of cb_Calib(0) with its requests, registry values and message, and what it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "orv/control_codes.h"
#include "utility/forms/bitmap_canvas.h"
#include "utility/testing/window_world.h"
#include "utility/windows/calc_calibration.h"
#include "utility/windows/calib_screen_drawing.h"
#include "utility/windows/f_calib_t.h"
#include "utility/windows/tests/touch_reports.h"

namespace orv::utility::windows::testing {

using utility::testing::FakePlatform;
using utility::testing::WindowWorld;
namespace {

using orv::forms::Rgb;

constexpr int32_t kStart = static_cast<int32_t>(ControlFunction::CalibStart);
constexpr int32_t kEnd = static_cast<int32_t>(ControlFunction::CalibEnd);

// Controller units of a frame whose corners lie at (400, 300) and (3600, 2700) at the targets.
const FourPoints kTouches{CalibPoint{400, 300}, CalibPoint{3600, 300}, CalibPoint{3600, 2700},
                          CalibPoint{400, 2700}};
// What they give on 1920 x 1080: 2 2/9 units per pixel across from -133 1/3 at pixel 0, 3 1/3
// down from -300; the last pixels at 4131.1 and 3296.7.
const CalibrationValues kValues{-133, -300, 4131, 3297};

CalibrationInput Input(FourPoints touches, int32_t rotation = 0) {
    CalibrationInput input;
    input.targets = InitTargetPos(1920, 1080);
    input.touches = touches;
    input.width = 1920;
    input.height = 1080;
    input.rotation = rotation;
    return input;
}

FourPoints Swapped(FourPoints points) {
    for (CalibPoint& p : points) {
        std::swap(p.x, p.y);
    }
    return points;
}

bool Traced(const std::vector<std::string>& trace, const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

TEST(CalibrationArithmetic, TargetsLieAnEighthAndASixthInFromTheEdges) {
    EXPECT_EQ(InitTargetPos(1920, 1080), (FourPoints{CalibPoint{240, 180}, CalibPoint{1680, 180},
                                                     CalibPoint{1680, 900}, CalibPoint{240, 900}}));
    // 1364 / 8 = 170.5 rounds to the even 170.
    EXPECT_EQ(InitTargetPos(1364, 768)[0], (CalibPoint{170, 128}));
    EXPECT_EQ(InitTargetPos(1364, 768)[1].x, 1364 - 170);
}

TEST(CalibrationArithmetic, ValuesFollowFromTargetsAndTouchesWithEveryStepTraced) {
    std::vector<std::string> trace;
    CalibrationInput input = Input(kTouches);
    const CalibrationOutcome outcome =
        CalcCalibration(input, [&trace](const std::string& text) { trace.push_back(text); });
    ASSERT_TRUE(outcome.values);
    EXPECT_EQ(*outcome.values, kValues);
    // Real ratios, not whole ones (15 and 18 lost 29 pixels at the right-hand targets).
    EXPECT_TRUE(Traced(trace, "Target1 (1680,180) -> (57373.007,10932.623)"));
    EXPECT_TRUE(Traced(trace, "XPerTDot 15.368, YPerTDot 18.221"));
    EXPECT_TRUE(Traced(trace, "Wx 4264.444, Wy 3596.667"));
    EXPECT_TRUE(Traced(trace, "CalibX0 -133, CalibY0 -300, CalibX1 4131, CalibY1 3297"));
    ASSERT_TRUE(outcome.fit);
    EXPECT_LT(*outcome.fit, 1.0) << "exact touches land on their targets";

    // A regulated range narrows the width in controller units: 40000 / 15.368 = 2602.8.
    CalibrationInput regulated = Input(kTouches);
    regulated.rangeX = 40000;
    EXPECT_EQ(CalcCalibration(regulated, {}).values->x1, 2470);

    // An axis that runs the other way is a valid calibration with X1 below X0.
    CalibrationInput mirrored = Input(FourPoints{CalibPoint{3600, 300}, CalibPoint{400, 300},
                                                 CalibPoint{400, 2700}, CalibPoint{3600, 2700}});
    const CalibrationOutcome reversed = CalcCalibration(mirrored, {});
    ASSERT_TRUE(reversed.values);
    EXPECT_EQ(reversed.values->x0, 4133);
    EXPECT_EQ(reversed.values->x1, -131);
}

TEST(CalibrationArithmetic, QuarterTurnsSwapTheControllersAxesAndAHalfTurnDoesNot) {
    for (int32_t rotation : {1, 3}) {
        CalibrationInput input = Input(Swapped(kTouches), rotation);
        EXPECT_EQ(CalcCalibration(input, {}).values, kValues) << "rotation " << rotation;
        EXPECT_EQ(input.touches, kTouches) << "the swapped points stay swapped";
    }
    CalibrationInput half = Input(kTouches, 2);
    EXPECT_EQ(CalcCalibration(half, {}).values, kValues);
    EXPECT_EQ(half.touches, kTouches);
}

TEST(CalibrationArithmetic, EveryFailureIsNamed) {
    struct Case {
        const char* what;
        FourPoints touches;
        int32_t width;
        const char* trace;
    };
    const CalibPoint same{2000, 1500};
    const Case cases[] = {
        {"four equal touches", FourPoints{same, same, same, same}, 1920, "Xt is zero.."},
        {"no vertical span",
         FourPoints{CalibPoint{400, 300}, CalibPoint{3600, 300}, CalibPoint{3600, 300},
                    CalibPoint{400, 300}},
         1920, "Yt is zero.."},
        {"a one-pixel monitor", kTouches, 1, "Division by zero"},
        {"a value beyond 32 bits",
         FourPoints{CalibPoint{2147483000, 300}, CalibPoint{2147483600, 300},
                    CalibPoint{2147483600, 2700}, CalibPoint{2147483000, 2700}},
         1920, "Overflow"},
        // The right-bottom touch 200 pixels (440 units) left of the right-top one: no straight
        // frame reports that; the right-hand targets would land about a hundred pixels off.
        {"touches that fit no frame",
         FourPoints{CalibPoint{400, 300}, CalibPoint{3600, 300}, CalibPoint{3160, 2700},
                    CalibPoint{400, 2700}},
         1920, "Fit 106.836 is beyond 32.000"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> trace;
        CalibrationInput input = Input(c.touches);
        input.width = c.width;
        EXPECT_FALSE(
            CalcCalibration(input, [&trace](const std::string& t) { trace.push_back(t); }).values)
            << c.what;
        ASSERT_FALSE(trace.empty()) << c.what;
        EXPECT_EQ(trace.back(), c.trace) << c.what;
    }
    // Targets in one column leave no ratio on that axis.
    CalibrationInput column = Input(kTouches);
    column.targets[1].x = column.targets[0].x;
    std::vector<std::string> trace;
    EXPECT_FALSE(
        CalcCalibration(column, [&trace](const std::string& t) { trace.push_back(t); }).values);
    EXPECT_EQ(trace.back(), "XPerTDot is zero");
}

TEST(TouchWalkTest, MovesBeforeAPressEndTheBufferAndMovesAfterItAreSkipped) {
    TouchWalk walk;
    int pressed = 0;
    int next = 0;
    const TouchWalk::Effects effects{[&pressed] { ++pressed; }, [&next] { ++next; }, {}};
    // A move first: the press behind it in the same buffer is not looked at.
    EXPECT_FALSE(
        walk.Update(Joined({Report(kTouchMove, 1, 1), Report(kTouchPress, 2, 2)}), effects));
    EXPECT_EQ(walk.CalibPhase, TouchWalk::kWaitPress);
    EXPECT_EQ(pressed, 0);
    // Press (100, 200), moves far away, release (103, 207): the average of press and release,
    // halves to the even neighbour.
    walk.Update(Joined({Report(kTouchPress, 100, 200), Report(kTouchMove, 900, 900),
                        Report(kTouchPress, 800, 800), Report(kTouchRelease, 103, 207)}),
                effects);
    EXPECT_EQ(walk.TouchPos[0], (CalibPoint{102, 204}));
    EXPECT_EQ(walk.TargetIndex, 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(next, 1);
    // Signed 16-bit coordinates; a trailing piece shorter than a frame is left alone.
    std::vector<uint8_t> tail = Joined({Report(kTouchPress, 0xFFFE, 0x8000)});
    tail.push_back(kTouchRelease);
    walk.Update(tail, effects);
    EXPECT_EQ(walk.pressPoint, (CalibPoint{-2, -32768}));
    EXPECT_EQ(walk.CalibPhase, TouchWalk::kPressed);
}

TEST(TouchWalkTest, DamagedDigitsEndTheBufferQuietly) {
    TouchWalk walk;
    std::vector<uint8_t> damaged = Report(kTouchPress, 10, 10);
    damaged[3] = 'G';
    EXPECT_FALSE(walk.Update(Joined({damaged, Report(kTouchPress, 5, 5)}), {}));
    EXPECT_EQ(walk.CalibPhase, TouchWalk::kWaitPress);
    // Fewer than nine bytes decode as (0, 0).
    const uint8_t shortFrame[] = {kTouchPress, '1', '2'};
    EXPECT_EQ(DecodeTouch(shortFrame, sizeof shortFrame), (CalibPoint{0, 0}));
}

class CalibrationScreenTest : public WindowWorld<FakePlatform> {
protected:
    void SetUp() override { Begin(1920, 1080); }
    // The screen opens at the thread's time 0 over a monitor of this size (none for 0 x 0).
    void Begin(int monitorWidth, int monitorHeight) {
        oneMonitorAndDriver(monitorWidth, monitorHeight);
        link.settings().SetCalibration(11, 22, 33, 44);
        thread.At(0, [this] { CalibClick(app, link, nullptr); });
    }

    void touch(uint64_t at, CalibPoint p) {
        thread.At(at, [this, p] {
            link.router().Deliver(
                FrameKind::TouchReport,
                Report(kTouchPress, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)));
        });
        thread.At(at + 50, [this, p] {
            link.router().Deliver(
                FrameKind::TouchReport,
                Report(kTouchRelease, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)));
        });
    }

    orv::forms::Form* screen() const { return app.find("f_CalibT"); }
    std::vector<int16_t> modes;
};

TEST_F(CalibrationScreenTest, FourTouchesSaveTheValuesBeforeTheDriverLeavesCalibrationMode) {
    for (size_t i = 0; i < 4; ++i) {
        touch(100 + 200 * i, kTouches[i]);
    }
    thread.At(5, [this] {
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(link.queue().gappMode(), kModeCalibration);
        EXPECT_EQ(system.cursorCount, -1) << "the pointer hides while the screen is open";
        EXPECT_EQ(screen()->bounds(), (orv::forms::Bounds{0, 0, 1920, 1080}));
        EXPECT_EQ(screen()->windowState(), orv::forms::WindowState::Maximized);
        EXPECT_TRUE(queued().empty()) << "calibration mode starts on the first timer tick";
    });
    thread.At(20, [this] { EXPECT_EQ(queued(), std::vector<int32_t>{kStart}); });
    thread.RunUntil(2000);

    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(system.cursorCount, 0);
    EXPECT_EQ(queued(), (std::vector<int32_t>{kStart, kEnd}));
    EXPECT_EQ(link.queue().gappMode(), kModeLinked);
    EXPECT_EQ(static_cast<int32_t>(system.dwords["Mode1\\CalibX0"]), kValues.x0);
    EXPECT_EQ(static_cast<int32_t>(system.dwords["Mode1\\CalibY1"]), kValues.y1);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].title, "Calibraton Information");
    EXPECT_EQ(system.messages[0].text, "Calibration is successful!(-133,-300,4131,3297)");
    EXPECT_EQ(system.messages[0].flags, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_FALSE(link.router().Subscribed(FrameKind::TouchReport))
        << "the screen's hook goes with it";
}

TEST_F(CalibrationScreenTest, TouchesThatPassTheChecksButFitNoFrameFailAndKeepTheCalibration) {
    // Each touch just inside the checks (the second 130 units, 58 pixels, below the first; the
    // third 60 units right of the second; the fourth 66 and 185 units off the corner the first
    // three place it at), together 34.8 pixels off at the worst target.
    const FourPoints touches{CalibPoint{400, 300}, CalibPoint{3600, 430}, CalibPoint{3660, 2700},
                             CalibPoint{526, 2755}};
    for (size_t i = 0; i < 4; ++i) {
        touch(100 + 200 * i, touches[i]);
    }
    thread.RunUntil(2000);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(system.dwords.empty()) << "nothing saved";
    EXPECT_EQ(link.settings().device().CalibX0, 11);
    EXPECT_EQ(link.settings().device().CalibY1, 44);
    EXPECT_EQ(queued(), (std::vector<int32_t>{kStart, kEnd}));
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "Calibration is failed!");
    EXPECT_NE(std::find(system.log.begin(), system.log.end(), "Fit 34.803 is beyond 32.000"),
              system.log.end());
}

// What the screen tells its watchers of the touches and the result.
struct CalibrationNews final : LinkObserver {
    void CalibrationRefused(int16_t target, const std::string& reason) override {
        refused.push_back(std::to_string(target) + " " + reason);
    }
    void CalibrationFit(double pixels) override { fits.push_back(pixels); }
    std::vector<std::string> refused;
    std::vector<double> fits;
};

// White pixels in the rows of the line under the prompt, where a refusal's reason goes.
int ReasonInk(const orv::forms::Bitmap& shown) {
    orv::forms::Bitmap scratch(1, 1);
    orv::forms::BitmapCanvas measure(scratch);
    const int line = measure.textExtent("Press", CalibPromptFont()).height;
    const int top = static_cast<int>(std::nearbyint((shown.height() - line) / 3.0)) + 2 * line;
    int ink = 0;
    for (int y = top; y < top + line; ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            ink += shown.pixel(x, y) == Rgb(255, 255, 255) ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(CalibrationScreenTest, ARefusedTouchIsToldAndItsTargetAskedForAgainWithTheReason) {
    CalibrationNews news;
    link.Watch(news);
    touch(100, kTouches[0]);
    // The second touch 10 units beside the first: the same spot.
    touch(300, CalibPoint{kTouches[0].x + 10, kTouches[0].y + 10});
    thread.At(250, [this] {
        EXPECT_EQ(ReasonInk(picture(*screen(), &screen()->control("pic_Screen"))), 0);
    });
    thread.At(400, [this, &news] {
        EXPECT_EQ(news.refused, std::vector<std::string>{"1 same-spot"});
        const orv::forms::Bitmap shown = picture(*screen(), &screen()->control("pic_Screen"));
        keep(shown, "f_CalibT-refused");
        EXPECT_GT(ReasonInk(shown), 0) << "the reason under the prompt";
        EXPECT_EQ(shown.pixel(1680 - 48, 180), Rgb(255, 255, 255)) << "target 1 asked again";
    });
    for (size_t i = 1; i < 4; ++i) {
        touch(500 + 200 * i, kTouches[i]);
    }
    thread.At(950, [this] {
        EXPECT_EQ(ReasonInk(picture(*screen(), &screen()->control("pic_Screen"))), 0)
            << "gone once a touch counts";
    });
    thread.RunUntil(2500);
    link.Unwatch(news);
    EXPECT_EQ(system.messages.at(0).text, "Calibration is successful!(-133,-300,4131,3297)");
    ASSERT_EQ(news.fits.size(), 1u);
    EXPECT_LT(news.fits[0], 1.0);
}

TEST_F(CalibrationScreenTest, AnyKeyAtTheThirdTargetCancelsAndStillEndsCalibrationMode) {
    touch(100, kTouches[0]);
    touch(300, kTouches[1]);
    thread.At(500, [this] {
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(user.Key("f_CalibT", "Esc"), "");
    });
    thread.RunUntil(2000);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(system.cursorCount, 0);
    EXPECT_EQ(queued(), (std::vector<int32_t>{kStart, kEnd}));
    EXPECT_EQ(system.messages.at(0).text, "Calibration is failed!");
    EXPECT_EQ(link.settings().device().CalibX0, 11);

    // Any other key does the same; a click does nothing.
    system.messages.clear();
    thread.At(2100, [this] { CalibClick(app, link, nullptr); });
    thread.At(2200, [this] {
        EXPECT_EQ(user.Click("f_CalibT"), "");
        EXPECT_EQ(user.Click("f_CalibT.pic_Screen"), "");
    });
    thread.At(2300, [this] { EXPECT_NE(screen(), nullptr) << "a click is no way out"; });
    thread.At(2400, [this] { EXPECT_EQ(user.Key("f_CalibT", "N"), ""); });
    thread.RunUntil(3000);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(system.messages.at(0).text, "Calibration is failed!");
}

class CalibrationScreenWithoutMonitors : public CalibrationScreenTest {
protected:
    void SetUp() override { Begin(0, 0); }
};

TEST_F(CalibrationScreenWithoutMonitors, TheScreenCoversThePrimaryMonitor) {
    thread.At(5, [this] {
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(screen()->bounds(), (orv::forms::Bounds{0, 0, 1024, 768}));
        user.Key("f_CalibT", "Esc");
    });
    thread.RunUntil(100);
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(CalibrationScreenTest, TheLostDeviceClosesTheScreen) {
    touch(100, kTouches[0]);
    thread.At(400, [this] { link.CloseDevice(); });
    thread.RunUntil(1000);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(system.messages.at(0).text, "Calibration is failed!");
    EXPECT_EQ(system.cursorCount, 0);
}

TEST_F(CalibrationScreenTest, TheScreenShowsTheGradientOneTargetAndItsPrompts) {
    // 1080 pixels are 16200 twips: bands of 257 twips (17.13 pixels), blue from 255 down by 4.
    thread.At(50, [this] {
        const orv::forms::Bitmap shown = picture(*screen(), &screen()->control("pic_Screen"));
        keep(shown, "f_CalibT-target0");
        ASSERT_EQ(shown.width(), 1920);
        ASSERT_EQ(shown.height(), 1080);
        EXPECT_EQ(shown.pixel(1000, 0), Rgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(1000, 16), Rgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(1000, 18), Rgb(0, 0, 251));
        EXPECT_EQ(shown.pixel(1000, 1070), Rgb(0, 0, 7)) << "the last band";
        // Target 0 at (240, 180): the outer circle's radius is 37.5 pixels, the inner one's 15,
        // the arms reach 48.75 pixels across and 39.375 up and down; hollow, so the centre of
        // the ring between the circles shows the gradient.
        const orv::forms::Color white = Rgb(255, 255, 255);
        EXPECT_EQ(shown.pixel(240 + 15 - 1, 180 + 1), white) << "inner circle";
        EXPECT_EQ(shown.pixel(240 + 1, 180 + 37), white) << "outer circle";
        EXPECT_NE(shown.pixel(240 + 1, 180 + 40), white) << "outside the outer circle";
        EXPECT_EQ(shown.pixel(240 - 48, 180), white) << "left arm";
        EXPECT_NE(shown.pixel(240 - 52, 180), white);
        EXPECT_EQ(shown.pixel(240, 180 + 38), white) << "lower arm";
        EXPECT_NE(shown.pixel(240, 180 + 42), white);
        EXPECT_NE(shown.pixel(240 + 18, 180 + 18), white) << "between the circles: hollow";
        EXPECT_NE(shown.pixel(1680, 180), white) << "only the target asked for";
    });
    touch(100, kTouches[0]);
    // The second target flickers while pressed: filled red on the first tick.
    thread.At(300, [this] {
        link.router().Deliver(FrameKind::TouchReport, Report(kTouchPress, 3600, 300));
    });
    thread.At(810, [this] {
        const orv::forms::Bitmap shown = picture(*screen(), &screen()->control("pic_Screen"));
        keep(shown, "f_CalibT-target1-pressed");
        EXPECT_EQ(shown.pixel(1680 + 18, 180 + 18), Rgb(255, 0, 0)) << "filled while flickering";
        EXPECT_NE(shown.pixel(240, 180 + 38), Rgb(255, 255, 255)) << "target 0 is gone";
    });
    thread.At(1310, [this] {
        EXPECT_NE(picture(*screen(), &screen()->control("pic_Screen")).pixel(1680 + 18, 180 + 18),
                  Rgb(255, 0, 0))
            << "hollow again";
        user.Key("f_CalibT", "Esc");
    });
    thread.RunUntil(2000);
}

}  // namespace
}  // namespace orv::utility::windows::testing
