// The driver's settings as whole 32-bit values, read from the registry as the driver reads them
// (at start and on every reload), with touch reports of any raw position going through the whole
// touch path meanwhile. Every value, whatever its type and length, must land as the driver reads
// it (data of one to four bytes zero-extended; none, or more than four bytes, leaves the field as
// it was), and no value may make the touch path overflow (UndefinedBehaviorSanitizer), break a
// rule of the simulated kernel or leave memory at teardown.
//
// Input: the 27 values, each a choice byte and its data; then steps, each a byte: bit 7 set, a
// reload with changed values (a count, then for each the value's index, a choice byte and data);
// clear, a touch report (bits 0-1 its kind, then raw X and raw Y as 16-bit words), with the clock
// run after it for bits 2-6 times 3 ms.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver/core/settings.h"
#include "driver/core/testing/serial_rig.h"
#include "driver/core/testing/setting_fields.h"
#include "driver/core/testing/touch_rig.h"
#include "fuzz/fuzz_input.h"
#include "orv/registry_values.h"

namespace {

using orv::driver::DriverSettings;
using orv::driver::testing::kSettingFields;
using orv::fuzz::FuzzInput;
using orv::sim::registry::Value;

constexpr size_t kSettingCount = std::size(kSettingFields);
static_assert(kSettingCount ==
              std::size(orv::kDefaultValueNamesA) + std::size(orv::kMode1ValueNamesA));

// Values at the edges of what 16 and 32 bits hold.
constexpr uint32_t kEdges[] = {
    0,          1,          0x7FFF,     0x8000,     0xFFFF,     0x10000, 0x7FFFFFFF, 0x80000000,
    0xFFFFFFFF, 0xFFFF8000, 0x80000001, 0x7FFF0000, 0x00FFFFFF, 999,     1000,       65535,
};

// One value as the fuzzer chose it: nullopt when the value is missing.
std::optional<Value> ChooseValue(FuzzInput& in, const char* name) {
    const uint8_t choice = in.Byte();
    Value value;
    value.name = name;
    switch (choice & 3) {
        case 0:  // a DWORD, any 32 bits
            return Value::Dword(name,
                                static_cast<uint32_t>(in.Word() | (uint32_t{in.Word()} << 16)));
        case 1:
            return std::nullopt;
        case 2:  // any type, 0 to 8 bytes of data
            value.type = (choice >> 2) & 0x0F;
            value.data = in.Bytes((choice >> 6) * 2u + (choice >> 5 & 1));
            return value;
        default:
            return Value::Dword(name, kEdges[(choice >> 2) % std::size(kEdges)]);
    }
}

// What the field holds after a load that found `value`, when it held `before`.
int32_t AsTheDriverReadsIt(const std::optional<Value>& value, int32_t before) {
    if (!value || value->data.empty() || value->data.size() > 4) {
        return before;
    }
    uint32_t number = 0;
    for (size_t i = 0; i < value->data.size(); ++i) {
        number |= static_cast<uint32_t>(value->data[i]) << (8 * i);
    }
    return static_cast<int32_t>(number);
}

class SettingsRun {
public:
    explicit SettingsRun(orv::sim::Kernel& kernel) : rig_(kernel, Options()) {}

    void Write(size_t index, const std::optional<Value>& value) {
        const auto& setting = kSettingFields[index];
        const std::string key = std::string(orv::driver::testing::SerialRig::ServiceKey()) +
                                "\\Ser001\\" + setting.subkey;
        rig_.registry().CreateKey(key)->DeleteValue(setting.name);
        if (value) {
            rig_.SetValue(setting.subkey, *value);
        }
        written_[index] = value;
    }

    // LoadSettings on a simulated thread; every field must hold what the registry told it.
    void Load() {
        DriverSettings& fields = rig_.context()->Settings;
        int32_t before[kSettingCount];
        for (size_t i = 0; i < kSettingCount; ++i) {
            before[i] = (fields.*kSettingFields[i].field).Load();
        }
        rig_.Run([this] { orv::driver::LoadSettings(rig_.context()); });
        for (size_t i = 0; i < kSettingCount; ++i) {
            if ((fields.*kSettingFields[i].field).Load() !=
                AsTheDriverReadsIt(written_[i], before[i])) {
                orv::fuzz::Fail("a setting did not land as the driver reads it");
            }
        }
    }

    orv::driver::testing::TouchRig& touch() { return rig_.touch(); }

private:
    static orv::driver::testing::SerialRigOptions Options() {
        orv::driver::testing::SerialRigOptions options;
        options.comPort = 0;  // the touch path only: reports are fed to it
        options.controllerPresent = false;
        options.settings = false;
        return options;
    }

    orv::driver::testing::SerialRig rig_;
    std::optional<Value> written_[kSettingCount];
};

std::vector<uint8_t> Report(uint8_t kind, uint16_t x, uint16_t y) {
    std::vector<uint8_t> report = {kind};
    for (uint16_t word : {x, y}) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            report.push_back(static_cast<uint8_t>("0123456789ABCDEF"[(word >> shift) & 0x0F]));
        }
    }
    report.push_back(0x0D);
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    orv::sim::Kernel kernel;
    {
        SettingsRun run(kernel);
        for (size_t i = 0; i < kSettingCount; ++i) {
            run.Write(i, ChooseValue(in, kSettingFields[i].name));
        }
        run.Load();
        orv::driver::g_Driver.TouchEnabled.Store(1);
        run.touch().Start();
        int steps = 0;
        while (!in.empty() && ++steps <= 256) {
            const uint8_t step = in.Byte();
            if ((step & 0x80) != 0) {
                for (int changes = in.Byte() % 8; changes >= 0; --changes) {
                    const size_t index = in.Byte() % kSettingCount;
                    run.Write(index, ChooseValue(in, kSettingFields[index].name));
                }
                run.Load();
                continue;
            }
            const uint8_t kinds[] = {0xC0, 0xC1, 0xC2, 0xC1};
            const uint16_t x = in.Word();
            run.touch().Feed(Report(kinds[step & 3], x, in.Word()));
            kernel.RunFor(((step >> 2) & 0x1F) * 3 * orv::sim::kMillisecond + 1);
        }
        kernel.RunFor(2 * orv::sim::kSecond);
        run.touch().Stop();
    }
    if (kernel.LiveAllocations() != 0) {
        orv::fuzz::Fail("pool memory left after the touch path was torn down");
    }
    return 0;
}
