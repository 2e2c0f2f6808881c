/*
 * Builds the main window's controls once, in the constructor, and afterwards keeps its labels in
 * step with the link. The tab control comes first, then the frames, then what stands in them,
 * because later steps look up earlier controls by name. As observer of the utility's link form,
 * the frame receives status and active-device texts and writes them to their labels. Changes on
 * the display page enable Apply, and showing freshly loaded settings disables it again.
 */
#include "utility/win32/program/main_window_frame.h"

#include <array>

#include "utility/app/f_dblclick.h"
#include "utility/app/pictures.h"
#include "utility/resources/version.h"

namespace orv::win32 {

using namespace orv::forms;
using orv::utility::Utility;

namespace {

// A page's position here is its number in kFrames and in the placeIn calls, so reordering the
// captions moves controls to other pages. A doubled ampersand shows as one.
constexpr std::array<const char*, 7> kPages = {
    "&Info.   ", "Setting ", "Rotation&&DblClick", "Calib.   ",
    "Sound   ",  "Display ", "Diagnostic",
};

struct FrameSpec {
    int page;
    const char* name;
    const char* caption;
    // The right-hand frames end where the full-width ones do, at 492 (254 + 238, 318 + 174, 10 +
    // 482), inside the tab control's width of 504.
    Bounds bounds;
};

// The pages' frames, where the option controls of each page go.
constexpr std::array<FrameSpec, 11> kFrames = {{
    {0, "fra_Info", "Touch Screen Information", {10, 130, 482, 205}},
    {1, "fra_TouchMode", "Touch Event Mode", {10, 32, 236, 150}},
    {1, "fra_FineOffset", "Fine Offset..", {254, 32, 238, 150}},
    {1, "fra_LongPress", "Right-click after touch holding", {10, 188, 236, 146}},
    {1, "fra_Scroll", "Scroll Using", {254, 188, 238, 70}},
    {1, "fra_Security", "Security (EnableTouch)", {254, 264, 238, 70}},
    {2, "fra_Rotation", "Rotation..", {10, 32, 300, 200}},
    {2, "fra_Cursor", "Cursor..", {318, 32, 174, 200}},
    {3, "fra_Resolution", "Touch and Screen Resolution", {10, 32, 482, 260}},
    {4, "fra_Action", "Select Action..", {10, 32, 236, 300}},
    {4, "fra_Advanced", "Advanced Setting..", {254, 32, 238, 300}},
}};

}  // namespace

MainWindowFrame::MainWindowFrame(Application& app, Utility& utility)
    : utility_(utility), form_(app, "f_main", utility::kMainCaption, Bounds{40, 40, 517, 424}) {
    // The controls must exist before the observer is set, since a status or device text that
    // arrives looks up its label by name.
    build();
    utility_.form.SetObserver(this);
}

MainWindowFrame::~MainWindowFrame() {
    // Unhooks before the form is destroyed, so that the link cannot call a frame that is gone. The
    // utility must therefore outlive the frame.
    utility_.form.SetObserver(nullptr);
}

void MainWindowFrame::build() {
    form_.setBorderStyle(BorderStyle::FixedSingle);
    form_.setCaptionButtons(true, true, false);
    form_.setKeyPreview(true);
    form_.setWindowState(WindowState::Minimized);

    auto& tabs = form_.add(ControlKind::TabControl, "Tab_Menu");
    tabs.setBounds(Bounds{4, 4, 504, 346});
    for (const char* page : kPages) {
        tabs.addItem(page);
    }
    // Pages 1, 3 and 4 get only their frames in this function; fra_Info and fra_Rotation are
    // fetched again below to be filled.
    for (const FrameSpec& f : kFrames) {
        form_.add(ControlKind::Frame, f.name)
            .placeIn(tabs, f.page)
            .setCaption(f.caption)
            .setBounds(f.bounds);
    }

    // Page 0: the logo and the about texts.
    form_.add(ControlKind::Picture, "pic_Logo")
        .placeIn(tabs, 0)
        .setBounds(Bounds{18, 36, 80, 80})
        .setColors(std::nullopt, utility::app::palette::Paper);
    // The version macro is joined to the text by the compiler, so it has to remain a string
    // literal.
    const std::array<const char*, 4> about = {"Serial Configuration", "(Support Infrared)",
                                              "Version " ORV_UTILITY_VERSION_TEXT,
                                              "Copyright (C) Orvanta. All rights reserved."};
    for (std::size_t i = 0; i < about.size(); ++i) {
        auto& label =
            form_.add(ControlKind::Label, "la_About", static_cast<int>(i)).placeIn(tabs, 0);
        // The heading takes y 38 to 60; the lines after it start at 68, 86 and 104, 18 apart.
        label.setCaption(about[i]).setBounds(
            Bounds{112, i == 0 ? 38 : 50 + 18 * static_cast<int>(i), 360, i == 0 ? 22 : 16});
        if (i == 0) {
            label.setFont(Font{"MS Sans Serif", 12, true});
        }
    }
    auto& info = form_.control("fra_Info");
    auto& devices = form_.add(ControlKind::ListView, "lv_DeviceList").placeIn(info);
    devices.setBounds(Bounds{10, 20, 462, 100});
    for (const auto& [caption, width] : std::array<std::pair<const char*, int>, 5>{
             {{"No.", 40}, {"Device", 110}, {"Model", 140}, {"Ver.", 50}, {"Checksum", 80}}}) {
        devices.addColumn(ListColumn{caption, width, Alignment::Left});
    }
    form_.add(ControlKind::Label, "la_ActiveCaption")
        .placeIn(info)
        .setCaption("Active Device:")
        .setBounds(Bounds{10, 134, 90, 16});
    // The caption is read once here because the observer is not set yet; later changes come
    // through ActiveDeviceChanged.
    form_.add(ControlKind::Label, "la_ActiveDevice")
        .placeIn(info)
        .setCaption(utility_.form.activeDevice())
        .setBounds(Bounds{104, 134, 360, 16});
    form_.add(ControlKind::Label, "la_Port")
        .placeIn(info)
        .setCaption("  Port")
        .setBounds(Bounds{10, 166, 40, 16});
    form_.add(ControlKind::DropDownList, "cbo_ComList")
        .placeIn(info)
        .setBounds(Bounds{56, 162, 110, 21});
    form_.add(ControlKind::Button, "cb_Search")
        .placeIn(info)
        .setCaption("&Search")
        .setToolTip("Search Devices")
        .setBounds(Bounds{382, 160, 90, 26});

    // Page 2: the rotation pictures and the double-click window's button.
    auto& rotation = form_.control("fra_Rotation");
    // The index counts quarter turns, the same numbering as a device's Rotation value, which
    // ShowLoadedSettings uses to pick the option.
    const std::array<const char*, 4> degrees = {"  &0\u00b0 Rotation(Standard)",
                                                " 90\u00b0 Rotation", "180\u00b0 Rotation",
                                                "270\u00b0 Rotation"};
    for (int i = 0; i < 4; ++i) {
        form_.add(ControlKind::OptionButton, "opt_rotate", i)
            .placeIn(rotation)
            .setCaption(degrees[static_cast<std::size_t>(i)])
            .setBounds(Bounds{12, 24 + 26 * i, 170, 20});
    }
    form_.add(ControlKind::Picture, "pic_Rotation")
        .placeIn(rotation)
        .setBounds(Bounds{190, 24, 96, 96})
        .setColors(std::nullopt, utility::app::palette::Paper);
    // Despite its name this button opens the double-click window. It is added with index 1, so a
    // lookup has to give that index too.
    auto& dblClick = form_.add(ControlKind::Button, "cb_Calib", 1).placeIn(tabs, 2);
    dblClick.setCaption("DblClick").setBounds(Bounds{10, 244, 100, 28});
    dblClick.on.click = [this] { utility::app::OpenDblClickWindow(form_, utility_); };
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, as the loop variable is gone when a click comes. The
        // picture is drawn on its canvas first and then refreshed to show it.
        form_.control("opt_rotate", i).on.click = [this, i] {
            utility::app::DrawRotationPicture(form_.control("pic_Rotation").canvas(), i);
            form_.control("pic_Rotation").refresh();
        };
    }

