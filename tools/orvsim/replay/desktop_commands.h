// What the capture's utility and desktop commands do: the simulated desktop beside the driver's
// world, the configuration utility started (and started again) on it, and the trace lines of
// what the utility does:
//
//   <time> app request <NAME> [hex input] error=<n>   a device-control call of the utility
//   <time> app frame <hex>                           a frame the window thread took
//   <time> app mode <n>                              gappMode changed
//   <time> app status "<text>"                       the status line changed
//   <time> app device "<label>"                      the active-device label changed
//   <time> app message "<title>" "<text>" <answer>   a message box and the script's answer
//   <time> app exit <code>                           the utility's process ended
//   <time> app second-start <key>                    a second copy handed its key on and ended
//   <time> app log "<text>" <code>                   a trace of the utility (--debug-log)
//   <time> app tray-icon "<tip>" | removed           the tray icon added or removed
//   <time> app menu <index> checked=<0|1> enabled=<0|1>  each entry of the tray menu as it opens
//   <time> app calibration refused <target> <reason> the calibration screen refused a touch
//   <time> app calibration fit <pixels>              how well the calibration's result fits
//   <time> registry set <ROOT>\<path>\<value> <data> a registry write of the utility
//   <time> registry delete <ROOT>\<path>\<value>     a registry delete of the utility
//   <time> app control <form>.<control> ...          app dump: one line per control
//   <time> app window <form> shown|hidden|closed     a window of the utility
//   <time> desktop dblclick <ms> <width> <height>    the utility changed the double-click settings
//   <time> desktop pointers "<arrow file>"           the utility had the pointers reloaded
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/desktop/desktop.h"
#include "sim/desktop/desktop_user.h"
#include "sim/desktop/utility_app.h"
#include "sim/world/driver_world.h"
#include "tools/orvsim/capture/desktop_command_parse.h"
#include "tools/orvsim/report/trace_writer.h"

namespace orv::tools {

class SessionAccount;

struct DesktopOptions {
    std::string appDir;
    bool debugLog = false;
    // Makes the utility's windows at its start (none: a utility without windows).
    sim::UtilityApp::WindowsFactory windows;
    // The folder where `app picture` lines save their files (a relative name is taken from
    // it); empty: the current folder.
    std::string pictureDir;
    // Told of the utility's steps and the desktop's monitors for the session's account.
    SessionAccount* account = nullptr;
};

// An act on the utility's windows that was refused when it ran: its line and why.
struct RefusedAct {
    int line = 0;
    std::string message;
};

class DesktopCommands final : public sim::DesktopObserver {
public:
    DesktopCommands(sim::DriverWorld& world, TraceWriter& trace, const DesktopOptions& options);
    ~DesktopCommands() override;
    DesktopCommands(const DesktopCommands&) = delete;
    DesktopCommands& operator=(const DesktopCommands&) = delete;

    // Host context: one command at its time.
    void Run(const DesktopCommand& command);
    // Host context, at the end of the run: every utility still running ends with its process.
    void Finish();
    sim::Desktop& desktop() { return desktop_; }
    // The first act on the windows that was refused (the trace stopped there).
    std::optional<RefusedAct> refused() const;

    void Request(sim::Time at, uint32_t code, const std::vector<uint8_t>& input,
                 uint32_t error) override;
    void RegistrySet(sim::Time at, const std::string& path,
                     const sim::registry::Value& value) override;
    void RegistryDelete(sim::Time at, const std::string& path) override;
    void Message(sim::Time at, const std::string& title, const std::string& text,
                 int answer) override;
    void Exit(sim::Time at, int code) override;
    void SecondStart(sim::Time at, int key) override;
    void Log(sim::Time at, const std::string& text, long code) override;
    void DoubleClickChanged(sim::Time at, const sim::DoubleClickSettings& settings) override;
    void PointersReloaded(sim::Time at, const std::string& arrow) override;
    void Mode(sim::Time at, int mode) override;
    void Frame(sim::Time at, const std::vector<uint8_t>& frame) override;
    void Status(sim::Time at, const std::string& text) override;
    void Device(sim::Time at, const std::string& label) override;
    void TrayIcon(sim::Time at, bool present, const std::string& tip) override;
    void MenuEntry(sim::Time at, int index, bool checked, bool enabled) override;
    void CalibrationRefused(sim::Time at, int target, const std::string& reason) override;
    void CalibrationFit(sim::Time at, double pixels) override;

private:
    struct Program {
        std::unique_ptr<sim::UtilityApp> app;
        std::unique_ptr<sim::DesktopUser> user;
    };
    // Queues an act to the running utility's window thread.
    void Act(const DesktopCommand& act);
    void Refuse(int line, const std::string& message);

    sim::DriverWorld& world_;
    TraceWriter& trace_;
    DesktopOptions options_;
    sim::Desktop desktop_;
    std::vector<Program> apps_;
    mutable std::mutex refusedLock_;
    std::optional<RefusedAct> refused_;
};

// The data of a registry value as a trace shows it: dword:%08x, "text", hex:.. or hex(N):..
std::string RegistryData(const sim::registry::Value& value);

}  // namespace orv::tools
