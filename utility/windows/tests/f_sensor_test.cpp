// The sensor diagnostic: the digit font, the chart's layout, classes and cells, the sensor
// window's polling, keys and closing, the data view, and the Diagnostic page's summary.
#include <gtest/gtest.h>

#include "orv/controller_protocol.h"
#include "sim/forms/form_picture.h"
#include "utility/forms/bitmap_canvas.h"
#include "utility/resources/digit_font.h"
#include "utility/testing/window_world.h"
#include "utility/windows/diagnostic_page.h"
#include "utility/windows/f_sensor.h"
#include "utility/windows/f_sensor_chart.h"
#include "utility/windows/f_sensor_debug.h"
#include "utility/windows/f_sensor_font.h"
#include "utility/windows/tests/touch_reports.h"

namespace orv::utility::windows::testing {

using utility::testing::FakePlatform;
using utility::testing::WindowWorld;
namespace {

using orv::forms::Bitmap;
using orv::forms::Color;
namespace colors = orv::forms::colors;

// The seven rows of a digit as the font draws it.
using DigitRows = std::array<uint8_t, 7>;
// Rows run from top to bottom with the leftmost pixel in bit 7, so 0x3C lights columns 2 to 5 of
// the seven. The list holds just the digits these tests look for; a test on another digit needs
// its rows added here.
constexpr DigitRows kDigit0{0x3C, 0x66, 0x76, 0x7E, 0x6E, 0x66, 0x3C};
constexpr DigitRows kDigit2{0x3C, 0x66, 0x06, 0x3C, 0x60, 0x60, 0x7E};
constexpr DigitRows kDigit3{0x3C, 0x66, 0x06, 0x1C, 0x06, 0x66, 0x3C};
constexpr DigitRows kDigit5{0x7E, 0x60, 0x7C, 0x66, 0x06, 0x66, 0x3C};
constexpr DigitRows kDigit7{0x7E, 0x66, 0x06, 0x0C, 0x0C, 0x18, 0x18};
constexpr DigitRows kDigitA{0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66};
constexpr DigitRows kDigitF{0x7E, 0x60, 0x60, 0x7C, 0x60, 0x60, 0x60};

// A 7 x 16 cell read back from a picture as row bytes: bit 7 - j set where pixel j is `ink`.
std::array<uint8_t, 16> CellAt(const Bitmap& bitmap, int x, int y, Color ink) {
    // All sixteen rows start at zero and a bit is set on an exact colour match, so a pixel of
    // another colour reads as background. The whole cell must lie inside the bitmap.
    std::array<uint8_t, 16> rows{};
    for (int r = 0; r < 16; ++r) {
        for (int j = 0; j < 7; ++j) {
            if (bitmap.pixel(x + j, y + r) == ink) {
                // Column 0 gives 0x80 and column 6 gives 0x02. Bit 0 stays clear, so a cell can
                // equal a font glyph only if the glyph leaves that bit clear too.
                rows[static_cast<size_t>(r)] |= static_cast<uint8_t>(0x80 >> j);
            }
        }
    }
    return rows;
}

// Builds the glyph expected for a two-digit code: the upper digit in rows 0 to 6, rows 7 and 8
// blank, the lower digit in rows 9 to 15. The blanks matter, because callers compare all sixteen
// rows.
std::array<uint8_t, 16> Stacked(const DigitRows& upper, const DigitRows& lower) {
    std::array<uint8_t, 16> rows{};
    std::copy(upper.begin(), upper.end(), rows.begin());
    std::copy(lower.begin(), lower.end(), rows.begin() + 9);
    return rows;
}

// Builds the short form: one type byte, then the error, off and on bytes of each entry. It carries
// no count, so the length alone tells how many entries there are: 35 entries make 1 + 35 * 3 = 106
// bytes.
std::vector<uint8_t> ShortReply(const std::vector<SensorEntry>& entries) {
    std::vector<uint8_t> reply{kShortSensorStatusReply};
    for (const SensorEntry& e : entries) {
        reply.insert(reply.end(), {e.error, e.off, e.on});
    }
    return reply;
}

// Builds the long form, whose header is the type byte and a 16-bit count, low byte first: 1000
// goes out as E8 03. The count is not checked against the entries, which lets a test announce one
// number and send another.
std::vector<uint8_t> LongReply(uint16_t count, const std::vector<SensorEntry>& entries) {
    std::vector<uint8_t> reply{kWideSensorStatusReply, static_cast<uint8_t>(count & 0xFF),
                               static_cast<uint8_t>(count >> 8)};
    for (const SensorEntry& e : entries) {
        reply.insert(reply.end(), {e.error, e.off, e.on});
    }
    return reply;
}

TEST(DigitFont, TheResourceStacksTheTwoHexadecimalDigitsOfEachCode) {
    // 256 codes of sixteen row bytes make 4096.
    EXPECT_EQ(resources::kDigitFont.size(), 4096u);
    FakePlatform system;
    TCheckFont font;
    ASSERT_TRUE(font.Load(system));
    EXPECT_EQ(font.GetGlyph(0x3A), Stacked(kDigit3, kDigitA));
    EXPECT_EQ(font.GetGlyph(0xF0), Stacked(kDigitF, kDigit0));
    EXPECT_TRUE(system.messages.empty());

    // PaintChar: bit 7 is the leftmost of seven columns; bit 0 lies outside the cell.
    const Bitmap cell = PaintChar(TCheckFont::Glyph{0x81}, colors::White, colors::Blue);
    EXPECT_EQ(cell.width(), 7);
    EXPECT_EQ(cell.height(), 16);
    EXPECT_EQ(cell.pixel(0, 0), colors::White);
    EXPECT_EQ(cell.pixel(6, 0), colors::Blue);
    // The braces fill row 0 alone; the other fifteen rows are zero and come out in the background
    // colour.
    EXPECT_EQ(cell.pixel(0, 1), colors::Blue);
}

// A failed load is reported twice, by the return value and by one warning box, and the font object
// stays usable: GetGlyph still answers, with sixteen zero rows.
TEST(DigitFont, AMissingResourceWarnsAndLeavesTheGlyphsEmpty) {
    FakePlatform system;
    system.fontMissing = true;
    TCheckFont font;
    EXPECT_FALSE(font.Load(system));
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "Cannot Load TCheck-Font!(1813)");
    EXPECT_EQ(system.messages[0].title, "Load Font");
    EXPECT_EQ(system.messages[0].flags, platform::kMbOk | platform::kMbIconWarning);
    EXPECT_EQ(font.GetGlyph(0x3A), TCheckFont::Glyph{});
}

TEST(SensorChart, LayoutAndClassesFollowTheChartsHeightAndTheTwoLevels) {
    const SensorLayout layout = SensorLayout::For(373);
    // The numbers hang together: 351 - 346 = 5 is the y of the value 255, and one unit is 346 /
    // 255, about 1.36 pixels. Because y grows downward, a larger value has a smaller y.
    EXPECT_EQ(layout.baseY, 353);
    EXPECT_EQ(layout.zeroY, 351);
    EXPECT_EQ(layout.maxHeight, 346);
    EXPECT_DOUBLE_EQ(layout.perUnit, 346.0 / 255.0);
    EXPECT_EQ(layout.ValueY(255), 5);
    EXPECT_EQ(layout.ValueY(0), 351);

    struct Case {
        int value, press, error;
        SensorClass expected;
    };
    // Both levels are inclusive lower bounds. With press 100 and error 10, the value 10 is already
    // an error, 99 still is one, and 100 is a press.
    const Case cases[] = {
        {5, 100, 10, SensorClass::Normal},  {10, 100, 10, SensorClass::Error},
        {99, 100, 10, SensorClass::Error},  {100, 100, 10, SensorClass::Press},
        {250, 100, 0, SensorClass::Normal},  // an error level of 0: every bar green
        {0, 0, 0, SensorClass::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Classify(c.value, c.press, c.error), c.expected)
            << c.value << " against press " << c.press << ", error " << c.error;
    }
}

// Draws the chart straight into a bitmap, with no window or polling around it. SetUp gives four
// bars and the levels 100 and 10; a test changes what it needs in the state before it calls
// RedrawScreen.
class SensorChartPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(font.Load(system));
        // This height has to match the bitmap's 373, or the y values the tests take from the
        // layout would miss what was drawn.
        state.layout = SensorLayout::For(373);
        state.displayCount = 4;
        state.pressLevel = 100;
        state.errorLevel = 10;
    }

    FakePlatform system;
    TCheckFont font;
    SensorChartState state;
    // The width has room for 64 bars: the last starts at 2 + 63 * 9 = 569 and ends at 575.
    Bitmap chart{588, 373, colors::Black};
    // Constructed from chart, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    orv::forms::BitmapCanvas canvas{chart};
};

