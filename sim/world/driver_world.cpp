/*
 * Assembles the simulated machine in order of dependency, each part taking references to those
 * built before it, and dismantles it in reverse. Construction leaves the driver unloaded; Boot
 * then loads it, adds the device and starts it. The serial line outlives the COM port, so a port
 * can leave and a new one be installed on the same line from the number, settings and write
 * observer kept here. The free functions decode a setting's bytes and build a ready-made registry.
 */
#include "sim/world/driver_world.h"

#include "driver/core/driver_entry.h"

namespace orv::sim {

namespace {}  // namespace

// The bytes are taken as little-endian and the value's type is not looked at: data 03 01 gives
// 0x0103, which is 259.
std::optional<uint32_t> SettingAsTheDriverReadsIt(const sim::registry::Value& value) {
    if (value.data.empty() || value.data.size() > 4) {
        return std::nullopt;
    }
    uint32_t number = 0;
    for (size_t i = 0; i < value.data.size(); ++i) {
        // The cast comes before the shift so that a fourth byte of 0x80 or more does not land in
        // the sign bit of an int.
        number |= static_cast<uint32_t>(value.data[i]) << (8 * i);
    }
    return number;
}

namespace {

// The COM port is the one the driver will open: Default\Port read as the driver reads it.
uint32_t PortFromRegistry(const sim::registry::Registry& registry) {
    const sim::registry::Value* port = registry.FindValue(kDefaultKey, "Port");
    // A missing value and unusable data both end as 0, which the constructor takes as no port to
    // install.
    if (port == nullptr) {
        return 0;
    }
    return SettingAsTheDriverReadsIt(*port).value_or(0);
}

}  // namespace

DriverWorld::DriverWorld(sim::registry::Registry registry, DriverWorldOptions options)
    : kernel_(std::make_unique<sim::Kernel>(options.clock)),
      registry_(std::make_unique<sim::registry::Registry>(std::move(registry))) {
    // The service key exists once the driver is installed, whatever its settings.
    registry_->CreateKey("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr");
    // The kernel gets a bare pointer, so the registry sits on the heap at a fixed address and is
    // detached before the kernel goes.
    kernel_->SetRegistry(registry_.get());
    line_ = std::make_unique<sim::SerialLine>(*kernel_);
    // A port number in the options wins over the registry. It is kept even when 0, and
    // ArriveComPort then refuses.
    const uint32_t port = options.comPort != 0 ? options.comPort : PortFromRegistry(*registry_);
    comPortNumber_ = port;
    comPortSettings_ = options.comPortSettings;
    if (port != 0) {
        comPort_ = sim::ComPort::Install(*kernel_, port, *line_, comPortSettings_);
    }
    if (options.controllerPresent) {
        controller_ = std::make_unique<sim::TouchController>(*kernel_, *line_, options.controller);
    }
    pnp_ = std::make_unique<sim::PnpManager>();
}

// The device goes before its driver is unloaded, while port and line still exist. The controller
// and the port hold references to the line, so they are destroyed ahead of it.
DriverWorld::~DriverWorld() {
    if (pnp_->state() != sim::PnpManager::DeviceState::None) {
        pnp_->Remove();
    }
    pnp_->UnloadDriver();
    pnp_.reset();
    controller_.reset();
    comPort_.reset();
    line_.reset();
    kernel_->SetRegistry(nullptr);
    kernel_.reset();
}

// A failed step returns at once and undoes nothing here; the destructor does the clean-up.
NtStatus DriverWorld::Boot() {
    NtStatus status = pnp_->LoadDriver(driver::DriverEntry, "OrvTmIrSr");
    if (!NtSuccess(status)) {
        return status;
    }
    status = pnp_->AddDevice();
    if (!NtSuccess(status)) {
        return status;
    }
    return pnp_->Start();
}

NtStatus DriverWorld::RemoveComPort(bool surprise) {
    if (comPort_ == nullptr) {
        return STATUS_NO_SUCH_DEVICE;
    }
    if (surprise) {
        comPort_->SurpriseRemove();
    } else {
        // A refused request returns before the reset below, so the port object stays in place and
        // usable.
        const NtStatus status = comPort_->RequestRemoval();
        if (!NtSuccess(status)) {
            return status;
        }
    }
    comPort_.reset();
    return STATUS_SUCCESS;
}

bool DriverWorld::ArriveComPort() {
    if (comPort_ != nullptr || comPortNumber_ == 0) {
        return false;
    }
    comPort_ = sim::ComPort::Install(*kernel_, comPortNumber_, *line_, comPortSettings_);
    // The new port is a fresh object, so the stored observer has to be handed to it again.
    if (comPort_ != nullptr && writeObserver_) {
        comPort_->SetWriteObserver(writeObserver_);
    }
    return comPort_ != nullptr;
}

void DriverWorld::SetComPortWriteObserver(sim::ComPort::WriteObserver observer) {
    writeObserver_ = std::move(observer);
    if (comPort_ != nullptr) {
        comPort_->SetWriteObserver(writeObserver_);
    }
}

// The context lies in the device object's own extension, so fetch it again after a removal instead
// of keeping the pointer.
driver::DeviceContext* DriverWorld::context() {
    kernel::DeviceObject* device = pnp_->functionDevice();
    return device == nullptr ? nullptr
                             : static_cast<driver::DeviceContext*>(kernel::DeviceExtension(device));
}

// CreateKey makes the missing parent keys too and returns null only for an invalid path, so the
// fixed paths need no check.
sim::registry::Registry TypicalSettings(uint32_t port) {
    sim::registry::Registry registry;
    sim::registry::Key* defaults = registry.CreateKey(kDefaultKey);
    defaults->SetValue(sim::registry::Value::Dword("Port", port));
    defaults->SetValue(sim::registry::Value::Dword("Rotation", 0));
    defaults->SetValue(sim::registry::Value::Dword("LogonSecurity", 0));
    defaults->SetValue(sim::registry::Value::Dword("Scroll", 0));
    defaults->SetValue(sim::registry::Value::Dword("LongP_RClick", 1));
    defaults->SetValue(sim::registry::Value::Dword("LongP_Time", 1000));
    defaults->SetValue(sim::registry::Value::Dword("LongP_Area", 20));
    sim::registry::Key* mode1 = registry.CreateKey(kMode1Key);
    mode1->SetValue(sim::registry::Value::Dword("CalibX0", 100));
    mode1->SetValue(sim::registry::Value::Dword("CalibX1", 3995));
    mode1->SetValue(sim::registry::Value::Dword("CalibY0", 120));
    mode1->SetValue(sim::registry::Value::Dword("CalibY1", 3980));
    mode1->SetValue(sim::registry::Value::Dword("OffsetX", 0));
    mode1->SetValue(sim::registry::Value::Dword("OffsetY", 0));
    mode1->SetValue(sim::registry::Value::Dword("ScrMaxResX", 65535));
    mode1->SetValue(sim::registry::Value::Dword("ScrMaxResY", 65535));
    mode1->SetValue(sim::registry::Value::Dword("TouchMode", 3));
    mode1->SetValue(sim::registry::Value::Dword("uOffsetX", 0));
    mode1->SetValue(sim::registry::Value::Dword("uOffsetY", 0));
    return registry;
}

}  // namespace orv::sim
