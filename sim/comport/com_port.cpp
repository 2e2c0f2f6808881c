// Installing a COM port in the simulated kernel: its device object and link (the serial port
// driver's object is one for every port), and the observation of its state.
#include "sim/comport/com_port.h"

#include <functional>
#include <string>

#include "driver/kernel/io.h"
#include "driver/kernel/requests.h"
#include "sim/comport/serial_port_device.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/sim_io.h"

namespace orv::sim {

namespace {

constexpr uint32_t kFileDeviceSerialPortType = 0x1B;

// The device extension of a port's device object: which port it is, null once uninstalled.
struct PortExtension {
    // Borrowed: the ComPort's shared pointer keeps the object alive, and Uninstall clears this
    // field before that pointer goes.
    SerialPortDevice* port;
};

// Entry point for every major function Install registers, on every port: the device's extension
// selects the port that serves the request. Once the port is uninstalled, cleanup and close still
// succeed, so that a client holding a file object can let go of it, while anything else ends with
// STATUS_NO_SUCH_DEVICE.
NtStatus DispatchPort(kernel::DeviceObject* device, kernel::Request* request) {
    SerialPortDevice* port = PortFromDevice(device);
    if (port == nullptr) {
        const uint8_t major = kernel::RequestMajorFunction(request);
        const NtStatus status = major == kernel::IRP_MJ_CLOSE || major == kernel::IRP_MJ_CLEANUP
                                    ? STATUS_SUCCESS
                                    : STATUS_NO_SUCH_DEVICE;
        kernel::CompleteRequest(request, status, 0);
        // Returned from the local variable, since a completed request no longer belongs to the
        // driver and must not be read again.
        return status;
    }
    return port->Serve(request);
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Lengths are in bytes, the second one including the terminator: "\Device\Serial2" has 15
// characters, giving 30 and 32. The result points into the given string, which must outlive it and
// stay unchanged.
kernel::UnicodeString Counted(std::u16string& text) {
    return {static_cast<uint16_t>(text.size() * 2), static_cast<uint16_t>(text.size() * 2 + 2),
            text.data()};
}

// COM3 becomes "\Device\Serial2". The number must be at least 1, as the unsigned subtraction would
// turn 0 into 4294967295.
std::string DeviceNameFor(uint32_t number) {
    return "\\Device\\Serial" + std::to_string(number - 1);
}

// Runs fn on the calling simulated thread, or on a new one from the host (from a host event,
// on a new one that runs after it).
void OnSimulatedThread(const char* name, const std::function<void()>& fn) {
    if (CurrentThread() != nullptr) {
        fn();
    } else if (CurrentImpl().inHostEvent) {
        // Here fn runs after this function has returned, so whatever it captures must outlive the
        // caller's frame. RequestRemoval captures a local by reference and therefore cannot be
        // called from a host event.
        Kernel::Current().Spawn(name, fn);
    } else {
        Kernel::Current().RunOnThread(name, fn);
    }
}

std::string LinkNameFor(uint32_t number) {
    return "\\DosDevices\\COM" + std::to_string(number);
}

}  // namespace

// Null means the port has been uninstalled or the device has no extension. The acquire load pairs
// with the release store in Uninstall, as requests can arrive on other threads meanwhile.
SerialPortDevice* PortFromDevice(kernel::DeviceObject* device) {
    auto* extension = static_cast<PortExtension*>(kernel::DeviceExtension(device));
    return extension == nullptr ? nullptr : __atomic_load_n(&extension->port, __ATOMIC_ACQUIRE);
}

// Builds the port from the outside in: names first, then the port object behind them, then its
// line, and the announcement last. Each failure returns null with nothing left behind in the name
// space.
std::unique_ptr<ComPort> ComPort::Install(Kernel& kernel, uint32_t number, SerialLine& line,
                                          const ComPortSettings& settings) {
    if (number == 0) {
        return nullptr;
    }
    // The driver object is shared by the ports, so each installation registers the same routine
    // again, with no effect on ports already there.
    kernel::DriverObject* driver = SharedDriverObject("\\Driver\\Serial");
    for (uint8_t major : {kernel::IRP_MJ_CREATE, kernel::IRP_MJ_CLEANUP, kernel::IRP_MJ_CLOSE,
                          kernel::IRP_MJ_READ, kernel::IRP_MJ_WRITE, kernel::IRP_MJ_DEVICE_CONTROL,
                          kernel::IRP_MJ_INTERNAL_DEVICE_CONTROL}) {
        kernel::SetDispatchRoutine(driver, major, DispatchPort);
    }
    std::u16string deviceName = Wide(DeviceNameFor(number));
    std::u16string linkName = Wide(LinkNameFor(number));
    const kernel::UnicodeString deviceString = Counted(deviceName);
    const kernel::UnicodeString linkString = Counted(linkName);
    kernel::DeviceObject* device = nullptr;
    if (!NtSuccess(kernel::CreateDevice(driver, sizeof(PortExtension), &deviceString,
                                        kFileDeviceSerialPortType, 0, kernel::DeviceAccess::Default,
                                        &device))) {
        return nullptr;
    }
    if (!NtSuccess(kernel::CreateSymbolicLink(&linkString, &deviceString))) {
        // Without this the device name would stay taken and a later installation under the same
        // number would fail.
        kernel::DeleteDevice(device);
        return nullptr;
    }
    auto port = std::make_shared<SerialPortDevice>(kernel, line, settings);
    port->SetDevice(device);
    static_cast<PortExtension*>(kernel::DeviceExtension(device))->port = port.get();
    // The extension is filled in before the initializing flag is cleared, so the device is not
    // declared ready while it still lacks its port. The direct I/O flag makes the I/O manager
    // describe read and write buffers by MDLs.
    kernel::SetDeviceFlags(device, settings.directIo ? kernel::DO_DIRECT_IO : 0,
                           kernel::DO_DEVICE_INITIALIZING);
    line.Attach(SerialLine::End::Host, port.get());
    std::unique_ptr<ComPort> installed(new ComPort(number, std::move(port)));
    // Announced only once the port is linked and attached, because a listener may open it straight
    // away.
    OnSimulatedThread("com port arrival", [] { NotifyComPortArrival(); });
    return installed;
}

ComPort::ComPort(uint32_t number, std::shared_ptr<SerialPortDevice> device)
    : number_(number), device_(std::move(device)) {}

// Tells no holder that the port is leaving, unlike the two removal calls; after either of those it
// does nothing.
ComPort::~ComPort() {
    Uninstall();
}

// Asks first and removes only when nobody objects. The status is that of the query, or
// STATUS_UNSUCCESSFUL when the holders agreed but a file object is still open.
NtStatus ComPort::RequestRemoval() {
    NtStatus status = STATUS_SUCCESS;
    OnSimulatedThread("com port removal", [this, &status] {
        kernel::DeviceObject* device = device_->Device();
        status = NotifyTargetDeviceChange(device, kernel::TargetDeviceChange::QueryRemove);
        if (NtSuccess(status) && DeviceHeldOpen(device)) {
            status = STATUS_UNSUCCESSFUL;  // a handle still open vetoes it
        }
        if (!NtSuccess(status)) {
            // Sent whichever way the removal was refused, so that holders which had already
            // prepared for it can resume using the port.
            NotifyTargetDeviceChange(device, kernel::TargetDeviceChange::RemoveCancelled);
            return;
        }
        Uninstall();
        // Comes after Uninstall, so a holder that reacts by looking for the port finds its link
        // deleted and its number free.
        NotifyTargetDeviceChange(device, kernel::TargetDeviceChange::RemoveComplete);
    });
    return status;
}

// Skips the query, so neither a holder nor an open file can veto; holders learn of it only after
// the fact.
void ComPort::SurpriseRemove() {
    OnSimulatedThread("com port surprise removal", [this] {
        kernel::DeviceObject* device = device_->Device();
        Uninstall();
        NotifyTargetDeviceChange(device, kernel::TargetDeviceChange::RemoveComplete);
    });
}

// Shared by both removal calls and the destructor, with gone_ keeping the link and device from
// being deleted twice. The port is shut down and taken off the line before its extension is
// cleared, and the link goes before the device it names. device_ itself is kept, so the observers
// below still have an object to ask after removal.
void ComPort::Uninstall() {
    if (gone_) {
        return;
    }
    gone_ = true;
    device_->Remove();
    device_->Line().Attach(SerialLine::End::Host, nullptr);
    kernel::DeviceObject* device = device_->Device();
    __atomic_store_n(&static_cast<PortExtension*>(kernel::DeviceExtension(device))->port, nullptr,
                     __ATOMIC_RELEASE);
    std::u16string linkName = Wide(LinkNameFor(number_));
    const kernel::UnicodeString linkString = Counted(linkName);
    kernel::DeleteSymbolicLink(&linkString);
    kernel::DeleteDevice(device);
}

std::string ComPort::deviceName() const {
    return DeviceNameFor(number_);
}
std::string ComPort::linkName() const {
    return LinkNameFor(number_);
}

// This and the following observers forward to the device, which takes its own lock for each call;
// two successive calls may therefore describe different moments.
bool ComPort::open() const {
    return device_->IsOpen();
}
uint32_t ComPort::baudRate() const {
    return device_->BaudRate();
}
kernel::SerialLineControl ComPort::lineControl() const {
    return device_->LineControl();
}
kernel::SerialTimeouts ComPort::timeouts() const {
    return device_->Timeouts();
}
kernel::SerialHandflow ComPort::handflow() const {
    return device_->Handflow();
}
kernel::SerialQueueSize ComPort::queueSize() const {
    return device_->QueueSize();
}
bool ComPort::inStepWithLine() const {
    return device_->InStep();
}
size_t ComPort::bytesWaiting() const {
    return device_->BytesWaiting();
}
size_t ComPort::pendingReads() const {
    return device_->PendingReads();
}
size_t ComPort::pendingWrites() const {
    return device_->PendingWrites();
}
ComPortCounters ComPort::counters() const {
    return device_->Counters();
}
std::vector<ComPortControlRequest> ComPort::controlRequests() const {
    return device_->ControlRequests();
}
void ComPort::ClearControlRequests() {
    device_->ClearControlRequests();
}
void ComPort::SetPoweredDown(bool down) {
    device_->SetPoweredDown(down);
}

void ComPort::Inject(const std::vector<uint8_t>& bytes) {
    device_->Inject(bytes);
}
void ComPort::SetWriteObserver(WriteObserver observer) {
    device_->SetWriteObserver(std::move(observer));
}

// ---- SerialPortDevice observation -------------------------------------------------------------

bool SerialPortDevice::IsOpen() const {
    std::lock_guard<std::mutex> held(lock_);
    return open_;
}
uint32_t SerialPortDevice::BaudRate() const {
    std::lock_guard<std::mutex> held(lock_);
    return baud_;
}
kernel::SerialLineControl SerialPortDevice::LineControl() const {
    std::lock_guard<std::mutex> held(lock_);
    return lineControl_;
}
kernel::SerialTimeouts SerialPortDevice::Timeouts() const {
    std::lock_guard<std::mutex> held(lock_);
    return timeouts_;
}
kernel::SerialHandflow SerialPortDevice::Handflow() const {
    std::lock_guard<std::mutex> held(lock_);
    return handflow_;
}
kernel::SerialQueueSize SerialPortDevice::QueueSize() const {
    std::lock_guard<std::mutex> held(lock_);
    return queueSize_;
}
bool SerialPortDevice::InStep() const {
    std::lock_guard<std::mutex> held(lock_);
    // InStepLocked relies on the caller holding lock_; calling InStep from code that already holds
    // it would deadlock, as std::mutex is not recursive.
    return InStepLocked();
}
size_t SerialPortDevice::BytesWaiting() const {
    std::lock_guard<std::mutex> held(lock_);
    return received_.size();
}
size_t SerialPortDevice::PendingReads() const {
    std::lock_guard<std::mutex> held(lock_);
    return reads_.size();
}
size_t SerialPortDevice::PendingWrites() const {
    std::lock_guard<std::mutex> held(lock_);
    return writes_.size();
}
ComPortCounters SerialPortDevice::Counters() const {
    std::lock_guard<std::mutex> held(lock_);
    // Copied as a whole under one lock, so the counts in one result belong to the same moment.
    return counters_;
}
std::vector<ComPortControlRequest> SerialPortDevice::ControlRequests() const {
    std::lock_guard<std::mutex> held(lock_);
    // The caller gets its own copy, which later requests or ClearControlRequests do not alter.
    return {controlLog_.begin(), controlLog_.end()};
}
void SerialPortDevice::ClearControlRequests() {
    std::lock_guard<std::mutex> held(lock_);
    controlLog_.clear();
}

}  // namespace orv::sim
