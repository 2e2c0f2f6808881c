/*
 * Takes one simulated device through its life by sending requests to the top of its device stack.
 * A public operation first checks loaded_, physical_ or state_ and refuses what is out of order;
 * Run then puts the body on a simulated thread, where Send issues each request and waits for it to
 * complete. The usual order is LoadDriver, AddDevice, Start, any stops and power changes, Remove,
 * UnloadDriver. Links between device objects are read here under the kernel's lock.
 */
#include "sim/pnp/pnp_manager.h"

#include "sim/kernel/kernel_state.h"
#include "sim/kernel/object_names.h"
#include "sim/kernel/sim_io.h"
#include "sim/pnp/root_bus.h"

namespace orv::sim {

namespace {

// The Mouse setup class's upper filters, as the system installs the class.
const char* const kMouseClassUpperFilters[] = {"mouclass"};

constexpr char16_t kServicesKey[] = u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\";

}  // namespace

PnpManager::PnpManager() : root_(CreateRootBusDriver()) {}

PnpManager::~PnpManager() {
    if (physical_ == nullptr || CurrentThread() != nullptr) {
        return;
    }
    // Marking the device surprise-removed first makes RemoveHere skip the removal query, which a
    // driver could refuse and so keep the device present.
    if (state_ != DeviceState::SurpriseRemoved) {
        SurpriseRemove();
    }
    Remove();
}

NtStatus PnpManager::Run(const char* name, const std::function<NtStatus()>& operation) {
    if (CurrentThread() != nullptr) {
        return operation();
    }
    NtStatus status = STATUS_PENDING;
    Kernel::Current().RunOnThread(name, [&] { status = operation(); });
    return status;
}

// The request and its event live on this stack frame, so the wait must not end before completion.
// The result is read from the request, because CallDriver may return while the request is still
// pending.
NtStatus PnpManager::Send(uint8_t major, uint8_t minor, int32_t powerType, int32_t powerState) {
    kernel::Request request;
    request.MajorFunction = major;
    request.MinorFunction = minor;
    request.PowerType = powerType;
    request.PowerState = powerState;
    // The system hands out Plug and Play and power requests with this status: a request no
    // driver handles ends with it.
    request.Status = STATUS_NOT_SUPPORTED;
    kernel::Event done;
    kernel::InitializeEvent(&done, kernel::EventType::Notification, false);
    request.OnCompleted = [&done](kernel::Request*) { kernel::SetEvent(&done); };
    // The top is looked up for each send, so devices attached since the last request see this one
    // too.
    kernel::CallDriver(CurrentTopOfStack(physical_), &request);
    kernel::WaitForEvent(&done, kernel::kWaitForever);
    return request.Status;
}

NtStatus PnpManager::LoadDriver(DriverEntryRoutine entry, const std::string& serviceName) {
    if (loaded_) {
        return STATUS_OBJECT_NAME_COLLISION;
    }
    registryPath_ = kServicesKey;
    for (const char c : serviceName) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9.
        registryPath_.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    // UnicodeString lengths count bytes, two per character, and the maximum adds the terminator.
    // For the service "OrvTmIrSr" the path has 52 + 9 = 61 characters, giving 122 and 124.
    registryPathString_.Length = static_cast<uint16_t>(registryPath_.size() * 2);
    registryPathString_.MaximumLength = static_cast<uint16_t>(registryPath_.size() * 2 + 2);
    // Points into a member string, so the path stays readable after the entry routine has
    // returned; changing registryPath_ later could leave this pointer stale.
    registryPathString_.Buffer = registryPath_.data();
    driver_ = CreateDriverObject("\\Driver\\" + serviceName);
    kernel::DriverObject* driver = driver_;
    const kernel::UnicodeString* path = &registryPathString_;
    const NtStatus status =
        Run("driver load", [entry, driver, path] { return entry(driver, path); });
    // Stays false after a failed entry, and AddDevice then answers STATUS_NO_SUCH_DEVICE.
    loaded_ = NtSuccess(status);
    return status;
}

NtStatus PnpManager::UnloadDriver() {
    if (!loaded_) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    if (physical_ != nullptr) {
        return STATUS_DEVICE_BUSY;
    }
    kernel::DriverObject* driver = driver_;
    loaded_ = false;
    return Run("driver unload", [driver] {
        if (driver->Unload != nullptr) {
            driver->Unload(driver);
        }
        return STATUS_SUCCESS;
    });
}

kernel::DeviceObject* PnpManager::functionDevice() const {
    if (physical_ == nullptr) {
        return nullptr;
    }
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    return physical_->AttachedDevice;
}

// Builds the stack from the bottom up: physical device, function device, then the filters.
// physical_ is set only once the driver's part has succeeded, so a failure before that leaves no
// device present.
NtStatus PnpManager::AddDevice() {
    if (!loaded_ || driver_->AddDevice == nullptr) {
        return STATUS_NO_SUCH_DEVICE;
    }
    if (physical_ != nullptr) {
        return STATUS_DEVICE_BUSY;
    }
    return Run("add device", [this] {
        kernel::DeviceObject* pdo = nullptr;
        NtStatus status = kernel::CreateDevice(root_, 0, nullptr, kernel::FILE_DEVICE_UNKNOWN, 0,
                                               kernel::DeviceAccess::Default, &pdo);
        if (!NtSuccess(status)) {
            return status;
        }
        // The bus side finishes its own device before the driver sees it: the flag is cleared
        // ahead of the add-device call.
        kernel::SetDeviceFlags(pdo, 0, kernel::DO_DEVICE_INITIALIZING);
        status = driver_->AddDevice(driver_, pdo);
        kernel::DeviceObject* function = nullptr;
        {
            Kernel::Impl& k = CurrentImpl();
            std::unique_lock<std::mutex> held(k.lock);
            function = pdo->AttachedDevice;
        }
        if (NtSuccess(status) && function == nullptr) {
            status = STATUS_UNSUCCESSFUL;  // a driver that added nothing to the stack
        }
        // Covers both a driver that refused and one that attached nothing. physical_ is still
        // null, so AddDevice may be tried again.
        if (!NtSuccess(status)) {
            kernel::DeleteDevice(pdo);
            return status;
        }
        if ((function->Flags & kernel::DO_DEVICE_INITIALIZING) != 0) {
            CurrentImpl().Fault("the function device is still initialising after add-device");
        }
        // From here the device counts as present: if a filter below fails, the state remains Added
        // and Remove is what takes the stack away.
        physical_ = pdo;
        state_ = DeviceState::Added;
        moreMice_.clear();
        // Attaching follows list order, so the device's own filters end up below the class's. With
        // deviceFilters_ holding one "mouclass" the list has two entries: mouse_ takes the lower
        // place and a new instance in moreMice_ the upper.
        std::vector<std::string> filters = deviceFilters_;
        filters.insert(filters.end(), std::begin(kMouseClassUpperFilters),
                       std::end(kMouseClassUpperFilters));
        bool first = true;
        for (const std::string& filter : filters) {
            if (filter != "mouclass") {
                return STATUS_OBJECT_NAME_NOT_FOUND;
            }
            MouseClass* mouse = &mouse_;
            if (!first) {
                moreMice_.push_back(std::make_unique<MouseClass>());
                mouse = moreMice_.back().get();
            }
            first = false;
            // Passing the physical device each time is enough, since AttachAbove goes on top of
            // the whole stack that device belongs to.
            const NtStatus attached = mouse->AttachAbove(pdo);
            if (!NtSuccess(attached)) {
                return attached;
            }
        }
        return STATUS_SUCCESS;
    });
}

// Takes effect at the next AddDevice, which is also where unknown names are refused.
void PnpManager::SetDeviceUpperFilters(std::vector<std::string> filters) {
    deviceFilters_ = std::move(filters);
}

NtStatus PnpManager::Start() {
    if (state_ != DeviceState::Added && state_ != DeviceState::Stopped) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp start", [this] {
        const NtStatus status = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_START_DEVICE);
        if (!NtSuccess(status)) {
            return status;
        }
        // Set before the connects, so a refused connect returns its error with the device already
        // in state Started.
        state_ = DeviceState::Started;
        // As the system's mouse class does once the port device has started.
        NtStatus connected = mouse_.ConnectThroughStack();
        for (const auto& mouse : moreMice_) {
            // After the first failure the instances higher up are not asked, and that first error
            // is the one returned.
            if (NtSuccess(connected)) {
                connected = mouse->ConnectThroughStack();
            }
        }
        return connected;
    });
}

