// The driver's life in the system: load, add, start, stop, power, removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/core/driver_dispatch.h"
#include "driver/core/driver_entry.h"
#include "driver/core/serial_channel.h"
#include "driver/core/tests/driver_world_support.h"
#include "driver/support/testing/reported_version.h"
#include "orv/control_codes.h"
#include "sim/kernel/sim_io.h"

namespace orv::driver::testing {
namespace {

using sim::ControlClient;

const Bytes kProbe = {0x11, 0x11};
const Bytes kStart = {0x11, 0x41};
const Bytes kStop = {0x11, 0x40};

bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

TEST_F(DriverWorldTest, BootProbesAndStartsTheControllerAndTouchesReachTheMouse) {
    Boot();
    RunFor(100);
    EXPECT_EQ(SerialOut(), (Bytes{0x11, 0x11, 0x11, 0x41}));
    ASSERT_NE(world->context(), nullptr);
    EXPECT_NE(world->context()->PortDevice, nullptr);

    const sim::Time release = world->controller()->Tap(2000, 2000, world->kernel().Now(), 30);
    world->kernel().RunUntil(release + Ms(100));
    const std::vector<uint16_t> buttons = MouseButtons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.front(), kernel::MOUSE_LEFT_BUTTON_DOWN);
    EXPECT_EQ(buttons.back(), kernel::MOUSE_LEFT_BUTTON_UP);
}

TEST_F(DriverWorldTest, FreshRegistryCreatesBothSubkeysButNeitherProbesNorStarts) {
    DriverWorldOptions options;
    options.comPort = 1;
    Boot(sim::registry::Registry{}, options);
    RunFor(12'000);
    EXPECT_NE(world->registry().FindKey(kDefaultKey), nullptr);
    EXPECT_NE(world->registry().FindKey(kMode1Key), nullptr);
    // Port is 0: the reader thread has nothing to open, and nothing was sent.
    EXPECT_TRUE(SerialOut().empty());
    EXPECT_EQ(world->context()->PortDevice, nullptr);
    EXPECT_NE(world->context()->ReaderThread, nullptr);
}

TEST_F(DriverWorldTest, FailedSettingsStillLetTheReaderThreadOpenAndProbeThePort) {
    sim::registry::Registry registry;
    registry.CreateKey(kDefaultKey)->SetValue(sim::registry::Value::Dword("Port", 1));
    Boot(std::move(registry));  // no Mode1 values: the load reports failure
    RunFor(200);
    // No start command: only the reader thread's probe.
    EXPECT_EQ(SerialOut(), kProbe);
    EXPECT_NE(world->context()->PortDevice, nullptr);
}

TEST_F(DriverWorldTest, ReadsReachAComPortStackDeeperThanOurOwn) {
    world = std::make_unique<DriverWorld>(TypicalSettings());
    // Filters above the serial port driver make its stack deeper than the port device's own.
    kernel::FileObject* file = nullptr;
    ASSERT_EQ(sim::OpenFile("\\\\.\\COM1", sim::SystemCaller(), &file), STATUS_SUCCESS);
    file->Device->StackSize = 5;
    sim::CloseHandle(file);
    ASSERT_EQ(world->Boot(), STATUS_SUCCESS);
    const sim::Time release =
        world->controller()->Tap(2000, 2000, world->kernel().Now() + Ms(50), 30);
    world->kernel().RunUntil(release + Ms(100));
    EXPECT_FALSE(world->mouse().records().empty());
}

TEST_F(DriverWorldTest, ThePortDeviceIsASerialMousePort) {
    Boot();
    // FILE_DEVICE_SERIAL_MOUSE_PORT as the system numbers device types (0x1D is a sound device).
    EXPECT_EQ(world->pnp().functionDevice()->DeviceType, 0x1Au);
}

TEST(DriverTimerResolution, HeldFromStartToStopOrRemovalOncePerDevice) {
    DriverWorld world(TypicalSettings());
    sim::Kernel& kernel = world.kernel();
    ASSERT_EQ(world.pnp().LoadDriver(DriverEntry, "OrvTmIrSr"), STATUS_SUCCESS);
    ASSERT_EQ(world.pnp().AddDevice(), STATUS_SUCCESS);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 0u);
    ASSERT_EQ(world.pnp().Start(), STATUS_SUCCESS);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 1u);
    EXPECT_EQ(kernel.TimerResolution(), 10'000u);
    ASSERT_EQ(world.pnp().Stop(), STATUS_SUCCESS);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 0u);
    ASSERT_EQ(world.pnp().Start(), STATUS_SUCCESS);
    ASSERT_EQ(world.pnp().Remove(), STATUS_SUCCESS);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 0u);
    // A device added again, and one whose add fails, ask for nothing until started.
    ASSERT_EQ(world.pnp().AddDevice(), STATUS_SUCCESS);
    ASSERT_EQ(world.pnp().Start(), STATUS_SUCCESS);
    ASSERT_EQ(world.pnp().SurpriseRemove(), STATUS_SUCCESS);
    ASSERT_EQ(world.pnp().Remove(), STATUS_SUCCESS);
    kernel.FailAllocations(0, 1);
    EXPECT_NE(world.pnp().AddDevice(), STATUS_SUCCESS);
    kernel.FailAllocations(0, 0);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 0u);
    ASSERT_EQ(world.pnp().UnloadDriver(), STATUS_SUCCESS);
    EXPECT_EQ(kernel.TimerResolutionRequests(), 0u);
}

