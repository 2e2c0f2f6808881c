/*
 * Builds a stack of two simulated devices and records what the library does with it. Send calls
 * the function device on a simulated thread; its dispatch functions hand the request to the
 * library, which runs the On callbacks and passes requests down to BusDispatch. All of them write
 * to the world's Recorder, whose fields also set their answers and delays. BusDispatch and
 * OnRemove reach the world through SupportWorld::current, so only one world may exist at a time.
 */
#include "driver/support/tests/support_test_driver.h"

#include "sim/kernel/sim_io.h"

namespace orv::support::testing {

namespace {

TestContext* ContextOf(kernel::DeviceObject* device) {
    return static_cast<TestContext*>(kernel::DeviceExtension(device));
}

// The current time as a log prefix, cut to whole milliseconds: 46.875 ms gives "46 ".
std::string Ms() {
    return std::to_string(sim::Kernel::Current().Now() / sim::kMillisecond) + " ";
}

// ---- The bus: completes what reaches its device, at once or after busDelayMs.

NtStatus BusDispatch(kernel::DeviceObject* /*device*/, kernel::Request* request) {
    // The bus's device is created with no extension, so the recorder has to come from the current
    // world.
    Recorder& log = SupportWorld::current->log();
    const uint8_t major = kernel::RequestMajorFunction(request);
    const uint8_t minor = kernel::RequestMinorFunction(request);
    NtStatus status = STATUS_SUCCESS;
    if (major == kernel::IRP_MJ_PNP) {
        log.Add(Ms() + "bus pnp " + std::to_string(minor));
        if (minor == kernel::IRP_MN_START_DEVICE) {
            // Only a start can be made to fail; other Plug and Play requests succeed.
            status = log.busStartStatus;
        }
    } else if (major == kernel::IRP_MJ_POWER) {
        log.Add(
            Ms() + "bus power " + std::to_string(minor) + " " +
            (kernel::RequestPowerStateType(request) == kernel::PowerStateType::Device ? "D" : "S") +
            std::to_string(kernel::RequestPowerState(request)));
    } else {
        // Neither logged nor delayed, whatever busDelayMs says.
        status = STATUS_INVALID_DEVICE_REQUEST;
    }
    if (log.busDelayMs > 0 && (major == kernel::IRP_MJ_PNP || major == kernel::IRP_MJ_POWER)) {
        // Marked before the completion is scheduled, as a dispatch function that returns
        // STATUS_PENDING must have marked its request.
        kernel::MarkRequestPending(request);
        sim::Kernel& k = sim::Kernel::Current();
        // The completion runs after this function has returned, so it captures the request pointer
        // and the status by value.
        k.At(k.Now() + log.busDelayMs * sim::kMillisecond,
             [request, status] { kernel::CompleteRequest(request, status, 0); });
        return STATUS_PENDING;
    }
    kernel::CompleteRequest(request, status, 0);
    // Returns the local copy, because the request may no longer be touched once it is completed.
    return status;
}

// ---- The function driver.

NtStatus FunctionPnp(kernel::DeviceObject* device, kernel::Request* request) {
    // Nothing may use the device or its context after this call: a removal runs OnRemove inside
    // it, which deletes both.
    return GenericDispatchPnp(ContextOf(device)->Generic, request);
}

NtStatus FunctionPower(kernel::DeviceObject* device, kernel::Request* request) {
    return GenericDispatchPower(ContextOf(device)->Generic, request);
}

NtStatus FunctionRead(kernel::DeviceObject* device, kernel::Request* request) {
    TestContext* context = ContextOf(device);
    const NtStatus status = GenericCacheControlRequest(context->Generic, request, &context->Parked);
    // Pending means the library now holds the request, and a cancel may end it at any moment, so
    // it is left alone. With any other status it was not parked and still has to be completed
    // here.
    if (status != STATUS_PENDING) {
        kernel::CompleteRequest(request, status, 0);
    }
    return status;
}

NtStatus OnStart(kernel::DeviceObject* device) {
    Recorder* log = ContextOf(device)->Log;
    log->Add(Ms() + "start");
    return log->startStatus;
}

void OnStop(kernel::DeviceObject* device, uint8_t turnOff) {
    ContextOf(device)->Log->Add(Ms() + "stop " + std::to_string(turnOff));
}

// The context lies in the device's own memory, so the log entry and the detach, which both read
// it, come before the deletion. Setting removed_ tells the world's destructor not to delete the
// device again.
void OnRemove(kernel::DeviceObject* device) {
    TestContext* context = ContextOf(device);
    context->Log->Add(Ms() + "remove");
    kernel::DetachDevice(context->Lower);
    SupportWorld::current->removed_ = true;
    kernel::DeleteDevice(device);
}

void OnFlag(kernel::DeviceObject* device) {
    ContextOf(device)->Log->Add(Ms() + "flag");
}

// Reports a save or restore as finished, either from within the callback or later from a timer, so
// that the library meets both orders.
void ReportLater(Recorder* log, void* handle) {
    if (log->saveRestoreDelayMs == 0) {
        GenericSaveRestoreComplete(handle);
        return;
    }
    sim::Kernel& k = sim::Kernel::Current();
    k.At(k.Now() + log->saveRestoreDelayMs * sim::kMillisecond,
         [handle] { GenericSaveRestoreComplete(handle); });
}

void OnSave(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
            kernel::DevicePowerState newState, void* handle) {
    Recorder* log = ContextOf(device)->Log;
    // Written when the save begins; a delay shows only in the time of the entry that follows.
    log->Add(Ms() + "save D" + std::to_string(oldState) + " D" + std::to_string(newState));
    ReportLater(log, handle);
}

void OnRestore(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
               kernel::DevicePowerState newState, void* handle) {
    Recorder* log = ContextOf(device)->Log;
    log->Add(Ms() + "restore D" + std::to_string(oldState) + " D" + std::to_string(newState));
    ReportLater(log, handle);
}

kernel::DevicePowerState OnDeviceState(kernel::DeviceObject* device,
                                       kernel::SystemPowerState system,
                                       kernel::DevicePowerState proposed) {
    Recorder* log = ContextOf(device)->Log;
    log->Add(Ms() + "device-state S" + std::to_string(system) + " D" + std::to_string(proposed));
    // With a proposal of 4, a choice of 0 returns 4 and a choice of 1 returns 1.
    return log->deviceStateChoice != 0 ? log->deviceStateChoice : proposed;
}

}  // namespace

SupportWorld* SupportWorld::current = nullptr;

// The mutex is needed because dispatch functions and callbacks can run on different threads.
void Recorder::Add(const std::string& entry) {
    std::lock_guard<std::mutex> held(lock);
    entries.push_back(entry);
}

// Hands over the entries and empties the log under one hold of the mutex, so no entry is lost or
// returned twice.
std::vector<std::string> Recorder::Take() {
    std::lock_guard<std::mutex> held(lock);
    std::vector<std::string> taken;
    taken.swap(entries);
    return taken;
}

SupportWorld::SupportWorld(sim::Clock clock) : kernel_(clock) {
    current = this;
    bus_ = sim::CreateDriverObject("\\Driver\\TestBus");
    // The bus answers every major function, while the function driver below sets only the three it
    // handles.
    for (uint8_t major = 0; major <= kernel::IRP_MJ_MAXIMUM_FUNCTION; ++major) {
        kernel::SetDispatchRoutine(bus_, major, &BusDispatch);
    }
    driver_ = sim::CreateDriverObject("\\Driver\\TestFunction");
    kernel::SetDispatchRoutine(driver_, kernel::IRP_MJ_PNP, &FunctionPnp);
    kernel::SetDispatchRoutine(driver_, kernel::IRP_MJ_POWER, &FunctionPower);
    kernel::SetDispatchRoutine(driver_, kernel::IRP_MJ_READ, &FunctionRead);
}

SupportWorld::~SupportWorld() {
    // Devices a test left behind go, so that their memory does too.
    kernel_.RunOnThread("teardown", [this] {
        // After a removal, both device_ and context_ point into memory OnRemove has given up, so
        // neither may be followed.
        if (device_ != nullptr && !removed_) {
            kernel::DetachDevice(context_->Lower);
            kernel::DeleteDevice(device_);
        }
        // The bus's device goes last, once nothing is attached to it. OnRemove leaves it alone, so
        // this also runs after a removal.
        if (physical_ != nullptr) {
            kernel::DeleteDevice(physical_);
        }
    });
    current = nullptr;
}

NtStatus SupportWorld::AddDevice(uint32_t flags) {
    NtStatus status = STATUS_SUCCESS;
    kernel_.RunOnThread("add device", [&] {
        kernel::CreateDevice(bus_, 0, nullptr, kernel::FILE_DEVICE_UNKNOWN, 0,
                             kernel::DeviceAccess::Default, &physical_);
        // The initialising mark has to be off before the attach below, since Windows refuses to
        // attach to a device that still carries it.
        kernel::SetDeviceFlags(physical_, 0, kernel::DO_DEVICE_INITIALIZING);
        // One extension area holds the context and, right behind it, the library's extension; the
        // size must cover both.
        kernel::CreateDevice(
            driver_, static_cast<uint32_t>(sizeof(TestContext)) + GetSizeofGenericExtension(),
            nullptr, kernel::FILE_DEVICE_UNKNOWN, 0, kernel::DeviceAccess::Default, &device_);
        context_ = static_cast<TestContext*>(kernel::DeviceExtension(device_));
        context_->Log = &log_;
        context_->Self = device_;
        context_->Physical = physical_;
        context_->Lower = kernel::AttachDeviceToDeviceStack(device_, physical_);
        // The first byte after the context, matching the size requested above.
        context_->Generic = reinterpret_cast<kernel::GenericExtension*>(context_ + 1);

        // Zeroed first, because the library refuses a record with a nonzero byte in a reserved
        // field.
        kernel::GenericInitRecord record{};
        record.Size = sizeof(record);
        record.Device = device_;
        record.PhysicalDevice = physical_;
        record.LowerDevice = context_->Lower;
        record.RemoveLock = &context_->RemoveLock;
        record.StartDevice = &OnStart;
        record.StopDevice = &OnStop;
        record.RemoveDevice = &OnRemove;
        record.SetFlag = &OnFlag;
        record.DebugName = kernel::LiteralString(u"TestDevice-1");
        record.Flags = flags;
        record.SaveDeviceContext = &OnSave;
        record.RestoreDeviceContext = &OnRestore;
        record.GetDevicePowerState = &OnDeviceState;
        status = InitializeGenericExtension(context_->Generic, &record);
        // Comes after the library's initialisation, so the device is not declared ready while its
        // extension is still unset.
        kernel::SetDeviceFlags(device_, kernel::DO_POWER_PAGABLE, kernel::DO_DEVICE_INITIALIZING);
    });
    return status;
}

// Each Sent is allocated on its own and kept until the world ends. Pointers held by tests and by
// the completion callback therefore stay valid when the vector grows.
Sent* SupportWorld::Send(uint8_t major, uint8_t minor, int32_t powerType, int32_t powerState) {
    sent_.push_back(std::make_unique<Sent>());
    Sent* sent = sent_.back().get();
    kernel::Request* request = sent->request.get();
    request->MajorFunction = major;
    request->MinorFunction = minor;
    request->PowerType = powerType;
    request->PowerState = powerState;
    // Set before the call, since the request may complete inside it. A parked request completes
    // later, and until then final stays pending.
    request->OnCompleted = [sent](kernel::Request* done) {
        sent->final = done->Status;
        sent->completed = true;
    };
    kernel::DeviceObject* target = device_;
    // Records what the dispatch returned, which can differ from the final status when the request
    // completes later.
    kernel_.RunOnThread("sender", [sent, request, target] {
        sent->returned = kernel::CallDriver(target, request);
    });
    return sent;
}

}  // namespace orv::support::testing
