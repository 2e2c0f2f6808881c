/*
 * Brings the driver up and takes it down. Entry resets the driver-wide state, copies the registry
 * path, fills the dispatch table and creates the control device; each add then builds a port
 * device with its context and attaches it to the device stack. The two devices meet in
 * g_Driver.PortContext: control requests are served with the context stored there, so it is set
 * only once that context is ready. Each failure path undoes what was built before it, in reverse.
 */
#include "driver/core/driver_entry.h"

#include "driver/core/device_callbacks.h"
#include "driver/core/driver_dispatch.h"
#include "driver/core/queue_node.h"
#include "driver/core/serial_channel.h"
#include "driver/core/touch_path.h"
#include "driver/kernel/support_library.h"
#include "orv/device_names.h"

namespace orv::driver {

namespace {

// Has to run before the control device exists: its requests take PortContextLock and read
// PortContext, where null means no port device.
void ResetDriverGlobals() {
    g_Driver.TouchEnabled.Store(0);
    g_Driver.LastPressFlags.Store(0);
    g_Driver.ReconnectFailures.Store(0);
    g_Driver.ControlDevice = nullptr;
    g_Driver.Driver = nullptr;
    g_Driver.PortContext.Store(nullptr);
    g_Driver.RegistryPath = {0, 0, nullptr};
    kernel::InitializeSpinLock(&g_Driver.PortContextLock);
}

// Length counts bytes without a terminator, so the copy gets two more for one: a 20-byte path
// takes 22 bytes, with the zero at index 10.
NtStatus CopyRegistryPath(const kernel::UnicodeString* registryPath) {
    const uint16_t length = registryPath->Length;
    auto* copy = static_cast<char16_t*>(
        kernel::AllocatePool(kernel::PoolType::Paged, static_cast<uint32_t>(length) + 2u));
    if (copy == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    CopyBytes(copy, registryPath->Buffer, length);
    copy[length / 2] = u'\0';
    g_Driver.RegistryPath = {length, static_cast<uint16_t>(length + 2), copy};
    return STATUS_SUCCESS;
}

// Clearing the descriptor makes a second call do nothing.
void FreeRegistryPath() {
    if (g_Driver.RegistryPath.Buffer != nullptr) {
        kernel::FreePool(g_Driver.RegistryPath.Buffer);
        g_Driver.RegistryPath = {0, 0, nullptr};
    }
}

// The extension size of 0 matters: the dispatch routines recognize the control device by its null
// extension. g_Driver.ControlDevice is set only after both device and link exist, so it stays null
// on failure and a later add tries again.
NtStatus CreateControlDevice(kernel::DriverObject* driver) {
    kernel::UnicodeString name = kernel::LiteralString(kControlDeviceName);
    kernel::UnicodeString link = kernel::LiteralString(kControlDeviceLink);
    kernel::DeviceObject* control = nullptr;
    // Whoever opens this device can write to the controller and inject mouse input: only the
    // system and administrators may (the utility runs as an administrator).
    NtStatus status = kernel::CreateDevice(driver, 0, &name, kernel::FILE_DEVICE_UNKNOWN,
                                           kernel::FILE_DEVICE_SECURE_OPEN,
                                           kernel::DeviceAccess::SystemAndAdministrators, &control);
    if (!NtSuccess(status)) {
        return status;
    }
    status = kernel::CreateSymbolicLink(&link, &name);
    if (!NtSuccess(status)) {
        kernel::DeleteDevice(control);
        return status;
    }
    // The system clears the initializing flag itself only for devices created during driver entry;
    // AddDevice also calls this function, and opens would be refused while the flag stays set.
    kernel::SetDeviceFlags(control, kernel::DO_BUFFERED_IO, kernel::DO_DEVICE_INITIALIZING);
    __atomic_store_n(&g_Driver.ControlDevice, control, __ATOMIC_RELEASE);
    return STATUS_SUCCESS;
}

}  // namespace

NtStatus DriverEntry(kernel::DriverObject* driver, const kernel::UnicodeString* registryPath) {
    ResetDriverGlobals();
    // Checked before anything is allocated, so this return has nothing to undo.
    if (!kernel::IsWdmVersionAvailable(1, 0) ||
        GenericGetVersion() < kernel::kRequiredGenericVersion) {
        return STATUS_UNSUCCESSFUL;
    }
    g_Driver.Driver = driver;
    NtStatus status = CopyRegistryPath(registryPath);
    if (!NtSuccess(status)) {
        return status;
    }
    FillDispatchTable(driver);
    kernel::SetAddDeviceRoutine(driver, AddDevice);
    status = CreateControlDevice(driver);
    if (!NtSuccess(status)) {
        // The system does not call the unload routine after a failed entry, so the copy is freed
        // here.
        FreeRegistryPath();
        return status;
    }
    kernel::SetUnloadRoutine(driver, DriverUnload);
    return STATUS_SUCCESS;
}

// One allocation holds two neighbours: the DeviceContext, then the support library's extension,
// whose size is known only at run time.
NtStatus AddDevice(kernel::DriverObject* driver, kernel::DeviceObject* physicalDevice) {
    kernel::DeviceObject* device = nullptr;
    const uint32_t size =
        static_cast<uint32_t>(sizeof(DeviceContext)) + GetSizeofGenericExtension();
    NtStatus status =
        kernel::CreateDevice(driver, size, nullptr, kernel::FILE_DEVICE_SERIAL_MOUSE_PORT, 0,
                             kernel::DeviceAccess::Default, &device);
    if (!NtSuccess(status)) {
        return status;
    }
    auto* context = static_cast<DeviceContext*>(kernel::DeviceExtension(device));
    context->Self = device;
    context->PhysicalDevice = physicalDevice;
    context->LowerDevice = kernel::AttachDeviceToDeviceStack(device, physicalDevice);
    if (context->LowerDevice == nullptr) {
        kernel::DeleteDevice(device);
        return STATUS_DEVICE_REMOVED;
    }
    kernel::SetDeviceFlags(device, kernel::DO_POWER_PAGABLE, 0);
    // Comes after the attach, which raises the device's stack size to cover the devices below.
    status = InitializeSerialChannel(context, kernel::DeviceStackSize(device));
    if (NtSuccess(status)) {
        context->Generic = reinterpret_cast<kernel::GenericExtension*>(
            reinterpret_cast<uint8_t*>(context) + sizeof(DeviceContext));
        kernel::GenericInitRecord record = MakeInitRecord(context);
        status = InitializeGenericExtension(context->Generic, &record);
    }
    if (!NtSuccess(status)) {
        // Also reached when InitializeSerialChannel itself failed.
        FreeSerialChannel(context);
        kernel::DetachDevice(context->LowerDevice);
        kernel::DeleteDevice(device);
        return status;
    }

    // Nothing from here on fails the add, so the touch path needs no undoing above.
    InitializeTouchPath(context);
    context->ForwardGate.Store(0);
    context->CalibrationMode.Store(0);
    context->PortBusy.Store(0);
    kernel::SetDeviceFlags(device, 0, kernel::DO_DEVICE_INITIALIZING);
    // From here control requests can reach this context.
    g_Driver.PortContext.Store(context);
    // The control device goes with the port device's removal. An image that stays loaded (a
    // handle still open on the old control device keeps it) gets the next port device added
    // without a new load: the control device comes back with it. Touch works without it, so a
    // failure here does not fail the add.
    if (g_Driver.ControlDevice == nullptr) {
        CreateControlDevice(driver);
    }
    return STATUS_SUCCESS;
}

// Only the path copy is left to this routine; OnRemoveDevice deletes the devices.
void DriverUnload(kernel::DriverObject* driver) {
    static_cast<void>(driver);
    FreeRegistryPath();
}

}  // namespace orv::driver
