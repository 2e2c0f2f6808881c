// The settings store on the simulated machine's registry: the load's fallbacks, the save's
// order, the Run value, the INI file.
#include <gtest/gtest.h>

#include <fstream>

#include "utility/testing/link_world.h"

namespace orv::sim::testing {
namespace {

constexpr char kDefault[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default";
constexpr char kMode1[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1";
constexpr char kRun[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct Store {
    LinkWorld w{3, false};
    SimPlatform platform{w.desktop()};
    utility::Utility u{platform};

    void Set(const char* key, const char* name, uint32_t value) {
        w.world().registry().CreateKey(key)->SetValue(registry::Value::Dword(name, value));
    }
};

TEST(SettingsStore, LoadFallbacks) {
    struct Case {
        uint32_t logon;
        uint32_t sound;
        int32_t wantLogon;
    };
    for (const Case c : {Case{4, 5, 1}, Case{8, 2, 0}, Case{1, 0, 1}}) {
        Store s;
        s.Set(kDefault, "LogonSecurity", c.logon);
        s.Set(kDefault, "Sound", c.sound);
        s.u.LoadDefaultSettings();
        EXPECT_EQ(s.u.applied.LogonSecurity, c.wantLogon) << c.logon;
        EXPECT_EQ(s.u.applied.Sound % 3, static_cast<int32_t>(c.sound % 3));
    }
    // An empty service key: every value 0, the device record as it was, and a display that is
    // not there becomes the first.
    Store empty;
    empty.w.world().registry().DeleteKey(kDefault);
    empty.w.world().registry().DeleteKey(kMode1);
    empty.u.devices[0].DisplayDevice = 3;
    empty.u.monitors.count = 1;
    empty.u.LoadDefaultSettings();
    empty.u.LoadDeviceSettings();
    EXPECT_EQ(empty.u.applied.LongP_Time, 0);
    EXPECT_EQ(empty.u.devices[0].TouchMode, 0);
    EXPECT_EQ(empty.u.devices[0].DisplayDevice, 0);
    EXPECT_TRUE(empty.w.messages.empty());
}

TEST(SettingsStore, SavesInTheDriversOrder) {
    Store s;
    s.u.mActiveDevice = 0;
    s.u.devices[0].Port = 3;
    s.u.devices[0].TouchMode = 4;
    s.u.working.LongP_Time = 800;
    s.u.SaveDefaultSettings();
    s.u.SaveDeviceSettings();
    std::vector<std::string> names;
    for (const std::string& write : s.w.registryWrites) {
        const size_t slash = write.rfind('\\');
        names.push_back(write.substr(slash + 1, write.find(' ', slash) - slash - 1));
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "Mode",          "Sound",        "SoundFrequency", "SoundDuration", "RBtnKey",
                  "LogonSecurity", "LongP_RClick", "LongP_Time",     "LongP_Area",    "Scroll",
                  "Port",          "Rotation",     "BtnMonitor",     "TouchMode",     "OffsetX",
                  "OffsetY",       "uOffsetX",     "uOffsetY",       "CalibX0",       "CalibX1",
                  "CalibY0",       "CalibY1",      "ScrMaxResX",     "ScrMaxResY",    "Rotation",
                  "DisplayDevice", "Port",         "Win10OldVer"}));
    EXPECT_EQ(s.w.world().registry().FindValue(kMode1, "TouchMode")->AsDword(), 4u);
    EXPECT_EQ(s.w.world().registry().FindValue(kDefault, "LongP_Time")->AsDword(), 800u);

    // Without an active device the Default set leaves the device's values out.
    s.w.registryWrites.clear();
    s.u.mActiveDevice = -1;
    s.u.SaveDefaultSettings();
    EXPECT_EQ(s.w.registryWrites.size(), 10u);
}

TEST(SettingsStore, RunValueTexts) {
    struct Case {
        bool box;
        int32_t logon;
        const char* text;  // nullptr: deleted
    };
    const Case cases[] = {
        {true, 0, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /mouse"},
        {false, 1, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /security"},
        {true, 1, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /mouse /security"},
        {false, 0, nullptr},
    };
    for (const Case& c : cases) {
        Store s;
        s.u.form.autoLaunch = c.box;
        s.u.working.LogonSecurity = c.logon;
        s.u.ApplyAutoStart();
        const registry::Value* value = s.w.world().registry().FindValue(kRun, "Orvirsrmon");
        if (c.text == nullptr) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, registry::kRegSz);
        EXPECT_EQ(value->AsString(), c.text);
        // Read back, the box follows the mouse switch in any letter case.
        s.u.form.autoLaunch = !c.box;
        s.u.LoadAutoStart();
        EXPECT_EQ(s.u.form.autoLaunch, c.box);
    }
    Store upper;
    upper.w.world().registry().CreateKey(kRun)->SetValue(
        *registry::Value::String("Orvirsrmon", "C:\\x\\OrvantaSr2.exe /MOUSE"));
    upper.u.LoadAutoStart();
    EXPECT_TRUE(upper.u.form.autoLaunch);
}

TEST(SettingsStore, IniFileBesideTheProgram) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orv-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Orvanta.ini")
        << "[Screen Regulation]\r\nSelection=3\r\nRX-TP50=1,2,3,4\r\n";
    LinkWorld w(3, false);
    DesktopSettings settings;
    settings.appDir = dir;
    Desktop desktop(w.kernel(), w.world().registry(), settings);
    SimPlatform platform(desktop);
    utility::Utility u(platform);
    const std::string file = "C:\\Program Files\\Orvanta\\Orvanta.ini";
    EXPECT_EQ(u.IniRead(file, "Screen Regulation", "rx-tp50"), "1,2,3,4");
    EXPECT_EQ(u.IniRead(file, "Screen Regulation", "Selection"), "3");
    EXPECT_EQ(u.IniRead(file, "Other", "Selection"), "");
    std::filesystem::remove_all(dir);

    // No file: empty, and the file is created.
    Desktop bare(w.kernel(), w.world().registry());
    SimPlatform barePlatform(bare);
    utility::Utility other(barePlatform);
    EXPECT_FALSE(barePlatform.FileExists(file));
    EXPECT_EQ(other.IniRead(file, "Screen Regulation", "Selection"), "");
    EXPECT_TRUE(barePlatform.FileExists(file));
}

TEST(SettingsStore, ComListIsSortedAndReadFromSerialComm) {
    Store s;
    registry::Key* comm =
        s.w.world().registry().CreateKey("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM");
    comm->SetValue(*registry::Value::String("\\Device\\Serial2", "COM2"));
    comm->SetValue(*registry::Value::String("\\Device\\Serial10", "COM10"));
    comm->SetValue(*registry::Value::String("\\Device\\Serial7", "COM7"));
    s.u.FillComList();
    EXPECT_EQ(s.u.form.comList, (std::vector<std::string>{"COM10", "COM2", "COM7"}));
    s.u.form.comText = " COM7 ";
    EXPECT_EQ(s.u.GetCurSettedPort(), 7);
    s.u.form.comText = "";
    EXPECT_EQ(s.u.GetCurSettedPort(), 0);
}

}  // namespace
}  // namespace orv::sim::testing
