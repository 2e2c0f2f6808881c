/*
 * Lets the user set the double-click time and area, try them on an animated example and apply them
 * to the device settings and to Windows. A builder function creates the form with named controls;
 * the constructor binds them by those names and wires the events, and loading fills the bars from
 * the system's values. The scroll bars then hold the working values: captions, example rectangle,
 * animation and Apply_DblClick all read them. Play runs a timer that steps a finger through four
 * phases, while double clicks on the example are counted if they hit the rectangle.
 */
#include "utility/windows/f_dblclick.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <vector>

#include "utility/link/unit_conversions.h"
#include "utility/link/value_routines.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

using namespace orv::forms;

namespace {

constexpr int kTimeTop = 900;  // slow, at the top of the bar
constexpr int kTimeBottom = 180;
constexpr int kAreaMin = 1;
constexpr int kAreaMax = 100;
// Where the bars stand before the system's values are set: the time bar outside its range, so
// that setting the range always moves it.
constexpr int kDesignTime = 1000;
constexpr char kMouseProfileKey[] = "Control Panel\\Mouse";
constexpr char kStopExample[] = "Stop Example";

constexpr Color kSkin = Rgb(250, 214, 180);
constexpr Color kSkinLine = Rgb(122, 74, 42);
constexpr Color kNail = Rgb(255, 238, 226);

// The finger sprite's shape: 0 outside, 1 skin, 2 nail, 3 a crease of the folded fingers.
int fingerPart(int x, int y) {
    // Rows 1 to 14, columns 6 to 25, with a 2 by 2 pixel block cut from each corner so that the
    // fist looks rounded.
    const bool fist =
        y >= 1 && y <= 14 && x >= 6 && x <= 25 && !((y <= 2 || y >= 13) && (x <= 7 || x >= 24));
    // Narrows the tip, which points down: row 29 spans columns 12 to 19, row 30 columns 13 to 18
    // and row 31 columns 14 to 17.
    const int tipInset = y >= 31 ? 2 : (y >= 30 ? 1 : 0);
    const bool finger = y >= 10 && y <= 31 && x >= 12 + tipInset && x <= 19 - tipInset;
    if (!fist && !finger) {
        return 0;
    }
    if (finger && y >= 25 && y <= 28 && x >= 14 && x <= 17) {
        return 2;
    }
    // Creases stop where the finger lies over the fist. Row 6 is above the finger, so its crease
    // runs from column 8 to 23; in row 10 it covers columns 8 to 11 and 20 to 23.
    if (fist && !finger && (y == 6 || y == 10) && x >= 8 && x <= 23) {
        return 3;
    }
    return 1;
}

// The range check lets FingerPicture ask for neighbours beyond the sprite's border, which count as
// outside.
bool inFinger(int x, int y) {
    return x >= 0 && y >= 0 && x < kFingerSize && y < kFingerSize && fingerPart(x, y) != 0;
}

// Reads the leading number and ignores what follows: "12a" gives 12. Empty text, text that starts
// with no number and a number too large for int all give 0.
int numberIn(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// The bytes of a registry string, with the closing zero that REG_SZ data carries: 500 becomes the
// three digits and a 0, four bytes.
std::vector<uint8_t> DecimalText(int value) {
    const std::string text = std::to_string(value);
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

}  // namespace

// The colour half of the sprite. It is black outside the finger because it is drawn with Or, where
// black leaves the background as it is.
Bitmap FingerPicture() {
    Bitmap picture(kFingerSize, kFingerSize, colors::Black);
    for (int y = 0; y < kFingerSize; ++y) {
        for (int x = 0; x < kFingerSize; ++x) {
            const int part = fingerPart(x, y);
            if (part == 0) {
                continue;
            }
            // A pixel with a neighbour outside the shape, to the left, right, above or below,
            // belongs to the outline. The outline is tested first, so it wins over nail and skin.
            const bool edge = !inFinger(x - 1, y) || !inFinger(x + 1, y) || !inFinger(x, y - 1) ||
                              !inFinger(x, y + 1);
            picture.SetPixel(x, y, edge || part == 3 ? kSkinLine : (part == 2 ? kNail : kSkin));
        }
    }
    return picture;
}

// The other half, drawn first with And: white keeps the background, black clears the finger's
// place so that the Or of FingerPicture brings out its true colours. Both use fingerPart, so their
// shapes match.
Bitmap FingerMask() {
    Bitmap mask(kFingerSize, kFingerSize, colors::White);
    for (int y = 0; y < kFingerSize; ++y) {
        for (int x = 0; x < kFingerSize; ++x) {
            if (fingerPart(x, y) != 0) {
                mask.SetPixel(x, y, colors::Black);
            }
        }
    }
    return mask;
}

namespace {

// The window as described: every control with its name, place and state at start.
std::unique_ptr<Form> DescribedDblClickWindow(Application& app) {
    // Names and indexes given here are what the DblClickWindow constructor binds by; a change on
    // one side needs the same change on the other.
    auto described =
        std::make_unique<Form>(app, "f_DblClick", "Double Click Setting", Bounds{60, 60, 413, 410});
    Form& form = *described;
    form.SetBorderStyle(BorderStyle::FixedSingle);
    form.SetCaptionButtons(true, false, false);
    form.SetShowInTaskbar(false);

    form.Add(ControlKind::Picture, "pic_Icon")
        .SetBounds(Bounds{14, 10, kFingerSize, kFingerSize})
        .SetColors(std::nullopt, colors::ButtonFace);
    form.Add(ControlKind::Label, "la_Heading")
        .SetCaption("Double Click Option")
        .SetFont(Font{"MS Sans Serif", 12, true})
        .SetBounds(Bounds{56, 17, 250, 22});

    auto& timeFrame = form.Add(ControlKind::Frame, "fra_Time");
    timeFrame.SetCaption(" Time ").SetBounds(Bounds{14, 52, 80, 262});
    form.Add(ControlKind::Label, "la_Slow")
        .PlaceIn(timeFrame)
        .SetCaption("S")
        .SetBounds(Bounds{12, 22, 12, 16});
    auto& time = form.Add(ControlKind::ScrollBar, "vsc_Time").PlaceIn(timeFrame);
    time.SetOrientation(Orientation::Vertical).SetBounds(Bounds{32, 20, 17, 228});
    // This wide range is provisional, so that kDesignTime fits; Init_DblClickWnd sets the real
    // one.
    time.SetRange(0, 32767).SetValue(kDesignTime).SetSteps(1, 50);
    form.Add(ControlKind::Label, "la_Fast")
        .PlaceIn(timeFrame)
        .SetCaption("F")
        .SetBounds(Bounds{12, 232, 12, 16});

    auto& areaFrame = form.Add(ControlKind::Frame, "fra_Area");
    areaFrame.SetCaption("Area").SetBounds(Bounds{104, 52, 290, 120});
    const char* names[] = {"Width", "Height"};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the width, 1 the height, here and wherever the area bars are used. The second
        // row lies 50 pixels lower, at 68.
        const int top = 18 + 50 * i;
        form.Add(ControlKind::Label, "la_AreaName", i)
            .PlaceIn(areaFrame)
            .SetCaption(names[i])
            .SetBounds(Bounds{12, top, 80, 16});
        form.Add(ControlKind::Label, "la_Thin", i)
            .PlaceIn(areaFrame)
            .SetCaption("T")
            .SetBounds(Bounds{12, top + 20, 12, 16});
        // The starting value 0 lies below kAreaMin, so, as with the time bar, setting the real
        // range moves the bar.
        form.Add(ControlKind::ScrollBar, "hsc_Area", i)
            .PlaceIn(areaFrame)
            .SetBounds(Bounds{28, top + 18, 230, 17})
            .SetRange(0, 32767)
            .SetValue(0)
            .SetSteps(1, 4);
        form.Add(ControlKind::Label, "la_Wide", i)
            .PlaceIn(areaFrame)
            .SetCaption("W")
            .SetBounds(Bounds{264, top + 20, 14, 16});
    }

    const char* valueNames[] = {"Time:", "Width:", "Height:"};
    for (int i = 0; i < 3; ++i) {
        form.Add(ControlKind::Label, "la_ValueName", i)
            .SetCaption(valueNames[i])
            .SetBounds(Bounds{116, 196 + 26 * i, 50, 16});
    }
    form.Add(ControlKind::Label, "la_dblTime").SetCaption("0").SetBounds(Bounds{170, 196, 50, 16});
    // Lines up with the captions "Width:" and "Height:", which stand at 196 + 26 = 222 and 248.
    for (int i = 0; i < 2; ++i) {
        form.Add(ControlKind::Label, "la_dblArea", i)
            .SetCaption("0")
            .SetBounds(Bounds{170, 222 + 26 * i, 50, 16});
    }

    auto& example = form.Add(ControlKind::Frame, "fra_Example");
    example.SetCaption("Example ").SetBounds(Bounds{226, 180, 168, 134});
    form.Add(ControlKind::Picture, "pic_exam")
        .PlaceIn(example)
        .SetBounds(Bounds{10, 22, kExampleSize, kExampleSize})
        .SetColors(std::nullopt, kExampleBack)
        .SetPointer(Pointer::Custom);
    form.Add(ControlKind::Button, "cb_exam")
        .PlaceIn(example)
        .SetCaption("&Play")
        .SetToolTip("Start Example")
        .SetBounds(Bounds{116, 22, 44, 26});
    form.Add(ControlKind::TextBox, "txt_DblCount")
        .PlaceIn(example)
        .SetAlignment(Alignment::Right)
        .SetBounds(Bounds{116, 101, 44, 21});

    // Takes the focus a scroll bar is given: the bars never keep it.
    form.Add(ControlKind::TextBox, "txt_Focus").SetBounds(Bounds{-200, -200, 10, 10});

    // Listed from left to right on the window; the index, not the position, tells the constructor
    // which button is which.
    const struct {
        int index;
        const char* caption;
        int left;
    } buttons[] = {{2, "&Apply", 14}, {0, "&Ok", 206}, {1, "&Cancel", 302}};
    for (const auto& b : buttons) {
        Control& button = form.Add(ControlKind::Button, "cb_ok", b.index)
                              .SetCaption(b.caption)
                              .SetBounds(Bounds{b.left, 330, 90, 28});
        // "&Apply" waits for a change; Enter presses "&Ok", Esc "&Cancel".
        button.SetEnabled(b.index != 2).SetDefault(b.index == 0).SetCancel(b.index == 1);
    }
    form.Add(ControlKind::Timer, "Tm_Exam").SetEnabled(false);
    return described;
}

}  // namespace

// form_ comes before the controls because they are looked up in it. The handlers capture `this`
// and are all set here, before the form loads, so the values set during loading reach them.
DblClickWindow::DblClickWindow(Application& app, Link& link, std::function<void()> stopCalib)
    : link_(link),
      stopCalib_(std::move(stopCalib)),
      form_(DescribedDblClickWindow(app)),
      icon_(form_->bind(ControlKind::Picture, "pic_Icon")),
      time_(form_->bind(ControlKind::ScrollBar, "vsc_Time")),
      areas_(*form_, ControlKind::ScrollBar, "hsc_Area", 2),
      timeText_(form_->bind(ControlKind::Label, "la_dblTime")),
      areaTexts_(*form_, ControlKind::Label, "la_dblArea", 2),
      example_(form_->bind(ControlKind::Picture, "pic_exam")),
      play_(form_->bind(ControlKind::Button, "cb_exam")),
      dblClickCount_(form_->bind(ControlKind::TextBox, "txt_DblCount")),
      focusKeeper_(form_->bind(ControlKind::TextBox, "txt_Focus")),
      apply_(form_->bind(ControlKind::Button, "cb_ok", 2)),
      ok_(form_->bind(ControlKind::Button, "cb_ok", 0)),
      cancel_(form_->bind(ControlKind::Button, "cb_ok", 1)),
      examTimer_(form_->bind(ControlKind::Timer, "Tm_Exam")),
      finger_(FingerPicture()),
      fingerMask_(FingerMask()) {
    // The caption follows the bar through this handler alone, also when the program moves the bar.
    time_.on.change = [this] {
        apply_.SetEnabled(true);
        timeText_.SetCaption(std::to_string(time_.value()));
    };
    for (int i = 0; i < 2; ++i) {
        areas_[i].on.change = [this, i] {
            apply_.SetEnabled(true);
            // While the example plays, examTick redraws the rectangle with the finger. Drawing
            // here as well would wipe the finger off until the next tick.
            if (play_.tag() != "Started") {
                Draw_DblArea();
                example_.Refresh();
            }
            areaTexts_[i].SetCaption(std::to_string(areas_[i].value()));
        };
        areas_[i].on.gotFocus = [this] { focusKeeper_.SetFocus(); };
    }
    time_.on.gotFocus = [this] { focusKeeper_.SetFocus(); };
    // The double-click event brings no position, so the last press or release is remembered for
    // countDblClick.
    example_.on.mouseDown = [this](const MouseEvent& event) { lastMouse_ = event.at; };
    example_.on.mouseUp = [this](const MouseEvent& event) { lastMouse_ = event.at; };
    example_.on.dblClick = [this] { countDblClick(); };
    play_.on.click = [this] { examClick(); };
    examTimer_.on.timer = [this] { examTick(); };
    apply_.on.click = [this] {
        Apply_DblClick();
        apply_.SetEnabled(false);
    };
    // Applies the bars' values even if "&Apply" is disabled, then closes.
    ok_.on.click = [this] {
        Apply_DblClick();
        form_->RequestClose(CloseOrigin::Code);
    };
    cancel_.on.click = [this] { form_->RequestClose(CloseOrigin::Code); };
    form_->on.load = [this] {
        // Same And-then-Or drawing as in examTick; the icon's background shows around the finger.
        auto& canvas = icon_.canvas();
        canvas.Clear(colors::ButtonFace);
        canvas.DrawBitmap(Point{0, 0}, fingerMask_, RasterOp::And);
        canvas.DrawBitmap(Point{0, 0}, finger_, RasterOp::Or);
        Init_DblClickWnd();
    };
}

void DblClickWindow::Init_DblClickWnd() {
    platform::Platform& system = link_.system();
    // Capped before the conversion, so a huge unsigned value cannot turn negative as an int and be
    // clamped to the wrong end.
    const int time = static_cast<int>(std::min<uint32_t>(system.GetDoubleClickTime(), 1u << 30));
    const int width = system.GetSystemMetrics(platform::kSmCxDoubleClk);
    const int height = system.GetSystemMetrics(platform::kSmCyDoubleClk);
    // The range is given upside down, 900 at the top and 180 at the bottom, so pulling the bar
    // down shortens the time. std::clamp needs the smaller bound first, hence the other order
    // there: a system time of 1000 is shown as 900, one of 500 stays.
    time_.SetRange(kTimeTop, kTimeBottom).SetValue(std::clamp(time, kTimeBottom, kTimeTop));
    const int sizes[] = {width, height};
    for (int i = 0; i < 2; ++i) {
        // Sizes outside 1 to 100 pixels are shown as the nearest limit, and that limit is what a
        // later apply writes.
        areas_[i].SetRange(kAreaMin, kAreaMax).SetValue(std::clamp(sizes[i], kAreaMin, kAreaMax));
    }
}

// The area centred in the example, with right and bottom as the last pixels inside: a width of 4
// gives right = left + 3. If the space left over is odd, the half pixel rounds to the even number.
Rect DblClickWindow::areaRect() const {
    const int a = areas_[0].value();
    const int b = areas_[1].value();
    const int x0 = RoundHalfEven((kExampleSize - a) / 2.0);
    const int y0 = RoundHalfEven((kExampleSize - b) / 2.0);
    return Rect{x0, y0, x0 + a - 1, y0 + b - 1};
}

// Clears the whole picture first, so it also removes a finger drawn earlier; whoever wants the
// finger draws it afterwards. The missing brush leaves the rectangle hollow.
void DblClickWindow::Draw_DblArea() {
    const Rect r = areaRect();
    Canvas& canvas = example_.canvas();
    canvas.Clear(kExampleBack);
    canvas.SetPen(colors::White, 1);
    canvas.SetBrush(std::nullopt);
    // Both corners drawn: the canvas leaves out the right and bottom edges it is given.
    canvas.Rectangle(Rect{r.left, r.top, r.right + 1, r.bottom + 1});
}

void DblClickWindow::countDblClick() {
    const Rect r = areaRect();
    const Point at = lastMouse_;
    // The rectangle's right and bottom edge pixels do not count.
    if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) {
        // The text box itself is the counter. It wraps after 99 to 0, and text that is no number
        // counts as 0, so the next hit shows 1.
        dblClickCount_.SetText(std::to_string((numberIn(dblClickCount_.text()) + 1) % 100));
    }
}

