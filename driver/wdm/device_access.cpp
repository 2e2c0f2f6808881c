// Device objects created with an access rule: what the driver kit's IoCreateDeviceSecure does,
// built from the kernel's own exports (that routine lives in a static library of the kit, not in
// the kernel). The device is created, and before anyone can open it (a new device refuses opens
// while it is initialising) its access list is replaced by one that grants full access to the
// local system and the Administrators group and to nobody else.
#include "driver/wdm/device_access.h"

#include "driver/wdm/nt_kernel.h"

namespace orv::wdm {

namespace {

// A security identifier of up to two sub-authorities, in the system's layout.
struct WellKnownSid {
    UCHAR Revision;
    UCHAR SubAuthorityCount;
    UCHAR IdentifierAuthority[6];
    ULONG SubAuthority[2];
};

// S-1-5-18 and S-1-5-32-544.
constexpr WellKnownSid kLocalSystem = {
    SID_REVISION, 1, {0, 0, 0, 0, 0, 5}, {SECURITY_LOCAL_SYSTEM_RID, 0}};
constexpr WellKnownSid kAdministrators = {
    SID_REVISION, 2, {0, 0, 0, 0, 0, 5}, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}};

// An access list with room for the two entries: the header, and per entry its header and mask
// followed by the identifier.
constexpr ULONG kAclSize =
    sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(ULONG)) + 2 * sizeof(WellKnownSid);

PSID Sid(const WellKnownSid& sid) {
    return const_cast<WellKnownSid*>(&sid);
}

}  // namespace

NTSTATUS RestrictToSystemAndAdministrators(PDEVICE_OBJECT device) {
    alignas(ULONG) UCHAR aclBuffer[kAclSize];
    auto* acl = reinterpret_cast<PACL>(aclBuffer);
    NTSTATUS status = RtlCreateAcl(acl, sizeof aclBuffer, ACL_REVISION);
    if (NT_SUCCESS(status)) {
        status = RtlAddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, Sid(kLocalSystem));
    }
    if (NT_SUCCESS(status)) {
        status = RtlAddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, Sid(kAdministrators));
    }
    SECURITY_DESCRIPTOR descriptor;
    if (NT_SUCCESS(status)) {
        status = RtlCreateSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    }
    if (NT_SUCCESS(status)) {
        status = RtlSetDaclSecurityDescriptor(&descriptor, TRUE, acl, FALSE);
    }
    if (!NT_SUCCESS(status)) {
        return status;
    }
    HANDLE handle = nullptr;
    status = ObOpenObjectByPointer(device, OBJ_KERNEL_HANDLE, nullptr, WRITE_DAC, nullptr,
                                   KernelMode, &handle);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    status = ZwSetSecurityObject(handle, DACL_SECURITY_INFORMATION, &descriptor);
    ZwClose(handle);
    return status;
}

}  // namespace orv::wdm
