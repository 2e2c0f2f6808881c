// A port device's serial channel in the simulated world, for tests and tools: a registry with
// the driver's service key, a serial line with a COM port at the host end and a touch controller
// at the device end, and a device context (from TouchRig: touch path, mouse class) with its
// serial channel initialised and its remove lock ready. Starts no thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/core/device_context.h"
#include "driver/core/testing/touch_rig.h"
#include "sim/comport/com_port.h"
#include "sim/controller/touch_controller.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/registry/registry.h"
#include "sim/serial/serial_line.h"

namespace orv::driver::testing {

struct SerialRigOptions {
    // The COM number installed on the line; 0: no COM port at all.
    uint32_t comPort = 3;
    sim::ComPortSettings port;
    // A controller at the device end of the line.
    bool controllerPresent = true;
    sim::TouchControllerSettings controller;
    // Writes every value of `Ser001\Default` and `Ser001\Mode1` (Port = comPort, an identity
    // calibration over 0..4095 onto 0..65535); false: a fresh installation, without `Ser001`.
    bool settings = true;
};

class SerialRig {
public:
    // The kernel's registry is the rig's from now on; g_Driver starts zeroed, with the registry
    // path of the driver's service key.
    explicit SerialRig(sim::Kernel& kernel, const SerialRigOptions& options = {});
    // Stops the reader thread if it runs, releases the port and frees the channel and context.
    ~SerialRig();
    SerialRig(const SerialRig&) = delete;
    SerialRig& operator=(const SerialRig&) = delete;

    // Full path of the driver's service key in the registry model.
    static const char* ServiceKey();

    DeviceContext* context() { return touch_->context(); }
    TouchRig& touch() { return *touch_; }
    sim::Kernel& kernel() { return kernel_; }
    sim::registry::Registry& registry() { return registry_; }
    sim::SerialLine& line() { return line_; }
    sim::ComPort* port() { return port_.get(); }
    sim::TouchController* controller() { return controller_.get(); }

    // Writes a value under `Ser001\<subkey>` ("Default" or "Mode1"), creating the keys. Call while
    // no simulated thread runs.
    void SetValue(const std::string& subkey, sim::registry::Value value);
    void SetSetting(const std::string& subkey, const std::string& name, uint32_t value);

    // Runs fn on a simulated thread at passive level and returns once it has ended.
    void Run(const std::function<void()>& fn);
    // StartReaderThread / StopReaderThread, each on a simulated thread.
    void StartReader();
    void StopReader();

    // Opens the gate for frames meant for the utility, as its first read does.
    void OpenUtilityGate();
    // Takes every frame stored for the utility so far, oldest first.
    std::vector<std::vector<uint8_t>> TakeUtilityFrames();

private:
    sim::Kernel& kernel_;
    sim::registry::Registry registry_;
    sim::SerialLine line_;
    std::unique_ptr<sim::TouchController> controller_;
    std::unique_ptr<sim::ComPort> port_;
    std::unique_ptr<TouchRig> touch_;
    bool readerStarted_ = false;
};

}  // namespace orv::driver::testing
