/*
 * Collects the mouse records a port driver delivers and relays the requests that travel through
 * the port's stack. The static dispatch routines and ServiceCallback receive only a device object,
 * so FromDevice finds the owning instance through a pointer kept in the device extension. In a
 * stack, AttachAbove must come first and ConnectThroughStack second; from then on the port can
 * call ServiceCallback, until DispatchPnp undoes both steps at removal. lock_ guards the stack
 * pointers, the connection state, the records and the observer, and is released before a request
 * is sent, a handle is closed or an observer is called.
 */
#include "sim/mouse/mouse_class.h"

#include "driver/kernel/io.h"
#include "driver/kernel/requests.h"
#include "orv/control_codes.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/sim_io.h"

namespace orv::sim {

namespace {

// Sends a request down from a simulated thread and waits until it has completed.
NtStatus SendAndWait(kernel::DeviceObject* target, kernel::Request* request) {
    kernel::Event done;
    kernel::InitializeEvent(&done, kernel::EventType::Notification, false);
    // The handler is set before the send because the request may complete inside CallDriver. The
    // event and the callers' requests are stack objects, so the wait has no time-out: returning
    // early would leave the completion writing to a dead frame.
    request->OnCompleted = [&done](kernel::Request*) { kernel::SetEvent(&done); };
    kernel::CallDriver(target, request);
    kernel::WaitForEvent(&done, kernel::kWaitForever);
    return request->Status;
}

}  // namespace

MouseClass::MouseClass() {
    device_.Name = "mouse class";
    // Pointing at self_, which holds this, gives device_ the same extension layout as a device
    // made by AttachAbove, so FromDevice can read either.
    device_.Extension = &self_;
}

MouseClass* MouseClass::FromDevice(kernel::DeviceObject* device) {
    return *static_cast<MouseClass**>(kernel::DeviceExtension(device));
}

NtStatus MouseClass::AttachAbove(kernel::DeviceObject* below) {
    // The driver object is made on the first attach and reused when another device is attached
    // after a removal.
    if (driver_ == nullptr) {
        driver_ = CreateDriverObject("\\Driver\\Mouclass");
        for (uint8_t major = 0; major <= kernel::IRP_MJ_MAXIMUM_FUNCTION; ++major) {
            kernel::SetDispatchRoutine(driver_, major, &MouseClass::DispatchPassDown);
        }
        // This has to follow the loop, which would otherwise overwrite it with DispatchPassDown.
        kernel::SetDispatchRoutine(driver_, kernel::IRP_MJ_PNP, &MouseClass::DispatchPnp);
    }
    kernel::DeviceObject* created = nullptr;
    const NtStatus status =
        kernel::CreateDevice(driver_, sizeof(MouseClass*), nullptr, kFileDeviceMouse, 0,
                             kernel::DeviceAccess::Default, &created);
    if (!NtSuccess(status)) {
        return status;
    }
    *static_cast<MouseClass**>(kernel::DeviceExtension(created)) = this;
    // The extension is filled before this call because requests can arrive as soon as the device
    // is in the stack, and FromDevice would then read an unset pointer.
    kernel::DeviceObject* attached = kernel::AttachDeviceToDeviceStack(created, below);
    if (attached == nullptr) {
        kernel::DeleteDevice(created);
        return STATUS_NO_SUCH_DEVICE;
    }
    kernel::SetDeviceFlags(created, kernel::DO_POWER_PAGABLE, kernel::DO_DEVICE_INITIALIZING);
    std::lock_guard<std::mutex> held(lock_);
    stackDevice_ = created;
    below_ = attached;
    // A new device object has not connected yet, so ConnectThroughStack must do its work again
    // even if an earlier device was connected.
    connected_ = false;
    return STATUS_SUCCESS;
}

NtStatus MouseClass::ConnectThroughStack() {
    kernel::DeviceObject* below = nullptr;
    kernel::DeviceObject* self = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (stackDevice_ == nullptr) {
            return STATUS_NO_SUCH_DEVICE;
        }
        if (connected_) {
            return STATUS_SUCCESS;
        }
        // Both pointers are copied out so that the lock is free during the wait below;
        // ServiceCallback takes the same lock when the port delivers records.
        below = below_;
        self = stackDevice_;
    }
    kernel::ConnectData data{self, &MouseClass::ServiceCallback};
    kernel::Request connect;
    connect.MajorFunction = kernel::IRP_MJ_INTERNAL_DEVICE_CONTROL;
    connect.ControlCode = IOCTL_INTERNAL_MOUSE_CONNECT;
    connect.InputBuffer = &data;
    connect.InputLength = sizeof(data);
    // The request starts at the device below, not at the class's own device. SendAndWait returns
    // only after completion, so the local connect data stays valid while the port reads it.
    const NtStatus connected = SendAndWait(below, &connect);
    if (!NtSuccess(connected)) {
        return connected;
    }
    // One open of the port device, held as long as the device is there.
    kernel::FileObject* file = nullptr;
    Caller system;
    system.Account = "SYSTEM";
    system.IsSystem = true;
    const NtStatus opened = OpenDevice(below, system, &file);
    std::lock_guard<std::mutex> held(lock_);
    connected_ = true;
    if (NtSuccess(opened)) {
        portFile_ = file;
    }
    return opened;
}