TEST_F(SensorChartPixels, EachClassHasItsBarAndItsCell) {
    // Sensor 1 NORMAL (5), sensor 2 ERROR (0x3A), sensor 3 PRESS (255), sensor 4 NORMAL (0x40
    // with no error level would be green too, here it is 0).
    const std::vector<SensorEntry> entries{{0, 0, 5}, {0, 0, 0x3A}, {0, 0, 255}, {0, 0, 0}};
    RedrawScreen(canvas, state, entries, font);
    const int x1 = 2;
    // Bars stand 9 pixels apart, seven of bar and two of gap.
    const int x2 = 2 + 9;
    const int x3 = 2 + 18;
    // Bars from the value's height down to the zero line (351, left out).
    EXPECT_EQ(chart.pixel(x2, 350), colors::Red);
    EXPECT_EQ(chart.pixel(x2 + 6, 350), colors::Red);
    EXPECT_EQ(chart.pixel(x2 + 7, 350), colors::Black) << "seven pixels wide";
    EXPECT_EQ(chart.pixel(x2, 351), colors::Black) << "the zero line is left out";
    // The digit cell covers y 6 to 21, so 22 is the first row where the plain bar shows again.
    EXPECT_EQ(chart.pixel(x3, 5 + 17), colors::Blue) << "255 reaches y = 5";
    // A value of 5 is about 7 pixels high, from roughly y 344 to 350, which is why a row as low as
    // 346 is sampled.
    EXPECT_EQ(chart.pixel(x1, 346), colors::Green);
    // Cells: 0x3A is 3 over A, white on the red bar, at the bar's top + 1.
    const int top2 = state.layout.ValueY(0x3A);
    EXPECT_EQ(CellAt(chart, x2, top2 + 1, colors::White), Stacked(kDigit3, kDigitA));
    // Column 6 is unlit in the top row of a 3 (0x3C), so the cell's background shows there.
    EXPECT_EQ(chart.pixel(x2 + 6, top2 + 1), colors::Red) << "the cell takes the class colour";
    EXPECT_EQ(CellAt(chart, x3, 6, colors::White), font.GetGlyph(0xFF));
    // A value of 16 or less: a black cell with white digits 18 pixels higher, above the bar.
    const int top1 = state.layout.ValueY(5);
    // A bar of about 7 pixels cannot hold a cell of sixteen rows. The shift of 18 puts the cell at
    // top1 - 17 to top1 - 2, clear of the bar.
    EXPECT_EQ(CellAt(chart, x1, top1 + 1 - 18, colors::White), Stacked(kDigit0, kDigit5));
    EXPECT_EQ(chart.pixel(x1 + 6, top1 + 1 - 18), colors::Black);
    // Sensor numbers under the bars in the class colour: 2 is 0 over 2.
    EXPECT_EQ(CellAt(chart, x2, 354, colors::Red), Stacked(kDigit0, kDigit2));
    // The level ticks: press level blue, error level red, across to the next bar.
    EXPECT_EQ(chart.pixel(x1 + 8, state.layout.ValueY(100)), colors::Blue);
    // x1 + 8 is 10, the last gap column before the next bar at 11, so no bar can hide the tick.
    EXPECT_EQ(chart.pixel(x1 + 8, state.layout.ValueY(10)), colors::Red);
    // The top line, white, from the first bar to two pixels short of the last pitch.
    EXPECT_EQ(chart.pixel(2, 4), colors::White);
    // Four pitches end at 2 + 4 * 9 = 38, so the last white pixel is 35 and 36 is black again.
    EXPECT_EQ(chart.pixel(2 + 4 * 9 - 3, 4), colors::White);
    EXPECT_EQ(chart.pixel(2 + 4 * 9 - 2, 4), colors::Black);
}

