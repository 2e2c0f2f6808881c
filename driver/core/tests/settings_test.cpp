// Loading the driver's settings from `Ser001\Default` and `Ser001\Mode1` under its service key.
#include <gtest/gtest.h>

#include "driver/core/settings.h"
#include "driver/core/testing/serial_rig.h"
#include "driver/core/testing/setting_fields.h"
#include "orv/registry_values.h"

namespace orv::driver {
namespace {

using sim::registry::Value;
using testing::SerialRig;
using testing::SerialRigOptions;

using Field = testing::SettingFieldPointer;
using Named = testing::SettingField;
// Each entry ties a subkey and value name to the settings field it loads into, so the tests can
// loop over all of them without naming each one.
constexpr const auto& kValues = testing::kSettingFields;

// Every test writes registry values through the rig, calls Load and then compares the driver's
// fields. Put plants a value in a field beforehand, so that a field the load left alone can be
// told from one it wrote.
class SettingsTest : public ::testing::Test {
protected:
    explicit SettingsTest(bool settings = false) {
        SerialRigOptions options;
        options.settings = settings;
        options.comPort = 0;
        options.controllerPresent = false;
        rig_ = std::make_unique<SerialRig>(kernel_, options);
    }

    NtStatus Load() {
        // If the lambda never ran, the caller would see this pending status, which no test
        // expects.
        NtStatus status = STATUS_PENDING;
        rig_->Run([&] { status = LoadSettings(rig_->context()); });
        return status;
    }
    int32_t Get(Field field) { return (rig_->context()->Settings.*field).Load(); }
    void Put(Field field, int32_t value) { (rig_->context()->Settings.*field).Store(value); }
    std::string Subkey(const char* name) {
        return std::string(SerialRig::ServiceKey()) + "\\Ser001\\" + name;
    }

