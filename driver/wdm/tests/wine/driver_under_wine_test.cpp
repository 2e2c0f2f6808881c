// OrvIrSr.sys for real under Wine's kernel emulation: the driver package installed by drvsetup,
// the driver loaded as its service, its port device added on the root-enumerated node and
// started, and its control device serving the configuration utility's requests. No COM port
// exists here, so everything that needs the touch controller answers as it does without one.
#include <gtest/gtest.h>

#include "driver_host.h"
#include "orv/control_codes.h"
#include "orv/device_names.h"

namespace orv::wdm::testing {
namespace {

const std::wstring kHardwareId = L"Root\\OrvIrSr";
const std::wstring kService = reinterpret_cast<const wchar_t*>(kServiceName);
const std::wstring kImage = L"OrvIrSr.sys";
// The driver's three system threads: reader, smoothing and output.
constexpr int kDriverThreads = 3;
constexpr DWORD kStartWaitMs = 20000;

// Installs the package once, as a setup program would: drvsetup with the package's INF and no
// hardware id, which installs the INF's first id on a new root-enumerated node.
class PackageInstalled : public ::testing::Environment {
public:
    void SetUp() override {
        const std::wstring package = EnvironmentPath(L"ORV_DRIVER_PACKAGE");
        const std::wstring drvsetup = EnvironmentPath(L"ORV_TEST_DRVSETUP");
        ASSERT_FALSE(package.empty()) << "ORV_DRIVER_PACKAGE is not set";
        ASSERT_FALSE(drvsetup.empty()) << "ORV_TEST_DRVSETUP is not set";
        ASSERT_EQ(RunProgram(drvsetup, {package + L"\\OrvIrSr.inf"}, package), 0u);
        // The system loads the driver and starts the device as the installation ends; give it
        // time to get there.
        for (DWORD waited = 0; waited < kStartWaitMs; waited += 100) {
            ControlHandle control;
            if (control.valid() && ThreadsStartedByImage(kImage) == kDriverThreads) {
                return;
            }
            Sleep(100);
        }
    }
};

[[maybe_unused]] const auto* const kInstalled =
    ::testing::AddGlobalTestEnvironment(new PackageInstalled);

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
    return bytes;
}

TEST(DriverUnderWine, IsLoadedAddsItsPortDeviceAndStartsIt) {
    // Loaded: its service runs, on the node that drvsetup created for the INF's first id.
    EXPECT_EQ(ServiceState(kService), static_cast<DWORD>(SERVICE_RUNNING));
    const std::vector<DeviceNode> nodes = DevicesWithHardwareId(kHardwareId);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].service, kService);
    // Added: the control device opens only once a port device exists to serve it.
    ControlHandle control;
    EXPECT_TRUE(control.valid()) << "error " << control.openError();
    // Started: the start callback created the reader, smoothing and output threads.
    EXPECT_EQ(ThreadsStartedByImage(kImage), kDriverThreads);
}

class ControlDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(control.valid()) << "error " << control.openError(); }

    ControlHandle control;
};

TEST_F(ControlDevice, TouchEnableAndDisableAnswerWithOneByte) {
    ControlResult enabled = Control(control.get(), IOCTL_TOUCH_ENABLE, Bytes({0}), 1);
    EXPECT_EQ(enabled.error, 0u);
    EXPECT_EQ(enabled.output, Bytes({1}));
    ControlResult disabled = Control(control.get(), IOCTL_TOUCH_DISABLE, Bytes({7}), 1);
    EXPECT_EQ(disabled.error, 0u);
    EXPECT_EQ(disabled.output, Bytes({0}));
    // Without a buffer there is nothing to take the answer.
    EXPECT_EQ(Control(control.get(), IOCTL_TOUCH_ENABLE, {}, 0).error,
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ControlDevice, CalibrationStartsAndEndsAndTheButtonIsSelected) {
    EXPECT_EQ(Control(control.get(), IOCTL_CALIB_START, {}, 0).error, 0u);
    // The end reloads the settings, whether or not the registry holds any.
    ControlResult ended = Control(control.get(), IOCTL_CALIB_END, {}, 0);
    EXPECT_EQ(ended.error, 0u);
    EXPECT_TRUE(ended.output.empty());
    for (const uint8_t button : {uint8_t{0}, uint8_t{1}}) {
        ControlResult selected = Control(control.get(), IOCTL_BUTTON_SELECT, Bytes({button}), 0);
        EXPECT_EQ(selected.error, 0u) << int{button};
    }
    EXPECT_EQ(Control(control.get(), IOCTL_BUTTON_SELECT, {}, 0).error,
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Requests that open a COM port are left out: Wine's IoGetDeviceObjectPointer reports success
// for any name and hands out a device without a driver, which a request sent to it crashes.
TEST_F(ControlDevice, PortRequestsFailWithoutACOMPort) {
    // No port is open: configuring one has nothing to configure, and no read can start.
    EXPECT_EQ(Control(control.get(), IOCTL_INIT_COMPORT, {}, 0).error,
              static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (const uint32_t code : {IOCTL_START_INT, IOCTL_READ_FROM_COMPORT}) {
        EXPECT_EQ(Control(control.get(), code, {}, 0).error, static_cast<DWORD>(ERROR_NOT_READY))
            << std::hex << code;
    }
    // Port numbers outside 1..99 are refused before anything is tried.
    for (const uint8_t port : {uint8_t{0}, uint8_t{100}}) {
        EXPECT_EQ(Control(control.get(), IOCTL_TOUCH_DETECT, Bytes({port}), 0).error,
                  static_cast<DWORD>(ERROR_INVALID_PARAMETER))
            << int{port};
    }
}

TEST_F(ControlDevice, UnknownCodesAreInvalidFunctions) {
    const uint32_t unknown = CtlCode(kFileDeviceUnknown, 0x900, kMethodBuffered, kFileAnyAccess);
    for (uint32_t code : {unknown, IOCTL_RESET_PIPE}) {
        EXPECT_EQ(Control(control.get(), code, {}, 0).error,
                  static_cast<DWORD>(ERROR_INVALID_FUNCTION))
            << std::hex << code;
    }
}

// The utility's two handles: one for requests and one that keeps a read pending.
TEST(UtilityRead, ParksUntilTheUtilityClosesAndASecondReadIsRefused) {
    ControlHandle requests;
    ControlHandle reader(true);
    ASSERT_TRUE(requests.valid() && reader.valid());

    uint8_t frame[64];
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_FALSE(ReadFile(reader.get(), frame, sizeof frame, nullptr, &overlapped));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    // No frame arrives without a controller: the read stays parked.
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 200), static_cast<DWORD>(WAIT_TIMEOUT));

    DWORD read = 0;
    EXPECT_FALSE(ReadFile(requests.get(), frame, sizeof frame, &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));

    // The utility's other handle closes: only the reader's is left, so the parked read ends.
    requests.Close();
    ASSERT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(GetOverlappedResult(reader.get(), &overlapped, &read, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    CloseHandle(overlapped.hEvent);
}

}  // namespace
}  // namespace orv::wdm::testing