void DblClickWindow::examClick() {
    // The tool tip tells whether the example runs; just the stop text is compared, so the two
    // spellings of the start text do not matter. The tag mirrors the state for the area bars'
    // change handlers.
    if (play_.toolTip() != kStopExample) {
        // One millisecond brings the first picture almost at once; examTick then sets the real
        // intervals.
        examTimer_.SetInterval(1);
        examTimer_.SetEnabled(true);
        play_.SetToolTip(kStopExample);
        play_.SetTag("Started");
    } else {
        examTimer_.SetEnabled(false);
        play_.SetTag("");
        // Redraws the rectangle alone, taking away the finger the last tick left.
        Draw_DblArea();
        example_.Refresh();
        play_.SetToolTip("START Example");
    }
}

// One step of the animation: phase 0 hovers for 500 ms, then 1 touches, 2 lifts and 3 touches
// again, each for the time on the bar. At 300 ms a round takes 500 + 3 * 300 = 1400 ms. The time
// is read again at each tick, so moving the bar takes effect while playing.
void DblClickWindow::examTick() {
    const int iw = kFingerSize;
    const int w = TouchMonitor(link_).width;
    const int t = time_.value();
    // Centred, then shifted right in proportion to the touch monitor's width: 4 pixels at 1024, 8
    // at 2048.
    const int x = RoundHalfEven((kExampleSize - iw) / 2.0 + w * 4.0 / 1024.0);
    // Puts the sprite's bottom edge, where the fingertip is, on the middle of the example.
    const int y = RoundHalfEven(kExampleSize / 2.0 - iw);
    Draw_DblArea();
    int fingerTop = y;
    std::uint32_t interval = static_cast<std::uint32_t>(t);
    switch (examPhase_) {
        case 0:  // hovering
            fingerTop = y - 32;
            interval = 500;
            break;
        case 2:  // lifted between the taps
            fingerTop = y - 10;
            break;
        default:  // touching
            break;
    }
    Canvas& canvas = example_.canvas();
    canvas.DrawBitmap(Point{x, fingerTop}, fingerMask_, RasterOp::And);
    canvas.DrawBitmap(Point{x, fingerTop}, finger_, RasterOp::Or);
    // How long the picture just drawn stays before the next phase.
    examTimer_.SetInterval(interval);
    examPhase_ = (examPhase_ + 1) % 4;
    example_.Refresh();
    // Comes last, with phase and interval already moved on, because a click on the Play button may
    // be handled inside this call.
    form_->app().thread().DoEvents();
}

