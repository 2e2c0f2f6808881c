// The driver's life in the system: load, add, start, stop, power, removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/core/driver_dispatch.h"
#include "driver/core/driver_entry.h"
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

}  // namespace
}  // namespace orv::driver::testing
