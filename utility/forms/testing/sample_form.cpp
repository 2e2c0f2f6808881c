#include "utility/forms/testing/sample_form.h"

#include <array>
#include <cmath>
#include <string>

#include "utility/forms/canvas.h"

namespace orv::forms::testing {

using namespace orv::forms;

namespace {

// A calibration target on a blue gradient, with its prompt.
void DrawTargetScreen(Canvas& canvas) {
    const Size size = canvas.size();
    DrawGradientBands(canvas, size.width, (size.height + 62) / 63, 63, Rgb(0, 0, 255), 4);
    const double x = size.width / 8.0;
    const double y = size.height / 6.0 * 2;
    canvas.SetPen(colors::White, 3);
    canvas.SetBrush(std::nullopt);
    DrawCircle(canvas, x, y, size.width * 5.0 / 256 * 4);
    DrawCircle(canvas, x, y, size.width / 128.0 * 4);
    const auto arm = static_cast<int>(std::lround(size.width * 13.0 / 512 * 4));
    canvas.Line(Point{static_cast<int>(x) - arm, static_cast<int>(y)},
                Point{static_cast<int>(x) + arm, static_cast<int>(y)});
    canvas.Line(Point{static_cast<int>(x), static_cast<int>(y) - arm},
                Point{static_cast<int>(x), static_cast<int>(y) + arm});
    const Font prompt{"Arial", 9, true};
    canvas.Text(Point{70, 40}, "Press a Left-Top Target!", prompt, colors::White, std::nullopt);
    canvas.Text(Point{8, size.height - 20}, "Press any key to Exit!", prompt, colors::White,
                std::nullopt);
}

// The double-click example: the area outline and a finger sprite drawn with its mask.
void DrawExample(Canvas& canvas) {
    canvas.Clear(Rgb(171, 184, 139));
    canvas.SetPen(colors::White, 1);
    canvas.SetBrush(std::nullopt);
    canvas.Rectangle(Rect{45, 40, 55, 60});
    Bitmap mask(16, 24, colors::White);
    Bitmap finger(16, 24, colors::Black);
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 16; ++col) {
            const bool tip = row < 14 && col >= 5 && col < 11;
            const bool hand = row >= 12 && col >= 1 && col < 15;
            if (tip || hand) {
                mask.SetPixel(col, row, colors::Black);
                finger.SetPixel(col, row, Rgb(245, 205, 170));
            }
        }
    }
    canvas.DrawBitmap(Point{60, 62}, mask, RasterOp::And);
    canvas.DrawBitmap(Point{60, 62}, finger, RasterOp::Or);
}

// Two monitors side by side, the selected one outlined, with their numbers.
void DrawMonitorMap(Canvas& canvas) {
    canvas.Clear(Rgb(0, 128, 128));
    const Font number{"Arial", 20, true};
    const std::array monitors{Rect{20, 30, 110, 90}, Rect{114, 40, 184, 90}};
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        canvas.FillRect(monitors[i], Rgb(58, 110, 165));
        canvas.Text(Point{monitors[i].left + 6, monitors[i].top + 4}, std::to_string(i + 1), number,
                    colors::White, std::nullopt);
    }
    canvas.SetPen(colors::White, 3);
    canvas.SetBrush(std::nullopt);
    canvas.Rectangle(Rect{17, 27, 114, 94});
    const std::array arrow{Point{150, 100}, Point{170, 100}, Point{160, 112}};
    canvas.FillPolygon(arrow, colors::White);
}

}  // namespace