    // Page 5: the display page.
    displayPage_ = std::make_unique<utility::app::DisplayPage>(
        form_, tabs, 5, utility_, [this] { form_.control("cb_Ok", 1).setEnabled(true); });

    // Page 6: the diagnostic's buttons.
    form_.add(ControlKind::Button, "cb_Diagnostic")
        .placeIn(tabs, 6)
        .setCaption("Dia&gnostic")
        .setEnabled(false)
        .setBounds(Bounds{10, 36, 100, 28});
    form_.add(ControlKind::Button, "cb_Detail")
        .placeIn(tabs, 6)
        .setCaption("De&tail ")
        .setEnabled(false)
        .setBounds(Bounds{118, 36, 100, 28});
    form_.add(ControlKind::Label, "la_SensorHint")
        .placeIn(tabs, 6)
        .setCaption("You can see  the status of sensors.")
        .setBounds(Bounds{10, 76, 300, 16});

    // The status line and the two buttons are placed in no page, so they stay in view whichever
    // tab is chosen. They lie below the tab control, which ends at y 350.
    form_.add(ControlKind::Label, "la_status").setBounds(Bounds{8, 360, 280, 18});
    auto& apply = form_.add(ControlKind::Button, "cb_Ok", 1);
    // The display page's change callback finds this button by name when it runs. The page can thus
    // be built before the button exists, provided it reports no change while it is being
    // constructed.
    apply.setCaption("&Apply").setBounds(Bounds{300, 356, 100, 28}).setEnabled(false);
    auto& close = form_.add(ControlKind::Button, "cb_Ok", 2);
    close.setCaption("&Close").setBounds(Bounds{408, 356, 100, 28});
    // This is a request that the form's closeRequest handler may refuse. The origin Code lets such
    // a handler tell it from the window's close box, which reports ControlMenu.
    close.on.click = [this] { form_.requestClose(CloseOrigin::Code); };

