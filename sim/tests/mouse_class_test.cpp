/*
 * Tests the simulated mouse class driver from the port driver's side. Connect passes a request to
 * a handler, which copies the ConnectData out of it; records then go in through the ClassService
 * callback found there. The callback reports how many records it consumed, and those end up in
 * records() or, once an observer is set, with the observer.
 */
#include "sim/mouse/mouse_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/kernel/requests.h"
#include "orv/control_codes.h"

namespace orv {
namespace {

// Delivers one record the way a port driver must: at dispatch level, under a spin lock.
uint32_t Deliver(const kernel::ConnectData& connect, kernel::MouseInputData record) {
    // Nothing else contends for this lock; it is there to raise the level to dispatch.
    kernel::SpinLock lock;
    kernel::InitializeSpinLock(&lock);
    // One record cannot give a count of 99, so a callback that never writes the count would be
    // noticed.
    uint32_t consumed = 99;
    const kernel::Irql previous = kernel::AcquireSpinLock(&lock);
    // The end pointer is one past the last record, so this range holds exactly one.
    connect.ClassService(connect.ClassDeviceObject, &record, &record + 1, &consumed);
    kernel::ReleaseSpinLock(&lock, previous);
    return consumed;
}

TEST(MouseClass, ConnectsAndRecordsWhatItConsumes) {
    sim::Kernel kernel;
    sim::MouseClass mouse;
    kernel::ConnectData received{};
    const NtStatus status = mouse.Connect([&](kernel::Request* request) {
        EXPECT_EQ(kernel::RequestControlCode(request), IOCTL_INTERNAL_MOUSE_CONNECT);
        ASSERT_EQ(kernel::RequestInputLength(request), sizeof(kernel::ConnectData));
        // Copied before the request is completed, because its buffer is not the handler's to use
        // afterwards.
        received = *static_cast<kernel::ConnectData*>(kernel::RequestInputBuffer(request));
        kernel::CompleteRequest(request, STATUS_SUCCESS, 0);
    });
    EXPECT_EQ(status, STATUS_SUCCESS);
    // A failed ASSERT in the handler leaves only the handler, so the test checks here that the
    // data was really copied.
    ASSERT_NE(received.ClassService, nullptr);

    kernel.RunFor(3 * sim::kMillisecond);
    kernel::MouseInputData record{};
    record.Flags = kernel::MOUSE_MOVE_ABSOLUTE;
    record.LastX = 1234;
    EXPECT_EQ(Deliver(received, record), 1u);
    mouse.SetConsuming(false);
    EXPECT_EQ(Deliver(received, record), 0u);

    const auto records = mouse.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].time, 3 * sim::kMillisecond);
    EXPECT_EQ(records[0].data.LastX, 1234);

    // An observer takes the records instead: a long run keeps none.
    mouse.SetConsuming(true);
    mouse.Clear();
    std::vector<int32_t> observed;
    mouse.SetObserver([&](const sim::MouseRecord& r) { observed.push_back(r.data.LastX); });
    EXPECT_EQ(Deliver(received, record), 1u);
    EXPECT_EQ(observed, (std::vector<int32_t>{1234}));
    EXPECT_TRUE(mouse.records().empty());
}

TEST(MouseClass, ServiceCallbackBelowDispatchLevelIsAFault) {
    sim::Kernel kernel;
    std::vector<std::string> faults;
    kernel.SetFaultHandler([&](const std::string& what) { faults.push_back(what); });
    sim::MouseClass mouse;
    // Takes the callback without a connect request and calls it straight from the host, with no
    // lock to raise the level.
    const kernel::ConnectData connect = mouse.connectData();
    kernel::MouseInputData record{};
    uint32_t consumed = 0;
    connect.ClassService(connect.ClassDeviceObject, &record, &record + 1, &consumed);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("below dispatch level"), std::string::npos);
}

}  // namespace
}  // namespace orv