void DblClickWindow::Apply_DblClick() {
    try {
        const int time = time_.value();
        const int width = areas_[0].value();
        const int height = areas_[1].value();
        // The link's settings take the sizes converted by Px2NormX and Px2NormY, while Windows
        // gets plain pixels below. This has to come before Save_MouseProfile, which takes the time
        // from the applied settings and not from the bar.
        link_.settings().SaveDoubleClick(time, Px2NormX(link_, width), Px2NormY(link_, height));
        // Calling an empty std::function would throw and end in the message below, with the
        // Windows values unset.
        if (stopCalib_) {
            stopCalib_();
        }
        Save_MouseProfile();
        // The user's profile keeps each value and every window hears of the change.
        platform::Platform& system = link_.system();
        const uint32_t flags = platform::kSpifUpdateIniFile | platform::kSpifSendChange;
        system.SystemParametersInfo(platform::kSpiSetDoubleClickTime, static_cast<uint32_t>(time),
                                    flags);
        system.SystemParametersInfo(platform::kSpiSetDoubleClkWidth, static_cast<uint32_t>(width),
                                    flags);
        system.SystemParametersInfo(platform::kSpiSetDoubleClkHeight, static_cast<uint32_t>(height),
                                    flags);
    } catch (const std::exception&) {
        // Reached by an exception from any step above; the steps already finished are not taken
        // back.
        link_.system().MessageBox("Cannot apply the change!", "DoubleClick Option",
                                  platform::kMbOk | platform::kMbIconInformation);
    }
}

