// The simulated desktop the configuration utility runs on: monitors and their adapters, the
// system's version, running programs, COM ports held by other programs, message boxes answered by
// a script, the program's folder with its optional INI file, the top-level windows by caption,
// and the user-mode processes. It shares the kernel (and so the virtual clock) and the registry
// with the driver's world. Everything the utility does that a replay shows goes to the observer.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/comport/com_port.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/registry/registry.h"
#include "sim/serial/serial_line.h"
#include "utility/platform/platform.h"

namespace orv::sim {

class SimPlatform;

struct MonitorSpec {
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t left = 0;
    int32_t top = 0;
    bool primary = true;
    int32_t bitsPerPixel = 32;
    bool mirroring = false;  // a mirroring driver's adapter
    bool detached = false;   // an adapter not attached to the desktop
    // The adapter's description (a mirroring driver's is "Mirror Driver").
    std::string adapter = "Simulated Display Adapter";
};

// The user's double-click settings: the time between the clicks and the rectangle the second
// click must fall in (SPI_SETDOUBLECLICKTIME, SM_CXDOUBLECLK, SM_CYDOUBLECLK).
struct DoubleClickSettings {
    uint32_t time = 500;
    int32_t width = 4;
    int32_t height = 4;
    bool operator==(const DoubleClickSettings&) const = default;
};

struct DesktopSettings {
    std::vector<MonitorSpec> monitors = {MonitorSpec{}};
    // What the system reports to a program whose manifest declares no compatibility.
    utility::platform::OsVersion version;
    // GetTickCount at the kernel's time 0: a machine up for a while (about 34 hours).
    uint32_t tickAtStart = 123'456'789;
    // The program's folder as the program sees it, and a host folder standing for it (where
    // Orvanta.ini may lie); empty: no INI file.
    std::string appFolder = "C:\\Program Files\\Orvanta";
    std::filesystem::path appDir;
    // Running programs besides the utility.
    std::vector<std::string> processes = {"explorer.exe"};
    DoubleClickSettings doubleClick;
    // The user-interface language (a language id): English (US) unless a test says otherwise.
    uint16_t uiLanguage = utility::platform::kLangEnglishUs;
    // Whether the system's arrow pointer loads (LoadCursor).
    bool arrowPointerLoads = true;
};

// Everything of the utility a replay traces.
class DesktopObserver {
public:
    virtual ~DesktopObserver() = default;
    virtual void Request(Time /*at*/, uint32_t /*code*/, const std::vector<uint8_t>& /*input*/,
                         uint32_t /*error*/) {}
    virtual void RegistrySet(Time /*at*/, const std::string& /*path*/,
                             const registry::Value& /*value*/) {}
    virtual void RegistryDelete(Time /*at*/, const std::string& /*path*/) {}
    virtual void Message(Time /*at*/, const std::string& /*title*/, const std::string& /*text*/,
                         int /*answer*/) {}
    virtual void Exit(Time /*at*/, int /*code*/) {}
    virtual void SecondStart(Time /*at*/, int /*key*/) {}
    virtual void Log(Time /*at*/, const std::string& /*text*/, long /*code*/) {}
    // The user's double-click settings changed by a program, and the pointers reloaded from the
    // user's scheme (the arrow's file, empty for the system's standard arrow).
    virtual void DoubleClickChanged(Time /*at*/, const DoubleClickSettings& /*settings*/) {}
    virtual void PointersReloaded(Time /*at*/, const std::string& /*arrow*/) {}
    // The link's state as the utility's window shows it.
    virtual void Mode(Time /*at*/, int /*mode*/) {}
    virtual void Frame(Time /*at*/, const std::vector<uint8_t>& /*frame*/) {}
    virtual void Status(Time /*at*/, const std::string& /*text*/) {}
    virtual void Device(Time /*at*/, const std::string& /*label*/) {}
    // The notification-area icon added (with its tip) or removed.
    virtual void TrayIcon(Time /*at*/, bool /*present*/, const std::string& /*tip*/) {}
    // An entry of the tray menu as the menu opens.
    virtual void MenuEntry(Time /*at*/, int /*index*/, bool /*checked*/, bool /*enabled*/) {}
    // The calibration screen refused a touch of target 0..3 ("far", "same-spot", "slide"), and
    // how far its result maps the farthest touch from its target, in pixels.
    virtual void CalibrationRefused(Time /*at*/, int /*target*/, const std::string& /*reason*/) {}
    virtual void CalibrationFit(Time /*at*/, double /*pixels*/) {}
};

class Desktop {
public:
    // Installs a COM port (with nothing on its line) for every "COM<n>" that
    // HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM lists and no port of the world has yet.
    // The default settings are passed as `DesktopSettings()`, not `{}`: a value-initialised
    // temporary is zeroed first, and GCC 12's optimiser takes the string inside a `{}` one for
    // maybe uninitialised when it inlines its destructor into the caller (an error under -Werror).
    Desktop(Kernel& kernel, registry::Registry& registry,
            DesktopSettings settings = DesktopSettings(), DesktopObserver* observer = nullptr);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Kernel& kernel() { return kernel_; }
    registry::Registry& registry() { return registry_; }
    DesktopObserver* observer() { return observer_; }

