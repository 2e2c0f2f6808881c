// OrvantaSetup-<version>.exe as an administrator runs it silently ("/S", as kiosks are set up), in
// a fresh Wine prefix: installed, checked, installed again (an update), then removed with the
// uninstaller Windows lists, and removed again with nothing left to do. The tests run in order,
// each on the state the one before it left. The times of the runs are printed, not checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver_host.h"
#include "installed_product.h"
#include "tools/wintest/program_window.h"

namespace orv::setup::testing {
namespace {

using wdm::testing::ControlHandle;
using wdm::testing::DevicesWithHardwareId;
using wdm::testing::EnvironmentPath;
using wdm::testing::ServiceState;
using wintest::WaitFor;

constexpr wchar_t kHardwareId[] = L"Root\\OrvIrSr";
constexpr wchar_t kService[] = L"OrvTmIrSr";
constexpr wchar_t kServiceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr";
constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvantaSerialTouch";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kLogonStart[] = L"Orvirsrmon";
constexpr wchar_t kUtilityCaption[] = L"Orvanta Serial Configuration";
constexpr DWORD kDriverStartWaitMs = 30000;
// The registry's two views: a 32-bit program's Run values live in the 32-bit one.
constexpr REGSAM kRegistryViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

std::wstring InstallFolder() {
    return ProgramFilesFolder() + L"\\Orvanta Serial Touch";
}

std::wstring Installed(const std::wstring& relative) {
    return InstallFolder() + L"\\" + relative;
}

std::wstring StartMenuEntry() {
    return CommonProgramsFolder() + L"\\Orvanta Serial Configuration.lnk";
}

std::wstring LogonTaskFile() {
    return SystemFolder() + L"\\Tasks\\" + kLogonStart;
}

const std::vector<std::wstring> kInstalledFiles = {
    L"OrvantaSr2.exe",         L"Uninstall.exe",       L"setup.log",
    L"Driver\\OrvIrSr.inf",    L"Driver\\OrvIrSr.sys", L"Driver\\drvsetup.exe",
    L"Driver\\drvsetup64.exe",
};

// Runs a command and prints how long it took.
DWORD Timed(const char* what, const std::wstring& commandLine) {
    const ULONGLONG start = GetTickCount64();
    const DWORD exitCode = RunCommandLine(commandLine);
    std::printf("%s: %llu ms\n", what, GetTickCount64() - start);
    return exitCode;
}

DWORD RunSetup(const char* what) {
    const std::wstring setup = EnvironmentPath(L"ORV_SETUP_PROGRAM");
    EXPECT_FALSE(setup.empty()) << "ORV_SETUP_PROGRAM is not set";
    return Timed(what, L"\"" + setup + L"\" /S");
}

// The driver is loaded as the installation ends: the control device opens once it is there.
bool ControlDeviceOpens() {
    return WaitFor([] { return ControlHandle().valid(); }, kDriverStartWaitMs);
}

// Whether another program holds a read parked on the control device: the driver refuses a second
// read with ERROR_BUSY. The test's own read, when it parks instead, is cancelled.
bool AReadIsParked() {
    ControlHandle control(true);
    if (!control.valid()) {
        return false;
    }
    BYTE frame[64];
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD read = 0;
    bool busy = false;
    if (ReadFile(control.get(), frame, sizeof frame, &read, &overlapped)) {
        busy = false;
    } else if (GetLastError() == ERROR_IO_PENDING) {
        CancelIo(control.get());
        GetOverlappedResult(control.get(), &overlapped, &read, TRUE);
    } else {
        busy = GetLastError() == ERROR_BUSY;
    }
    CloseHandle(overlapped.hEvent);
    return busy;
}

void ExpectInstalled(const std::wstring& version) {
    for (const std::wstring& file : kInstalledFiles) {
        EXPECT_TRUE(FileExists(Installed(file))) << file;
    }
    EXPECT_TRUE(FileExists(StartMenuEntry()));
    // Every binary of the product carries the product's version.
    for (const wchar_t* binary :
         {L"OrvantaSr2.exe", L"Driver\\OrvIrSr.sys", L"Driver\\drvsetup.exe",
          L"Driver\\drvsetup64.exe", L"Uninstall.exe"}) {
        EXPECT_EQ(ProductVersionOf(Installed(binary)), version) << binary;
    }
    // One device node with the hardware id, on which the driver's service runs.
    const auto nodes = DevicesWithHardwareId(kHardwareId);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].service, kService);
    EXPECT_TRUE(KeyExists(kServiceKey));
    EXPECT_TRUE(ControlDeviceOpens());
    EXPECT_EQ(ServiceState(kService), static_cast<DWORD>(SERVICE_RUNNING));
    // Listed among the installed programs.
    EXPECT_EQ(ValueText(kUninstallKey, L"DisplayName"), L"Orvanta Serial Touch");
    EXPECT_EQ(ValueText(kUninstallKey, L"DisplayVersion"), version);
    EXPECT_EQ(ValueText(kUninstallKey, L"Publisher"), L"Orvanta");
    EXPECT_EQ(ValueText(kUninstallKey, L"QuietUninstallString"),
              L"\"" + Installed(L"Uninstall.exe") + L"\" /S");
    EXPECT_GT(std::stoul(L"0" + ValueText(kUninstallKey, L"EstimatedSize")), 100u);
    const std::string log = ReadTextFile(Installed(L"setup.log"));
    EXPECT_NE(log.find("installed with service OrvTmIrSr"), std::string::npos) << log;
}

