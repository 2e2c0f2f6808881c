#include "utility/forms/testing/sample_form.h"

#include <array>
#include <cmath>
#include <string>

#include "utility/forms/canvas.h"

namespace orv::forms::testing {

using namespace orv::forms;

namespace {

// A calibration target on a blue gradient, with its prompt.
void drawTargetScreen(Canvas& canvas) {
    const Size size = canvas.size();
    drawGradientBands(canvas, size.width, (size.height + 62) / 63, 63, rgb(0, 0, 255), 4);
    const double x = size.width / 8.0;
    const double y = size.height / 6.0 * 2;
    canvas.setPen(colors::White, 3);
    canvas.setBrush(std::nullopt);
    drawCircle(canvas, x, y, size.width * 5.0 / 256 * 4);
    drawCircle(canvas, x, y, size.width / 128.0 * 4);
    const auto arm = static_cast<int>(std::lround(size.width * 13.0 / 512 * 4));
    canvas.line(Point{static_cast<int>(x) - arm, static_cast<int>(y)},
                Point{static_cast<int>(x) + arm, static_cast<int>(y)});
    canvas.line(Point{static_cast<int>(x), static_cast<int>(y) - arm},
                Point{static_cast<int>(x), static_cast<int>(y) + arm});
    const Font prompt{"Arial", 9, true};
    canvas.text(Point{70, 40}, "Press a Left-Top Target!", prompt, colors::White, std::nullopt);
    canvas.text(Point{8, size.height - 20}, "Press any key to Exit!", prompt, colors::White,
                std::nullopt);
}

// The double-click example: the area outline and a finger sprite drawn with its mask.
void drawExample(Canvas& canvas) {
    canvas.clear(rgb(171, 184, 139));
    canvas.setPen(colors::White, 1);
    canvas.setBrush(std::nullopt);
    canvas.rectangle(Rect{45, 40, 55, 60});
    Bitmap mask(16, 24, colors::White);
    Bitmap finger(16, 24, colors::Black);
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 16; ++col) {
            const bool tip = row < 14 && col >= 5 && col < 11;
            const bool hand = row >= 12 && col >= 1 && col < 15;
            if (tip || hand) {
                mask.setPixel(col, row, colors::Black);
                finger.setPixel(col, row, rgb(245, 205, 170));
            }
        }
    }
    canvas.drawBitmap(Point{60, 62}, mask, RasterOp::And);
    canvas.drawBitmap(Point{60, 62}, finger, RasterOp::Or);
}

// Two monitors side by side, the selected one outlined, with their numbers.
void drawMonitorMap(Canvas& canvas) {
    canvas.clear(rgb(0, 128, 128));
    const Font number{"Arial", 20, true};
    const std::array monitors{Rect{20, 30, 110, 90}, Rect{114, 40, 184, 90}};
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        canvas.fillRect(monitors[i], rgb(58, 110, 165));
        canvas.text(Point{monitors[i].left + 6, monitors[i].top + 4}, std::to_string(i + 1), number,
                    colors::White, std::nullopt);
    }
    canvas.setPen(colors::White, 3);
    canvas.setBrush(std::nullopt);
    canvas.rectangle(Rect{17, 27, 114, 94});
    const std::array arrow{Point{150, 100}, Point{170, 100}, Point{160, 112}};
    canvas.fillPolygon(arrow, colors::White);
}

}  // namespace

