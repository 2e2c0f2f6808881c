// The driver's settings in the registry: the service key, its two subkeys and their values.
// All values are 32-bit (REG_DWORD). The driver reads them in the order listed here.
#pragma once

namespace orv {

// The wide and the narrow spelling are separate literals that nothing here compares, so a change
// to the path has to be made in both.
inline constexpr char16_t kServiceKeyPath[] = u"SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr";
inline constexpr char kServiceKeyPathA[] = "SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr";

// Subkeys below the service key.
inline constexpr char16_t kDefaultSubkey[] = u"Ser001\\Default";
// Subkeys are relative: joined below the service key with a separating backslash, since neither
// string begins or ends with one.
inline constexpr char16_t kMode1Subkey[] = u"Ser001\\Mode1";
inline constexpr char kDefaultSubkeyA[] = "Ser001\\Default";
inline constexpr char kMode1SubkeyA[] = "Ser001\\Mode1";

// General settings, in `Ser001\Default`.
enum class DefaultValue {
    // The enumerators double as indexes into both name arrays below: DblHeight is 0 and LongP_Area
    // is 15. A new value goes at the same position in all three lists.
    DblHeight,
    DblTime,
    DblWidth,
    DisplayDevice,
    Mode,
    Port,
    RBtnKey,
    Rotation,
    Sound,
    SoundFrequency,
    SoundDuration,
    LogonSecurity,
    Scroll,
    LongP_RClick,
    LongP_Time,
    LongP_Area,
    // Must stay last: its value, 16, is the number of real settings and no setting itself.
    Count
};

// Indexed by DefaultValue. The assertions at the end compare lengths alone, so two swapped names
// would still compile and map a setting to the wrong value.
inline constexpr const char16_t* kDefaultValueNames[] = {
    u"DblHeight", u"DblTime",        u"DblWidth",      u"DisplayDevice",
    u"Mode",      u"Port",           u"RBtnKey",       u"Rotation",
    u"Sound",     u"SoundFrequency", u"SoundDuration", u"LogonSecurity",
    u"Scroll",    u"LongP_RClick",   u"LongP_Time",    u"LongP_Area",
};
inline constexpr const char* kDefaultValueNamesA[] = {
    "DblHeight", "DblTime",      "DblWidth",   "DisplayDevice",  "Mode",          "Port",
    "RBtnKey",   "Rotation",     "Sound",      "SoundFrequency", "SoundDuration", "LogonSecurity",
    "Scroll",    "LongP_RClick", "LongP_Time", "LongP_Area",
};

// Calibration and mapping settings, in `Ser001\Mode1`.
enum class Mode1Value {
    CalibX0,
    CalibX1,
    CalibY0,
    CalibY1,
    OffsetX,
    OffsetY,
    ScrMaxResX,
    ScrMaxResY,
    TouchMode,
    uOffsetX,
    uOffsetY,
    Count
};

// OffsetX and uOffsetX are distinct values, at indexes 4 and 9.
inline constexpr const char16_t* kMode1ValueNames[] = {
    u"CalibX0",    u"CalibX1",    u"CalibY0",   u"CalibY1",  u"OffsetX",  u"OffsetY",
    u"ScrMaxResX", u"ScrMaxResY", u"TouchMode", u"uOffsetX", u"uOffsetY",
};
inline constexpr const char* kMode1ValueNamesA[] = {
    "CalibX0",    "CalibX1",    "CalibY0",   "CalibY1",  "OffsetX",  "OffsetY",
    "ScrMaxResX", "ScrMaxResY", "TouchMode", "uOffsetX", "uOffsetY",
};

// The arrays take their size from their initializers, so a forgotten name makes one shorter and
// stops the build here, instead of leaving an index past its end.
static_assert(sizeof(kDefaultValueNames) / sizeof(kDefaultValueNames[0]) ==
              static_cast<unsigned>(DefaultValue::Count));
static_assert(sizeof(kDefaultValueNamesA) / sizeof(kDefaultValueNamesA[0]) ==
              static_cast<unsigned>(DefaultValue::Count));
static_assert(sizeof(kMode1ValueNames) / sizeof(kMode1ValueNames[0]) ==
              static_cast<unsigned>(Mode1Value::Count));
static_assert(sizeof(kMode1ValueNamesA) / sizeof(kMode1ValueNamesA[0]) ==
              static_cast<unsigned>(Mode1Value::Count));

}  // namespace orv
