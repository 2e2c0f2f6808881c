// What drvsetup asks of SetupAPI and the device installation library, one operation per call, so
// that its decisions can run against the real system or against a fake. Texts are UTF-16 on
// Windows.
#pragma once

#include <stdint.h>

#include <string>

namespace orv::drvsetup {

// A device setup class GUID.
struct ClassGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool IsZero() const { return *this == ClassGuid{}; }
    friend bool operator==(const ClassGuid&, const ClassGuid&) = default;
};

// The position of one line in an open INF file, shaped like the system's line context.
struct InfLine {
    const void* inf = nullptr;
    const void* currentInf = nullptr;
    uint32_t section = 0;
    uint32_t line = 0;
};

// What reading the hardware ids of one present device gives.
enum class PresentDeviceRead {
    kIds,            // the ids, as a list of texts each ended by a zero, the list by one more
    kNoIds,          // the device has no hardware ids
    kNoMoreDevices,  // the index is past the last device
    kError,          // any other failure
};

class SetupApi {
public:
    virtual ~SetupApi() = default;

    // The path's full form, resolved against the current folder: the installation functions take
    // no other.
    virtual bool FullPath(const std::wstring& path, std::wstring& fullPath) = 0;

    // The INF file (at most one open at a time).
    virtual bool OpenInf(const std::wstring& path) = 0;
    virtual bool GetInfClass(const std::wstring& path, std::wstring& className,
                             ClassGuid& guid) = 0;
    // The first GUID registered for the class name.
    virtual bool ClassGuidFromName(const std::wstring& className, ClassGuid& guid) = 0;
    virtual bool FindFirstLine(const std::wstring& section, InfLine& line) = 0;
    virtual bool FindNextLine(InfLine& line) = 0;
    virtual uint32_t FieldCount(const InfLine& line) = 0;
    virtual bool StringField(const InfLine& line, uint32_t index, std::wstring& value) = 0;
    virtual void CloseInf() = 0;

    // The new device information set and its one element.
    virtual bool CreateDeviceInfoList(const ClassGuid& guid) = 0;
    // Element named by the class name, with a generated instance id.
    virtual bool CreateDeviceInfo(const std::wstring& className, const ClassGuid& guid) = 0;
    // The element's hardware id property, given as a list of texts.
    virtual bool SetHardwareIds(const std::wstring& multiString) = 0;
    // Registers the element as a root-enumerated device node.
    virtual bool RegisterDevice() = 0;
    // Removes the node registered for the element.
    virtual bool RemoveDevice() = 0;
    virtual void DestroyDeviceInfoList() = 0;

    // The present devices of every class.
    virtual bool OpenPresentDevices() = 0;
    virtual PresentDeviceRead ReadPresentDeviceIds(uint32_t index, std::wstring& multiString) = 0;
    virtual void ClosePresentDevices() = 0;

    // Installs the INF's driver, forced, on every present device with the hardware id.
    virtual bool UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath) = 0;
    // Copies the INF into the system's INF store for a device that appears later.
    virtual bool StageInf(const std::wstring& infPath) = 0;
};

}  // namespace orv::drvsetup
