#include "sim/mouse/mouse_class.h"

#include "orv/control_codes.h"
#include "sim/kernel/kernel_state.h"

namespace orv::sim {

MouseClass::MouseClass() {
    device_.Name = "mouse class";
    device_.Extension = this;
}

kernel::ConnectData MouseClass::connectData() {
    return {&device_, &MouseClass::ServiceCallback};
}

NtStatus MouseClass::Connect(const std::function<void(kernel::Request*)>& sendInternal) {
    kernel::ConnectData data = connectData();
    kernel::Request request;
    request.ControlCode = IOCTL_INTERNAL_MOUSE_CONNECT;
    request.InputBuffer = &data;
    request.InputLength = sizeof(data);
    sendInternal(&request);
    if (!request.Completed) {
        CurrentImpl().Fault("the port left the mouse class's connect request uncompleted");
    }
    return request.Status;
}

void MouseClass::ServiceCallback(kernel::DeviceObject* classDevice, kernel::MouseInputData* start,
                                 kernel::MouseInputData* end, uint32_t* consumed) {
    auto* self = static_cast<MouseClass*>(classDevice->Extension);
    if (kernel::CurrentIrql() != kernel::kDispatchLevel) {
        CurrentImpl().Fault("mouse class service callback called below dispatch level");
    }
    *consumed = 0;
    std::function<void(const MouseRecord&)> observer;
    std::vector<MouseRecord> taken;
    {
        std::lock_guard<std::mutex> held(self->lock_);
        if (!self->consuming_) {
            return;
        }
        const Time now = Kernel::Current().Now();
        for (kernel::MouseInputData* record = start; record < end; ++record) {
            taken.push_back({now, *record});
            self->records_.push_back(taken.back());
        }
        observer = self->observer_;
    }
    *consumed = static_cast<uint32_t>(taken.size());
    if (observer) {
        for (const MouseRecord& record : taken) {
            observer(record);
        }
    }
}

std::vector<MouseRecord> MouseClass::records() const {
    std::lock_guard<std::mutex> held(lock_);
    return records_;
}

void MouseClass::Clear() {
    std::lock_guard<std::mutex> held(lock_);
    records_.clear();
}

void MouseClass::SetConsuming(bool consuming) {
    std::lock_guard<std::mutex> held(lock_);
    consuming_ = consuming;
}

void MouseClass::SetObserver(std::function<void(const MouseRecord&)> observer) {
    std::lock_guard<std::mutex> held(lock_);
    observer_ = std::move(observer);
}

}  // namespace orv::sim
