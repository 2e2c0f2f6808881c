/*
 * Fills a driver::DriverSettings from a registry model, so that a replay starts with the stored
 * settings. CopyReplaySettings runs one template over two subkeys, Default first and then Mode1.
 * Each run walks a table of member pointers beside a table of value names, and the shared index
 * alone ties a name to its field.
 */
#include "tools/orvsim/replay_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orv/registry_values.h"

namespace orv::tools {

namespace {

using Field = kernel::AtomicWord<int32_t> driver::DriverSettings::*;
using driver::DriverSettings;

// The fields in the order of the value names of orv/registry_values.h.
constexpr Field kDefaultFields[] = {
    &DriverSettings::DblHeight,      &DriverSettings::DblTime,       &DriverSettings::DblWidth,
    &DriverSettings::DisplayDevice,  &DriverSettings::Mode,          &DriverSettings::Port,
    &DriverSettings::RBtnKey,        &DriverSettings::Rotation,      &DriverSettings::Sound,
    &DriverSettings::SoundFrequency, &DriverSettings::SoundDuration, &DriverSettings::LogonSecurity,
    &DriverSettings::Scroll,         &DriverSettings::LongP_RClick,  &DriverSettings::LongP_Time,
    &DriverSettings::LongP_Area,
};
constexpr Field kMode1Fields[] = {
    &DriverSettings::CalibX0,    &DriverSettings::CalibX1,    &DriverSettings::CalibY0,
    &DriverSettings::CalibY1,    &DriverSettings::OffsetX,    &DriverSettings::OffsetY,
    &DriverSettings::ScrMaxResX, &DriverSettings::ScrMaxResY, &DriverSettings::TouchMode,
    &DriverSettings::uOffsetX,   &DriverSettings::uOffsetY,
};
// These catch tables of different lengths only. Two swapped entries still compile and send a value
// to the wrong field.
static_assert(std::size(kDefaultFields) == std::size(kDefaultValueNamesA));
static_assert(std::size(kMode1Fields) == std::size(kMode1ValueNamesA));

template <size_t N>
void CopyKey(const sim::registry::Registry& registry, const std::string& path,
             const char* const* names, const Field (&fields)[N], DriverSettings& settings) {
    const sim::registry::Key* key = registry.FindKey(path);
    // A missing key leaves its whole group of fields untouched.
    if (key == nullptr) {
        return;
    }
    for (size_t i = 0; i < N; ++i) {
        const sim::registry::Value* value = key->FindValue(names[i]);
        if (value == nullptr || value->data.empty()) {
            continue;
        }
        auto& field = settings.*fields[i];
        // The old word is loaded first because short data replaces only its leading bytes: the
        // single byte 05 over 0x00000100 gives 0x00000105 on a little-endian machine. Data longer
        // than four bytes is cut by the min.
        int32_t word = field.Load();
        std::memcpy(&word, value->data.data(), std::min<size_t>(value->data.size(), 4));
        field.Store(word);
    }
}

}  // namespace

std::string DefaultSettingsKeyPath() {
    return std::string("HKEY_LOCAL_MACHINE\\") + kServiceKeyPathA + "\\" + kDefaultSubkeyA;
}

std::string Mode1SettingsKeyPath() {
    return std::string("HKEY_LOCAL_MACHINE\\") + kServiceKeyPathA + "\\" + kMode1SubkeyA;
}

void CopyReplaySettings(const sim::registry::Registry& registry, DriverSettings& settings) {
    CopyKey(registry, DefaultSettingsKeyPath(), kDefaultValueNamesA, kDefaultFields, settings);
    CopyKey(registry, Mode1SettingsKeyPath(), kMode1ValueNamesA, kMode1Fields, settings);
}

}  // namespace orv::tools
