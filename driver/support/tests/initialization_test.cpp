/*
 * Checks three things in the library: the version it reports, how it judges the initialisation
 * record, and what its functions answer for an extension that was never set up. Most tests build a
 * SupportWorld, whose AddDevice performs a complete initialisation, and then call the library
 * directly on the context it leaves, without sending requests through the device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "driver/support/testing/reported_version.h"
#include "driver/support/tests/support_test_driver.h"

namespace orv::support::testing {
namespace {

TEST(SupportVersion, ReportsTheRecordInterfaceUnlessATestAsksForAnother) {
    EXPECT_GE(GenericGetVersion(), kernel::kRequiredGenericVersion);
    SetReportedVersion(0x20000);
    EXPECT_EQ(GenericGetVersion(), 0x20000u);
    // The override is global to the test process, so leaving it set would change what later tests
    // see.
    ResetReportedVersion();
    EXPECT_GE(GenericGetVersion(), kernel::kRequiredGenericVersion);
}

TEST(SupportInitialization, AcceptsTheDriversRecord) {
    SupportWorld world;
    EXPECT_EQ(world.AddDevice(), STATUS_SUCCESS);
    // The remove lock is ready: taken and given back while the device lives.
    kernel::GenericRemoveLock* lock = &world.context()->RemoveLock;
    EXPECT_EQ(GenericAcquireRemoveLock(lock, nullptr), STATUS_SUCCESS);
    GenericReleaseRemoveLock(lock, nullptr);
    // One count remains, the lock's own: usage goes from 1 to 2 on the acquisition and back to 1
    // on the release.
    EXPECT_EQ(lock->Usage, 1);
}

// Each case spoils one part of an otherwise good record.
struct BadRecord {
    const char* what;
    std::function<void(kernel::GenericInitRecord&)> spoil;
};

TEST(SupportInitialization, RefusesARecordItCannotTrust) {
    const BadRecord cases[] = {
        {"size of a shorter record", [](auto& r) { r.Size = 208; }},
        {"no device", [](auto& r) { r.Device = nullptr; }},
        {"no device below", [](auto& r) { r.LowerDevice = nullptr; }},
        {"no remove lock", [](auto& r) { r.RemoveLock = nullptr; }},
        {"no start callback", [](auto& r) { r.StartDevice = nullptr; }},
        {"no remove callback", [](auto& r) { r.RemoveDevice = nullptr; }},
        {"an unknown flag", [](auto& r) { r.Flags = 0x31; }},
        {"a byte in a reserved field", [](auto& r) { r.Reserved2[5] = 1; }},
        {"a name without characters",
         [](auto& r) {
             // Claims 8 bytes of text but points at none.
             r.DebugName = {8, 8, nullptr};
         }},
    };
    SupportWorld world;
    ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS);
    TestContext* context = world.context();
    // A record as the test driver filled it, taken from a fresh initialisation.
    kernel::GenericInitRecord good{};
    good.Size = sizeof(good);
    good.Device = context->Self;
    good.PhysicalDevice = context->Physical;
    good.LowerDevice = context->Lower;
    good.RemoveLock = &context->RemoveLock;
    good.StartDevice = [](kernel::DeviceObject*) { return STATUS_SUCCESS; };
    good.StopDevice = [](kernel::DeviceObject*, uint8_t) {};
    good.RemoveDevice = [](kernel::DeviceObject*) {};
    // The unknown-flag case adds bit 0 to these two bits, which gives 0x31.
    good.Flags = 0x30;
    // The unspoiled record has to pass first, or a refusal below might come from a mistake in this
    // record and not from the spoiled part. It is also the second initialisation of the same
    // extension, after the one in AddDevice.
    ASSERT_EQ(InitializeGenericExtension(context->Generic, &good), STATUS_SUCCESS);
    for (const BadRecord& bad : cases) {
        // A new copy for each case keeps one spoiled field from carrying over into the next.
        kernel::GenericInitRecord record = good;
        bad.spoil(record);
        EXPECT_EQ(InitializeGenericExtension(context->Generic, &record), STATUS_INVALID_PARAMETER)
            << bad.what;
    }
    EXPECT_EQ(InitializeGenericExtension(nullptr, &good), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(InitializeGenericExtension(context->Generic, nullptr), STATUS_INVALID_PARAMETER);
}

TEST(SupportInitialization, AnExtensionNeverInitialisedGetsDefinedAnswers) {
    SupportWorld world;
    ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS);
    // Zero-filled memory of the extension's size that is never passed to
    // InitializeGenericExtension.
    std::vector<unsigned char> blank(GetSizeofGenericExtension(), 0);
    auto* extension = reinterpret_cast<kernel::GenericExtension*>(blank.data());
    kernel::Request* slot = nullptr;
    kernel::Request request;
    EXPECT_EQ(GenericCacheControlRequest(extension, &request, &slot), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(GenericUncacheControlRequest(extension, &slot), nullptr);
    // Starts as pending, so a dispatch that never ran could not pass the check below.
    NtStatus pnp = STATUS_PENDING;
    world.kernel().RunOnThread("pnp", [&] {
        request.MajorFunction = kernel::IRP_MJ_PNP;
        request.Completed = false;
        pnp = GenericDispatchPnp(extension, &request);
    });
    // The refusal must show both in the return value and in the request, because a sender may look
    // at either.
    EXPECT_EQ(pnp, STATUS_NO_SUCH_DEVICE);
    EXPECT_EQ(request.Status, STATUS_NO_SUCH_DEVICE);
    GenericSaveRestoreComplete(nullptr);  // ignored
}

}  // namespace
}  // namespace orv::support::testing
