// drvsetup.exe run as a setup program runs it, against the system's own SetupAPI, device tree and
// INF store. Each test uses its own hardware ids and removes every node it leaves.
#include <gtest/gtest.h>

#include "system_probe.h"

namespace orv::drvsetup::testing {
namespace {

// A driver package that installs nothing but a device without a service: enough for the system
// to put a driver on a node.
std::string TouchInf(const std::string& models) {
    // The models text lands directly under the [Orvanta] header, so each of its lines must bring
    // its own CRLF.
    return "[Version]\r\n"
           "Signature=\"$WINDOWS NT$\"\r\n"
           "Class=Mouse\r\n"
           "ClassGuid={4D36E96F-E325-11CE-BFC1-08002BE10318}\r\n"
           "Provider=%Mfg%\r\n"
           "DriverVer=01/01/2024,1.0.0.0\r\n"
           "\r\n"
           "[Manufacturer]\r\n"
           "%Mfg%=Orvanta\r\n"
           "\r\n"
           "[Orvanta]\r\n" +
           models +
           "\r\n"
           "[Touch_Install]\r\n"
           "\r\n"
           "[Touch_Install.Services]\r\n"
           "AddService=,2\r\n"
           "\r\n"
           "[Strings]\r\n"
           "Mfg=\"Orvanta\"\r\n"
           "Desc=\"Serial touch frame\"\r\n";
}

// The first model lists two ids and the second one. ORV\WineTouch is also a prefix of
// ORV\WineTouch2, so the checks below hold only while ids are compared whole.
const std::string kTwoModels =
    "%Desc%=Touch_Install, ORV\\WineTouch, ORV\\WineTouchAlt\r\n"
    "%Desc%=Touch_Install, ORV\\WineTouch2\r\n";

// Gives each test a new folder with a two-model INF in it. Since drvsetup ends with 0 even when it
// fails, the tests judge it by the devices and INF files it leaves behind, not by the exit code.
class DrvsetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = NewTempFolder();
        infPath = folder + L"\\touch.inf";
        WriteTextFile(infPath, TouchInf(kTwoModels));
    }

    void TearDown() override {
        // This also runs after a failed assertion. An id that a new test installs must be added
        // here, or its node stays in the system and upsets the counts of later tests.
        for (const wchar_t* id : {L"ORV\\WineTouch", L"ORV\\WineTouch2", L"ORV\\WineBroken"}) {
            RemoveDevicesWith(id);
        }
    }

    DWORD Drvsetup(const std::vector<std::wstring>& args) {
        // The bare-name test depends on this folder: it passes just touch.inf, which SetUp wrote
        // there.
        return RunProgram(FileBesideTest(L"drvsetup.exe"), args, folder);
    }

    std::wstring folder;
    std::wstring infPath;
};

TEST_F(DrvsetupTest, NoArgumentOrHelpEndsWithoutChangingAnything) {
    const auto before = PresentDevices().size();
    // In the last case an id follows the help option, which must not start an installation either.
    for (const std::vector<std::wstring>& args : std::vector<std::vector<std::wstring>>{
             {}, {L"?"}, {L"/?"}, {L"-h"}, {L"/H"}, {L"-help", L"ORV\\WineTouch"}}) {
        EXPECT_EQ(Drvsetup(args), 0u);
    }
    EXPECT_EQ(PresentDevices().size(), before);
}

TEST_F(DrvsetupTest, WithoutIdTheFirstIdOfTheFirstModelGetsARootNodeWithTheDriver) {
    ASSERT_EQ(Drvsetup({infPath}), 0u);
    const auto devices = PresentDevicesWith(L"ORV\\WineTouch");
    // Ends the test on any other count, because devices[0] is read below.
    ASSERT_EQ(devices.size(), 1u);
    // The node carries the chosen id only, and the system installed a driver on it.
    EXPECT_EQ(devices[0].hardwareIds, std::vector<std::wstring>{L"ORV\\WineTouch"});
    EXPECT_FALSE(devices[0].driver.empty());
    EXPECT_TRUE(PresentDevicesWith(L"ORV\\WineTouch2").empty());
}

