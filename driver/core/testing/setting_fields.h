// Every value the driver reads from its settings, the subkey it lives in and the field of
// DriverSettings it lands in, in the order they are read: for the tests and the fuzz targets
// that check where each value lands.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver::testing {

using SettingFieldPointer = AtomicWord<int32_t> DriverSettings::*;

struct SettingField {
    const char* subkey;
    const char* name;
    SettingFieldPointer field;
};

// Every value, the subkey it lives in and the field it lands in, in the order they are read.
inline constexpr SettingField kSettingFields[] = {
    {"Default", "DblHeight", &DriverSettings::DblHeight},
    {"Default", "DblTime", &DriverSettings::DblTime},
    {"Default", "DblWidth", &DriverSettings::DblWidth},
    {"Default", "DisplayDevice", &DriverSettings::DisplayDevice},
    {"Default", "Mode", &DriverSettings::Mode},
    {"Default", "Port", &DriverSettings::Port},
    {"Default", "RBtnKey", &DriverSettings::RBtnKey},
    {"Default", "Rotation", &DriverSettings::Rotation},
    {"Default", "Sound", &DriverSettings::Sound},
    {"Default", "SoundFrequency", &DriverSettings::SoundFrequency},
    {"Default", "SoundDuration", &DriverSettings::SoundDuration},
    {"Default", "LogonSecurity", &DriverSettings::LogonSecurity},
    {"Default", "Scroll", &DriverSettings::Scroll},
    {"Default", "LongP_RClick", &DriverSettings::LongP_RClick},
    {"Default", "LongP_Time", &DriverSettings::LongP_Time},
    {"Default", "LongP_Area", &DriverSettings::LongP_Area},
    {"Mode1", "CalibX0", &DriverSettings::CalibX0},
    {"Mode1", "CalibX1", &DriverSettings::CalibX1},
    {"Mode1", "CalibY0", &DriverSettings::CalibY0},
    {"Mode1", "CalibY1", &DriverSettings::CalibY1},
    {"Mode1", "OffsetX", &DriverSettings::OffsetX},
    {"Mode1", "OffsetY", &DriverSettings::OffsetY},
    {"Mode1", "ScrMaxResX", &DriverSettings::ScrMaxResX},
    {"Mode1", "ScrMaxResY", &DriverSettings::ScrMaxResY},
    {"Mode1", "TouchMode", &DriverSettings::TouchMode},
    {"Mode1", "uOffsetX", &DriverSettings::uOffsetX},
    {"Mode1", "uOffsetY", &DriverSettings::uOffsetY},
};

}  // namespace orv::driver::testing
