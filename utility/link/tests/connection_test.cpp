// Connecting the utility to the controller through the real driver core: the connection steps,
// the information and resolution replies, the device list, losing the driver and reconnecting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "orv/control_codes.h"
#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Connection, LinksAndShowsTheControllerAfterStart) {
    UtilityWorld w(3);
    w.Start();
    w.RunUntilMs(3000);

    utility::Link& u = w.link();
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
    EXPECT_EQ(u.deviceList().activeDevice(), "[01] Serial/COM3/RX-TP50 V05");
    ASSERT_EQ(u.deviceList().entries().size(), 1u);
    EXPECT_EQ(u.deviceList().entries()[0].checksum, "1A2B");
    EXPECT_TRUE(u.deviceControls());
    EXPECT_EQ(u.settings().device().SensorCountX, 40);
    EXPECT_EQ(u.settings().device().SensorCountY, 30);
    EXPECT_FALSE(u.frames().WideSensorNumbers());
    // The connection steps, then the information request and, 100 ms after its reply, the
    // resolution request.
    EXPECT_EQ(w.Inputs(IOCTL_PORT_DETECT), (std::vector<Bytes>{{3}}));
    EXPECT_EQ(w.Inputs(IOCTL_TOUCH_DETECT), (std::vector<Bytes>{{3}}));
    EXPECT_EQ(w.Inputs(IOCTL_WRITE_TO_COMPORT), (std::vector<Bytes>{{0x55}, {0x33}}));
    EXPECT_EQ(w.modes, (std::vector<int>{1, 2, 3, 0}));
    // The first send tick (500 ms) links the present device; the information shows about
    // 50 ms after the request leaves.
    EXPECT_GT(w.linkedAt, 1000 * kMillisecond);
    EXPECT_LT(w.linkedAt, 1100 * kMillisecond);
}

TEST(Connection, WithoutTheDriverRetriesEveryThreeSecondsAndLinksOnceItAppears) {
    UtilityWorld w(3, /*boot=*/false);
    w.Start();
    w.RunUntilMs(4000);
    utility::Link& u = w.link();
    EXPECT_EQ(u.queue().gappMode(), utility::kModeOpenDriver);
    EXPECT_EQ(u.status(), "Faild to open Serial-Driver.");
    EXPECT_FALSE(u.bareMainWindow().minimised());
    EXPECT_FALSE(u.bareMainWindow().autoLaunchEnabled());
    EXPECT_TRUE(w.requests.empty());

    w.Boot();
    w.RunUntilMs(9000);
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
    EXPECT_EQ(u.deviceList().activeDevice(), "[01] Serial/COM3/RX-TP50 V05");
    EXPECT_TRUE(u.bareMainWindow().autoLaunchEnabled());
}

TEST(Connection, RemovalOfTheDeviceClosesTheLinkAndItReconnectsWhenTheNodeReturns) {
    UtilityWorld w(3);
    w.Start();
    w.RunUntilMs(3000);
    w.kernel().RunOnThread("remove", [&w] { w.world().pnp().Remove(); });
    w.RunUntilMs(4000);
    utility::Link& u = w.link();
    EXPECT_EQ(u.queue().gappMode(), utility::kModeOpenDriver);
    EXPECT_EQ(u.deviceList().activeDevice(), "...");
    EXPECT_TRUE(u.deviceList().entries().empty());
    EXPECT_FALSE(u.driver().IsDriverOpen());
    EXPECT_FALSE(u.driver().readerRunning());

    w.kernel().RunOnThread("add", [&w] {
        w.world().pnp().UnloadDriver();
        w.world().Boot();
    });
    w.RunUntilMs(12000);
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
    EXPECT_EQ(u.deviceList().activeDevice(), "[01] Serial/COM3/RX-TP50 V05");
}

