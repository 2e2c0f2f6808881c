#include "driver/core/device_callbacks.h"

#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/touch_path.h"
#include "driver/core/utility_queue.h"
#include "orv/device_names.h"

namespace orv::driver {

namespace {

DeviceContext* ContextOf(kernel::DeviceObject* device) {
    return static_cast<DeviceContext*>(kernel::DeviceExtension(device));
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
    }
    CancelRead(context);
    ReleasePort(context);
    kernel::FlushQueuedDpcs();
}

void OnRemoveDevice(kernel::DeviceObject* device) {
    DeviceContext* context = ContextOf(device);
    // A device stopped without being turned off still has its threads, and its timers may be
    // armed: all of them would run on the memory deleted below.
    StopThreads(context);
    FreeTouchPath(context);
    CancelUtilityRead(context);

    kernel::DetachDevice(context->LowerDevice);
    FreeSerialChannel(context);
    kernel::UnicodeString link = kernel::LiteralString(kControlDeviceLink);
    kernel::DeleteSymbolicLink(&link);
    if (g_Driver.ControlDevice != nullptr) {
        kernel::DeleteDevice(g_Driver.ControlDevice);
        g_Driver.ControlDevice = nullptr;
    }
    kernel::DeleteDevice(device);
}

void OnSaveDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                         kernel::DevicePowerState newState, void* handle) {
    static_cast<void>(oldState);
    if (newState == kernel::PowerDeviceD3) {
        SendCommand(ContextOf(device), kStopCommand);
    }
    GenericSaveRestoreComplete(handle);
}

void OnRestoreDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                            kernel::DevicePowerState newState, void* handle) {
    static_cast<void>(oldState);
    if (newState == kernel::PowerDeviceD0) {
        // Wakes the reader thread, which then issues a new read.
        kernel::SetEvent(&ContextOf(device)->DataReady);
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