NtStatus PnpManager::Stop() {
    if (state_ != DeviceState::Started) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp stop", [this] {
        const NtStatus query = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_QUERY_STOP_DEVICE);
        if (!NtSuccess(query)) {
            // Drivers that had already agreed to the query are told that the stop is off; the
            // caller still gets the query's status, and the state stays Started.
            Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_CANCEL_STOP_DEVICE);
            return query;
        }
        const NtStatus status = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_STOP_DEVICE);
        state_ = DeviceState::Stopped;
        return status;
    });
}

NtStatus PnpManager::CancelledStop() {
    if (state_ != DeviceState::Started) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp cancelled stop", [this] {
        const NtStatus query = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_QUERY_STOP_DEVICE);
        // Sent whatever the query answered, and state_ is left alone.
        Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_CANCEL_STOP_DEVICE);
        return query;
    });
}

NtStatus PnpManager::SurpriseRemove() {
    if (state_ == DeviceState::None || state_ == DeviceState::SurpriseRemoved) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp surprise removal", [this] {
        const NtStatus status = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_SURPRISE_REMOVAL);
        // Recorded whatever the drivers answered, since the hardware cannot come back. The
        // physical device object stays until Remove.
        state_ = DeviceState::SurpriseRemoved;
        return status;
    });
}

NtStatus PnpManager::Remove() {
    if (state_ == DeviceState::None) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp remove", [this] { return RemoveHere(); });
}

