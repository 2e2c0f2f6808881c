// The configuration utility as a program on the simulated desktop: a process (SimPlatform) that
// runs the utility's entry procedure on its first thread, watching what its link reports for the
// desktop's observer. Its windows are headless forms on its own window thread
// (DesktopWindowThread), made by the windows factory when the program's window exists. A second
// start is a second UtilityApp while the first runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sim/desktop/desktop.h"
#include "sim/desktop/desktop_window_thread.h"
#include "sim/desktop/sim_platform.h"
#include "sim/forms/headless_backend.h"
#include "utility/forms/application.h"
#include "utility/link/link.h"

namespace orv::sim {

class UtilityApp final : public utility::LinkObserver {
public:
    // Makes the program's windows on the window thread; what it returns keeps them, until the
    // UtilityApp goes.
    using WindowsFactory =
        std::function<std::shared_ptr<void>(utility::Link&, orv::forms::Application&)>;

    explicit UtilityApp(Desktop& desktop, WindowsFactory windows = {});
    ~UtilityApp() override;
    UtilityApp(const UtilityApp&) = delete;
    UtilityApp& operator=(const UtilityApp&) = delete;

    // Host context or a simulated thread: the program starts with this command line.
    void Start(const std::string& commandLine = "");
    // Host context: a close request from the window's close box.
    void Close();
    // Host context: the display-change notification.
    void DisplayChange();
    // Host context: the process is ended from outside (the end of a run).
    void Kill();
    bool ended() const { return platform_.ended(); }

    // Read only while the utility's threads are blocked (virtual clock, host context).
    utility::Link& link() { return link_; }
    SimPlatform& platform() { return platform_; }
    // The program's windows (on the window thread; read from outside only while it is blocked).
    orv::forms::Application& forms() { return forms_; }
    sim::forms::HeadlessBackend& backend() { return backend_; }
    DesktopWindowThread& windowThread() { return thread_; }

    void ModeChanged(int16_t mode) override;
    void FrameTaken(const std::vector<uint8_t>& frame) override;
    void StatusChanged(const std::string& text) override;
    void ActiveDeviceChanged(const std::string& label) override;
    void CalibrationRefused(int16_t target, const std::string& reason) override;
    void CalibrationFit(double pixels) override;

private:
    Desktop& desktop_;
    SimPlatform platform_;
    utility::Link link_;
    DesktopWindowThread thread_{platform_};
    sim::forms::HeadlessBackend backend_;
    orv::forms::Application forms_{thread_, backend_};
    WindowsFactory factory_;
    std::shared_ptr<void> windows_;
};

}  // namespace orv::sim