    // ---- The world's state (host context or any simulated thread).
    void SetMonitors(std::vector<MonitorSpec> monitors);
    std::vector<MonitorSpec> monitors() const;
    const DesktopSettings& settings() const { return settings_; }
    void StartProcess(const std::string& name);
    void EndProcess(const std::string& name);
    std::vector<std::string> processes() const;
    void SetDoubleClick(DoubleClickSettings settings);
    DoubleClickSettings doubleClick() const;
    // The pointers in force: reloaded from HKEY_CURRENT_USER\Control Panel\Cursors (the
    // arrow's file there; empty, or no value, for the standard arrow).
    void ReloadPointers();
    std::string arrowPointer() const;
    // The COM ports the desktop installed for SERIALCOMM, by number.
    std::vector<uint32_t> serialCommPorts() const;
    void SetPortBusy(int port, bool busy);
    bool PortBusy(int port) const;
    // Whether a COM port is held by the driver (set by the world).
    std::function<bool(int)> portOpenedByDriver;
    // The answer (IDOK, IDYES, ...) for the next message box; OK or Yes by default.
    void QueueAnswer(int answer);
    int NextAnswer(uint32_t flags);

    // The user-interface language, and the open-file dialog's scripted answers: what the next
    // dialog returns (its buffer's text), none for a cancel; a dialog with no answer queued is
    // cancelled.
    uint16_t UiLanguage() const;
    void SetUiLanguage(uint16_t language);
    void QueueFileAnswer(std::optional<std::string> answer);
    std::optional<std::string> NextFileAnswer();

    // ---- Top-level windows by caption.
    utility::platform::Handle AddWindow(const std::string& caption, SimPlatform* owner);
    void RemoveWindow(utility::platform::Handle window);
    utility::platform::Handle FindWindow(const std::string& caption) const;
    SimPlatform* WindowOwner(utility::platform::Handle window) const;

    // The INI file beside the program: whether it exists and its text.
    bool IniExists() const;
    std::string IniText() const;
    void CreateIni();

private:
    struct LonePort {
        std::unique_ptr<SerialLine> line;
        std::unique_ptr<ComPort> port;
    };
    void InstallSerialCommPorts();

    Kernel& kernel_;
    registry::Registry& registry_;
    DesktopSettings settings_;
    DesktopObserver* observer_;

    mutable std::mutex lock_;
    std::vector<MonitorSpec> monitors_;
    std::vector<std::string> processes_;
    std::set<int> busyPorts_;
    DoubleClickSettings doubleClick_;
    std::string arrowPointer_;
    std::deque<int> answers_;
    uint16_t uiLanguage_ = utility::platform::kLangEnglishUs;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::map<utility::platform::Handle, std::pair<std::string, SimPlatform*>> windows_;
    utility::platform::Handle nextWindow_ = 0x10010;
    bool iniCreated_ = false;
    std::vector<LonePort> ports_;
};

}  // namespace orv::sim
