/*
 * Follows Plug and Play requests through the library to the driver's callbacks and to the bus, and
 * compares the order and virtual time of what was logged. An entry begins with the time in
 * milliseconds; the number after "bus pnp" is the minor function, and the one after "stop" is the
 * turn-off argument. Taking the log empties it, so an expectation covers only what happened since
 * the previous take. Starting goes from the bus up to the callback, while stopping and removing
 * call the driver's stop callback before the bus sees the request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/support/tests/support_test_driver.h"

namespace orv::support::testing {
namespace {

using Log = std::vector<std::string>;
using namespace kernel;  // NOLINT: the minor function names read as the system's

class SupportPnp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS); }

    // Brings the device to the started state and drops the entries this made. A failed assertion
    // in here leaves only this helper, not the test that called it.
    void Start() {
        Sent* start = world.Pnp(IRP_MN_START_DEVICE);
        ASSERT_TRUE(start->completed);
        ASSERT_EQ(start->final, STATUS_SUCCESS);
        world.log().Take();
    }

    SupportWorld world;
};

TEST_F(SupportPnp, StartRunsTheCallbackOnlyAfterTheDevicesBelowHaveStarted) {
    // The bus answers at 5 ms, so a start callback that did not wait for it would be logged at 0.
    world.log().busDelayMs = 5;
    Sent* start = world.Pnp(IRP_MN_START_DEVICE);
    // The dispatch returns the final status, not pending: the sender's thread waits inside the
    // library until the bus has answered.
    EXPECT_EQ(start->returned, STATUS_SUCCESS);
    EXPECT_EQ(start->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 bus pnp 0", "5 start"}));
}

TEST_F(SupportPnp, AFailedStartBelowOrInTheCallbackFailsTheStart) {
    world.log().busStartStatus = STATUS_INSUFFICIENT_RESOURCES;
    Sent* refused = world.Pnp(IRP_MN_START_DEVICE);
    EXPECT_EQ(refused->final, STATUS_INSUFFICIENT_RESOURCES);
    // No "start" entry: a refusal by the bus keeps the callback from running.
    EXPECT_EQ(world.log().Take(), (Log{"0 bus pnp 0"}));

    world.log().busStartStatus = STATUS_SUCCESS;
    world.log().startStatus = STATUS_UNSUCCESSFUL;
    EXPECT_EQ(world.Pnp(IRP_MN_START_DEVICE)->final, STATUS_UNSUCCESSFUL);
    // Never started: a removal has nothing to stop.
    world.Pnp(IRP_MN_REMOVE_DEVICE);
    EXPECT_EQ(world.log().Take(), (Log{"0 bus pnp 0", "0 start", "0 bus pnp 2", "0 remove"}));
}

TEST_F(SupportPnp, StopIsQueriedCancelledThenMadeAndTheDeviceStartsAgain) {
    Start();
    EXPECT_EQ(world.Pnp(IRP_MN_QUERY_STOP_DEVICE)->final, STATUS_SUCCESS);
    EXPECT_EQ(world.Pnp(IRP_MN_CANCEL_STOP_DEVICE)->final, STATUS_SUCCESS);
    // Only the query calls the flag callback, and before the request goes down; the cancellation
    // just passes through.
    EXPECT_EQ(world.log().Take(), (Log{"0 flag", "0 bus pnp 5", "0 bus pnp 6"}));

    world.Pnp(IRP_MN_QUERY_STOP_DEVICE);
    EXPECT_EQ(world.Pnp(IRP_MN_STOP_DEVICE)->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 flag", "0 bus pnp 5", "0 stop 1", "0 bus pnp 4"}));

    world.Pnp(IRP_MN_START_DEVICE);
    // Stopped already: the removal stops nothing more.
    world.Pnp(IRP_MN_STOP_DEVICE);
    world.Pnp(IRP_MN_REMOVE_DEVICE);
    EXPECT_EQ(world.log().Take(), (Log{"0 bus pnp 0", "0 start", "0 stop 1", "0 bus pnp 4",
                                       "0 bus pnp 2", "0 remove"}));
    EXPECT_TRUE(world.removed());
}

TEST(SupportPnpFlags, WithoutTheFlagBitTheFlagCallbackIsNotCalled) {
    SupportWorld plain;
    // 0x10 is the default 0x30 without bit 0x20. The record still carries the flag callback, so
    // the bit alone decides whether it is called.
    ASSERT_EQ(plain.AddDevice(0x10), STATUS_SUCCESS);
    plain.Pnp(IRP_MN_QUERY_STOP_DEVICE);
    EXPECT_EQ(plain.log().Take(), (Log{"0 bus pnp 5"}));
}

TEST_F(SupportPnp, RemovalOfAStartedDeviceStopsItWithTheTurnOffFlagFirst) {
    Start();
    // Each removal query raises the flag anew, even after an earlier query was cancelled; hence
    // two "flag" entries.
    world.Pnp(IRP_MN_QUERY_REMOVE_DEVICE);
    world.Pnp(IRP_MN_CANCEL_REMOVE_DEVICE);
    world.Pnp(IRP_MN_QUERY_REMOVE_DEVICE);
    Sent* remove = world.Pnp(IRP_MN_REMOVE_DEVICE);
    EXPECT_EQ(remove->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 flag", "0 bus pnp 1", "0 bus pnp 3", "0 flag",
                                       "0 bus pnp 1", "0 stop 1", "0 bus pnp 2", "0 remove"}));
}

TEST_F(SupportPnp, SurpriseRemovalStopsWithoutTheFlagAndTheRemovalEndsTheRest) {
    Start();
    world.Pnp(IRP_MN_SURPRISE_REMOVAL);
    EXPECT_EQ(world.log().Take(), (Log{"0 stop 0", "0 bus pnp 23"}));
    // The stop without the flag left the driver's threads running: they must end before the
    // device's memory goes.
    world.Pnp(IRP_MN_REMOVE_DEVICE);
    EXPECT_EQ(world.log().Take(), (Log{"0 stop 1", "0 bus pnp 2", "0 remove"}));
}

TEST_F(SupportPnp, RemovalEndsTheParkedRequestAndWaitsForHoldersOfTheLock) {
    Start();
    Sent* parked = world.Read();
    ASSERT_EQ(parked->returned, STATUS_PENDING);
    // A request of the driver holds the lock from 0 to 40 ms.
    GenericRemoveLock* lock = &world.context()->RemoveLock;
    world.kernel().Spawn("holder", [lock] {
        ASSERT_EQ(GenericAcquireRemoveLock(lock, nullptr), STATUS_SUCCESS);
        // Ticks fall at 15.625, 31.25 and 46.875 ms. The delay ends on the third, which the log
        // cuts to 46.
        DelayExecution(40);
        GenericReleaseRemoveLock(lock, nullptr);
    });
    // Lets the holder take the lock before removal begins, which also moves the first log entry to
    // 1 ms.
    world.kernel().RunFor(sim::kMillisecond);
    Sent* remove = world.Pnp(IRP_MN_REMOVE_DEVICE);
    // The driver is stopped at 1 ms, but the bus and the remove callback have to wait for the
    // holder, since the callback deletes the device whose memory contains the lock.
    EXPECT_EQ(parked->final, STATUS_DELETE_PENDING);
    EXPECT_EQ(remove->final, STATUS_SUCCESS);
    // The hold ends on the first 15.625 ms tick after 40 ms.
    EXPECT_EQ(world.log().Take(), (Log{"1 stop 1", "46 bus pnp 2", "46 remove"}));
}

TEST_F(SupportPnp, OtherRequestsGoDownAsTheyAre) {
    // The device has not been started here; the request reaches the bus all the same and no
    // callback runs.
    Sent* other = world.Pnp(0x09);  // a capabilities query
    EXPECT_EQ(other->final, STATUS_SUCCESS);
    EXPECT_EQ(world.log().Take(), (Log{"0 bus pnp 9"}));
}

}  // namespace
}  // namespace orv::support::testing
