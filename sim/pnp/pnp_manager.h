// The simulated Plug and Play and power manager: loads a driver, enumerates one root device for
// it (a physical device object of the root bus, the driver's function device, then its upper
// filters as the system builds them: the device's own from its INF, then those of its setup
// class; the Mouse class lists the mouse class driver `mouclass`), and moves that device through
// start, stop, surprise removal, removal and power states with the requests the system sends.
//
// Every operation sends its requests through the kernel layer from a simulated thread. Called
// from a simulated thread, an operation runs on that thread; called from the host (a test), it
// runs on a new simulated thread and returns when that thread is done, running the world
// meanwhile (virtual clock) or waiting for it (real clock). From a host event (Kernel::At), spawn
// a simulated thread that calls the operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/kernel/io.h"
#include "driver/kernel/strings.h"
#include "sim/kernel/sim_objects.h"
#include "sim/mouse/mouse_class.h"

namespace orv::sim {

using DriverEntryRoutine = NtStatus (*)(kernel::DriverObject* driver,
                                        const kernel::UnicodeString* registryPath);

class PnpManager {
public:
    enum class DeviceState { None, Added, Started, Stopped, SurpriseRemoved };

    // Needs the kernel in force; the manager must not outlive it.
    PnpManager();
    // A device still present is taken away (surprise removal, then removal), as at shutdown, so
    // that what its driver holds is given back while the kernel is there.
    ~PnpManager();
    PnpManager(const PnpManager&) = delete;
    PnpManager& operator=(const PnpManager&) = delete;

    // Creates the driver object and calls `entry` with the registry path
    // "\Registry\Machine\System\CurrentControlSet\Services\<serviceName>" at passive level;
    // returns what the entry returned. A driver whose entry failed is not loaded.
    NtStatus LoadDriver(DriverEntryRoutine entry, const std::string& serviceName);
    // Calls the driver's unload routine (if it set one) once no device of it is left.
    NtStatus UnloadDriver();

    // The device's own upper filters (the INF's device-level UpperFilters), below the class's.
    // Only `mouclass` is known; another name fails the add with STATUS_OBJECT_NAME_NOT_FOUND.
    void SetDeviceUpperFilters(std::vector<std::string> filters);
    // A root-enumerated device: the bus's physical device object, the driver's add-device routine,
    // then the device's upper filters and the class's (`mouclass`), each attached on top.
    // STATUS_DEVICE_BUSY while a device is present.
    NtStatus AddDevice();
    // START to the top of the stack; then each instance of the mouse class, from the lowest up,
    // connects to the device below it and opens the port device; a refused connect fails the
    // start, as the class driver fails its own start.
    NtStatus Start();
    // QUERY_STOP, then STOP (or CANCEL_STOP when the query failed).
    NtStatus Stop();
    // QUERY_STOP, then CANCEL_STOP: another driver of the stack, or a resource rebalance that
    // did not happen, calls the stop off. The query's status; the device stays started.
    NtStatus CancelledStop();
    // SURPRISE_REMOVAL: the hardware is gone.
    NtStatus SurpriseRemove();
    // QUERY_REMOVE then REMOVE (CANCEL_REMOVE when the query failed), or REMOVE alone after a
    // surprise removal; the physical device object then goes too.
    NtStatus Remove();
    // QUERY_REMOVE, then CANCEL_REMOVE: the removal vetoed elsewhere (a program holding a handle,
    // another driver of the stack). The query's status; the device stays as it was.
    NtStatus CancelledRemove();
    // A device set-power request (1 = D0 .. 4 = D3) to the top of the stack.
    NtStatus SetDevicePower(int32_t deviceState);
    // A system set-power request (1 = working .. 6 = shut down) to the top of the stack.
    NtStatus SetSystemPower(int32_t systemState);

    kernel::DriverObject* driver() const { return driver_; }
    kernel::DeviceObject* physicalDevice() const { return physical_; }
    // The function device: the one the driver attached directly above the physical device.
    kernel::DeviceObject* functionDevice() const;
    DeviceState state() const { return state_; }
    // The lowest instance of the mouse class in the stack (the one the port device reports to).
    MouseClass& mouse() { return mouse_; }

private:
    NtStatus Run(const char* name, const std::function<NtStatus()>& operation);
    // Sends a request of the manager's to the top of the stack and waits for its completion.
    NtStatus Send(uint8_t major, uint8_t minor, int32_t powerType = 0, int32_t powerState = 0);
    NtStatus RemoveHere();

    kernel::DriverObject* root_ = nullptr;
    kernel::DriverObject* driver_ = nullptr;
    bool loaded_ = false;
    std::u16string registryPath_;
    kernel::UnicodeString registryPathString_{};
    kernel::DeviceObject* physical_ = nullptr;
    DeviceState state_ = DeviceState::None;
    MouseClass mouse_;
    std::vector<std::string> deviceFilters_;
    std::vector<std::unique_ptr<MouseClass>> moreMice_;  // further instances above the first
};

}  // namespace orv::sim
