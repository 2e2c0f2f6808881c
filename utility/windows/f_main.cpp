// The main window's construction: its controls described, the display page's controls added,
// every behaviour attached; change tracking and the calibration-mode requests it shares with the
// windows it opens.
#include "utility/windows/f_main.h"

#include <exception>

#include "orv/control_codes.h"
#include "utility/windows/f_calib_t.h"
#include "utility/windows/tool_windows.h"
#include "utility/windows/window_hooks.h"

namespace orv::utility::windows {

namespace {

// The window as described, the display page's controls in their frame included.
std::unique_ptr<forms::Form> DescribedMainForm(forms::Application& app) {
    auto form = std::make_unique<forms::Form>(app, kMainFormName, kMainCaption,
                                              forms::Bounds{0, 0, kMainWidth, kMainHeight});
    BuildMainForm(*form);
    DisplayPage::Describe(*form, form->bind(forms::ControlKind::Frame, "fra_Display"));
    return form;
}

}  // namespace

FMain::FMain(forms::Application& app, Utility& link)
    : app_(app),
      link_(link),
      form_(DescribedMainForm(app)),
      controls_(*form_),
      display_(
          *form_, link, [this] { MarkChanged(); }, numberWindows_),
      options_(*this) {
    wireEvents();
    options_.Wire();
    link_.form.SetWindow(this);
    // What reaches the program's window from outside: a second start's key, the close box and
    // the system's close, the display-change notification.
    link_.hooks.createMainWindow = [this](const std::string& commandLine) { Create(commandLine); };
    link_.hooks.keyDown = [this](int key) {
        forms::KeyEvent event{static_cast<forms::KeyCode>(key), 0};
        KeyDown(event);
    };
    link_.hooks.closeRequest = [this] { form_->requestClose(forms::CloseOrigin::ControlMenu); };
    link_.hooks.displayChanged = [this] { Init_DisplayDevice(*this); };
}

FMain::~FMain() {
    link_.form.SetWindow(nullptr);
    link_.hooks.createMainWindow = nullptr;
    link_.hooks.keyDown = nullptr;
    link_.hooks.closeRequest = nullptr;
    link_.hooks.displayChanged = nullptr;
}

void FMain::wireEvents() {
    forms::Form& f = *form_;
    f.on.load = [this] { Load(); };
    f.on.activate = [this] { Activate(); };
    f.on.keyDown = [this](forms::KeyEvent& key) { KeyDown(key); };
    f.on.closeRequest = [this](forms::CloseRequest& request) { CloseRequest(request); };

    const MainControls& c = controls_;
    c.apply.on.click = [this] { Apply_Settings(); };
    c.close.on.click = [this] { form_->requestClose(forms::CloseOrigin::Code); };
    c.endCheck.on.timer = [this] {
        controls_.endCheck.setEnabled(false);
        form_->requestClose(forms::CloseOrigin::Code);
    };
    c.autoLaunch.on.click = [this] {
        link_.form.autoLaunch = controls_.autoLaunch.value() == 1;
        MarkChanged();
    };
    // The COM list's choice is what Apply and "&Search" take.
    c.comList.on.click = [this] {
        link_.form.comText = controls_.comList.text();
        MarkChanged();
    };
    c.search.on.click = [this] { link_.Search(); };

    // The windows and pages of the other parts.
    c.calibrate.on.click = [this] { OpenCalibration(*this); };
    c.dblClick.on.click = [this] { OpenDblClickWindow(*this); };
    c.diagnostic.on.click = [this] { OpenSensorWindow(*this); };
    c.detail.on.click = [this] { OpenSensorDebug(*this); };
    c.securityAdvanced.on.click = [this] { OpenSecurityAdvance(*this); };
    for (int i = 0; i < 2; ++i) {
        c.security[i].on.click = [this, i] {
            if (controls_.security[i].value() != 0)
                SecurityOptionClick(*this, i);
        };
        c.cursorButtons[i].on.click = [this, i] { CursorButtonClick(*this, i); };
    }
    c.buttonWindow.on.click = [this] { ButtonWindowClick(*this); };
}

void FMain::MarkChanged() {
    controls_.apply.setEnabled(true);
}

void FMain::ClearChanged() {
    controls_.apply.setEnabled(false);
}

bool FMain::changed() const {
    return controls_.apply.enabled();
}

void FMain::StartCalib() {
    windows::StartCalib(link_);
}

void FMain::StopCalib() {
    windows::StopCalib(link_);
}

}  // namespace orv::utility::windows
