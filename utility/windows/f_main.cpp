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

FMain::FMain(forms::Application& app, Utility& link)
    : app_(app),
      link_(link),
      form_(std::make_unique<forms::Form>(app, kMainFormName, kMainCaption,
                                          forms::Bounds{0, 0, kMainWidth, kMainHeight})),
      options_(*this) {
    BuildMainForm(*form_);
    BuildDisplayPage(*this, form_->control("fra_Display"));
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

    control("cb_Ok", 1).on.click = [this] { Apply_Settings(); };
    control("cb_Ok", 2).on.click = [this] { form_->requestClose(forms::CloseOrigin::Code); };
    control("Tm_EndChk").on.timer = [this] {
        control("Tm_EndChk").setEnabled(false);
        form_->requestClose(forms::CloseOrigin::Code);
    };
    control("chk_AutoLaunch").on.click = [this] {
        link_.form.autoLaunch = control("chk_AutoLaunch").value() == 1;
        MarkChanged();
    };
    // The COM list's choice is what Apply and "&Search" take.
    control("cbo_ComList").on.click = [this] {
        link_.form.comText = control("cbo_ComList").text();
        MarkChanged();
    };
    control("cb_Search").on.click = [this] { link_.Search(); };

    // The windows and pages of the other parts.
    control("cb_Calib", 0).on.click = [this] { OpenCalibration(*this); };
    control("cb_Calib", 1).on.click = [this] { OpenDblClickWindow(*this); };
    control("cb_SensorStatus").on.click = [this] { OpenSensorWindow(*this); };
    control("cb_detail").on.click = [this] { OpenSensorDebug(*this); };
    control("cb_secqadv").on.click = [this] { OpenSecurityAdvance(*this); };
    for (int i = 0; i < 2; ++i) {
        control("opt_secu", i).on.click = [this, i] {
            if (control("opt_secu", i).value() != 0)
                SecurityOptionClick(*this, i);
        };
        control("cb_Cursor", i).on.click = [this, i] { CursorButtonClick(*this, i); };
    }
    control("cb_ButtonWindow").on.click = [this] { ButtonWindowClick(*this); };
}

void FMain::MarkChanged() {
    control("cb_Ok", 1).setEnabled(true);
}

void FMain::ClearChanged() {
    control("cb_Ok", 1).setEnabled(false);
}

bool FMain::changed() const {
    return form_->control("cb_Ok", 1).enabled();
}

void FMain::StartCalib() {
    windows::StartCalib(link_);
}

void FMain::StopCalib() {
    windows::StopCalib(link_);
}

}  // namespace orv::utility::windows