void buildSampleForm(Form& form) {
    form.setCaption(kSampleCaption);
    form.setBorderStyle(BorderStyle::FixedSingle);
    form.setCaptionButtons(true, true, false);
    form.setKeyPreview(true);

    auto& tabs = form.add(ControlKind::TabControl, "Tab_Menu");
    tabs.setBounds(Bounds{4, 4, 504, 340});
    for (const char* page : {"&Controls ", "&List  ", "&Pictures"})
        tabs.addItem(page);

    // Page 0: buttons, options, sliders, scroll bars, a list, a text box.
    auto& frame = form.add(ControlKind::Frame, "fra_TouchMode").placeIn(tabs, 0);
    frame.setCaption("Touch Event Mode").setBounds(Bounds{10, 30, 230, 100});
    const std::array modes{"#1 Press,Release and Move", "#2 Press and Release", "#3 Button(Click)"};
    for (int i = 0; i < 3; ++i) {
        Control& mode = form.add(ControlKind::OptionButton, "Opt_TouchMode", i)
                            .placeIn(frame)
                            .setCaption(modes[static_cast<std::size_t>(i)])
                            .setBounds(Bounds{12, 20 + 25 * i, 210, 20});
        if (i == 0)
            mode.setValue(1);
    }
    Control& scroll = form.add(ControlKind::CheckBox, "chk_Scroll");
    scroll.placeIn(tabs, 0)
        .setCaption("Enable &Scroll")
        .setToolTip("Mouse wheel button action occurs when moving in touch press state.")
        .setBounds(Bounds{14, 140, 150, 20});
    form.add(ControlKind::Label, "la_freCaption")
        .placeIn(tabs, 0)
        .setCaption("&Frequency(Hz)")
        .setBounds(Bounds{14, 170, 110, 16});
    auto& fre = form.add(ControlKind::Slider, "hsc_fre").placeIn(tabs, 0);
    fre.setBounds(Bounds{10, 188, 230, 32}).setRange(32, 5000).setSteps(1, 5, 250);
    auto& freValue = form.add(ControlKind::Label, "la_fre").placeIn(tabs, 0);
    freValue.setBounds(Bounds{14, 224, 110, 16});
    fre.on.change = [&fre, &freValue] {
        freValue.setCaption(std::to_string(fre.value()) + "(Hz)");
    };
    fre.setValue(336);

    auto& time = form.add(ControlKind::ScrollBar, "vsc_Time").placeIn(tabs, 0);
    time.setOrientation(Orientation::Vertical).setBounds(Bounds{262, 30, 17, 150});
    time.setRange(900, 180).setSteps(1, 50);
    auto& timeValue = form.add(ControlKind::Label, "la_dblTime").placeIn(tabs, 0);
    timeValue.setBounds(Bounds{250, 186, 50, 16});
    time.on.change = [&time, &timeValue] { timeValue.setCaption(std::to_string(time.value())); };
    time.setValue(500);
    form.add(ControlKind::ScrollBar, "hsc_Area", 0)
        .placeIn(tabs, 0)
        .setBounds(Bounds{300, 40, 150, 17})
        .setRange(1, 100)
        .setSteps(1, 4)
        .setValue(4);

    form.add(ControlKind::Label, "la_port")
        .placeIn(tabs, 0)
        .setCaption("  Port")
        .setBounds(Bounds{300, 78, 50, 16});
    auto& ports = form.add(ControlKind::DropDownList, "cbo_ComList").placeIn(tabs, 0);
    ports.setBounds(Bounds{352, 74, 100, 21});
    for (const char* port : {"COM1", "COM2", "COM3", "COM4"})
        ports.addItem(port);
    ports.setValue(0);
    form.add(ControlKind::TextBox, "txt_DblCount")
        .placeIn(tabs, 0)
        .setAlignment(Alignment::Right)
        .setBounds(Bounds{300, 110, 60, 21})
        .setText("0");
    form.add(ControlKind::Label, "la_korean")
        .placeIn(tabs, 0)
        .setCaption("파일열기 (Open file)")
        .setBounds(Bounds{300, 145, 180, 16});
    form.add(ControlKind::Button, "cb_Search")
        .placeIn(tabs, 0)
        .setCaption("S&earch")
        .setToolTip("Search Devices")
        .setBounds(Bounds{300, 170, 90, 25});

    // Page 1: a list view in report mode.
    auto& devices = form.add(ControlKind::ListView, "lv_DeviceList").placeIn(tabs, 1);
    devices.setBounds(Bounds{10, 32, 482, 200});
    devices.addColumn(ListColumn{"No.", 40, Alignment::Left});
    devices.addColumn(ListColumn{"Model", 150, Alignment::Left});
    devices.addColumn(ListColumn{"Port", 80, Alignment::Left});
    devices.addColumn(ListColumn{"State", 150, Alignment::Left});
    devices.addRow(ListRow::of("RX-TP50", {"1", "RX-TP50", "COM1", "Loaded"}));
    devices.addRow(ListRow::of("RX-TP51", {"2", "RX-TP51", "COM3", "로드됨"}));
    devices.setValue(0);

    // Page 2: pictures the program draws.
    Control& calib = form.add(ControlKind::Picture, "pic_calib")
                         .placeIn(tabs, 2)
                         .setBounds(Bounds{10, 32, 260, 190})
                         .setColors(std::nullopt, colors::Blue);
    Control& exam = form.add(ControlKind::Picture, "pic_exam")
                        .placeIn(tabs, 2)
                        .setBounds(Bounds{280, 32, 100, 100})
                        .setColors(std::nullopt, rgb(171, 184, 139));
    Control& map = form.add(ControlKind::Picture, "pic_map")
                       .placeIn(tabs, 2)
                       .setBounds(Bounds{280, 140, 200, 120})
                       .setColors(std::nullopt, rgb(0, 128, 128));

    form.add(ControlKind::Label, "la_status")
        .setCaption("Ready")
        .setBounds(Bounds{8, 354, 280, 18});
    auto& apply = form.add(ControlKind::Button, "cb_Ok", 1);
    apply.setCaption("&Apply").setBounds(Bounds{300, 350, 100, 26}).setEnabled(false);
    auto& close = form.add(ControlKind::Button, "cb_Ok", 2);
    close.setCaption("&Close").setBounds(Bounds{408, 350, 100, 26}).setCancel(true);
    close.on.click = [&form] { form.requestClose(CloseOrigin::Code); };
    scroll.on.click = [&apply] { apply.setEnabled(true); };

    form.add(ControlKind::Timer, "Tm_EndChk");
    auto& menu = form.add(ControlKind::Menu, "MFILE");
    menu.setVisible(false);
    const std::array entries{"&Serial Infrared Configuration", "-", "Sound On(&N)", "Sound Off(&F)",
                             "&Exit"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Control& entry = form.add(ControlKind::Menu, "MFILE_SUB", static_cast<int>(i))
                             .placeIn(menu)
                             .setCaption(entries[i]);
        if (i == 2)
            entry.setValue(1);  // "Sound On(&N)" checked
    }

    form.on.load = [&calib, &exam, &map] {
        drawTargetScreen(calib.canvas());
        drawExample(exam.canvas());
        drawMonitorMap(map.canvas());
    };
}

}  // namespace orv::forms::testing
