// A small function driver over a small bus driver, both using nothing but the kernel layer, to
// drive the support library the way the touch driver does: its device context holds the remove
// lock and the parked-request slot and is followed by the library's extension. Every callback
// and every request reaching the bus is written to a log with the virtual time in milliseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "driver/kernel/io.h"
#include "driver/kernel/support_library.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/kernel/sim_objects.h"

namespace orv::support::testing {

struct Recorder;

// The function driver's device context. The library's extension follows it directly.
struct TestContext {
    Recorder* Log;
    kernel::DeviceObject* Self;
    kernel::DeviceObject* Lower;
    kernel::DeviceObject* Physical;
    kernel::GenericRemoveLock RemoveLock;
    kernel::Request* Parked;
    kernel::GenericExtension* Generic;
};

// What the drivers wrote down, and how the bus and the callbacks answer.
struct Recorder {
    std::mutex lock;
    std::vector<std::string> entries;

    NtStatus busStartStatus = STATUS_SUCCESS;
    int64_t busDelayMs = 0;  // the bus completes Plug and Play and power requests later
    NtStatus startStatus = STATUS_SUCCESS;
    int64_t saveRestoreDelayMs = 0;  // the context callbacks report completion later
    int32_t deviceStateChoice = 0;   // 0: the device-power-state callback takes the proposal

    void Add(const std::string& entry);
    std::vector<std::string> Take();
};

// A request sent from a simulated thread and its outcome.
struct Sent {
    std::unique_ptr<kernel::Request> request = std::make_unique<kernel::Request>();
    NtStatus returned = STATUS_PENDING;
    NtStatus final = STATUS_PENDING;
    bool completed = false;
};

class SupportWorld {
public:
    explicit SupportWorld(sim::Clock clock = sim::Clock::Virtual);
    ~SupportWorld();

    sim::Kernel& kernel() { return kernel_; }
    Recorder& log() { return log_; }
    TestContext* context() const { return context_; }
    kernel::DeviceObject* device() const { return device_; }

    // Creates the bus's device and the function device on it; the library's initialisation
    // status. `flags` go into the initialisation record.
    NtStatus AddDevice(uint32_t flags = 0x30);

    // Sends a request to the function device on a new simulated thread and runs the world until
    // that thread is done (the request may still be pending).
    Sent* Send(uint8_t major, uint8_t minor, int32_t powerType = 0, int32_t powerState = 0);
    Sent* Pnp(uint8_t minor) { return Send(kernel::IRP_MJ_PNP, minor); }
    Sent* DevicePower(int32_t state) {
        return Send(kernel::IRP_MJ_POWER, kernel::IRP_MN_SET_POWER, 1, state);
    }
    Sent* SystemPower(int32_t state) {
        return Send(kernel::IRP_MJ_POWER, kernel::IRP_MN_SET_POWER, 0, state);
    }
    // A read, which the function device parks with the library.
    Sent* Read() { return Send(kernel::IRP_MJ_READ, 0); }

    // Whether the function device was deleted by its remove callback.
    bool removed() const { return removed_; }

    static SupportWorld* current;
    bool removed_ = false;

private:
    sim::Kernel kernel_;
    Recorder log_;
    kernel::DriverObject* bus_ = nullptr;
    kernel::DriverObject* driver_ = nullptr;
    kernel::DeviceObject* physical_ = nullptr;
    kernel::DeviceObject* device_ = nullptr;
    TestContext* context_ = nullptr;
    std::vector<std::unique_ptr<Sent>> sent_;
};

}  // namespace orv::support::testing