    // Declared before the rig, which is built on it: members are destroyed in reverse order, so
    // the rig goes first.
    sim::Kernel kernel_;
    std::unique_ptr<SerialRig> rig_;
};

TEST_F(SettingsTest, AFreshInstallationGetsBothSubkeysAndFailsToLoad) {
    EXPECT_EQ(Load(), STATUS_OBJECT_NAME_NOT_FOUND);  // the uOffsetY query
    ASSERT_NE(rig_->registry().FindKey(Subkey("Default")), nullptr);
    ASSERT_NE(rig_->registry().FindKey(Subkey("Mode1")), nullptr);
    EXPECT_TRUE(rig_->registry().FindKey(Subkey("Default"))->values().empty());
    for (const Named& value : kValues) {
        EXPECT_EQ(Get(value.field), 0) << value.name;
    }
}

TEST_F(SettingsTest, EveryValueLandsInItsOwnField) {
    // Consecutive numbers make each value unique, so two swapped fields would show. Both loops
    // must walk the table in the same order for the numbers to match.
    int32_t next = 1;
    for (const Named& value : kValues) {
        rig_->SetSetting(value.subkey, value.name, static_cast<uint32_t>(next++));
    }
    // A value of the other subkey's name is not a fallback.
    rig_->SetSetting("Mode1", "Port", 99);
    rig_->SetSetting("Default", "TouchMode", 99);
    const size_t allocations = kernel_.LiveAllocations();

    EXPECT_EQ(Load(), STATUS_SUCCESS);
    next = 1;
    for (const Named& value : kValues) {
        EXPECT_EQ(Get(value.field), next++) << value.name;
    }
    EXPECT_EQ(kernel_.LiveAllocations(), allocations);  // every query buffer given back
}

TEST_F(SettingsTest, AMissingValueKeepsItsFieldAndAMissingUOffsetYFailsTheLoad) {
    for (const Named& value : kValues) {
        rig_->SetSetting(value.subkey, value.name, 7);
    }
    // This load fills the fields with 7, so a field kept by the second load differs from one reset
    // to 0.
    ASSERT_EQ(Load(), STATUS_SUCCESS);

    rig_->registry().FindKey(Subkey("Default"))->DeleteValue("LongP_Time");
    rig_->registry().FindKey(Subkey("Mode1"))->DeleteValue("uOffsetY");
    // The 4 differs from the 7 already loaded, which proves that the failing load still read this
    // value.
    rig_->SetSetting("Mode1", "TouchMode", 4);
    EXPECT_EQ(Load(), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(Get(&DriverSettings::LongP_Time), 7);
    EXPECT_EQ(Get(&DriverSettings::uOffsetY), 7);
    EXPECT_EQ(Get(&DriverSettings::TouchMode), 4);  // read all the same
}

TEST_F(SettingsTest, AControlRequestsPortIsReplacedByTheRegistrysOnReload) {
    rig_->SetSetting("Default", "Port", 3);
    Load();
    Put(&DriverSettings::Port, 5);
    Load();
    EXPECT_EQ(Get(&DriverSettings::Port), 3);
}

TEST_F(SettingsTest, WithoutTheServiceKeyNothingIsReadOrCreated) {
    rig_->SetSetting("Mode1", "TouchMode", 2);
    // The registry holds 2 and the field 6, so a 6 after the load means nothing was read.
    Put(&DriverSettings::TouchMode, 6);
    rig_->registry().DeleteKey(SerialRig::ServiceKey());
    EXPECT_EQ(Load(), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(Get(&DriverSettings::TouchMode), 6);
    EXPECT_EQ(rig_->registry().FindKey(SerialRig::ServiceKey()), nullptr);
}

struct Datum {
    const char* what;
    Value value;
    int32_t expected;  // the field held -1 before
};

// The bytes are taken in little-endian order and missing upper ones become zero: 34 12 gives
// 0x1234, and a lone FF gives 255, not a sign-extended -1. Eight bytes or none leave the field
// alone.
TEST_F(SettingsTest, DataOfUpToFourBytesIsTakenRawWhateverItsType) {
    const Datum cases[] = {
        {"REG_DWORD", Value::Dword("TouchMode", 5), 5},
        {"REG_SZ of 4 bytes", *Value::String("TouchMode", "a"), 0x61},
        {"REG_SZ of 2 bytes", *Value::String("TouchMode", ""), 0},
        {"REG_BINARY of 2 bytes", {"TouchMode", sim::registry::kRegBinary, {0x34, 0x12}}, 0x1234},
        {"REG_BINARY of 1 byte", {"TouchMode", sim::registry::kRegBinary, {0xFF}}, 0xFF},
        {"REG_SZ of 8 bytes", *Value::String("TouchMode", "abc"), -1},
        {"REG_QWORD", Value::Qword("TouchMode", 3), -1},
        {"empty REG_BINARY", {"TouchMode", sim::registry::kRegBinary, {}}, -1},
    };
    for (const Datum& c : cases) {
        SCOPED_TRACE(c.what);
        rig_->SetValue("Mode1", c.value);
        Put(&DriverSettings::TouchMode, -1);
        // The status is not checked: uOffsetY is absent here, so the load reports failure although
        // TouchMode is read.
        Load();
        EXPECT_EQ(Get(&DriverSettings::TouchMode), c.expected);
    }
}

TEST_F(SettingsTest, AUOffsetYLongerThanFourBytesFailsTheLoad) {
    // Five UTF-16 characters and the terminator take 12 bytes, well over the four that fit.
    rig_->SetValue("Mode1", *Value::String("uOffsetY", "12345"));
    EXPECT_EQ(Load(), STATUS_BUFFER_OVERFLOW);
}

TEST_F(SettingsTest, AValueWithoutMemoryForItsQueryIsSkipped) {
    for (const Named& value : kValues) {
        rig_->SetSetting(value.subkey, value.name, 7);
    }
    // Every allocation fails from here until the call with two zeros lifts it.
    kernel_.FailAllocations(0, -1);
    EXPECT_EQ(Load(), STATUS_INSUFFICIENT_RESOURCES);
    kernel_.FailAllocations(0, 0);
    // The registry holds 7, but the field keeps its initial 0 because its query had no buffer.
    EXPECT_EQ(Get(&DriverSettings::Port), 0);
}

}  // namespace
}  // namespace orv::driver
