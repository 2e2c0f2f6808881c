// drvsetup's operations on the real SetupAPI and device installation library.
#pragma once

#include <windows.h>

#include <setupapi.h>

#include "setup_api.h"

namespace orv::drvsetup {

class Win32SetupApi final : public SetupApi {
public:
    Win32SetupApi() = default;
    // Copying is ruled out because two objects would close the same handles.
    Win32SetupApi(const Win32SetupApi&) = delete;
    Win32SetupApi& operator=(const Win32SetupApi&) = delete;
    ~Win32SetupApi() override;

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
    // Takes the list with its closing zeros included, as it is stored unchanged.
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
    // Tells whether a listed present device is the element held in deviceSet_, so that the scan
    // does not mistake it for an existing node.
    bool IsOwnElement(SP_DEVINFO_DATA& device) const;

    // INVALID_HANDLE_VALUE, not null, marks each of the three handles as closed; the close methods
    // test for it and restore it.
    HINF inf_ = INVALID_HANDLE_VALUE;
    HDEVINFO deviceSet_ = INVALID_HANDLE_VALUE;
    // Meaningful only after CreateDeviceInfo succeeded and while deviceSet_ is open; it is not
    // cleared when the set is destroyed.
    SP_DEVINFO_DATA device_ = {};
    HDEVINFO presentDevices_ = INVALID_HANDLE_VALUE;
};

}  // namespace orv::drvsetup