    // Sets the standard rotation as a starting choice; ShowLoadedSettings replaces it with the
    // device's own.
    form_.on.load = [this] {
        utility::app::DrawLogo(form_.control("pic_Logo").canvas());
        form_.control("opt_rotate", 0).setValue(1);
    };
    // Closing ends the program: the reader stops, the window is unhooked, the process ends.
    form_.on.unload = [this] { utility_.CloseRequest(); };
}

void MainWindowFrame::LoadDisplays() {
    // Device 0 is also the entry whose rotation ShowLoadedSettings shows.
    utility_.mActiveDevice = 0;
    displayPage_->Init_DisplayDeviceEx();
}

void MainWindowFrame::ShowLoadedSettings() {
    displayPage_->ShowDeviceSettings();
    // The mask keeps the index within the four options whatever was stored: 3 stays 3, and 5
    // becomes 1. The list of devices must have a first entry.
    form_.control("opt_rotate", utility_.devices[0].Rotation & 3).setValue(1);
    // Comes last, so that Apply ends up disabled even if showing the stored values sets off the
    // change callback.
    form_.control("cb_Ok", 1).setEnabled(false);
}

void MainWindowFrame::StatusChanged(const std::string& text) {
    form_.control("la_status").setCaption(text);
}

void MainWindowFrame::ActiveDeviceChanged(const std::string& label) {
    form_.control("la_ActiveDevice").setCaption(label);
}

}  // namespace orv::win32
