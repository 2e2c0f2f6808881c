#include "driver_setup.h"

#include "command_line.h"
#include "hardware_ids.h"
#include "model_search.h"

namespace orv::drvsetup {

namespace {

struct InfFile {
    std::wstring path;
    std::wstring className;
    ClassGuid classGuid;
    bool open = false;
};

struct DeviceEntry {
    bool listCreated = false;
    std::wstring hardwareId;
    bool registered = false;
};

bool OpenInfFile(SetupApi& api, const std::wstring& path, InfFile& inf) {
    // Resolved once, so that every function is given the same full path.
    if (!api.FullPath(InfPathAsOpened(path), inf.path) || !api.OpenInf(inf.path)) {
        return false;
    }
    inf.open = true;
    if (!api.GetInfClass(inf.path, inf.className, inf.classGuid)) {
        return false;
    }
    return !inf.classGuid.IsZero() || api.ClassGuidFromName(inf.className, inf.classGuid);
}

bool CreateDeviceEntry(SetupApi& api, const InfFile& inf, const std::wstring& hardwareId,
                       DeviceEntry& device) {
    if (!api.CreateDeviceInfoList(inf.classGuid)) {
        return false;
    }
    // Marked before the element is made: the set must be destroyed even when one of the next two
    // calls fails.
    device.listCreated = true;
    device.hardwareId = hardwareId;
    return api.CreateDeviceInfo(inf.className, inf.classGuid) &&
           api.SetHardwareIds(MultiStringOf(hardwareId));
}

// Whether a present device of any class carries the id, letter case aside. A read failure other
// than a device without ids ends the scan as if none did.
bool PresentDeviceCarries(SetupApi& api, const std::wstring& hardwareId) {
    if (!api.OpenPresentDevices()) {
        return false;
    }
    bool found = false;
    std::wstring ids;
    for (uint32_t index = 0; !found; ++index) {
        const PresentDeviceRead read = api.ReadPresentDeviceIds(index, ids);
        if (read == PresentDeviceRead::kNoIds) {
            continue;
        }
        if (read != PresentDeviceRead::kIds) {
            break;
        }
        for (const std::wstring& id : SplitMultiString(ids)) {
            if (SameIdIgnoringCase(id, hardwareId)) {
                found = true;
                break;
            }
        }
    }
    api.ClosePresentDevices();
    return found;
}

// Present devices are checked before the USB id, so a present device that carries "usb" is updated
// and nothing is staged. The check also has to precede RegisterDevice, because the new node would
// carry the id itself.
Outcome Install(SetupApi& api, const InfFile& inf, DeviceEntry& device) {
    if (PresentDeviceCarries(api, device.hardwareId)) {
        return api.UpdateDriver(device.hardwareId, inf.path) ? Outcome::kPresentDeviceUpdated
                                                             : Outcome::kPresentDeviceNotUpdated;
    }
    if (IsUsbId(device.hardwareId)) {
        return api.StageInf(inf.path) ? Outcome::kInfStaged : Outcome::kInfNotStaged;
    }
    if (!api.RegisterDevice()) {
        return Outcome::kNodeNotRegistered;
    }
    // True only while the node has no driver. When the update fails it stays set, and
    // RunDriverSetup does the removal that kNewNodeRemoved reports.
    device.registered = true;
    if (!api.UpdateDriver(device.hardwareId, inf.path)) {
        return Outcome::kNewNodeRemoved;
    }
    device.registered = false;
    return Outcome::kInstalledOnNewNode;
}

Outcome Run(SetupApi& api, const Request& request, InfFile& inf, DeviceEntry& device) {
    if (!OpenInfFile(api, request.infPath, inf)) {
        return Outcome::kInfNotOpened;
    }
    ModelMatch match;
    match.wantedId = request.wantedId;
    if (!FindModel(api, match)) {
        return Outcome::kModelNotFound;
    }
    // A node without a hardware id matches no driver and no later run; none is made.
    if (match.hardwareId.empty()) {
        return Outcome::kNoHardwareId;
    }
    if (!CreateDeviceEntry(api, inf, match.hardwareId, device)) {
        return Outcome::kDeviceInfoFailed;
    }
    return Install(api, inf, device);
}

}  // namespace

Outcome RunDriverSetup(SetupApi& api, const std::vector<std::wstring>& args) {
    const std::optional<Request> request = ParseCommandLine(args);
    if (!request) {
        return Outcome::kNothingToDo;
    }
    InfFile inf;
    DeviceEntry device;
    const Outcome outcome = Run(api, *request, inf, device);
    // A node registered in this run stays only with the driver installed on it.
    if (device.registered) {
        api.RemoveDevice();
    }
    // The registered node belongs to the set's element, so the set goes after RemoveDevice.
    if (device.listCreated) {
        api.DestroyDeviceInfoList();
    }
    if (inf.open) {
        api.CloseInf();
    }
    return outcome;
}

}  // namespace orv::drvsetup
