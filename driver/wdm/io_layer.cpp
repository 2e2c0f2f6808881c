// The I/O manager as the driver core uses it (driver/kernel/io.h, requests.h) on the Windows
// kernel: the driver object, device objects and names, device stacks, and requests served and
// sent. Each function is one kernel operation.
#include "driver/kernel/io.h"
#include "driver/kernel/requests.h"

#include "driver/wdm/device_access.h"
#include "driver/wdm/nt_kernel.h"

namespace orv::kernel {

static_assert(sizeof(IoStatusBlock) == sizeof(IO_STATUS_BLOCK) &&
              offsetof(IoStatusBlock, Information) == offsetof(IO_STATUS_BLOCK, Information));

namespace {

PIO_STACK_LOCATION Current(Request* request) {
    return IoGetCurrentIrpStackLocation(request);
}

PKEVENT Native(Event* event) {
    return reinterpret_cast<PKEVENT>(event->Storage);
}

PUNICODE_STRING Native(const UnicodeString* text) {
    static_assert(sizeof(UnicodeString) == sizeof(UNICODE_STRING) &&
                  offsetof(UnicodeString, Buffer) == offsetof(UNICODE_STRING, Buffer));
    return reinterpret_cast<PUNICODE_STRING>(const_cast<UnicodeString*>(text));
}

}  // namespace

// ---- Driver object --------------------------------------------------------------------------

void SetDispatchRoutine(DriverObject* driver, uint8_t majorFunction, DispatchRoutine routine) {
    if (majorFunction <= IRP_MJ_MAXIMUM_FUNCTION) {
        driver->MajorFunction[majorFunction] = reinterpret_cast<PDRIVER_DISPATCH>(routine);
    }
}

void SetAddDeviceRoutine(DriverObject* driver, AddDeviceRoutine routine) {
    driver->DriverExtension->AddDevice = reinterpret_cast<PDRIVER_ADD_DEVICE>(routine);
}

void SetUnloadRoutine(DriverObject* driver, UnloadRoutine routine) {
    driver->DriverUnload = routine;
}

bool IsWdmVersionAvailable(uint8_t major, uint8_t minor) {
    return IoIsWdmVersionAvailable(major, minor) != FALSE;
}

// ---- Device objects -------------------------------------------------------------------------

NtStatus CreateDevice(DriverObject* driver, uint32_t extensionSize, const UnicodeString* name,
                      uint32_t deviceType, uint32_t characteristics, DeviceAccess access,
                      DeviceObject** device) {
    PDEVICE_OBJECT created = nullptr;
    NTSTATUS status =
        IoCreateDevice(driver, extensionSize, name == nullptr ? nullptr : Native(name), deviceType,
                       characteristics, FALSE, &created);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    // A device created without an extension has none: the kernel may still point the field
    // past the device object, and the driver tells its devices apart by the extension.
    if (extensionSize == 0) {
        created->DeviceExtension = nullptr;
    }
    if (access == DeviceAccess::SystemAndAdministrators) {
        status = wdm::RestrictToSystemAndAdministrators(created);
        if (!NT_SUCCESS(status)) {
            IoDeleteDevice(created);
            return status;
        }
    }
    *device = created;
    return STATUS_SUCCESS;
}

void DeleteDevice(DeviceObject* device) {
    IoDeleteDevice(device);
}

void* DeviceExtension(DeviceObject* device) {
    return device->DeviceExtension;
}

void SetDeviceFlags(DeviceObject* device, uint32_t set, uint32_t clear) {
    device->Flags = (device->Flags | set) & ~clear;
}

int8_t DeviceStackSize(DeviceObject* device) {
    return device->StackSize;
}

NtStatus CreateSymbolicLink(const UnicodeString* link, const UnicodeString* deviceName) {
    return IoCreateSymbolicLink(Native(link), Native(deviceName));
}

NtStatus DeleteSymbolicLink(const UnicodeString* link) {
    return IoDeleteSymbolicLink(Native(link));
}

DeviceObject* AttachDeviceToDeviceStack(DeviceObject* device, DeviceObject* target) {
    return IoAttachDeviceToDeviceStack(device, target);
}

void DetachDevice(DeviceObject* lower) {
    IoDetachDevice(lower);
}

// ---- Another driver's device by name ----------------------------------------------------------

NtStatus GetDeviceObjectPointer(const UnicodeString* name, uint32_t access, FileObject** file,
                                DeviceObject** device) {
    return IoGetDeviceObjectPointer(Native(name), access, file, device);
}

void DereferenceFileObject(FileObject* file) {
    ObDereferenceObject(file);
}

// ---- Requests the driver serves -------------------------------------------------------------

uint8_t RequestMajorFunction(Request* request) {
    return Current(request)->MajorFunction;
}

uint8_t RequestMinorFunction(Request* request) {
    return Current(request)->MinorFunction;
}

FileObject* RequestFileObject(Request* request) {
    return Current(request)->FileObject;
}

uint32_t RequestTransferLength(Request* request) {
    const PIO_STACK_LOCATION stack = Current(request);
    return stack->MajorFunction == IRP_MJ_WRITE ? stack->Parameters.Write.Length
                                                : stack->Parameters.Read.Length;
}

void* RequestTransferBuffer(Request* request) {
    return request->AssociatedIrp.SystemBuffer;
}

void MarkRequestPending(Request* request) {
    IoMarkIrpPending(request);
}

NtStatus PassRequestDown(DeviceObject* lower, Request* request) {
    IoSkipCurrentIrpStackLocation(request);
    return IoCallDriver(lower, request);
}

CancelRoutine SetCancelRoutine(Request* request, CancelRoutine routine) {
    return IoSetCancelRoutine(request, routine);
}

bool RequestCancelled(Request* request) {
    return request->Cancel != FALSE;
}

void AcquireCancelSpinLock(Irql* previous) {
    IoAcquireCancelSpinLock(previous);
}

void ReleaseCancelSpinLock(Irql previous) {
    IoReleaseCancelSpinLock(previous);
}

Irql RequestCancelIrql(Request* request) {
    return request->CancelIrql;
}

uint32_t RequestControlCode(Request* request) {
    return Current(request)->Parameters.DeviceIoControl.IoControlCode;
}

// Buffered codes carry their input in the system buffer; method-neither codes (the mouse class's
// internal requests) pass the caller's pointer as it is.
void* RequestInputBuffer(Request* request) {
    const PIO_STACK_LOCATION stack = Current(request);
    if (METHOD_FROM_CTL_CODE(stack->Parameters.DeviceIoControl.IoControlCode) == METHOD_NEITHER) {
        return stack->Parameters.DeviceIoControl.Type3InputBuffer;
    }
    return request->AssociatedIrp.SystemBuffer;
}

uint32_t RequestInputLength(Request* request) {
    return Current(request)->Parameters.DeviceIoControl.InputBufferLength;
}

void* RequestOutputBuffer(Request* request) {
    return request->AssociatedIrp.SystemBuffer;
}

uint32_t RequestOutputLength(Request* request) {
    return Current(request)->Parameters.DeviceIoControl.OutputBufferLength;
}

void CompleteRequest(Request* request, NtStatus status, uintptr_t information) {
    request->IoStatus.Status = status;
    request->IoStatus.Information = information;
    IoCompleteRequest(request, IO_NO_INCREMENT);
}

// ---- Requests the driver sends --------------------------------------------------------------

Request* BuildDeviceControlRequest(uint32_t controlCode, DeviceObject* target, const void* input,
                                   uint32_t inputLength, void* output, uint32_t outputLength,
                                   bool internal, Event* event, IoStatusBlock* ioStatus) {
    return IoBuildDeviceIoControlRequest(
        controlCode, target, const_cast<void*>(input), inputLength, output, outputLength,
        internal ? TRUE : FALSE, Native(event), reinterpret_cast<PIO_STATUS_BLOCK>(ioStatus));
}

Request* BuildSynchronousWrite(DeviceObject* target, const void* buffer, uint32_t length,
                               int64_t offset, Event* event, IoStatusBlock* ioStatus) {
    LARGE_INTEGER start;
    start.QuadPart = offset;
    return IoBuildSynchronousFsdRequest(IRP_MJ_WRITE, target, const_cast<void*>(buffer), length,
                                        &start, Native(event),
                                        reinterpret_cast<PIO_STATUS_BLOCK>(ioStatus));
}

void SetRequestFileObject(Request* request, FileObject* file) {
    IoGetNextIrpStackLocation(request)->FileObject = file;
}

NtStatus CallDriver(DeviceObject* target, Request* request) {
    return IoCallDriver(target, request);
}

void CancelBuiltRequest(Request* request, Event* event) {
    // A request of IoBuildDeviceIoControlRequest or IoBuildSynchronousFsdRequest is finished
    // (its event set, then freed) by a kernel APC on this thread. At APC level that APC cannot
    // run: an unsignalled event then means the request is still there to be cancelled.
    KIRQL previous;
    KeRaiseIrql(APC_LEVEL, &previous);
    if (KeReadStateEvent(Native(event)) == 0) {
        IoCancelIrp(request);
    }
    KeLowerIrql(previous);
}

Request* AllocateRequest(int8_t stackSize) {
    return IoAllocateIrp(stackSize, FALSE);
}

namespace {

// The MDL a read for a direct-I/O device was given; completion does not free it for a request
// of the driver's own, and IoReuseIrp would lose it.
void FreeReadMdl(Request* request) {
    if (request->MdlAddress != nullptr) {
        IoFreeMdl(request->MdlAddress);
        request->MdlAddress = nullptr;
    }
}

}  // namespace

void FreeRequest(Request* request) {
    FreeReadMdl(request);
    IoFreeIrp(request);
}

void ReuseRequest(Request* request, NtStatus status) {
    FreeReadMdl(request);  // IoReuseIrp clears the request, MdlAddress with it
    IoReuseIrp(request, status);
}

// The read's parameters go to the stack location of the driver it is sent to. A COM port's
// driver transfers through the system buffer (buffered I/O); the buffer is also the request's
// user buffer for a driver that takes the caller's address as it is.
void PrepareReadRequest(Request* request, DeviceObject* target, void* buffer, uint32_t length,
                        int64_t offset) {
    request->AssociatedIrp.SystemBuffer = buffer;
    request->UserBuffer = buffer;
    FreeReadMdl(request);
    if ((target->Flags & DO_DIRECT_IO) != 0) {
        // A direct-I/O driver transfers through the MDL alone. The buffer is non-paged: the MDL
        // is built without probing or locking. Without memory for it the read goes without one
        // and fails there.
        PMDL mdl = IoAllocateMdl(buffer, length, FALSE, FALSE, nullptr);
        if (mdl != nullptr) {
            MmBuildMdlForNonPagedPool(mdl);
            request->MdlAddress = mdl;
        }
    }
    const PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(request);
    next->MajorFunction = IRP_MJ_READ;
    next->MinorFunction = 0;
    next->Parameters.Read.Length = length;
    next->Parameters.Read.Key = 0;
    next->Parameters.Read.ByteOffset.QuadPart = offset;
}

void SetCompletionRoutine(Request* request, CompletionRoutine routine, void* context,
                          bool onSuccess, bool onError, bool onCancel) {
    IoSetCompletionRoutine(request, reinterpret_cast<PIO_COMPLETION_ROUTINE>(routine), context,
                           onSuccess ? TRUE : FALSE, onError ? TRUE : FALSE,
                           onCancel ? TRUE : FALSE);
}

bool CancelRequest(Request* request) {
    return IoCancelIrp(request) != FALSE;
}

NtStatus RequestStatus(Request* request) {
    return request->IoStatus.Status;
}

uintptr_t RequestInformation(Request* request) {
    return request->IoStatus.Information;
}

}  // namespace orv::kernel