void BuildSampleForm(Form& form) {
    form.SetCaption(kSampleCaption);
    form.SetBorderStyle(BorderStyle::FixedSingle);
    form.SetCaptionButtons(true, true, false);
    form.SetKeyPreview(true);

    auto& tabs = form.Add(ControlKind::TabControl, "Tab_Menu");
    tabs.SetBounds(Bounds{4, 4, 504, 340});
    for (const char* page : {"&Controls ", "&List  ", "&Pictures"}) {
        tabs.AddItem(page);
    }

    // Page 0: buttons, options, sliders, scroll bars, a list, a text box.
    auto& frame = form.Add(ControlKind::Frame, "fra_TouchMode").PlaceIn(tabs, 0);
    frame.SetCaption("Touch Event Mode").SetBounds(Bounds{10, 30, 230, 100});
    const std::array modes{"#1 Press,Release and Move", "#2 Press and Release", "#3 Button(Click)"};
    for (int i = 0; i < 3; ++i) {
        Control& mode = form.Add(ControlKind::OptionButton, "Opt_TouchMode", i)
                            .PlaceIn(frame)
                            .SetCaption(modes[static_cast<std::size_t>(i)])
                            .SetBounds(Bounds{12, 20 + 25 * i, 210, 20});
        if (i == 0) {
            mode.SetValue(1);
        }
    }
    Control& scroll = form.Add(ControlKind::CheckBox, "chk_Scroll");
    scroll.PlaceIn(tabs, 0)
        .SetCaption("Enable &Scroll")
        .SetToolTip("Mouse wheel button action occurs when moving in touch press state.")
        .SetBounds(Bounds{14, 140, 150, 20});
    form.Add(ControlKind::Label, "la_freCaption")
        .PlaceIn(tabs, 0)
        .SetCaption("&Frequency(Hz)")
        .SetBounds(Bounds{14, 170, 110, 16});
    auto& fre = form.Add(ControlKind::Slider, "hsc_fre").PlaceIn(tabs, 0);
    fre.SetBounds(Bounds{10, 188, 230, 32}).SetRange(32, 5000).SetSteps(1, 5, 250);
    auto& freValue = form.Add(ControlKind::Label, "la_fre").PlaceIn(tabs, 0);
    freValue.SetBounds(Bounds{14, 224, 110, 16});
    fre.on.change = [&fre, &freValue] {
        freValue.SetCaption(std::to_string(fre.value()) + "(Hz)");
    };
    fre.SetValue(336);

    auto& time = form.Add(ControlKind::ScrollBar, "vsc_Time").PlaceIn(tabs, 0);
    time.SetOrientation(Orientation::Vertical).SetBounds(Bounds{262, 30, 17, 150});
    time.SetRange(900, 180).SetSteps(1, 50);
    auto& timeValue = form.Add(ControlKind::Label, "la_dblTime").PlaceIn(tabs, 0);
    timeValue.SetBounds(Bounds{250, 186, 50, 16});
    time.on.change = [&time, &timeValue] { timeValue.SetCaption(std::to_string(time.value())); };
    time.SetValue(500);
    form.Add(ControlKind::ScrollBar, "hsc_Area", 0)
        .PlaceIn(tabs, 0)
        .SetBounds(Bounds{300, 40, 150, 17})
        .SetRange(1, 100)
        .SetSteps(1, 4)
        .SetValue(4);

    form.Add(ControlKind::Label, "la_port")
        .PlaceIn(tabs, 0)
        .SetCaption("  Port")
        .SetBounds(Bounds{300, 78, 50, 16});
    auto& ports = form.Add(ControlKind::DropDownList, "cbo_ComList").PlaceIn(tabs, 0);
    ports.SetBounds(Bounds{352, 74, 100, 21});
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"}) {
        ports.AddItem(port);
    }
    ports.SetValue(0);
    form.Add(ControlKind::TextBox, "txt_DblCount")
        .PlaceIn(tabs, 0)
        .SetAlignment(Alignment::Right)
        .SetBounds(Bounds{300, 110, 60, 21})
        .SetText("0");
    form.Add(ControlKind::Label, "la_korean")
        .PlaceIn(tabs, 0)
        .SetCaption("파일열기 (Open file)")
        .SetBounds(Bounds{300, 145, 180, 16});
    form.Add(ControlKind::Button, "cb_Search")
        .PlaceIn(tabs, 0)
        .SetCaption("S&earch")
        .SetToolTip("Search Devices")
        .SetBounds(Bounds{300, 170, 90, 25});

    // Page 1: a list view in report mode.
    auto& devices = form.Add(ControlKind::ListView, "lv_DeviceList").PlaceIn(tabs, 1);
    devices.SetBounds(Bounds{10, 32, 482, 200});
    devices.AddColumn(ListColumn{"No.", 40, Alignment::Left});
    devices.AddColumn(ListColumn{"Model", 150, Alignment::Left});
    devices.AddColumn(ListColumn{"Port", 80, Alignment::Left});
    devices.AddColumn(ListColumn{"State", 150, Alignment::Left});
    devices.AddRow(ListRow::Of("RX-TP50", {"1", "RX-TP50", "COM1", "Loaded"}));
    devices.AddRow(ListRow::Of("RX-TP51", {"2", "RX-TP51", "COM3", "로드됨"}));
    devices.SetValue(0);

    // Page 2: pictures the program draws.
    Control& calib = form.Add(ControlKind::Picture, "pic_calib")
                         .PlaceIn(tabs, 2)
                         .SetBounds(Bounds{10, 32, 260, 190})
                         .SetColors(std::nullopt, colors::Blue);
    Control& exam = form.Add(ControlKind::Picture, "pic_exam")
                        .PlaceIn(tabs, 2)
                        .SetBounds(Bounds{280, 32, 100, 100})
                        .SetColors(std::nullopt, Rgb(171, 184, 139));
    Control& map = form.Add(ControlKind::Picture, "pic_map")
                       .PlaceIn(tabs, 2)
                       .SetBounds(Bounds{280, 140, 200, 120})
                       .SetColors(std::nullopt, Rgb(0, 128, 128));

    form.Add(ControlKind::Label, "la_status")
        .SetCaption("Ready")
        .SetBounds(Bounds{8, 354, 280, 18});
    auto& apply = form.Add(ControlKind::Button, "cb_Ok", 1);
    apply.SetCaption("&Apply").SetBounds(Bounds{300, 350, 100, 26}).SetEnabled(false);
    auto& close = form.Add(ControlKind::Button, "cb_Ok", 2);
    close.SetCaption("&Close").SetBounds(Bounds{408, 350, 100, 26}).SetCancel(true);
    close.on.click = [&form] { form.RequestClose(CloseOrigin::Code); };
    scroll.on.click = [&apply] { apply.SetEnabled(true); };

    form.Add(ControlKind::Timer, "Tm_EndChk");
    auto& menu = form.Add(ControlKind::Menu, "MFILE");
    menu.SetVisible(false);
    const std::array entries{"&Serial Infrared Configuration", "-", "Sound On(&N)", "Sound Off(&F)",
                             "&Exit"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Control& entry = form.Add(ControlKind::Menu, "MFILE_SUB", static_cast<int>(i))
                             .PlaceIn(menu)
                             .SetCaption(entries[i]);
        if (i == 2) {
            entry.SetValue(1);  // "Sound On(&N)" checked
        }
    }

    form.on.load = [&calib, &exam, &map] {
        DrawTargetScreen(calib.canvas());
        DrawExample(exam.canvas());
        DrawMonitorMap(map.canvas());
    };
}

}  // namespace orv::forms::testing