TEST_F(SensorChartPixels, SensorNumbersShowTheirLastTwoDecimalDigits) {
    // The first bar is sensor 121, so the third is 123 and shows 2 over 3. The values of 150 are
    // above the press level of 100, hence the blue numbers.
    state.beginNum = 121;
    state.displayCount = 3;
    RedrawScreen(canvas, state, {{0, 0, 150}, {0, 0, 150}, {0, 0, 150}}, font);
    EXPECT_EQ(CellAt(chart, 2 + 2 * 9, 354, colors::Blue), Stacked(kDigit2, kDigit3))
        << "sensor 123";
    // This redraw goes over the earlier picture: the cell at x = 2 held 21 and must now read 07,
    // with nothing left of the old digits.
    state.beginNum = 7;
    state.displayCount = 1;
    RedrawScreen(canvas, state, {{0, 0, 150}}, font);
    EXPECT_EQ(CellAt(chart, 2, 354, colors::Blue), Stacked(kDigit0, kDigit7)) << "sensor 7";
}

// A change of test kind takes two redraws to show. The one that finds a new kind stores it in
// lastDrawnKind and draws the levels but no bars; the next one draws the bars.
TEST_F(SensorChartPixels, AChangedTestKindDrawsOnTheSecondReply) {
    const std::vector<SensorEntry> entries{{0, 0, 200}};
    state.displayCount = 1;
    state.testKind = kOffCheck;
    RedrawScreen(canvas, state, entries, font);
    // An on level of 200 would reach far above y 340, so black here shows that no bar was drawn
    // from it.
    EXPECT_EQ(chart.pixel(2, 340), colors::Black) << "the first redraw only records the kind";
    EXPECT_EQ(state.lastDrawnKind, kOffCheck);
    // The off check draws the two levels across all bars.
    EXPECT_EQ(chart.pixel(2, state.layout.ValueY(100)), colors::Blue);
    // In the off check the off level makes the bar: 30 falls in the error range and gives red,
    // where the on level of 200 would have given blue.
    RedrawScreen(canvas, state, {{0, 30, 200}}, font);
    EXPECT_EQ(chart.pixel(2, 345), colors::Red) << "the off level, 30, between the levels";
}

