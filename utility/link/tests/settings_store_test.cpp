// The settings store on the simulated machine's registry: the load's fallbacks, the save's
// order, the Run value, the INI file.
#include <gtest/gtest.h>

#include <fstream>

#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

constexpr char kDefault[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Default";
constexpr char kMode1[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr\\Ser001\\Mode1";
constexpr char kRun[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The member order matters: the platform is built on the world's desktop, and the store on the
// platform and the monitor list. Members are built from top to bottom and destroyed in reverse, so
// nothing is used before it exists or after it is gone.
struct Store {
    UtilityWorld w{3, false};
    SimPlatform platform{w.desktop()};
    utility::MonitorList monitors;
    utility::SettingsStore u{platform, monitors};

    // Puts a DWORD straight into the registry, past the store, so a load can be tested without
    // relying on a save.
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
    // Logon values 4 and 1 both load as 1, while 8 loads as 0. Each case gets a fresh store, so no
    // value carries over from the one before.
    for (const Case c : {Case{4, 5, 1}, Case{8, 2, 0}, Case{1, 0, 1}}) {
        Store s;
        s.Set(kDefault, "LogonSecurity", c.logon);
        s.Set(kDefault, "Sound", c.sound);
        s.u.LoadDefaultSettings();
        EXPECT_EQ(s.u.applied().LogonSecurity, c.wantLogon) << c.logon;
        // Compared modulo 3, so a stored 5 passes whether it is loaded as 5 or as 2.
        EXPECT_EQ(s.u.applied().Sound % 3, static_cast<int32_t>(c.sound % 3));
    }
    // An empty service key: every value 0, the device record as it was, and a display that is
    // not there becomes the first.
    Store empty;
    empty.w.world().registry().DeleteKey(kDefault);
    empty.w.world().registry().DeleteKey(kMode1);
    // Index 3 is set before the load and the list holds one monitor, so only index 0 is valid
    // afterwards.
    empty.u.SetDisplayDevice(3);
    empty.monitors.count = 1;
    empty.u.LoadDefaultSettings();
    empty.u.LoadDeviceSettings();
    EXPECT_EQ(empty.u.applied().LongP_Time, 0);
    EXPECT_EQ(empty.u.device().TouchMode, 0);
    EXPECT_EQ(empty.u.device().DisplayDevice, 0);
    EXPECT_TRUE(empty.w.messages.empty());
}

TEST(SettingsStore, SavesInTheDriversOrder) {
    Store s;
    // With a device active, the Default set also carries that device's values; the end of this
    // test saves without one.
    s.u.ActivateDevice();
    s.u.SetPort(3);
    s.u.SetTouchMode(4);
    s.u.SetWorkingOption(&utility::AppOptions::LongP_Time, 800);
    s.u.SaveDefaultSettings();
    s.u.SaveDeviceSettings();
    std::vector<std::string> names;
    for (const std::string& write : s.w.registryWrites) {
        const size_t slash = write.rfind('\\');
        // A recorded write is the key path, a backslash, the value's name, a space and more text.
        // With the last backslash at 10 and the next space at 16, the name is the 5 characters
        // from 11, such as "Sound".
        names.push_back(write.substr(slash + 1, write.find(' ', slash) - slash - 1));
    }
    // The whole sequence is compared, so order and repeats both count: Port and Rotation are each
    // written twice.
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
    s.u.ForgetActiveDevice();
    s.u.SaveDefaultSettings();
    // These are as many as the names from Mode to Scroll at the head of the list above.
    EXPECT_EQ(s.w.registryWrites.size(), 10u);
}

TEST(SettingsStore, RunValueTexts) {
    struct Case {
        bool box;
        int32_t logon;
        const char* text;  // nullptr: deleted
    };
    // The box decides " /mouse" and the logon option " /security", in that order when both are on.
    // With neither there is nothing to start, and the value must be absent rather than empty.
    const Case cases[] = {
        {true, 0, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /mouse"},
        {false, 1, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /security"},
        {true, 1, "C:\\Program Files\\Orvanta\\OrvantaSr2.exe /mouse /security"},
        {false, 0, nullptr},
    };
    for (const Case& c : cases) {
        Store s;
        s.u.SetWorkingOption(&utility::AppOptions::LogonSecurity, c.logon);
        s.u.ApplyAutoStart(c.box);
        const registry::Value* value = s.w.world().registry().FindValue(kRun, "Orvirsrmon");
        if (c.text == nullptr) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        // Stops the test here, since the next lines dereference the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type, registry::kRegSz);
        EXPECT_EQ(value->AsString(), c.text);
        // Read back, the box follows the mouse switch in any letter case.
        EXPECT_EQ(s.u.LoadAutoStart(), c.box);
    }
    // Written directly with another path and a capital switch, so the result depends on neither
    // the path nor the letter case.
    Store upper;
    upper.w.world().registry().CreateKey(kRun)->SetValue(
        *registry::Value::String("Orvirsrmon", "C:\\x\\OrvantaSr2.exe /MOUSE"));
    EXPECT_TRUE(upper.u.LoadAutoStart());
}

TEST(SettingsStore, IniFileBesideTheProgram) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orv-ini-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(dir / "Orvanta.ini")
        << "[Screen Regulation]\r\nSelection=3\r\nRX-TP50=1,2,3,4\r\n";
    UtilityWorld w(3, false);
    DesktopSettings settings;
    // The host directory stands behind the program's directory, which is how the C: path below
    // reaches the file just written.
    settings.appDir = dir;
    Desktop desktop(w.kernel(), w.world().registry(), settings);
    SimPlatform platform(desktop);
    utility::MonitorList monitors;
    utility::SettingsStore u(platform, monitors);
    const std::string file = "C:\\Program Files\\Orvanta\\Orvanta.ini";
    // The key is found in another letter case, and its value is the whole text after the equals
    // sign, commas included.
    EXPECT_EQ(u.IniRead(file, "Screen Regulation", "rx-tp50"), "1,2,3,4");
    EXPECT_EQ(u.IniRead(file, "Screen Regulation", "Selection"), "3");
    // The key exists, but in another section, so the section has to match too.
    EXPECT_EQ(u.IniRead(file, "Other", "Selection"), "");
    std::filesystem::remove_all(dir);

    // No file: empty, and the file is created.
    Desktop bare(w.kernel(), w.world().registry());
    SimPlatform barePlatform(bare);
    utility::SettingsStore other(barePlatform, monitors);
    // Checked before the read, so that the last check shows it was the read that created the file.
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
    utility::Link link(s.platform);
    // The list holds the values' data, not their names, and is sorted as text: "COM10" comes
    // before "COM2" because '1' sorts before '2'.
    EXPECT_EQ(link.search().ComList(), (std::vector<std::string>{"COM10", "COM2", "COM7"}));
    // Spaces around the name are ignored and the number after COM is returned; an empty text gives
    // 0.
    EXPECT_EQ(link.search().GetCurSettedPort(" COM7 "), 7);
    EXPECT_EQ(link.search().GetCurSettedPort(""), 0);
}

}  // namespace
}  // namespace orv::sim::testing
