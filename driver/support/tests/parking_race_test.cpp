// The support library's parking on real threads and the real clock (run under ThreadSanitizer
// too): a canceller races the driver for parked requests.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "driver/support/tests/support_test_driver.h"

namespace orv::support::testing {
namespace {

using namespace kernel;  // NOLINT

// Free-running: a canceller and the driver race for parked requests on real threads. Each
// request must end exactly once (the simulated kernel faults on a second completion or a
// completion with the cancel routine still set) and the slot must end empty.
TEST(SupportParkingRace, CancelAndUncacheNeverBothCompleteARequest) {
    SupportWorld world(sim::Clock::Real);
    ASSERT_EQ(world.AddDevice(), STATUS_SUCCESS);
    std::atomic<int> faults{0};
    world.kernel().SetFaultHandler([&](const std::string&) { ++faults; });
    TestContext* context = world.context();
    constexpr int kRounds = 300;
    std::atomic<int> completions{0};
    std::vector<Request> requests(kRounds);
    std::vector<std::atomic<bool>> ended(kRounds);
    std::atomic<Request*> current{nullptr};
    std::atomic<bool> done{false};

    std::thread canceller([&] {
        while (!done.load()) {
            Request* request = current.load();
            if (request != nullptr) {
                CancelRequest(request);
            }
            std::this_thread::yield();
        }
    });
    world.kernel().RunOnThread("driver", [&] {
        for (int round = 0; round < kRounds; ++round) {
            Request& request = requests[static_cast<size_t>(round)];
            std::atomic<bool>& end = ended[static_cast<size_t>(round)];
            request.MajorFunction = IRP_MJ_READ;
            request.Completed = false;
            request.OnCompleted = [&completions, &end](Request*) {
                ++completions;
                end.store(true);
            };
            const NtStatus parked =
                GenericCacheControlRequest(context->Generic, &request, &context->Parked);
            if (parked != STATUS_PENDING) {
                CompleteRequest(&request, parked, 0);
                continue;
            }
            current.store(&request);
            std::this_thread::yield();
            Request* taken = GenericUncacheControlRequest(context->Generic, &context->Parked);
            if (taken != nullptr) {
                CompleteRequest(taken, STATUS_SUCCESS, 0);
            }
            // Either way the request ends: wait for the cancel routine if it has it.
            while (!end.load()) {
                std::this_thread::yield();
            }
            current.store(nullptr);
        }
    });
    done.store(true);
    canceller.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(completions.load(), kRounds);
    EXPECT_EQ(context->Parked, nullptr);
}

}  // namespace
}  // namespace orv::support::testing