// Runs the sensor window on a scripted clock. Tests queue events with thread.At and nothing
// happens before thread.RunUntil, so checks inside an event see the state at that time and checks
// after RunUntil see the end.
class SensorWindowTest : public WindowWorld<FakePlatform> {
protected:
    void open(int16_t countX, int16_t countY) {
        oneMonitorAndDriver();
        link.settings().SetResolution(countX, countY, {100, 0, 10, 0});
        // Mode 3 goes with the 0xD7 request expected when the window closes; the Diagnostic page's
        // fixture sets mode 1 and expects 0xD1.
        link.settings().SetTouchMode(3);
        // The window is made in this event and not in open() itself, so tests look for it from a
        // later event on.
        thread.At(0, [this] { DetailClick(app, link, nullptr); });
    }

    // Looks the form up by name at each call and gives null once it has closed. control() goes
    // through it unchecked and needs the window open.
    orv::forms::Form* window() const { return app.find("f_Sensor"); }
    orv::forms::Control& control(const char* name, int index = -1) const {
        return window()->control(name, index);
    }
    // What the send timer would ask for now.
    std::optional<std::pair<int, int>> next() {
        // An empty range means that nothing is to be asked now. The tests below meet two causes: a
        // reply still waiting to be drawn, and an unknown sensor count.
        const std::optional<SensorRange> range = link.router().NextSensorRange();
        if (!range) {
            return std::nullopt;
        }
        return std::make_pair(range->first, range->last);
    }
    void reply(uint64_t at, std::vector<uint8_t> frame) {
        // The frame is captured by copy because the event runs later than this call. It goes
        // straight to the router, with no serial line between, so a test can choose the moment and
        // the shape of a reply.
        thread.At(at, [this, frame] { link.router().Deliver(FrameKind::SensorCheck, frame); });
    }
};

