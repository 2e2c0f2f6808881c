#include "fake_setup_api.h"

namespace orv::drvsetup {

bool FakeSetupApi::FullPath(const std::wstring& path, std::wstring& fullPath) {
    if (Fails("FullPath")) {
        return false;
    }
    // Enough of the system's rule for the tests: a path with a drive stays, ".\" is dropped and
    // anything else is put below the current folder.
    if (path.size() >= 2 && path[1] == L':') {
        fullPath = path;
    } else {
        fullPath = currentFolder + L"\\" + (path.starts_with(L".\\") ? path.substr(2) : path);
    }
    return true;
}

bool FakeSetupApi::OpenInf(const std::wstring& path) {
    // Logged before the check, so a failed attempt shows as well.
    actions.push_back(L"OpenInf " + path);
    if (openablePaths.count(path) == 0) {
        return false;
    }
    ++openInfs;
    return true;
}

bool FakeSetupApi::GetInfClass(const std::wstring&, std::wstring& className, ClassGuid& guid) {
    if (Fails("GetInfClass")) {
        return false;
    }
    className = infClassName;
    guid = infClassGuid;
    return true;
}

bool FakeSetupApi::ClassGuidFromName(const std::wstring& className, ClassGuid& guid) {
    const auto found = classesByName.find(className);
    if (found == classesByName.end()) {
        return false;
    }
    guid = found->second;
    return true;
}

bool FakeSetupApi::FindFirstLine(const std::wstring& section, InfLine& line) {
    const auto found = sections.find(section);
    if (found == sections.end() || found->second.empty()) {
        return false;
    }
    // Names are appended and never dropped, so an outer position stays valid during an inner
    // search: Manufacturer gets 0, Orvanta 1, OtherModels 2.
    sectionNames_.push_back(section);
    line.section = static_cast<uint32_t>(sectionNames_.size() - 1);
    line.line = 0;
    return true;
}

bool FakeSetupApi::FindNextLine(InfLine& line) {
    const auto& lines = sections.at(sectionNames_.at(line.section));
    if (line.line + 1 >= lines.size()) {
        return false;
    }
    ++line.line;
    return true;
}

const FakeSetupApi::Line* FakeSetupApi::LineAt(const InfLine& line) const {
    return &sections.at(sectionNames_.at(line.section)).at(line.line);
}

uint32_t FakeSetupApi::FieldCount(const InfLine& line) {
    // Field 0 is not counted: a line of description, install section and one id has 2 fields.
    return static_cast<uint32_t>(LineAt(line)->size() - 1);
}

bool FakeSetupApi::StringField(const InfLine& line, uint32_t index, std::wstring& value) {
    const Line& fields = *LineAt(line);
    // The key that tests put into unreadableFields, for example Orvanta/0/2.
    const std::wstring position = sectionNames_.at(line.section) + L"/" +
                                  std::to_wstring(line.line) + L"/" + std::to_wstring(index);
    if (index >= fields.size() || unreadableFields.count(position) != 0) {
        return false;
    }
    value = fields[index];
    return true;
}

void FakeSetupApi::CloseInf() {
    actions.push_back(L"CloseInf");
    --openInfs;
}

bool FakeSetupApi::CreateDeviceInfoList(const ClassGuid& guid) {
    if (Fails("CreateDeviceInfoList")) {
        return false;
    }
    deviceSetGuid = guid;
    ++deviceSets;
    return true;
}

bool FakeSetupApi::CreateDeviceInfo(const std::wstring& className, const ClassGuid&) {
    actions.push_back(L"CreateDeviceInfo " + className);
    return !Fails("CreateDeviceInfo");
}

bool FakeSetupApi::SetHardwareIds(const std::wstring& multiString) {
    hardwareIdsWritten = multiString;
    return !Fails("SetHardwareIds");
}

bool FakeSetupApi::RegisterDevice() {
    actions.push_back(L"RegisterDevice");
    if (Fails("RegisterDevice")) {
        return false;
    }
    // The node takes the ids last written, so SetHardwareIds has to come before registration.
    registeredNode_ = PresentDevice{hardwareIdsWritten, false};
    presentDevices.push_back(*registeredNode_);
    return true;
}

bool FakeSetupApi::RemoveDevice() {
    actions.push_back(L"RemoveDevice");
    if (registeredNode_) {
        // Registration put the node at the end of the list, so the last entry is the one to take
        // away.
        presentDevices.pop_back();
        registeredNode_.reset();
    }
    return true;
}

void FakeSetupApi::DestroyDeviceInfoList() {
    --deviceSets;
    // Forgets the node but leaves it in presentDevices: a node not removed by now outlives the
    // run.
    registeredNode_.reset();
}

bool FakeSetupApi::OpenPresentDevices() {
    if (!presentDevicesAvailable) {
        return false;
    }
    ++presentLists;
    return true;
}

PresentDeviceRead FakeSetupApi::ReadPresentDeviceIds(uint32_t index, std::wstring& multiString) {
    if (index >= presentDevices.size()) {
        return PresentDeviceRead::kNoMoreDevices;
    }
    const PresentDevice& device = presentDevices[index];
    if (device.readFails) {
        return PresentDeviceRead::kError;
    }
    if (!device.ids) {
        return PresentDeviceRead::kNoIds;
    }
    multiString = *device.ids;
    return PresentDeviceRead::kIds;
}

void FakeSetupApi::ClosePresentDevices() {
    --presentLists;
}

bool FakeSetupApi::UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath) {
    actions.push_back(L"UpdateDriver " + hardwareId + L" " + infPath);
    // The update has its own switch instead of an entry among the failing steps.
    return updateSucceeds;
}

bool FakeSetupApi::StageInf(const std::wstring& infPath) {
    actions.push_back(L"StageInf " + infPath);
    return !Fails("StageInf");
}

}  // namespace orv::drvsetup