void ExpectRemoved() {
    EXPECT_FALSE(FolderExists(InstallFolder()));
    EXPECT_FALSE(FileExists(StartMenuEntry()));
    EXPECT_TRUE(DevicesWithHardwareId(kHardwareId).empty());
    EXPECT_FALSE(KeyExists(kServiceKey));
    // The service manager lets the service go, and the driver's file goes. Under Wine the device
    // host that loaded the driver aborts as the device is removed (the driver's removal calls
    // IoUnregisterPlugPlayNotificationEx, which Wine lacks), so the service's process never ends:
    // the service stays marked for deletion and its file in use, deleted at the next restart.
    EXPECT_FALSE(ServiceKept(kService));
    // Which of the two the file shows depends on how far the aborting host has got when the
    // uninstaller deletes it (the stage runs it with no debugger for crashes, so that it ends at
    // once), and that takes longer on a loaded machine: wait for either.
    const std::wstring driverFile = SystemFolder() + L"\\drivers\\OrvIrSr.sys";
    EXPECT_TRUE(
        WaitFor([&] { return !FileExists(driverFile) || DeletionAtRestart(driverFile); }, 30000));
    for (REGSAM view : kRegistryViews) {
        EXPECT_EQ(ValueText(kRunKey, kLogonStart, view), L"");
        EXPECT_EQ(ValueText(kRunOnceKey, kLogonStart, view), L"");
    }
    EXPECT_FALSE(FileExists(LogonTaskFile()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
}

// The uninstaller copied aside before the first removal, for the second one.
std::wstring KeptUninstaller() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"OrvantaUninstall-kept.exe";
}

std::wstring UninstallLog() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"OrvantaUninstall.log";
}

std::wstring Version() {
    return EnvironmentPath(L"ORV_VERSION");
}

TEST(OrvantaSetup, InstallsTheDriverOnItsDeviceTheUtilityAndTheUninstaller) {
    ASSERT_FALSE(Version().empty());
    ASSERT_EQ(RunSetup("install"), 0u);
    ExpectInstalled(Version());
}

TEST(OrvantaSetup, TheInstalledUtilityStartsAndOpensTheControlDevice) {
    // Started as the Start menu entry starts it; it keeps a read parked on \\.\Orvanta003.
    HANDLE utility = wintest::StartProgram(Installed(L"OrvantaSr2.exe"), L"");
    ASSERT_NE(utility, nullptr);
    EXPECT_NE(wintest::WaitForWindow(kUtilityCaption, 30000), nullptr);
    EXPECT_TRUE(WaitFor(AReadIsParked, 30000));
    // It stays running: the next install and the uninstaller must end it to replace its file.
    CloseHandle(utility);
}

TEST(OrvantaSetup, InstallingAgainUpdatesThePresentDevice) {
    ASSERT_EQ(RunSetup("install again"), 0u);
    ExpectInstalled(Version());
    EXPECT_NE(ReadTextFile(Installed(L"setup.log")).find("configuration utility was ended"),
              std::string::npos);
}

TEST(OrvantaSetup, TheUninstallerRemovesEverything) {
    // The utility's start at logon, as it writes it: the Run and RunOnce values (of a 32-bit or a
    // 64-bit utility) and the logon task.
    for (REGSAM view : kRegistryViews) {
        SetValueText(kRunKey, kLogonStart, Installed(L"OrvantaSr2.exe"), view);
        SetValueText(kRunOnceKey, kLogonStart, Installed(L"OrvantaSr2.exe"), view);
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring task = std::wstring(temp) + L"orvirsrmon-task.xml";
    WriteTextFile(task,
                  "<?xml version=\"1.0\"?>\r\n"
                  "<Task version=\"1.2\" "
                  "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
                  "<Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>\r\n"
                  "<Principals><Principal id=\"Author\"><RunLevel>HighestAvailable</RunLevel>"
                  "</Principal></Principals>\r\n"
                  "<Actions Context=\"Author\"><Exec><Command>OrvantaSr2.exe</Command></Exec>"
                  "</Actions>\r\n</Task>\r\n");
    ASSERT_EQ(RunCommandLine(L"schtasks /Create /TN Orvirsrmon /XML \"" + task + L"\" /F"), 0u);
    ASSERT_TRUE(FileExists(LogonTaskFile()));
    ASSERT_TRUE(CopyFileW(Installed(L"Uninstall.exe").c_str(), KeptUninstaller().c_str(), FALSE));

    // As Windows runs it: the registered command, which hands over to a copy of itself in the
    // temporary folder and ends; the removal is over when its account says "Done.".
    const std::wstring log = UninstallLog();
    DeleteFileW(log.c_str());
    const ULONGLONG start = GetTickCount64();
    ASSERT_EQ(RunCommandLine(ValueText(kUninstallKey, L"QuietUninstallString")), 0u);
    EXPECT_TRUE(
        WaitFor([&] { return ReadTextFile(log).find("Done.") != std::string::npos; }, 120000));
    std::printf("uninstall: %llu ms\n", GetTickCount64() - start);
    // The copy ends just after its last line.
    Sleep(1000);
    ExpectRemoved();
    const std::string account = ReadTextFile(log);
    EXPECT_NE(account.find("Device nodes with Root\\OrvIrSr removed."), std::string::npos)
        << account;
    EXPECT_NE(account.find("Service key SYSTEM\\CurrentControlSet\\Services\\OrvTmIrSr deleted"),
              std::string::npos)
        << account;
}

TEST(OrvantaSetup, UninstallingAgainFindsNothingToDoAndEndsWithoutError) {
    // "_?=" runs the uninstaller in place, for the folder given, and waits for it.
    EXPECT_EQ(Timed("uninstall again", L"\"" + KeptUninstaller() + L"\" /S _?=" + InstallFolder()),
              0u);
    ExpectRemoved();
    DeleteFileW(KeptUninstaller().c_str());
}

}  // namespace
}  // namespace orv::setup::testing