TEST_F(SensorWindowTest, ThirtyFiveSensorsShowThirtyFiveBarsAndNoRoomToScroll) {
    // 20 + 15 = 35 sensors fit into the 64 bars of the chart, so the first scroll position is also
    // the last.
    open(20, 15);
    thread.At(5, [this] {
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->caption(), "TCheck ");
        EXPECT_EQ(link.queue().gappMode(), kModeSensorCheck);
        EXPECT_EQ(control("hsc_Sensor").minimum(), 1);
        EXPECT_EQ(control("hsc_Sensor").maximum(), 1);
        EXPECT_EQ(control("la_lineStatus").caption(), "On Line!");
        EXPECT_EQ(next(), std::make_pair(1, 35));
    });
    // A short reply for the 35 sensors asked for is taken whole.
    std::vector<SensorEntry> entries(35, SensorEntry{0, 20, 200});
    // The last sensor gets a level of its own, so that its green bar proves the end of the reply
    // reaches the right place.
    entries[34].on = 5;
    reply(12, ShortReply(entries));
    // The reply came in at 12 and is not drawn yet. Holding back the next request until then keeps
    // replies from piling up.
    thread.At(13, [this] { EXPECT_EQ(next(), std::nullopt) << "a reply waits to be drawn"; });
    thread.At(40, [this] {
        ASSERT_NE(window(), nullptr) << (system.messages.empty() ? "" : system.messages[0].text);
        EXPECT_EQ(next(), std::make_pair(1, 35));
        const Bitmap chart = picture(*window(), &control("pic_back"));
        EXPECT_EQ(chart.pixel(2, 340), colors::Blue);
        // Sampled lower than the other bars, at 349, because a bar for the value 5 does not reach
        // up to 340.
        EXPECT_EQ(chart.pixel(2 + 34 * 9, 349), colors::Green) << "the 35th bar";
        EXPECT_EQ(chart.pixel(2 + 35 * 9, 340), colors::Black) << "no 36th";
        EXPECT_EQ(user.Key("f_Sensor", "Esc"), "");
    });
    thread.RunUntil(1000);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(link.queue().gappMode(), kModeLinked);
    ASSERT_FALSE(link.queue().SendList().empty());
    EXPECT_EQ(link.queue().SendList().back().Buffer, std::vector<uint8_t>{0xD7})
        << "touch mode again";
    // The subscription must end with the window, or a late reply would still be handed to it.
    EXPECT_FALSE(link.router().Subscribed(FrameKind::SensorCheck));
}

