// Start-up and shutdown: the entry procedure (one running copy, the system check, the monitor
// list, the version values, the program's window and its windows), the link's start, and the
// end of everything.
#include "orv/control_codes.h"
#include "utility/link/link.h"
#include "utility/link/os_version.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr int kKeyF5 = 116;
constexpr int kKeyF6 = 117;

}  // namespace

Link::Link(platform::Platform& system) : sys_(system) {}

void Link::DebugLog(const std::string& text, long code) {
    sys_.DebugOutput(text, code);
}

void Link::NotifyRunningInstance(int keyCode) {
    const platform::Handle window = sys_.FindWindow(kMainCaption);
    if (window != 0) {
        sys_.SendMessage(window, platform::kWmKeyDown, static_cast<uintptr_t>(keyCode), 0);
    }
}

void Link::Load_MonitorList(Normalisation normalisation) {
    LoadMonitorList(sys_, monitors_, normalisation);
}

void Link::Main(const std::string& commandLine, const std::function<void()>& makeWindows) {
    if (sys_.FindWindow(kMainCaption) != 0) {
        NotifyRunningInstance(ToLower(commandLine) == "/mouse" ? kKeyF6 : kKeyF5);
        return;
    }
    platform::OsVersion version;
    const bool known = sys_.GetVersion(&version);
    if (!known || OsClass(version) != 6) {
        sys_.MessageBox("Run only in Windows 2000/XP. Unable to advance this process anymore.",
                        kMainCaption, platform::kMbOk);
        return;
    }
    Load_MonitorList(Normalisation::Primary);
    if (!sys_.GetVersion(&version)) {
        return;
    }
    OsPlatform_ = OsPlatformText(version);
    OsVersionNumber_ = utility::OsVersionNumber(version);

    programWindow_ = sys_.CreateMainWindow(
        kMainCaption, [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return ProgramWindowProc(message, wParam, lParam);
        });
    queue_.SetWindow(programWindow_);
    // The receive timer runs from the window's creation.
    sys_.SetTimer(programWindow_, kTmRecvProc, 1);
    if (makeWindows) {
        makeWindows();
    }
    report_.mainWindow().CreateMainWindow(commandLine);
    report_.MainWindowCreated();
    sys_.RunMessageLoop();
}

intptr_t Link::ProgramWindowProc(uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
    if (message == platform::kWmTimer) {
        switch (wParam) {
            case kTmSendProc:
                queue_.SendProcTick();
                break;
            case kTmRecvProc:
                queue_.RecvProcTick();
                break;
            case kTmRecvChk:
                queue_.RecvChkTick();
                break;
            case kTmSecuFileProc:
                report_.mainWindow().SecurityTimer();
                break;
            default:
                break;
        }
    } else if (message == platform::kWmKeyDown) {
        report_.mainWindow().KeyDown(static_cast<int>(wParam));
    } else if (message == platform::kWmClose) {
        report_.mainWindow().CloseRequested();
    }
    return 0;
}

void Link::Start_DriverTalk() {
    if (!driver_.HasReadEvent()) {
        driver_.Start_WaitEvent();
    }
    if (!driver_.MessagesHooked()) {
        driver_.HookMessages(programWindow_);
    }
    queue_.SetMode(kModeOpenDriver);
    queue_.StartTimer(kTimerSend, 500);
}

void Link::AllTerminate() {
    DebugLog("AllTerminate Enter..");
    if (queue_.gappMode() == kModeCalibration && driver_.IsDriverOpen()) {
        // The driver leaves calibration mode and takes up its settings again.
        queue_.SendToDevice(kRequestDeviceControl, static_cast<int32_t>(ControlFunction::CalibEnd),
                            std::vector<uint8_t>{0}, false);
    }
    driver_.KillListenThread();
    driver_.CloseControlDevice();
    driver_.CloseWaitEvents();
    sys_.ExitProcess(0);
}

}  // namespace orv::utility