void MouseClass::ClosePort() {
    kernel::FileObject* file = nullptr;
    {
        // Taking the pointer and clearing it in one locked step makes a second call harmless: a
        // surprise removal closes the port, and the remove request that follows finds null. The
        // handle is closed after the lock is released, since requests passing through this stack
        // take the lock themselves.
        std::lock_guard<std::mutex> held(lock_);
        file = portFile_;
        portFile_ = nullptr;
    }
    if (file != nullptr) {
        CloseHandle(file);  // cleanup, then close once no request refers to it
    }
}

NtStatus MouseClass::DispatchPnp(kernel::DeviceObject* device, kernel::Request* request) {
    MouseClass* self = FromDevice(device);
    // The minor code is read now because the request may have completed, and its sender's stack
    // frame may be gone, once it has been passed down.
    const uint8_t minor = kernel::RequestMinorFunction(request);
    if (minor == kernel::IRP_MN_SURPRISE_REMOVAL || minor == kernel::IRP_MN_REMOVE_DEVICE) {
        // The port is closed before the removal goes down, so the lower driver gets the close
        // while it still has its device.
        self->ClosePort();
    }
    kernel::DeviceObject* below = nullptr;
    {
        std::lock_guard<std::mutex> held(self->lock_);
        below = self->below_;
    }
    // Lower drivers handle the removal first; only then does the class detach and delete its own
    // device. The local copy of below stays usable after the member is cleared.
    const NtStatus status = kernel::PassRequestDown(below, request);
    if (minor == kernel::IRP_MN_REMOVE_DEVICE) {
        kernel::DetachDevice(below);
        kernel::DeleteDevice(device);
        std::lock_guard<std::mutex> held(self->lock_);
        self->stackDevice_ = nullptr;
        self->below_ = nullptr;
    }
    return status;
}

NtStatus MouseClass::DispatchPassDown(kernel::DeviceObject* device, kernel::Request* request) {
    MouseClass* self = FromDevice(device);
    kernel::DeviceObject* below = nullptr;
    {
        std::lock_guard<std::mutex> held(self->lock_);
        below = self->below_;
    }
    return kernel::PassRequestDown(below, request);
}

kernel::DeviceObject* MouseClass::device() const {
    std::lock_guard<std::mutex> held(lock_);
    return stackDevice_;
}

bool MouseClass::portOpen() const {
    std::lock_guard<std::mutex> held(lock_);
    return portFile_ != nullptr;
}

kernel::ConnectData MouseClass::connectData() {
    // The port gets device_, not the stack device, so this route works without AttachAbove having
    // run.
    return {&device_, &MouseClass::ServiceCallback};
}

NtStatus MouseClass::Connect(const std::function<void(kernel::Request*)>& sendInternal) {
    kernel::ConnectData data = connectData();
    kernel::Request request;
    request.ControlCode = IOCTL_INTERNAL_MOUSE_CONNECT;
    request.InputBuffer = &data;
    request.InputLength = sizeof(data);
    sendInternal(&request);
    // The request and its data are locals, so the handler must complete the request before it
    // returns; there is no wait here. MajorFunction is left at its default, which is already
    // internal device control.
    if (!request.Completed) {
        CurrentImpl().Fault("the port left the mouse class's connect request uncompleted");
    }
    return request.Status;
}

void MouseClass::ServiceCallback(kernel::DeviceObject* classDevice, kernel::MouseInputData* start,
                                 kernel::MouseInputData* end, uint32_t* consumed) {
    MouseClass* self = FromDevice(classDevice);
    if (kernel::CurrentIrql() != kernel::kDispatchLevel) {
        CurrentImpl().Fault("mouse class service callback called below dispatch level");
    }
    *consumed = 0;
    std::function<void(const MouseRecord&)> observer;
    // The time is read once, so the records of one delivery share the same time.
    const Time now = Kernel::Current().Now();
    {
        std::lock_guard<std::mutex> held(self->lock_);
        // Leaving here keeps the consumed count at zero, which tells the port that none of its
        // records were taken.
        if (!self->consuming_) {
            return;
        }
        if (!self->observer_) {
            for (kernel::MouseInputData* record = start; record < end; ++record) {
                // The range is half open: with three records, end is start + 3, the loop stores
                // three and the count reported is 3. An empty range reports 0.
                self->records_.push_back(MouseRecord{now, *record});
            }
            *consumed = static_cast<uint32_t>(end - start);
            return;
        }
        // The observer is copied and called after the lock is released, so it may call back into
        // this class, for example records() or SetObserver, without deadlocking on the
        // non-recursive mutex.
        observer = self->observer_;
    }
    // An observer takes the records instead of the list, so that a long run keeps none.
    for (kernel::MouseInputData* record = start; record < end; ++record) {
        observer(MouseRecord{now, *record});
    }
    *consumed = static_cast<uint32_t>(end - start);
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

// Records already kept stay in the list. A delivery that has already copied the previous observer
// goes on calling it for the rest of its records, so what that observer captured must outlive such
// a delivery.
void MouseClass::SetObserver(std::function<void(const MouseRecord&)> observer) {
    std::lock_guard<std::mutex> held(lock_);
    observer_ = std::move(observer);
}

}  // namespace orv::sim
