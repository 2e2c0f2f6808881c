// COM ports that leave and arrive without end (a USB-serial adapter unplugged and plugged in
// again): each removal gives back what its arrival took from the kernel.
#include <optional>
#include <ostream>

#include "driver/kernel/notifications.h"
#include "sim/comport/tests/com_port_fixture.h"
#include "sim/kernel/sim_io.h"

namespace orv::sim::testing {
namespace {

NtStatus Ignore(kernel::TargetDeviceChange /*change*/, void* /*context*/) {
    return STATUS_SUCCESS;
}

// What the kernel keeps of its I/O manager and its registrations.
struct Kept {
    size_t drivers;
    size_t devices;
    size_t registrations;
    size_t pool;
    bool operator==(const Kept&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Kept& kept) {
        return out << kept.drivers << " driver objects, " << kept.devices << " device objects, "
                   << kept.registrations << " registrations, " << kept.pool << " pool blocks";
    }
};

TEST_F(ComPortTest, PortsThatLeaveAndArriveKeepTheKernelsListsFlat) {
    const auto kept = [this] {
        return Kept{kernel_.LiveDriverObjects(), kernel_.LiveDeviceObjects(),
                    kernel_.LiveNotifications(), kernel_.LiveAllocations()};
    };
    std::optional<Kept> afterFirst;
    for (int i = 0; i < 50; ++i) {
        // Held open by a client that registered for its removal, as the touch driver holds it;
        // the client lets go when told the port has gone.
        ASSERT_EQ(Open(), STATUS_SUCCESS) << i;
        kernel::Notification* registration = nullptr;
        kernel_.RunOnThread("register", [&] {
            ASSERT_EQ(
                kernel::RegisterTargetDeviceChange(file_, nullptr, Ignore, nullptr, &registration),
                STATUS_SUCCESS);
        });
        if (i % 2 == 0) {
            port_->SurpriseRemove();
        } else {
            // Asked first: the client lets go at the query, so the removal goes ahead.
            Release();
            EXPECT_EQ(port_->RequestRemoval(), STATUS_SUCCESS) << i;
        }
        kernel_.RunOnThread("unregister", [&] { kernel::UnregisterNotification(registration); });
        Release();
        Install({});
        if (!afterFirst) {
            afterFirst = kept();
        }
    }
    EXPECT_EQ(kept(), *afterFirst);
}

}  // namespace
}  // namespace orv::sim::testing