// Writes the values as text under the current user's mouse key. If the key cannot be opened it
// returns without a message, and Apply_DblClick goes on to the system calls.
void DblClickWindow::Save_MouseProfile() {
    platform::Platform& system = link_.system();
    platform::Handle key = 0;
    if (system.RegCreateKey(platform::RegRoot::CurrentUser, kMouseProfileKey, &key) !=
        platform::kErrorSuccess) {
        return;
    }
    system.RegSetValue(key, "DoubleClickSpeed", platform::kRegSz,
                       DecimalText(link_.settings().applied().DblTime));
    system.RegSetValue(key, "DoubleClickWidth", platform::kRegSz, DecimalText(areas_[0].value()));
    system.RegSetValue(key, "DoubleClickHeight", platform::kRegSz, DecimalText(areas_[1].value()));
    system.RegCloseKey(key);
}

// The window lives on this stack frame. That is enough because ShowModal returns only once it is
// closed, so the callback's reference to `main` stays valid too.
void OpenDblClickWindow(FMain& main) {
    DblClickWindow window(main.app(), main.link(), [&main] { main.StopCalib(); });
    // Where the system places a new window: a little below and right of its owner.
    const Bounds o = main.form().bounds();
    const Bounds b = window.form().bounds();
    // Moves the window but keeps its size, and does so before it is shown, so it does not jump.
    window.form().SetBounds(Bounds{o.left + 40, o.top + 20, b.width, b.height});
    window.form().ShowModal(&main.form());
}

}  // namespace orv::utility::windows
