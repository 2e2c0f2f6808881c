/*
 * Checks how CopyReplaySettings carries registry values into the driver's settings: looked up by
 * name in two keys of the service, copied as raw bytes, with a field left as it was when its value
 * is missing. Each test fills an empty registry, copies once and reads the fields back through
 * Load.
 */
#include "tools/orvsim/replay_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv::tools {
namespace {

using driver::DriverSettings;
using sim::registry::Registry;
using sim::registry::Value;

// The general values belong in this key and the calibration and touch mode in the Mode1 key beside
// it. A value in the wrong one of the two is not found.
constexpr const char* kDefault =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default";
constexpr const char* kMode1 =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1";

struct SettingsTest : ::testing::Test {
    // The context is zeroed as the driver's is.
    std::unique_ptr<DriverSettings> settings = std::make_unique<DriverSettings>();
    Registry registry;
};

// The 27 values are numbered from 1 in the order they are written, so each field has a number of
// its own and two swapped fields show. Port, the sixth name, gets 6, and CalibX0, the first of the
// second set, gets 17.
TEST_F(SettingsTest, EveryValueLandsInItsField) {
    const char* defaults[] = {"DblHeight", "DblTime",        "DblWidth",      "DisplayDevice",
                              "Mode",      "Port",           "RBtnKey",       "Rotation",
                              "Sound",     "SoundFrequency", "SoundDuration", "LogonSecurity",
                              "Scroll",    "LongP_RClick",   "LongP_Time",    "LongP_Area"};
    const char* mode1[] = {"CalibX0",   "CalibX1",  "CalibY0",    "CalibY1",
                           "OffsetX",   "OffsetY",  "ScrMaxResX", "ScrMaxResY",
                           "TouchMode", "uOffsetX", "uOffsetY"};
    uint32_t next = 1;
    for (const char* name : defaults) {
        registry.CreateKey(kDefault)->SetValue(Value::Dword(name, next++));
    }
    for (const char* name : mode1) {
        registry.CreateKey(kMode1)->SetValue(Value::Dword(name, next++));
    }
    CopyReplaySettings(registry, *settings);
    const DriverSettings& s = *settings;
    // The order has to be that of the two name lists above, since the loop below expects i + 1 at
    // index i. A new setting goes into both at the same place.
    const int32_t got[] = {
        s.DblHeight.Load(), s.DblTime.Load(),        s.DblWidth.Load(),      s.DisplayDevice.Load(),
        s.Mode.Load(),      s.Port.Load(),           s.RBtnKey.Load(),       s.Rotation.Load(),
        s.Sound.Load(),     s.SoundFrequency.Load(), s.SoundDuration.Load(), s.LogonSecurity.Load(),
        s.Scroll.Load(),    s.LongP_RClick.Load(),   s.LongP_Time.Load(),    s.LongP_Area.Load(),
        s.CalibX0.Load(),   s.CalibX1.Load(),        s.CalibY0.Load(),       s.CalibY1.Load(),
        s.OffsetX.Load(),   s.OffsetY.Load(),        s.ScrMaxResX.Load(),    s.ScrMaxResY.Load(),
        s.TouchMode.Load(), s.uOffsetX.Load(),       s.uOffsetY.Load(),
    };
    for (size_t i = 0; i < std::size(got); ++i) {
        EXPECT_EQ(got[i], static_cast<int32_t>(i + 1)) << "field " << i;
    }
}

TEST_F(SettingsTest, DataIsCopiedRawWhateverItsTypeAndMissingValuesLeaveTheField) {
    // Values other than zero are put in first: a field that is wrongly cleared, or overwritten
    // past the data's length, would otherwise look the same as one left alone.
    settings->Scroll.Store(77);
    settings->Rotation.Store(0x11223344);
    registry.CreateKey(kDefault)->SetValue(*Value::String("Port", "3"));  // 33 00 00 00
    registry.CreateKey(kDefault)->SetValue(Value{"Rotation", sim::registry::kRegBinary, {0xAA}});
    // Only the low four of the eight bytes fit the field: 00000500 is kept and 11223344 is
    // dropped.
    registry.CreateKey(kDefault)->SetValue(Value::Qword("LongP_Time", 0x1122334400000500));
    registry.CreateKey(kDefault)->SetValue(Value::Dword("LongP_Area", 0xFFFFFFFF));
    registry.CreateKey(kDefault)->SetValue(Value{"Sound", sim::registry::kRegNone, {}});
    // A calibration value in the general set is not read from there.
    registry.CreateKey(kDefault)->SetValue(Value::Dword("TouchMode", 6));
    // Names compare case-insensitively, as the system compares them.
    registry.CreateKey("hklm\\system\\currentcontrolset\\services\\orvtmirsr\\ser001\\mode1")
        ->SetValue(Value::Dword("calibx1", 3995));

    // All values are in place before the single copy; the checks after it read the settings and
    // not the registry.
    CopyReplaySettings(registry, *settings);
    EXPECT_EQ(settings->Port.Load(), 0x33);
    EXPECT_EQ(settings->Rotation.Load(), 0x112233AA);  // one byte over the field's first
    EXPECT_EQ(settings->LongP_Time.Load(), 0x500);
    // The same 32 bits read as a signed number.
    EXPECT_EQ(settings->LongP_Area.Load(), -1);
    EXPECT_EQ(settings->Sound.Load(), 0);
    EXPECT_EQ(settings->Scroll.Load(), 77);
    // Still the zero from the start: the 6 stored in the Default key was not taken.
    EXPECT_EQ(settings->TouchMode.Load(), 0);
    EXPECT_EQ(settings->CalibX1.Load(), 3995);
}

TEST_F(SettingsTest, NoServiceKeyLeavesEverythingZero) {
    // The last two parts of the path match the real key, but the root and the service are missing,
    // so a search by the tail alone would wrongly find the 3.
    registry.CreateKey("HKEY_CURRENT_USER\\Ser001\\Default")->SetValue(Value::Dword("Port", 3));
    CopyReplaySettings(registry, *settings);
    EXPECT_EQ(settings->Port.Load(), 0);
}

}  // namespace
}  // namespace orv::tools
