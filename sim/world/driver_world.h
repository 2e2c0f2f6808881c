// The whole driver in the simulated world: the kernel, the registry, a COM port with the touch
// controller on its line, the Plug and Play manager that loads the driver and adds, starts, stops
// and removes its device with the mouse class above it, and the utility's client.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "driver/core/device_context.h"
#include "sim/client/control_client.h"
#include "sim/comport/com_port.h"
#include "sim/controller/touch_controller.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/pnp/pnp_manager.h"
#include "sim/registry/registry.h"
#include "sim/serial/serial_line.h"

namespace orv::sim {

struct DriverWorldOptions {
    sim::Clock clock = sim::Clock::Virtual;
    // The COM port the controller hangs on; 0: the `Port` value of the registry.
    uint32_t comPort = 0;
    // No controller on the line (nothing answers).
    bool controllerPresent = true;
    sim::TouchControllerSettings controller;
    sim::ComPortSettings comPortSettings;
};

class DriverWorld {
public:
    // The world with `registry` as the machine's registry; nothing is loaded yet.
    explicit DriverWorld(sim::registry::Registry registry, DriverWorldOptions options = {});
    // Removes the device if one is present and unloads the driver, then tears the world down.
    ~DriverWorld();
    DriverWorld(const DriverWorld&) = delete;
    DriverWorld& operator=(const DriverWorld&) = delete;

    // Load, add and start, as the system does at boot; the status of the first step that failed.
    NtStatus Boot();

    sim::Kernel& kernel() { return *kernel_; }
    sim::registry::Registry& registry() { return *registry_; }
    sim::SerialLine& line() { return *line_; }
    // The COM port the controller hangs on; null while it is away.
    sim::ComPort* comPort() { return comPort_.get(); }
    // The COM port leaves: surprise (the adapter unplugged), or asked first (disabled), which a
    // file object still open on it vetoes (the port then stays). The removal's status.
    NtStatus RemoveComPort(bool surprise);
    // The COM port comes back on the same line, with the same number; false if none was away.
    bool ArriveComPort();
    // Told of the writes the COM port receives, whichever port arrives later too.
    void SetComPortWriteObserver(sim::ComPort::WriteObserver observer);
    sim::TouchController* controller() { return controller_.get(); }
    sim::PnpManager& pnp() { return *pnp_; }
    sim::MouseClass& mouse() { return pnp_->mouse(); }
    // The port device's context while the device exists.
    driver::DeviceContext* context();

private:
    std::unique_ptr<sim::Kernel> kernel_;
    std::unique_ptr<sim::registry::Registry> registry_;
    std::unique_ptr<sim::SerialLine> line_;
    std::unique_ptr<sim::ComPort> comPort_;
    uint32_t comPortNumber_ = 0;
    sim::ComPortSettings comPortSettings_;
    sim::ComPort::WriteObserver writeObserver_;
    std::unique_ptr<sim::TouchController> controller_;
    std::unique_ptr<sim::PnpManager> pnp_;
};

// The registry path of the driver's settings, and a registry holding `values` there.
inline constexpr char kDefaultKey[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default";
inline constexpr char kMode1Key[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1";

// A setting's value as the driver reads it: data of one to four bytes zero-extended, whatever
// its type; nullopt for data the driver leaves alone (none, or more than four bytes).
std::optional<uint32_t> SettingAsTheDriverReadsIt(const sim::registry::Value& value);

// A registry as the utility leaves it: both subkeys with a typical calibration on `port`.
sim::registry::Registry TypicalSettings(uint32_t port = 1);

}  // namespace orv::sim
