// The main window's construction: its controls described, the display page's controls added,
// every behaviour attached; change tracking and the calibration-mode requests it shares with the
// windows it opens.
#include "utility/windows/f_main.h"

#include <exception>

#include "utility/windows/cursor_visibility.h"
#include "utility/windows/diagnostic_page.h"
#include "utility/windows/f_calib_t.h"
#include "utility/windows/f_dblclick.h"
#include "utility/windows/f_sensor.h"
#include "utility/windows/tool_windows.h"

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

FMain::FMain(forms::Application& app, Link& link)
    : app_(app),
      link_(link),
      form_(DescribedMainForm(app)),
      controls_(*form_),
      display_(
          *form_, link, [this] { MarkChanged(); }, numberWindows_),
      options_(*this) {
    wireEvents();
    options_.Wire();
    sensorSummary_ = SubscribeSensorSummary(link_, controls_.diagnostic, controls_.sensorSummary);
    link_.SetMainWindow(this);
}

FMain::~FMain() {
    link_.ForgetMainWindow(*this);
}

void FMain::wireEvents() {
    forms::Form& f = *form_;
    f.on.load = [this] { Load(); };
    f.on.activate = [this] { Activate(); };
    f.on.keyDown = [this](forms::KeyEvent& key) { KeyDown(key); };
    f.on.closeRequest = [this](forms::CloseRequest& request) { CloseRequest(request); };

    const MainControls& c = controls_;
    c.apply.on.click = [this] { Apply_Settings(); };
    c.close.on.click = [this] { form_->RequestClose(forms::CloseOrigin::Code); };
    c.endCheck.on.timer = [this] {
        controls_.endCheck.SetEnabled(false);
        form_->RequestClose(forms::CloseOrigin::Code);
    };
    c.autoLaunch.on.click = [this] { MarkChanged(); };
    // The COM list's choice is what Apply and "&Search" take.
    c.comList.on.click = [this] { MarkChanged(); };
    c.search.on.click = [this] { link_.search().Search(controls_.comList.text()); };

    // The windows and pages of the other parts.
    c.calibrate.on.click = [this] { OpenCalibration(*this); };
    c.dblClick.on.click = [this] { OpenDblClickWindow(*this); };
    c.diagnostic.on.click = [this] { OpenSensorWindow(*this); };
    c.detail.on.click = [this] { OpenSensorDebug(*this); };
    c.securityAdvanced.on.click = [this] { OpenSecurityAdvance(*this); };
    for (int i = 0; i < 2; ++i) {
        c.security[i].on.click = [this, i] {
            if (controls_.security[i].value() != 0) {
                SecurityOptionClick(*this, i);
            }
        };
        c.cursorButtons[i].on.click = [this, i] { CursorButtonClick(*this, i); };
    }
    c.buttonWindow.on.click = [this] { ButtonWindowClick(*this); };
}

void FMain::MarkChanged() {
    controls_.apply.SetEnabled(true);
}

void FMain::ClearChanged() {
    controls_.apply.SetEnabled(false);
}

bool FMain::changed() const {
    return controls_.apply.enabled();
}

}  // namespace orv::utility::windows
