// The simulated mouse class driver: connects to a port device with IOCTL_INTERNAL_MOUSE_CONNECT
// and records every mouse input record the port delivers, with the time it was consumed.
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

    // When false, the class consumes nothing (a full class queue): records are refused.
    void SetConsuming(bool consuming);

    // Every consumed record so far (a copy: records may arrive from other threads meanwhile).
    std::vector<MouseRecord> records() const;
    void Clear();
    // Called with each consumed record, on the delivering thread, at dispatch level.
    void SetObserver(std::function<void(const MouseRecord&)> observer);

private:
    static void ServiceCallback(kernel::DeviceObject* classDevice, kernel::MouseInputData* start,
                                kernel::MouseInputData* end, uint32_t* consumed);

    mutable std::mutex lock_;
    kernel::DeviceObject device_;
    bool consuming_ = true;
    std::vector<MouseRecord> records_;
    std::function<void(const MouseRecord&)> observer_;
};

}  // namespace orv::sim
