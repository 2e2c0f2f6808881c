// The configuration utility as a program on the simulated desktop: a process (SimPlatform) that
// runs the utility's entry procedure on its first thread, with the link's state changes going to
// the desktop's observer. A second start is a second UtilityApp while the first runs.
#pragma once

#include <memory>
#include <string>

#include "sim/desktop/desktop.h"
#include "sim/desktop/sim_platform.h"
#include "utility/link/utility.h"

namespace orv::sim {

class UtilityApp final : public utility::LinkEvents, public utility::LinkFormObserver {
public:
    explicit UtilityApp(Desktop& desktop);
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
    utility::Utility& utility() { return utility_; }
    SimPlatform& platform() { return platform_; }

    void ModeChanged(int16_t mode) override;
    void FrameTaken(const std::vector<uint8_t>& frame) override;
    void StatusChanged(const std::string& text) override;
    void ActiveDeviceChanged(const std::string& label) override;

private:
    Desktop& desktop_;
    SimPlatform platform_;
    utility::Utility utility_;
};

}  // namespace orv::sim