TEST_F(SensorWindowTest, NinetySensorsScrollOverTwentySevenPlacesWithTheArrowKeys) {
    open(50, 40);
    thread.At(5, [this] {
        // 90 sensors less the 64 shown, plus 1, makes 27 the highest first sensor: 27 to 90 is a
        // full chart.
        EXPECT_EQ(control("hsc_Sensor").maximum(), 27);
        EXPECT_EQ(next(), std::make_pair(1, 64));
        user.Key("f_Sensor", "Left");
        EXPECT_EQ(control("hsc_Sensor").value(), 1) << "not below the minimum";
        user.Key("f_Sensor", "Right");
        EXPECT_EQ(next(), std::make_pair(2, 65));
        // Jumps to the end so that the next Right shows the stop at the maximum, as Left showed
        // the one at the minimum.
        control("hsc_Sensor").SetValue(27);
        user.Key("f_Sensor", "Right");
        EXPECT_EQ(next(), std::make_pair(27, 90));
        EXPECT_EQ(control("la_SensorRange").caption(), "Sensors 27 - 90");
        // The scroll bar gives the focus away: the arrows stay the window's.
        control("hsc_Sensor").SetFocus();
        EXPECT_FALSE(control("hsc_Sensor").focused());
    });
    // The short reply of 64 entries is 193 bytes: bars of every class and height.
    std::vector<SensorEntry> entries(64, SensorEntry{0, 20, 200});
    // Entries 0 and 63 keep 200, since their places are checked below. The others spread over the
    // byte range: 1 gives 37, 3 gives 111, and 7 gives 259, which wraps to 3.
    for (size_t i = 1; i < 63; ++i) {
        entries[i].on = static_cast<uint8_t>((i * 37) % 256);
    }
    reply(10, ShortReply(entries));
    thread.At(40, [this] {
        const Bitmap chart = picture(*window(), &control("pic_back"));
        keep(orv::sim::forms::PictureOfForm(*window()), "f_Sensor");
        EXPECT_EQ(chart.pixel(2 + 63 * 9, 340), colors::Blue) << "the 64th bar";
        // A short reply does not name its sensors; the number under the first bar comes from the
        // scroll position, left at 27.
        EXPECT_EQ(CellAt(chart, 2, 354, colors::Blue), Stacked(kDigit2, kDigit7)) << "sensor 27";
    });
    thread.At(50, [this] { user.Key("f_Sensor", "Esc"); });
    thread.RunUntil(1000);
}

TEST_F(SensorWindowTest, TheTestKindKeyAndTheDataView) {
    open(20, 15);
    thread.At(5, [this] {
        EXPECT_EQ(control("la_TestKind").caption(), "Sensor On !");
        user.Key("f_Sensor", "N");
        EXPECT_EQ(control("la_TestKind").caption(), "Sensor Off Check!");
        user.Key("f_Sensor", "N");
        EXPECT_EQ(control("la_TestKind").caption(), "Error Check!");
        user.Key("f_Sensor", "N");
        EXPECT_EQ(control("la_TestKind").caption(), "Sensor On Check!");
    });
    // Opened at 6, ahead of the reply at 10 that it is to show.
    thread.At(6, [this] { user.Key("f_Sensor", "Ctrl+Alt+D"); });
    std::vector<SensorEntry> entries(35, SensorEntry{1, 2, 3});
    reply(10, ShortReply(entries));
    thread.At(40, [this] {
        orv::forms::Form* view = app.find("f_SensorDebug");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->caption(), "TCheck Data View");
        EXPECT_EQ(view->bounds().left, window()->bounds().left);
        // Top plus height less 1 is the window's last row, so the view begins at the window's
        // lower edge or below it.
        EXPECT_GT(view->bounds().top, window()->bounds().top + window()->bounds().height - 1);
        const std::string text = view->control("txt_view").text();
        EXPECT_EQ(text.substr(0, 7), "Recved ");
        // The dump follows a header line and starts with the type byte, 22, before the entries 01
        // 02 03.
        EXPECT_NE(text.find("\r\n22 01 02 03 01 02 03 "), std::string::npos);
        EXPECT_NE(window(), nullptr) << "the view over it does not close the sensor window";
        // Whether closing the view takes the sensor window along is checked at 200, once the
        // events this sets off have run.
        view->RequestClose(orv::forms::CloseOrigin::ControlMenu);
    });
    thread.At(200, [this] { EXPECT_NE(window(), nullptr); });
    thread.At(300, [this] { link.CloseDevice(); });
    thread.RunUntil(400);
    EXPECT_EQ(window(), nullptr) << "the lost device closes it";
}

