// Opening the port by its link, one owner at a time, and what closing does to pending requests.
#include "sim/comport/tests/com_port_fixture.h"
#include "sim/kernel/sim_io.h"

namespace orv::sim::testing {
namespace {

TEST_F(ComPortTest, IsNamedAsTheSystemNamesSerialPorts) {
    EXPECT_EQ(port_->deviceName(), "\\Device\\Serial2");
    EXPECT_EQ(port_->linkName(), "\\DosDevices\\COM3");
    EXPECT_EQ(Open(), STATUS_SUCCESS);
    EXPECT_TRUE(port_->open());
    EXPECT_EQ(kernel::DeviceStackSize(device_), 1);
}

TEST_F(ComPortTest, ANumberNeverInstalledDoesNotExist) {
    EXPECT_EQ(Open(4), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(ComPort::Install(kernel_, 0, line_), nullptr);
}

TEST_F(ComPortTest, HasOneOwnerAtATime) {
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    kernel::FileObject* second = nullptr;
    kernel_.RunOnThread("second open", [&] {
        EXPECT_EQ(OpenFile("\\??\\COM3", Caller{}, &second), STATUS_ACCESS_DENIED);
    });
    EXPECT_EQ(port_->counters().opensRefused, 1u);

    Release();  // the last reference closes the port
    EXPECT_FALSE(port_->open());
    EXPECT_EQ(Open(), STATUS_SUCCESS);
    EXPECT_EQ(port_->counters().opens, 2u);
}

TEST_F(ComPortTest, ClosingCancelsPendingRequestsAndForgetsWaitingBytes) {
    OpenInStep();
    peer_.Send({1, 2, 3});
    kernel_.RunFor(10 * kMillisecond);
    ASSERT_EQ(port_->bytesWaiting(), 3u);
    StartRead(10);  // all-zero time-outs: takes the three and waits for seven more
    ASSERT_FALSE(read_.completed);

    Release();
    EXPECT_TRUE(read_.completed);
    EXPECT_EQ(read_.status, STATUS_CANCELLED);
    EXPECT_EQ(read_.information, 3u);
    EXPECT_EQ(port_->pendingReads(), 0u);

    // Bytes arriving while nobody has the port open are lost, and an open starts empty.
    peer_.Send({4});
    kernel_.RunFor(10 * kMillisecond);
    EXPECT_EQ(port_->counters().bytesClosed, 1u);
    ASSERT_EQ(Open(), STATUS_SUCCESS);
    EXPECT_EQ(port_->bytesWaiting(), 0u);
}

TEST_F(ComPortTest, UninstallingCancelsWhatIsPendingAndLaterRequestsFindNoDevice) {
    OpenInStep();
    StartRead(1);
    port_.reset();
    EXPECT_EQ(read_.status, STATUS_CANCELLED);
    const uint32_t mask = kernel::SERIAL_PURGE_RXCLEAR;
    EXPECT_EQ(Control(kernel::IOCTL_SERIAL_PURGE, &mask, sizeof mask), STATUS_NO_SUCH_DEVICE);
    Release();  // the close still reaches the driver and succeeds
}

}  // namespace
}  // namespace orv::sim::testing
