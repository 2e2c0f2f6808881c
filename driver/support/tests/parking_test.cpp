/*
 * Checks the slot in which the library parks one request for the driver. Reads sent to the test
 * device are parked by its read dispatch, and they leave the slot when the driver takes them back
 * or when they are cancelled. The remaining cases are refusals, after which the slot must be empty
 * and the request must still belong to the caller.
 */
#include <gtest/gtest.h>

#include "driver/support/tests/support_test_driver.h"

namespace orv::support::testing {
namespace {

using namespace kernel;  // NOLINT

class SupportParking : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS); }

    // Takes the request out of the context's slot as the driver would; null when nothing is
    // parked.
    Request* Uncache() {
        TestContext* context = world.context();
        return GenericUncacheControlRequest(context->Generic, &context->Parked);
    }

    SupportWorld world;
};

TEST_F(SupportParking, OneRequestPerSlotUntilItIsTakenBack) {
    Sent* first = world.Read();
    EXPECT_EQ(first->returned, STATUS_PENDING);
    EXPECT_FALSE(first->completed);
    // The read dispatch completes what the library refuses, so this outcome is in final, while the
    // first read is still pending.
    Sent* second = world.Read();
    EXPECT_EQ(second->final, STATUS_DEVICE_BUSY);

    Request* taken = Uncache();
    ASSERT_EQ(taken, first->request.get());
    EXPECT_EQ(world.context()->Parked, nullptr);
    EXPECT_EQ(Uncache(), nullptr);
    // Taken back, it is the driver's: a cancel no longer reaches the library.
    EXPECT_FALSE(CancelRequest(taken));
    CompleteRequest(taken, STATUS_SUCCESS, 0);
    EXPECT_EQ(first->final, STATUS_SUCCESS);
}

TEST_F(SupportParking, ACancelledParkedRequestEndsCancelledAndFreesTheSlot) {
    Sent* parked = world.Read();
    EXPECT_TRUE(CancelRequest(parked->request.get()));
    EXPECT_EQ(parked->final, STATUS_CANCELLED);
    EXPECT_EQ(world.context()->Parked, nullptr);
    EXPECT_EQ(Uncache(), nullptr);
    // A further read is parked again, which shows that the cancellation left the slot usable.
    EXPECT_EQ(world.Read()->returned, STATUS_PENDING);
}

TEST_F(SupportParking, ARequestCancelledBeforeParkingIsNotParked) {
    // Given straight to the library, not sent, so no dispatch function completes it after the
    // refusal.
    Request request;
    request.MajorFunction = IRP_MJ_READ;
    request.Cancel = true;
    TestContext* context = world.context();
    EXPECT_EQ(GenericCacheControlRequest(context->Generic, &request, &context->Parked),
              STATUS_CANCELLED);
    EXPECT_EQ(context->Parked, nullptr);
    // Setting a null routine returns the previous one; null here shows that the refused request
    // kept no cancel routine of the library.
    EXPECT_EQ(SetCancelRoutine(&request, nullptr), nullptr);
}

TEST_F(SupportParking, NothingIsParkedOnceRemovalBegan) {
    // A request of the control device may still try to park once removal has marked the lock.
    world.context()->RemoveLock.Removing = 1;
    EXPECT_EQ(world.Read()->final, STATUS_DELETE_PENDING);
    EXPECT_EQ(world.context()->Parked, nullptr);
}

}  // namespace
}  // namespace orv::support::testing