TEST_F(SensorWindowTest, AReplyShorterThanItsFormClosesTheWindow) {
    open(20, 15);
    // Announces 20 entries (63 bytes) but holds 50.
    std::vector<uint8_t> cut = LongReply(20, std::vector<SensorEntry>(20));
    // The whole reply is 3 + 20 * 3 = 63 bytes; the 50 kept hold fifteen whole entries and two
    // bytes of the next.
    cut.resize(50);
    reply(10, cut);
    thread.RunUntil(200);
    EXPECT_EQ(window(), nullptr);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "UpateSensorData: Size wrong..");
    EXPECT_EQ(system.messages[0].flags, platform::kMbOk);
    EXPECT_EQ(link.queue().gappMode(), kModeLinked);
}

TEST_F(SensorWindowTest, UnknownSensorCountsLeaveTheWindowEmptyAndSilent) {
    // A count of 0 in one direction is enough to make the total unknown, even with 30 in the
    // other.
    open(0, 30);
    thread.At(50, [this] {
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(next(), std::nullopt) << "nothing is polled";
        EXPECT_EQ(control("la_lineStatus").caption(), "Off Line !");
        user.Key("f_Sensor", "Esc");
    });
    thread.RunUntil(200);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].text, "Cannot know the Sensor Count!");
    EXPECT_EQ(system.messages[0].title, "Sensor Status");
}

TEST_F(SensorWindowTest, LosingTheFocusClosesTheWindow) {
    open(20, 15);
    // The event below holds this form by reference, so it must live until RunUntil has returned.
    orv::forms::Form other(app, "f_other", "other", orv::forms::Bounds{0, 0, 100, 100});
    thread.At(20, [&other, this] {
        window()->SetEnabled(true);
        other.Show();
        app.Activate(other);
    });
    thread.RunUntil(200);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(link.queue().gappMode(), kModeLinked);
}

TEST(SensorDataView, BlocksOfThirtyTwoBytesAndAViewEmptiedPastAHundredLines) {
    // One byte more than a line holds, so the last one, 0xC0, lands on a line of its own.
    std::vector<uint8_t> bytes(33);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    }
    const std::string block = SensorDumpBlock(bytes);
    EXPECT_EQ(block.substr(0, block.find("\r\n")).size(), 84u);
    const std::string body = block.substr(block.find("\r\n") + 2);
    EXPECT_EQ(body.substr(0, 9), "A0 A1 A2 ");
    EXPECT_EQ(body.substr(body.find("\r\n")), "\r\nC0 ") << "a break after 32 bytes only";
    // The break goes between lines and not after them: exactly 32 bytes leave none at the end.
    EXPECT_EQ(SensorDumpBlock(std::vector<uint8_t>(32, 0)).find("00 \r\n"), std::string::npos);

    orv::sim::forms::HeadlessWindowThread thread;
    orv::sim::forms::HeadlessBackend backend;
    orv::forms::Application app{thread, backend};
    SensorDebugWindow view(app);
    // After 50 blocks the view has 100 lines, which is not yet past the limit, so the 51st is
    // still added to them.
    for (int i = 0; i < 60; ++i) {
        view.DispBuff({0x22});
    }
    // The last line carries no break, so eighteen remaining lines count as seventeen.
    const std::string text = view.form().control("txt_view").text();
    // 60 blocks of two lines: the 52nd finds 102 lines and starts afresh, 9 blocks remain.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9 * 2 - 1);
}

