/*
 * Turns the driver's initialisation record into a ready extension and guards the entry of each
 * dispatch. InitializeGenericExtension checks the record, copies its pointers and callbacks, sets
 * the starting states and sync objects, and marks the extension with a signature. EnterDispatch
 * relies on that mark before it touches the remove lock, so initialisation must succeed before
 * requests can get through. A refused record leaves the extension unwritten.
 */
#include "driver/support/generic_extension.h"

#include "driver/support/remove_lock.h"

namespace orv::support {

namespace {

using kernel::GenericInitRecord;

bool AllZero(const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// The record's unlisted bytes are zero: a record filled by a driver built for another layout
// shows non-zero bytes there, and is refused rather than misread.
bool ReservedBytesZero(const GenericInitRecord* record) {
    return record->Reserved0 == 0 && AllZero(record->Reserved1, sizeof(record->Reserved1)) &&
           AllZero(record->Reserved2, sizeof(record->Reserved2)) &&
           AllZero(record->Reserved3, sizeof(record->Reserved3)) &&
           AllZero(record->Reserved4, sizeof(record->Reserved4));
}

// The size is compared first, so a record of another size is refused before its later fields are
// read. SetFlag and the context and power-state callbacks may be null, since their callers test
// for that; start, stop and remove are called unconditionally. Flags of 0x30 pass, 0x40 does not.
bool RecordValid(const GenericInitRecord* record) {
    return record->Size == sizeof(GenericInitRecord) && ReservedBytesZero(record) &&
           record->Device != nullptr && record->PhysicalDevice != nullptr &&
           record->LowerDevice != nullptr && record->RemoveLock != nullptr &&
           record->StartDevice != nullptr && record->StopDevice != nullptr &&
           record->RemoveDevice != nullptr && (record->Flags & ~kKnownFlags) == 0 &&
           (record->DebugName.Length == 0 || record->DebugName.Buffer != nullptr);
}

void CopyDebugName(kernel::GenericExtension* extension, const kernel::UnicodeString& name) {
    // Length counts bytes: 80 bytes give 40 characters, cut to 31 so that a terminating zero
    // always fits.
    uint32_t chars = name.Length / 2u;
    if (chars > kDebugNameChars - 1) {
        chars = kDebugNameChars - 1;
    }
    for (uint32_t i = 0; i < chars; ++i) {
        extension->DebugName[i] = name.Buffer[i];
    }
    for (uint32_t i = chars; i < kDebugNameChars; ++i) {
        extension->DebugName[i] = 0;
    }
}

}  // namespace

bool ExtensionValid(const kernel::GenericExtension* extension) {
    return extension != nullptr && extension->Signature == kExtensionSignature;
}

// True leaves the remove lock held: the dispatch routine releases it at its end, except for a
// removal, which gives it up while waiting for other holders. After false the request is already
// completed and must not be touched.
bool EnterDispatch(kernel::GenericExtension* extension, kernel::Request* request,
                   NtStatus* failed) {
    *failed = ExtensionValid(extension) ? GenericAcquireRemoveLock(extension->RemoveLock, request)
                                        : STATUS_NO_SUCH_DEVICE;
    if (NtSuccess(*failed)) {
        return true;
    }
    kernel::CompleteRequest(request, *failed, 0);
    return false;
}

}  // namespace orv::support

using orv::NtStatus;
using orv::kernel::GenericExtension;
using orv::kernel::GenericInitRecord;

extern "C" uint32_t GetSizeofGenericExtension() {
    return sizeof(GenericExtension);
}

extern "C" NtStatus InitializeGenericExtension(GenericExtension* extension,
                                               GenericInitRecord* record) {
    namespace support = orv::support;
    namespace kernel = orv::kernel;
    if (extension == nullptr || record == nullptr || !support::RecordValid(record)) {
        return orv::STATUS_INVALID_PARAMETER;
    }
    extension->Flags = record->Flags;
    extension->Device = record->Device;
    extension->PhysicalDevice = record->PhysicalDevice;
    extension->LowerDevice = record->LowerDevice;
    extension->RemoveLock = record->RemoveLock;
    extension->StartDevice = record->StartDevice;
    extension->StopDevice = record->StopDevice;
    extension->RemoveDevice = record->RemoveDevice;
    extension->SetFlag = record->SetFlag;
    extension->SaveDeviceContext = record->SaveDeviceContext;
    extension->RestoreDeviceContext = record->RestoreDeviceContext;
    extension->GetDevicePowerState = record->GetDevicePowerState;
    support::CopyDebugName(extension, record->DebugName);

    extension->State.Store(support::NotStarted);
    extension->StateBeforeQuery = support::NotStarted;
    // While this is zero, a stop or removal skips the stop callback.
    extension->Running = 0;
    // A device the system adds is working: D0 in the working system state.
    extension->DevicePower.Store(kernel::PowerDeviceD0);
    extension->SystemPower.Store(kernel::PowerSystemWorking);
    // GenericSaveRestoreComplete ignores a handle without this mark.
    extension->SaveRestore.Signature = support::kExtensionSignature;
    kernel::InitializeEvent(&extension->SaveRestore.Done, kernel::EventType::Notification, false);
    kernel::InitializeSpinLock(&extension->ParkLock);
    // With no slot recorded, removal has no parked request to look for.
    extension->ParkedSlot = nullptr;

    support::InitializeRemoveLock(record->RemoveLock);
    // Set last, so ExtensionValid accepts the extension only once its fields and the remove lock
    // are ready.
    extension->Signature = support::kExtensionSignature;
    return orv::STATUS_SUCCESS;
}