TEST_F(DrvsetupTest, AWantedIdIsInstalledAndASecondRunOnlyUpdatesItsNode) {
    ASSERT_EQ(Drvsetup({infPath, L"ORV\\WineTouch2"}), 0u);
    ASSERT_EQ(PresentDevicesWith(L"ORV\\WineTouch2").size(), 1u);
    ASSERT_EQ(Drvsetup({infPath, L"ORV\\WineTouch2"}), 0u);
    // The exit code cannot tell an update from a second installation, but the count can: another
    // node with the same id would make it 2.
    EXPECT_EQ(PresentDevicesWith(L"ORV\\WineTouch2").size(), 1u);
    EXPECT_TRUE(PresentDevicesWith(L"ORV\\WineTouch").empty());
}

TEST_F(DrvsetupTest, AWantedIdInOtherLetterCaseInstallsNothing) {
    EXPECT_EQ(Drvsetup({infPath, L"orv\\winetouch2"}), 0u);
    // PresentDevicesWith ignores letter case, so a node created under the lower-case spelling
    // would be found here too.
    EXPECT_TRUE(PresentDevicesWith(L"ORV\\WineTouch2").empty());
}

TEST_F(DrvsetupTest, ABareFileNameIsTakenFromTheCurrentFolderAndQuotesAreDropped) {
    ASSERT_EQ(Drvsetup({L"touch.inf", L"ORV\\WineTouch"}), 0u);
    EXPECT_EQ(PresentDevicesWith(L"ORV\\WineTouch").size(), 1u);
    // These quote marks are part of the argument's text, around a full path this time.
    ASSERT_EQ(Drvsetup({L"\"" + infPath + L"\"", L"ORV\\WineTouch2"}), 0u);
    EXPECT_EQ(PresentDevicesWith(L"ORV\\WineTouch2").size(), 1u);
}

TEST_F(DrvsetupTest, AMissingOrMalformedInfEndsQuietly) {
    const auto before = PresentDevices().size();
    WriteTextFile(folder + L"\\garbage.inf", "this is not an INF file\r\n\x01\x02\xff");
    // This one has a readable version section but no [Manufacturer], so no model can be reached
    // from it.
    WriteTextFile(folder + L"\\nomaker.inf",
                  "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nClass=Mouse\r\n"
                  "ClassGuid={4D36E96F-E325-11CE-BFC1-08002BE10318}\r\n");
    // The lone quote mark is a path of which nothing remains once quotes are dropped.
    for (const wchar_t* inf : {L"missing.inf", L"garbage.inf", L"nomaker.inf", L"\""}) {
        EXPECT_EQ(Drvsetup({inf, L"ORV\\WineTouch"}), 0u) << inf;
    }
    EXPECT_EQ(PresentDevices().size(), before);
}

TEST_F(DrvsetupTest, TheUsbIdStagesTheInfWithoutANode) {
    const std::string usbInf = TouchInf("%Desc%=Touch_Install, usb\r\n");
    WriteTextFile(folder + L"\\usbtouch.inf", usbInf);
    const auto before = PresentDevices().size();
    // The store must not hold this text beforehand; otherwise the count of 1 below would not show
    // that this run staged the file.
    ASSERT_TRUE(InfStoreFilesHolding(usbInf).empty());
    EXPECT_EQ(Drvsetup({folder + L"\\usbtouch.inf", L"usb"}), 0u);
    EXPECT_EQ(InfStoreFilesHolding(usbInf).size(), 1u);
    EXPECT_EQ(PresentDevices().size(), before);
}

TEST_F(DrvsetupTest, AFirstModelWithoutIdGetsNoNode) {
    WriteTextFile(folder + L"\\noid.inf", TouchInf("%Desc%=Touch_Install\r\n" + kTwoModels));
    const auto before = PresentDevices().size();
    EXPECT_EQ(Drvsetup({folder + L"\\noid.inf"}), 0u);
    EXPECT_EQ(PresentDevices().size(), before);
}

}  // namespace
}  // namespace orv::drvsetup::testing