// A bare form with one button and one text box takes the place of the Diagnostic page, as the
// summary code is handed just these two controls.
class DiagnosticPageTest : public WindowWorld<FakePlatform> {
protected:
    void SetUp() override {
        oneMonitorAndDriver();
        link.settings().SetResolution(40, 30, {});
        link.settings().SetTouchMode(1);
    }
    orv::forms::Form main{app, "f_main", "main", orv::forms::Bounds{0, 0, 400, 300}};
    orv::forms::Control& button = main.Add(orv::forms::ControlKind::Button, "cb_SensorStatus");
    orv::forms::Control& text = main.Add(orv::forms::ControlKind::TextBox, "txt_sensor");
    // Declared last so that it is destroyed first: the subscription ends before the controls it
    // was given go away.
    FrameRouter::Subscription summary = SubscribeSensorSummary(link, button, text);
};

TEST_F(DiagnosticPageTest, TheSummaryListsTheSensorsInErrorOrSaysAllIsWell) {
    SensorStatusClick(link, button, text);
    EXPECT_FALSE(button.enabled());
    // The tag "1" marks a summary as awaited, and the reply sets it back to "0".
    EXPECT_EQ(button.tag(), "1");
    EXPECT_EQ(text.text(),
              "Waiting Response...if no response, then close this APP and start again.");
    ASSERT_EQ(link.queue().SendList().size(), 1u);
    // 40 + 30 = 70 sensors are asked for at once, from sensor 1; the chart's limit of 64 does not
    // apply here.
    EXPECT_EQ(link.queue().SendList()[0].Buffer, (std::vector<uint8_t>{0x22, 1, 70}));

    std::vector<SensorEntry> entries(70, SensorEntry{0, 20, 200});
    // Sensor numbers are one above the index, so entry 1 is #002. The two error values differ to
    // show that both 1 and 7 count.
    entries[1].error = 1;
    entries[39].error = 7;
    link.router().Deliver(FrameKind::SensorSummary, ShortReply(entries));
    EXPECT_EQ(text.text(), "#002 is Error\r\n#040 is Error\r\n");
    EXPECT_TRUE(button.enabled());
    EXPECT_EQ(button.tag(), "0");
    EXPECT_EQ(link.queue().SendList().back().Buffer, std::vector<uint8_t>{0xD1})
        << "touch mode again";

    // A reply nobody waits for changes nothing.
    link.router().Deliver(FrameKind::SensorSummary, LongReply(1, {{0, 0, 0}}));
    // That reply holds no error and would have put "Sensors are OK!" here had it been taken.
    EXPECT_EQ(text.text(), "#002 is Error\r\n#040 is Error\r\n");
}

TEST(DiagnosticSummary, EveryEntryTheReplyHoldsIsLookedAt) {
    EXPECT_EQ(SensorSummary(LongReply(3, std::vector<SensorEntry>(3))), "Sensors are OK!");
    // The count is not consulted, and a last entry cut after its error byte still counts.
    std::vector<uint8_t> reply = LongReply(1, {{0, 1, 1}, {0, 1, 1}});
    // Header, two entries and this byte make 3 + 6 + 1 = 10 bytes: a third entry with an error
    // byte but no levels.
    reply.push_back(9);
    EXPECT_EQ(SensorSummary(reply), "#003 is Error\r\n");
    // Three digits are the least a number gets, not the most: 1000 is written in full.
    std::vector<SensorEntry> many(1000);
    many[999].error = 1;
    EXPECT_EQ(SensorSummary(LongReply(1000, many)), "#1000 is Error\r\n");
    // Without entries there is none in error, so an empty reply also reads as all well.
    EXPECT_EQ(SensorSummary({}), "Sensors are OK!");
}

}  // namespace
}  // namespace orv::utility::windows::testing
