/*
 * Checks the order in which power requests reach the driver's callbacks and the bus. Going down,
 * the context is saved before the bus loses power; coming up, it is restored after the bus has
 * power again. A system power request makes the library ask the driver for a device state and, if
 * that differs from the present one, move the device there. The logged numbers are enumeration
 * values, one above the number in the state's name: D1 is D0, and D4 is D3.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/support/tests/support_test_driver.h"

namespace orv::support::testing {
namespace {

using Log = std::vector<std::string>;
using namespace kernel;  // NOLINT

class SupportPower : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS);
        world.Pnp(IRP_MN_START_DEVICE);
        world.log().Take();
    }
    SupportWorld world;
};

TEST_F(SupportPower, GoingToD3SavesTheContextBeforeTheDevicesBelowLosePower) {
    // The save is reported complete at 20 ms, and the bus entry at 20 shows that the request was
    // held back until then.
    world.log().saveRestoreDelayMs = 20;
    Sent* down = world.DevicePower(PowerDeviceD3);
    EXPECT_EQ(down->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 save D1 D4", "20 bus power 2 D4"}));
}

TEST_F(SupportPower, ComingBackToD0PowersTheDevicesBelowFirstThenRestores) {
    world.DevicePower(PowerDeviceD3);
    world.log().Take();
    world.log().busDelayMs = 5;
    world.log().saveRestoreDelayMs = 3;
    Sent* up = world.DevicePower(PowerDeviceD0);
    EXPECT_EQ(up->final, STATUS_SUCCESS);
    // The restore begins at 5 ms, when the bus has finished; its own 3 ms leave no entry.
    EXPECT_EQ(world.log().Take(), (Log{"0 bus power 2 D1", "5 restore D4 D1"}));
}

TEST_F(SupportPower, TheSameStateOrAQueryOnlyGoesDown) {
    // The device is already in D0, so there is no context to save or restore.
    EXPECT_EQ(world.DevicePower(PowerDeviceD0)->final, STATUS_SUCCESS);
    EXPECT_EQ(world.Send(IRP_MJ_POWER, IRP_MN_QUERY_POWER, 0, 4)->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 bus power 2 D1", "0 bus power 3 S4"}));
    EXPECT_EQ(world.DevicePower(7)->final, STATUS_INVALID_PARAMETER);
}

TEST_F(SupportPower, SystemSleepAndWakeMoveTheDeviceThroughTheStateTheDriverChooses) {
    Sent* sleep = world.SystemPower(4);  // S3
    EXPECT_EQ(sleep->final, STATUS_SUCCESS);
    // Going to sleep, the device is powered down first and the system request reaches the bus
    // last.
    EXPECT_EQ(world.log().Take(), (Log{"0 device-state S4 D4", "0 save D1 D4", "0 bus power 2 D4",
                                       "0 bus power 2 S4"}));
    Sent* wake = world.SystemPower(PowerSystemWorking);
    EXPECT_EQ(wake->final, STATUS_SUCCESS);
    // On waking the order turns round: the system request goes down first, then the device
    // request, then the restore.
    EXPECT_EQ(world.log().Take(), (Log{"0 device-state S1 D1", "0 bus power 2 S1",
                                       "0 bus power 2 D1", "0 restore D4 D1"}));
}

TEST_F(SupportPower, ADeviceThatStaysOnThroughSleepIsNotPoweredDown) {
    // The log shows the proposal, D4, not this choice. As the choice equals the present state, no
    // device request follows.
    world.log().deviceStateChoice = PowerDeviceD0;
    world.SystemPower(4);
    EXPECT_EQ(world.log().Take(), (Log{"0 device-state S4 D4", "0 bus power 2 S4"}));
}

TEST_F(SupportPower, PowerRequestsAfterRemovalBeganAreRefused) {
    // Marks the lock by hand, so the refusals are seen without a removal taking the device away.
    world.context()->RemoveLock.Removing = 1;
    EXPECT_EQ(world.DevicePower(PowerDeviceD3)->final, STATUS_DELETE_PENDING);
    EXPECT_EQ(world.Pnp(IRP_MN_QUERY_STOP_DEVICE)->final, STATUS_DELETE_PENDING);
    EXPECT_TRUE(world.log().Take().empty());
    world.context()->RemoveLock.Removing = 0;
}

}  // namespace
}  // namespace orv::support::testing
