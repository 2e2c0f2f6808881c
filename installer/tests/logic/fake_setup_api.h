// An in-memory stand-in for SetupAPI: an INF of sections and lines, the system's present devices,
// and a record of every call that changes something, for tests of drvsetup's decisions.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "setup_api.h"

namespace orv::drvsetup {

inline constexpr ClassGuid kMouseClassGuid = {
    0x4D36E96F, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

class FakeSetupApi final : public SetupApi {
public:
    // Field 0 of a line is its key.
    using Line = std::vector<std::wstring>;

    struct PresentDevice {
        std::optional<std::wstring> ids;  // as stored: texts each ended by a zero; none: no ids
        bool readFails = false;
    };

    // The folder a path without a drive is taken from.
    std::wstring currentFolder = L"C:\\work";
    // The INF as the system would read it.
    std::set<std::wstring> openablePaths;
    std::wstring infClassName = L"Mouse";
    ClassGuid infClassGuid = kMouseClassGuid;
    std::map<std::wstring, ClassGuid> classesByName;
    std::map<std::wstring, std::vector<Line>> sections;
    // "section/line/field" positions whose reading fails.
    std::set<std::wstring> unreadableFields;

    // The system's devices.
    std::vector<PresentDevice> presentDevices;
    bool presentDevicesAvailable = true;
    bool updateSucceeds = true;

    // Operations made to fail, by name ("CreateDeviceInfoList", "RegisterDevice", ...).
    std::set<std::string> failing;

    // What happened: one entry per call that acts on the system, in order.
    std::vector<std::wstring> actions;
    std::wstring hardwareIdsWritten;
    ClassGuid deviceSetGuid;
    // Handles and lists still held.
    int openInfs = 0;
    int deviceSets = 0;
    int presentLists = 0;

    bool FullPath(const std::wstring& path, std::wstring& fullPath) override;
    bool OpenInf(const std::wstring& path) override;
    bool GetInfClass(const std::wstring& path, std::wstring& className, ClassGuid& guid) override;
    bool ClassGuidFromName(const std::wstring& className, ClassGuid& guid) override;
    bool FindFirstLine(const std::wstring& section, InfLine& line) override;
    bool FindNextLine(InfLine& line) override;
    uint32_t FieldCount(const InfLine& line) override;
    bool StringField(const InfLine& line, uint32_t index, std::wstring& value) override;
    void CloseInf() override;

    bool CreateDeviceInfoList(const ClassGuid& guid) override;
    bool CreateDeviceInfo(const std::wstring& className, const ClassGuid& guid) override;
    bool SetHardwareIds(const std::wstring& multiString) override;
    bool RegisterDevice() override;
    bool RemoveDevice() override;
    void DestroyDeviceInfoList() override;

    bool OpenPresentDevices() override;
    PresentDeviceRead ReadPresentDeviceIds(uint32_t index, std::wstring& multiString) override;
    void ClosePresentDevices() override;

    bool UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath) override;
    bool StageInf(const std::wstring& infPath) override;

private:
    bool Fails(const char* operation) const { return failing.count(operation) != 0; }
    const Line* LineAt(const InfLine& line) const;

    std::vector<std::wstring> sectionNames_;
    std::optional<PresentDevice> registeredNode_;
};

}  // namespace orv::drvsetup
