// The simulated mouse class driver: connects to a port device with IOCTL_INTERNAL_MOUSE_CONNECT
// and records every mouse input record the port delivers, with the time it was consumed.
//
// Two ways to meet a port: Connect() hands the connect request straight to a port's handler (a
// rig without device objects); or, as the system's class driver does, the class's own device
// object sits in the port device's stack as its upper filter (AttachAbove, done by the Plug and
// Play manager) and, once the stack has started, sends the connect request down the stack and
// opens the port device (ConnectThroughStack). In the stack it passes every other request down,
// closes its open of the port when the device goes away, and leaves the stack at removal.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "driver/kernel/mouse_class.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/kernel/sim_objects.h"

namespace orv::sim {

struct MouseRecord {
    Time time;
    kernel::MouseInputData data;
};

class MouseClass {
public:
    MouseClass();
    MouseClass(const MouseClass&) = delete;
    MouseClass& operator=(const MouseClass&) = delete;

    // Sends the connect request through `sendInternal` (the port device's internal device-control
    // handler) and returns the status it completed with.
    NtStatus Connect(const std::function<void(kernel::Request*)>& sendInternal);
    // The connect data this class hands to a port.
    kernel::ConnectData connectData();

    // Creates the class's device object on top of the stack that `below` belongs to.
    NtStatus AttachAbove(kernel::DeviceObject* below);
    // On a simulated thread, after the stack has started: the connect request sent down the
    // stack, then one create of the port device. Connects and opens once per device object.
    NtStatus ConnectThroughStack();
    // The class's device object in a stack (null before AttachAbove and after the removal).
    kernel::DeviceObject* device() const;
    // Whether the class holds the port device open.
    bool portOpen() const;

    // When false, the class consumes nothing (a full class queue): records are refused.
    void SetConsuming(bool consuming);

    // Every consumed record so far that no observer took (a copy: records may arrive from other
    // threads meanwhile).
    std::vector<MouseRecord> records() const;
    void Clear();
    // Called with each consumed record, on the delivering thread, at dispatch level, instead of
    // keeping the record.
    void SetObserver(std::function<void(const MouseRecord&)> observer);

private:
    static void ServiceCallback(kernel::DeviceObject* classDevice, kernel::MouseInputData* start,
                                kernel::MouseInputData* end, uint32_t* consumed);
    static NtStatus DispatchPnp(kernel::DeviceObject* device, kernel::Request* request);
    static NtStatus DispatchPassDown(kernel::DeviceObject* device, kernel::Request* request);
    static MouseClass* FromDevice(kernel::DeviceObject* device);
    void ClosePort();

    mutable std::mutex lock_;
    MouseClass* self_ = this;      // what a class device's extension holds
    kernel::DeviceObject device_;  // the device handed to Connect() outside any stack
    kernel::DriverObject* driver_ = nullptr;
    kernel::DeviceObject* stackDevice_ = nullptr;
    kernel::DeviceObject* below_ = nullptr;
    kernel::FileObject* portFile_ = nullptr;
    bool connected_ = false;
    bool consuming_ = true;
    std::vector<MouseRecord> records_;
    std::function<void(const MouseRecord&)> observer_;
};

}  // namespace orv::sim
