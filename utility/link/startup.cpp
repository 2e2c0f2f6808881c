// Start-up and shutdown: the entry procedure (one running copy, the system check, the monitor
// list, the version values), the link's start, the part of the main window's load and
// activation that the link owns, and the end of everything.
#include "orv/control_codes.h"
#include "utility/link/os_version.h"
#include "utility/link/utility.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr int kKeyF5 = 116;
constexpr int kKeyF6 = 117;
constexpr int kKeyF7 = 118;
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

}  // namespace

Utility::Utility(platform::Platform& system) : sys_(system) {}

void Utility::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

void Utility::NotifyRunningInstance(int keyCode) {
    const platform::Handle window = sys_.FindWindow(kMainCaption);
    if (window != 0) {
        sys_.SendMessage(window, platform::kWmKeyDown, static_cast<uintptr_t>(keyCode), 0);
    }
}

void Utility::Main(const std::string& line) {
    if (sys_.FindWindow(kMainCaption) != 0) {
        // The running copy gets a key press in place of a second start; without a keyDown hook, F5
        // shows its window. The whole line has to equal /mouse here, so a further switch or a
        // stray space selects F5.
        NotifyRunningInstance(ToLower(line) == "/mouse" ? kKeyF6 : kKeyF5);
        return;
    }
    platform::OsVersion version;
    const bool known = sys_.GetVersion(&version);
    // Class 6 is the NT platform with a major version other than 3 and 4.
    if (!known || OsClass(version) != 6) {
        sys_.MessageBox("Run only in Windows 2000/XP. Unable to advance this process anymore.",
                        kMainCaption, platform::kMbOk);
        return;
    }
    // Needed before LoadMainWindow, whose LoadDeviceSettings resets a display number that is not
    // below monitors.count.
    LoadMonitorList(sys_, monitors, Normalisation::Primary);
    if (!sys_.GetVersion(&version)) {
        return;
    }
    OsPlatform = OsPlatformText(version);
    OsVersionNumberValue = OsVersionNumber(version);

    commandLine = line;
    // The handler captures this, so the object must outlive the window. An installed keyDown or
    // closeRequest hook takes its message entirely; the built-in branches further down run when
    // that hook is absent.
    mainWindow_ = sys_.CreateMainWindow(
        kMainCaption, [this](uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) -> intptr_t {
            if (message == platform::kWmTimer) {
                switch (wParam) {
                    case kTmSendProc:
                        SendProcTick();
                        break;
                    case kTmRecvProc:
                        RecvProcTick();
                        break;
                    case kTmRecvChk:
                        RecvChkTick();
                        break;
                    case kTmSecuFileProc:
                        if (hooks.securityTick) {
                            hooks.securityTick();
                        }
                        break;
                    default:
                        break;
                }
            } else if (message == platform::kWmKeyDown && hooks.keyDown) {
                hooks.keyDown(static_cast<int>(wParam));
            } else if (message == platform::kWmClose && hooks.closeRequest) {
                hooks.closeRequest();
            } else if (message == platform::kWmKeyDown) {
                if (wParam == kKeyF5) {
                    form.minimised = false;
                    form.visible = true;
                    sys_.ShowWindow(mainWindow_, true, false);
                } else if (wParam == kKeyF7) {
                    BackgroundMode = true;
                }
            } else if (message == platform::kWmClose) {
                CloseRequest();
            }
            return 0;
        });
    // The receive timer runs from the window's creation.
    sys_.SetTimer(mainWindow_, kTmRecvProc, 1);
    if (hooks.createWindows) {
        hooks.createWindows();
    }
    // With this hook set, loading is left to it: LoadMainWindow and the switch handling below are
    // skipped, and the hook receives the command line.
    if (hooks.createMainWindow) {
        hooks.createMainWindow(commandLine);
        sys_.RunMessageLoop();
        return;
    }
    LoadMainWindow();

    // The first activation takes the command line.
    const std::string switches = Trim(commandLine);
    // Switches are searched for anywhere in the text, so they combine: "/mouse /security" hides
    // the window and sets BackgroundMode.
    if (!switches.empty()) {
        if (ContainsNoCase(switches, "/mouse")) {
            form.visible = false;
        }
        if (ContainsNoCase(switches, "/logon") || ContainsNoCase(switches, "/security")) {
            form.visible = false;
            BackgroundMode = true;
        }
        if (ContainsNoCase(switches, "/o1")) {
            // Deletes the RunOnce value; the entry of the same name under Run stays.
            RunKeyDelete("Orvirsrmon", kRunOnceKey);
        }
        commandLine.clear();
    } else if (form.minimised) {
        form.minimised = false;
        form.visible = true;
        sys_.ShowWindow(mainWindow_, true, false);
    }
    sys_.RunMessageLoop();
}

// The order matters: the port list is filled before the port is looked up in it, the device
// settings are read before the port name is built, and working is copied once applied holds the
// stored options.
void Utility::LoadMainWindow() {
    if (mActiveDevice < 0) {
        mActiveDevice = 0;
    }
    FillComList();
    mActiveDevice = 0;
    mCurDevice = 0;
    LoadDefaultSettings();
    LoadDeviceSettings();
    // Port 3 looks for COM3 whatever the case. Without a match comText stays as it was.
    const std::string port = "COM" + std::to_string(devices[0].Port);
    for (const std::string& entry : form.comList) {
        if (ToLower(entry) == ToLower(port)) {
            form.comText = entry;
        }
    }
    LoadAutoStart();
    working = applied;
    TouchEnableState = -1;
    ControlOnOff(false);
    Start_DriverTalk();
    form.applyEnabled = false;
    StartTimer(kTimerSecurity, 3000);
}

// The zero checks let a repeated call keep the existing event and message hook, while the mode and
// the send timer are set again.
void Utility::Start_DriverTalk() {
    if (readEvent_ == 0) {
        Start_WaitEvent();
    }
    if (messageNumber_ == 0) {
        HookMessages();
    }
    SetMode(kModeOpenDriver);
    StartTimer(kTimerSend, 500);
}

void Utility::CloseRequest() {
    StopListen();
    UnhookMessages();
    AllTerminate();
}

void Utility::AllTerminate() {
    DebugLog("AllTerminate Enter..");
    if (gappMode == kModeCalibration && IsDriverOpen()) {
        // The driver leaves calibration mode and takes up its settings again.
        SendToDevice(2, static_cast<int32_t>(ControlFunction::CalibEnd), std::vector<uint8_t>{0},
                     false);
    }
    // The listening thread is ended before the device and the events are closed. The calibration
    // request above comes earlier still, as it needs the open driver.
    KillListenThread();
    CloseControlDevice();
    CloseWaitEvents();
    sys_.ExitProcess(0);
}

}  // namespace orv::utility
