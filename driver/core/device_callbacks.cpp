#include "driver/core/device_callbacks.h"

#include "driver/core/mouse_report.h"
#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/touch_path.h"
#include "driver/core/utility_queue.h"
#include "orv/device_names.h"

namespace orv::driver {

namespace {

// The timer resolution the threads' 1 ms and 5 ms waits rely on, in 100 ns units.
constexpr uint32_t kOneMillisecond = 10'000;

DeviceContext* ContextOf(kernel::DeviceObject* device) {
    return static_cast<DeviceContext*>(kernel::DeviceExtension(device));
}

// The system counts requests for a finer timer resolution across every driver: each device asks
// once while it runs and gives that back once.
void HoldTimerResolution(DeviceContext* context) {
    if (context->TimerResolutionHeld.Exchange(1) == 0) {
        kernel::SetTimerResolution(kOneMillisecond, true);
    }
}

void GiveBackTimerResolution(DeviceContext* context) {
    if (context->TimerResolutionHeld.Exchange(0) != 0) {
        kernel::SetTimerResolution(kOneMillisecond, false);
    }
}

// Stops the three threads: the reader within a second, the other two whenever they end; then
// frees what the touch queues still hold.
void StopThreads(DeviceContext* context) {
    StopReaderThread(context);
    StopTouchThreads(context);
}

}  // namespace

kernel::GenericInitRecord MakeInitRecord(DeviceContext* context) {
    kernel::GenericInitRecord record{};
    record.Size = sizeof(kernel::GenericInitRecord);
    record.Device = context->Self;
    record.PhysicalDevice = context->PhysicalDevice;
    record.LowerDevice = context->LowerDevice;
    record.RemoveLock = &context->RemoveLock;
    record.StartDevice = OnStartDevice;
    record.StopDevice = OnStopDevice;
    record.RemoveDevice = OnRemoveDevice;
    record.DebugName = kernel::LiteralString(kPortDeviceDiagnosticName);
    record.Flags = kernel::kGenericInitFlags;
    record.SaveDeviceContext = OnSaveDeviceContext;
    record.RestoreDeviceContext = OnRestoreDeviceContext;
    record.GetDevicePowerState = OnGetDevicePowerState;
    return record;
}

NtStatus OnStartDevice(kernel::DeviceObject* device) {
    DeviceContext* context = ContextOf(device);
    HoldTimerResolution(context);
    // A reader of an earlier start has ended; its stop no longer cuts the port's requests short.
    kernel::ClearEvent(&context->ReaderStop);
    WatchComPortArrivals(context);
    // Settings that fail to load leave the controller alone; the reader thread still tries the
    // port.
    if (NtSuccess(LoadSettings(context))) {
        ProbeController(context, context->Settings.Port.Load());
        SendCommand(context, kStartCommand);
    }
    // A thread that cannot be created keeps the next ones from being created.
    if (NtSuccess(StartSmoothingThread(context)) && NtSuccess(StartReaderThread(context))) {
        StartOutputThread(context);
    }
    return STATUS_SUCCESS;
}

void OnStopDevice(kernel::DeviceObject* device, uint8_t turnOff) {
    DeviceContext* context = ContextOf(device);
    if (turnOff != 0) {
        SendCommand(context, kStopCommand);
        StopThreads(context);
        StopWatchingComPortArrivals(context);
    }
    CancelRead(context);
    ReleasePort(context);
    // Also a press the touch path reported after the port had gone: its release never comes.
    ReleaseLostTouch(context);
    kernel::FlushQueuedDpcs();
    GiveBackTimerResolution(context);
}

void OnRemoveDevice(kernel::DeviceObject* device) {
    DeviceContext* context = ContextOf(device);
    // A device stopped without being turned off still has its threads, and its timers may be
    // armed: all of them would run on the memory deleted below.
    StopThreads(context);
    StopWatchingComPortArrivals(context);
    ReleasePort(context);  // and a registration kept from a removal asked for
    ReleaseLostTouch(context);
    FreeTouchPath(context);
    CancelUtilityRead(context);
    GiveBackTimerResolution(context);

    kernel::DetachDevice(context->LowerDevice);
    FreeSerialChannel(context);
    kernel::UnicodeString link = kernel::LiteralString(kControlDeviceLink);
    kernel::DeleteSymbolicLink(&link);
    kernel::DeviceObject* control =
        __atomic_exchange_n(&g_Driver.ControlDevice, nullptr, __ATOMIC_ACQ_REL);
    if (control != nullptr) {
        kernel::DeleteDevice(control);
    }
    kernel::DeleteDevice(device);
}

void OnSaveDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                         kernel::DevicePowerState newState, void* handle) {
    static_cast<void>(oldState);
    if (newState == kernel::PowerDeviceD3) {
        DeviceContext* context = ContextOf(device);
        SendCommand(context, kStopCommand);
        // The controller stops reporting: a finger down now lifts unseen.
        ReleaseLostTouch(context);
    }
    GenericSaveRestoreComplete(handle);
}

void OnRestoreDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                            kernel::DevicePowerState newState, void* handle) {
    static_cast<void>(oldState);
    if (newState == kernel::PowerDeviceD0) {
        // Wakes the reader thread, which sends the start command again (the controller may have
        // lost its power, and the stop command went before the sleep) and issues a new read.
        // Not here: the exchange would hold up the power request.
        DeviceContext* context = ContextOf(device);
        context->ResumePending.Store(1);
        kernel::SetEvent(&context->DataReady);
    }
    GenericSaveRestoreComplete(handle);
}

kernel::DevicePowerState OnGetDevicePowerState(kernel::DeviceObject* device,
                                               kernel::SystemPowerState systemState,
                                               kernel::DevicePowerState proposed) {
    static_cast<void>(device);
    return systemState == kernel::PowerSystemWorking ? kernel::PowerDeviceD0 : proposed;
}

}  // namespace orv::driver