// The quoted names of every UpperFilters line of the driver package's INF.
std::vector<std::string> InfUpperFilters() {
    std::ifstream inf(ORV_DRIVER_INF);
    EXPECT_TRUE(inf.good());
    std::vector<std::string> filters;
    for (std::string line; std::getline(inf, line);) {
        if (line.rfind("HKR,,\"UpperFilters\"", 0) != 0) {
            continue;
        }
        const size_t flags = line.find(',', line.find("UpperFilters"));
        for (size_t open = line.find('"', flags); open != std::string::npos;
             open = line.find('"', line.find('"', open + 1) + 1)) {
            const size_t close = line.find('"', open + 1);
            filters.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return filters;
}

TEST(DriverPackage, TheStackItsInfBuildsStarts) {
    DriverWorld world(TypicalSettings());
    // The Mouse class already puts the mouse class driver above the port device: the device's
    // own filters come below it, and a second instance would connect to the port again.
    world.pnp().SetDeviceUpperFilters(InfUpperFilters());
    EXPECT_EQ(world.Boot(), STATUS_SUCCESS);
}

TEST(DriverPackage, ASecondMouseClassAboveFailsTheStart) {
    DriverWorld world(TypicalSettings());
    world.pnp().SetDeviceUpperFilters({"mouclass"});
    EXPECT_EQ(world.Boot(), STATUS_SHARING_VIOLATION);
}

TEST_F(DriverWorldTest, ReadsReachAComPortThatUsesDirectIo) {
    DriverWorldOptions options;
    options.comPortSettings.directIo = true;
    Boot(TypicalSettings(), options);
    RunFor(100);
    EXPECT_EQ(SerialOut(), (Bytes{0x11, 0x11, 0x11, 0x41}));
    const sim::Time release = world->controller()->Tap(2000, 2000, world->kernel().Now(), 30);
    world->kernel().RunUntil(release + Ms(100));
    EXPECT_FALSE(world->mouse().records().empty());
}

TEST(DriverLoad, RefusesAnOlderSupportLibrary) {
    DriverWorld world(TypicalSettings());
    support::testing::SetReportedVersion(0x20000);
    EXPECT_EQ(world.Boot(), STATUS_UNSUCCESSFUL);
    support::testing::ResetReportedVersion();
    ControlClient client;
    uint32_t error = 0;
    EXPECT_EQ(client.Open(sim::kControlDevicePath, &error), 0);
    EXPECT_EQ(error, sim::ERROR_FILE_NOT_FOUND);
}

TEST(DriverLoad, ControlDeviceAnswersNoSuchDeviceUntilThePortDeviceIsAdded) {
    DriverWorld world(TypicalSettings());
    ASSERT_EQ(world.pnp().LoadDriver(DriverEntry, "OrvTmIrSr"), STATUS_SUCCESS);
    ControlClient client;
    uint32_t error = 0;
    EXPECT_EQ(client.Open(sim::kControlDevicePath, &error), 0);
    EXPECT_EQ(error, sim::ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(world.pnp().AddDevice(), STATUS_SUCCESS);
    EXPECT_NE(client.Open(), 0);
    client.ExitProcess();
}

TEST(DriverLoad, RefusesASystemWithoutTheDriverModel) {
    DriverWorld world(TypicalSettings());
    world.kernel().SetWdmAvailable(false);
    EXPECT_EQ(world.Boot(), STATUS_UNSUCCESSFUL);
}

TEST_F(DriverWorldTest, StopWithTheTurnOffFlagSendsTheStopCommandAndEndsTheThreads) {
    Boot();
    RunFor(100);
    ASSERT_EQ(world->pnp().Stop(), STATUS_SUCCESS);
    const Bytes sent = SerialOut();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(Bytes(sent.end() - 2, sent.end()), kStop);
    DeviceContext* context = world->context();
    EXPECT_EQ(context->PortDevice, nullptr);
    EXPECT_EQ(context->ReaderThread, nullptr);
    EXPECT_EQ(context->SmoothingThread.Object, nullptr);
    EXPECT_FALSE(world->comPort()->open());

    // Started again, it probes, starts and reads as at boot.
    ASSERT_EQ(world->pnp().Start(), STATUS_SUCCESS);
    RunFor(100);
    EXPECT_EQ(SerialOut().size(), sent.size() + 4);
    EXPECT_TRUE(world->comPort()->open());
}

TEST_F(DriverWorldTest, StopWithoutTheFlagClosesThePortButKeepsTheThreads) {
    Boot();
    RunFor(100);
    const size_t before = SerialOut().size();
    ASSERT_EQ(world->pnp().SurpriseRemove(), STATUS_SUCCESS);
    EXPECT_EQ(SerialOut().size(), before);  // no stop command
    EXPECT_EQ(world->context()->PortDevice, nullptr);
    EXPECT_NE(world->context()->SmoothingThread.Object, nullptr);
    // The removal that follows still ends the threads before the memory goes.
    ASSERT_EQ(world->pnp().Remove(), STATUS_SUCCESS);
}

TEST_F(DriverWorldTest, PowerDownSendsTheStopCommandAndPowerUpResumesReading) {
    Boot();
    RunFor(100);
    ASSERT_EQ(world->pnp().SetDevicePower(kernel::PowerDeviceD3), STATUS_SUCCESS);
    EXPECT_TRUE(Contains(SerialOut(), kStop));
    // Asleep, the controller lost its power too; it wakes reporting, as at power-up.
    world->controller()->PowerCycle();
    ASSERT_EQ(world->pnp().SetDevicePower(kernel::PowerDeviceD0), STATUS_SUCCESS);
    RunFor(50);
    world->mouse().Clear();
    const sim::Time release = world->controller()->Tap(2000, 2000, world->kernel().Now(), 30);
    world->kernel().RunUntil(release + Ms(100));
    EXPECT_FALSE(world->mouse().records().empty());
}

TEST_F(DriverWorldTest, RemovalDeletesTheControlDevice) {
    Boot();
    ControlClient client;
    const ControlClient::Handle handle = client.Open();
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(client.DeviceIoControl(handle, IOCTL_CALIB_START, {0}).ok);
    ASSERT_EQ(world->pnp().Remove(), STATUS_SUCCESS);

    const ControlClient::Result after = client.DeviceIoControl(handle, IOCTL_CALIB_START, {0});
    EXPECT_FALSE(after.ok);
    EXPECT_EQ(after.status, kNoPortDeviceStatus);
    uint32_t error = 0;
    EXPECT_EQ(client.Open(sim::kControlDevicePath, &error), 0);
    EXPECT_EQ(error, sim::ERROR_FILE_NOT_FOUND);
    client.CloseHandle(handle);
}

TEST_F(DriverWorldTest, TheControlDeviceComesBackWithTheNextPortDevice) {
    Boot();
    ControlClient client;
    const ControlClient::Handle old = client.Open();
    ASSERT_NE(old, 0);
    // Disabled and enabled while the utility keeps its handle: the image stays loaded, so the next
    // port device is added without a new load.
    ASSERT_EQ(world->pnp().Remove(), STATUS_SUCCESS);
    ASSERT_EQ(world->pnp().AddDevice(), STATUS_SUCCESS);
    ASSERT_EQ(world->pnp().Start(), STATUS_SUCCESS);
    const ControlClient::Handle again = client.Open();
    ASSERT_NE(again, 0);
    EXPECT_TRUE(client.DeviceIoControl(again, IOCTL_TOUCH_ENABLE, {0}).ok);
    EXPECT_FALSE(client.DeviceIoControl(old, IOCTL_TOUCH_ENABLE, {0}).ok);
    client.ExitProcess();
}

TEST_F(DriverWorldTest, OnlyTheSystemAndAdministratorsMayOpenTheControlDevice) {
    Boot();
    ControlClient user(sim::StandardUserCaller());
    uint32_t error = 0;
    EXPECT_EQ(user.Open(sim::kControlDevicePath, &error), 0);
    EXPECT_EQ(error, sim::ERROR_ACCESS_DENIED);
    ControlClient system(sim::SystemCaller());
    EXPECT_NE(system.Open(), 0);
    system.ExitProcess();
}

// The world on a real machine, where the platform does not wait for the driver: the COM port
// powers down on its own, holding the requests it gets, and a cancel races with a completion.
class PlatformTest : public DriverWorldTest {
protected:
    void BootWith(sim::registry::Registry registry = TypicalSettings(),
                  DriverWorldOptions options = {}) {
        Boot(std::move(registry), options);
        RunFor(100);
        world->kernel().SetFaultHandler(
            [this](const std::string& what) { faults.push_back(what); });
    }

    // Runs `operation` on a thread of its own for at most `ms`; whether it ended.
    bool EndsWithin(int64_t ms, std::function<void()> operation) {
        auto ended = std::make_shared<bool>(false);
        world->kernel().Spawn("operation", [operation, ended] {
            operation();
            *ended = true;
        });
        RunFor(ms);
        return *ended;
    }

    bool TapReachesTheMouse() {
        world->mouse().Clear();
        const sim::Time release =
            world->controller()->Tap(2000, 2000, world->kernel().Now() + Ms(5), 30);
        world->kernel().RunUntil(release + Ms(100));
        return !world->mouse().records().empty();
    }

    std::vector<std::string> faults;
};

TEST_F(PlatformTest, RemovalWaitsForTheReaderWhereverItWaits) {
    // The controller hangs on COM2 while the settings name COM1, which is not there: the reader
    // thread tries it every five seconds. COM1 then arrives powered down, and the reader's
    // attempt waits at it.
    DriverWorldOptions options;
    options.comPort = 2;
    BootWith(TypicalSettings(1), options);
    sim::SerialLine line(world->kernel());
    std::unique_ptr<sim::ComPort> com1 = sim::ComPort::Install(world->kernel(), 1, line);
    com1->SetPoweredDown(true);
    RunFor(5000);
    EXPECT_TRUE(EndsWithin(3000, [this] { world->pnp().Remove(); }));
    com1->SetPoweredDown(false);
    RunFor(2000);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(world->pnp().state(), sim::PnpManager::DeviceState::None);
}

TEST_F(PlatformTest, SleepCompletesWhileTheComPortIsDownAndResumeStartsTheControllerAgain) {
    BootWith();
    world->comPort()->SetPoweredDown(true);
    EXPECT_TRUE(EndsWithin(
        3000, [this] { EXPECT_EQ(world->pnp().SetDevicePower(kernel::PowerDeviceD3), 0); }));
    world->comPort()->SetPoweredDown(false);
    RunFor(100);
    // The controller may have lost its power: the start command goes again.
    world->controller()->PowerCycle();
    const size_t before = SerialOut().size();
    ASSERT_EQ(world->pnp().SetDevicePower(kernel::PowerDeviceD0), STATUS_SUCCESS);
    RunFor(100);
    const Bytes sent = SerialOut();
    EXPECT_TRUE(Contains(Bytes(sent.begin() + static_cast<long>(before), sent.end()), kStart));
    EXPECT_TRUE(TapReachesTheMouse());
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(PlatformTest, ACancelOfTheReadNeverReachesTheNextOne) {
    BootWith();
    DeviceContext* context = world->context();
    // The thread that cancels the read loses the processor between its decision and the cancel;
    // meanwhile a byte completes the read and the reader issues the next one.
    world->kernel().SetCancelPreemption(Ms(3));
    world->kernel().At(world->kernel().Now() + Ms(1), [this] { world->comPort()->Inject({0x55}); });
    world->kernel().RunOnThread("canceller", [context] { CancelRead(context); });
    world->kernel().SetCancelPreemption(0);
    RunFor(10);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
}  // namespace orv::driver::testing