TEST(Connection, ASecondInformationReplyRefreshesTheRecordButAddsNoEntry) {
    UtilityWorld w(3);
    w.Start();
    w.RunUntilMs(3000);
    utility::Link& u = w.link();
    u.frames().OnInformationFrame({0x55, '7', 0x01, 0x00, 'R', 'X', '-', 'T', 'P', '5',
                                   '0',  ' ', ' ',  ' ',  ' ', ' ', ' ', ' ', ' ', ' '});
    EXPECT_EQ(u.deviceList().entries().size(), 1u);
    EXPECT_EQ(u.settings().device().InfoBlock[0], '7');
    // A short frame is refused with its length.
    u.frames().OnInformationFrame({0x55, 1, 2, 3, 4, 5, 6});
    ASSERT_FALSE(w.messages.empty());
    EXPECT_EQ(w.messages.back().text, "Inforamtion Length is wrong..(07)");
}

TEST(Connection, TouchTypeOfModel) {
    UtilityWorld w(3, false);
    SimPlatform platform(w.desktop());
    utility::Link u(platform);
    u.settings().ActivateDevice();
    const std::pair<const char*, int> cases[] = {
        {"tm-100", 1}, {"TP50", 1},   {"LAxxxC", 1}, {"RX-TP50", 1},
        {"TR-1", 2},   {"LAxxxR", 2}, {"X-1", 0},    {"LAxxxZ", 0},
    };
    for (const auto& [name, type] : cases) {
        std::array<uint8_t, 20> info{};
        std::fill(info.begin() + 4, info.end(), ' ');
        std::copy(name, name + std::strlen(name), info.begin() + 4);
        u.settings().SetInformation(info);
        EXPECT_EQ(u.frames().TouchTypeOfModel(), type) << name;
    }
    u.settings().ForgetActiveDevice();
    EXPECT_EQ(u.frames().TouchTypeOfModel(), 0);
}

TEST(Connection, SearchOnAPortHeldByAnotherProgramLeavesTheLinkAlone) {
    UtilityWorld w(3);
    w.Start();
    w.RunUntilMs(3000);
    utility::Link& u = w.link();
    w.desktop().SetPortBusy(5, true);
    u.search().Search("COM5");
    EXPECT_EQ(u.status(), "The port is already open by another.");
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
    EXPECT_EQ(u.settings().device().Port, 3);
    EXPECT_TRUE(u.bareMainWindow().searchEnabled());
}

TEST(Connection, EveryPortOfSerialCommExistsAndASearchFindsNoControllerOnAnEmptyOne) {
    UtilityWorld w(3, false);
    registry::Key* serialComm =
        w.world().registry().CreateKey("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM");
    serialComm->SetValue(*registry::Value::String("\\Device\\Serial0", "COM1"));
    serialComm->SetValue(*registry::Value::String("\\Device\\Serial2", "COM3"));
    serialComm->SetValue(*registry::Value::String("\\Device\\VCP0", "COM12"));
    serialComm->SetValue(*registry::Value::String("\\Device\\Odd", "LPT1"));
    w.Boot();
    Desktop desktop(w.kernel(), w.world().registry(), DesktopSettings(), &w);
    // COM3 is the controller's, there already.
    EXPECT_EQ(desktop.serialCommPorts(), (std::vector<uint32_t>{1, 12}));
    UtilityApp app(desktop);
    app.Start();
    w.RunUntilMs(3000);
    utility::Link& u = app.link();
    ASSERT_EQ(u.queue().gappMode(), utility::kModeLinked);

    // A port that is not there cannot be opened: the utility takes it for one held by another.
    // (The search runs on the window thread, as the "&Search" button's click does.)
    app.platform().PostTask([&u] { u.search().Search("COM7"); });
    w.RunUntilMs(3100);
    EXPECT_EQ(u.status(), "The port is already open by another.");
    EXPECT_EQ(u.settings().device().Port, 3);

    // COM12 opens, and the driver takes it, but nothing answers on its line.
    w.requests.clear();
    app.platform().PostTask([&u] { u.search().Search("COM12"); });
    w.RunUntilMs(6000);
    EXPECT_EQ(u.settings().device().Port, 12);
    EXPECT_EQ(w.Inputs(IOCTL_PORT_DETECT), (std::vector<Bytes>{{12}}));
    ASSERT_FALSE(w.Inputs(IOCTL_TOUCH_DETECT).empty());
    EXPECT_NE(u.queue().gappMode(), utility::kModeLinked);
    app.Kill();
    w.RunUntilMs(7000);
}

}  // namespace
}  // namespace orv::sim::testing