NtStatus PnpManager::CancelledRemove() {
    if (state_ == DeviceState::None || state_ == DeviceState::SurpriseRemoved) {
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    return Run("pnp cancelled removal", [this] {
        const NtStatus query = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_QUERY_REMOVE_DEVICE);
        Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_CANCEL_REMOVE_DEVICE);
        return query;
    });
}

// Runs on a simulated thread with a device present. A refused query leaves the device and its
// state as they were; once REMOVE has been sent, the teardown is carried through whatever status
// it returns.
NtStatus PnpManager::RemoveHere() {
    if (state_ != DeviceState::SurpriseRemoved) {
        const NtStatus query = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_QUERY_REMOVE_DEVICE);
        if (!NtSuccess(query)) {
            Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_CANCEL_REMOVE_DEVICE);
            return query;
        }
    }
    const NtStatus status = Send(kernel::IRP_MJ_PNP, kernel::IRP_MN_REMOVE_DEVICE);
    {
        Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        // By now each device above should have detached itself while handling REMOVE, because the
        // physical device is about to be deleted from under it.
        if (physical_->AttachedDevice != nullptr) {
            k.Fault("a device is still attached to the physical device after its removal");
        }
    }
    kernel::DeleteDevice(physical_);
    physical_ = nullptr;
    state_ = DeviceState::None;
    return status;
}

NtStatus PnpManager::SetDevicePower(int32_t deviceState) {
    if (physical_ == nullptr) {
        return STATUS_NO_SUCH_DEVICE;
    }
    return Run("device power", [this, deviceState] {
        // The 1 selects a device state. Only a present device is required, so this also works
        // before Start and after Stop.
        return Send(kernel::IRP_MJ_POWER, kernel::IRP_MN_SET_POWER, 1, deviceState);
    });
}

NtStatus PnpManager::SetSystemPower(int32_t systemState) {
    if (physical_ == nullptr) {
        return STATUS_NO_SUCH_DEVICE;
    }
    return Run("system power", [this, systemState] {
        // The 0 marks the value as a system state, numbered on a different scale from device
        // states.
        return Send(kernel::IRP_MJ_POWER, kernel::IRP_MN_SET_POWER, 0, systemState);
    });
}

}  // namespace orv::sim
