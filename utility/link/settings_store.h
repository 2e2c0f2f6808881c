// Where the utility keeps its settings, and the records that hold them while it runs: the
// driver's service key (`Ser001\Default` and `Ser001\Mode1`, 32-bit values the driver reads
// too), the Run value of the auto start, and the INI file beside the program.
//
// The store owns the device record (`DeviceRecord`, the one touch device: entry 0, which both
// `mActiveDevice` and the device being connected name in this product) and the two copies of
// the options (`AppOptions`: the applied copy last loaded or saved, the working copy the option
// controls change). Readers get them const; every change is one of the verbs below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utility/link/monitor_list.h"
#include "utility/link/registry_names.h"
#include "utility/link/settings_records.h"
#include "utility/platform/platform.h"

namespace orv::utility {

class SettingsStore {
public:
    SettingsStore(platform::Platform& system, const MonitorList& monitors);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // ---- The registry, the Run value and the INI file
    // Opens (creating it when missing) the set below the service key; 0 means success.
    long OpenSettingsKey(SettingsSet set, platform::Handle* key);
    void LoadDefaultSettings();
    void LoadDeviceSettings();
    void SaveDefaultSettings();
    void SaveDeviceSettings();
    // Sound, SoundFrequency and SoundDuration at once (the tray's sound switch): off stores 0 for
    // all three. False when `Default` could not be opened (nothing changed then).
    bool SaveSoundQuick(bool on, int32_t frequency, int32_t duration);
    // The double-click window's DblTime, DblWidth and DblHeight, applied and stored.
    void SaveDoubleClick(int32_t time, int32_t width, int32_t height);
    std::string ReadRegString(platform::RegRoot root, const std::string& path,
                              const std::string& name);
    void WriteDefaultMultiString(const std::string& name, const std::string& joined);
    bool RunKeyWrite(const std::string& name, const std::string& text);
    void RunKeyDelete(const std::string& name, const std::string& keyPath);
    std::string IniRead(const std::string& file, const std::string& section,
                        const std::string& key);
    int EnumRegValues(platform::RegRoot root, const std::string& path,
                      std::vector<std::string>* out);
    // The Run value's text for the working options (program path, " /mouse", " /security").
    std::string RunValueText() const;
    // Whether the Run value asks for the button window ("/mouse"): the auto-launch box's state.
    bool LoadAutoStart();
    // Apply's part: AutoStartFlags from the auto-launch box, the Run value written or deleted.
    void ApplyAutoStart(bool autoLaunch);

    // ---- The device record
    const DeviceRecord& device() const { return devices_[0]; }
    // mActiveDevice: -1 while no device is active (a lost device), else 0.
    int16_t mActiveDevice() const { return mActiveDevice_; }
    bool HasActiveDevice() const { return mActiveDevice_ >= 0; }
    // An mActiveDevice below 0 becomes 0.
    void ActivateDevice();
    void ForgetActiveDevice();

    void SetPort(int32_t port);
    void SetTouchMode(int32_t touchMode);
    void SetRotation(int32_t rotation);
    void SetFineOffset(int32_t uOffsetX, int32_t uOffsetY);
    void SetCalibration(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The rectangle the touch area is mapped onto (OffsetX, OffsetY, ScrMaxResX, ScrMaxResY).
    void SetMappingRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetDisplayDevice(int32_t displayDevice);
    void SetWin10OldVer(int32_t win10OldVer);
    // What the controller reported: its information block, its sensor counts.
    void SetInformation(const std::array<uint8_t, 20>& infoBlock);
    void SetResolution(int16_t sensorsX, int16_t sensorsY, const std::array<uint8_t, 4>& extra);

    // ---- The options
    const AppOptions& applied() const { return applied_; }
    const AppOptions& working() const { return working_; }
    int32_t AppType() const { return AppType_; }
    // One option as its control changed it (`&AppOptions::Sound`, ...).
    void SetWorkingOption(int32_t AppOptions::*option, int32_t value);
    void SetWorkingSecurityList(const SecurityList& list);
    void SetAppliedSecurityList(const SecurityList& list);
    // The inspection's finding for entry i of the applied list: 1 running, 0 not.
    void SetSecurityRunning(std::size_t i, int32_t running);
    // After a save: the working copy is the applied one.
    void TakeWorkingOptions() { applied_ = working_; }
    // After a load: the option controls start from the applied copy.
    void ResetWorkingOptions() { working_ = applied_; }

private:
    DeviceRecord& Active() { return devices_[0]; }

    platform::Platform& sys_;
    const MonitorList& monitors_;
    DeviceRecord devices_[1];
    int16_t mActiveDevice_ = -1;
    AppOptions applied_;
    AppOptions working_;
    int32_t AppType_ = 0;
};

}  // namespace orv::utility
