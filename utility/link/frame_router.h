// Who takes which of the controller's frames. A window subscribes to a kind of frame while it is
// open; its subscription ends when the window lets go of it (a Subscription ends itself when it
// is destroyed). The receive timer (CommandQueue::RecvProcTick) hands each frame of a kind to
// the newest subscriber of that kind; the information and resolution replies are the link's own
// and never come here.
//
//   kind           frames                         subscriber
//   SensorCheck    0x22, 0x24 in the sensor check the sensor window, while it is open
//   SensorSummary  0x22, 0x24 otherwise           the diagnostic page's summary
//   TouchReport    0xC0..0xC2 in calibration mode the calibration screen, while it is open
//   ButtonBack     0xF2                           the right-button window and the tray menu
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orv::utility {

enum class FrameKind { SensorCheck, SensorSummary, TouchReport, ButtonBack };

// Sensors first..last, counted from 1.
struct SensorRange {
    int first = 0;
    int last = 0;
};

struct FrameSubscriber {
    std::function<void(const std::vector<uint8_t>&)> frame;
    // The device was closed: a window that waits for the device's frames closes (may be empty).
    std::function<void()> deviceLost;
    // The sensor window: the range to ask for next, none while it has not drawn the last reply
    // (may be empty).
    std::function<std::optional<SensorRange>()> nextRange;
};

class FrameRouter {
public:
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        // Ends it before its holder goes.
        void Cancel();

    private:
        friend class FrameRouter;
        Subscription(FrameRouter* router, uint64_t id) : router_(router), id_(id) {}
        FrameRouter* router_ = nullptr;
        uint64_t id_ = 0;
    };

    FrameRouter() = default;
    FrameRouter(const FrameRouter&) = delete;
    FrameRouter& operator=(const FrameRouter&) = delete;

    [[nodiscard]] Subscription Subscribe(FrameKind kind, FrameSubscriber subscriber);

    // To the newest subscriber of the kind; false when there is none.
    bool Deliver(FrameKind kind, const std::vector<uint8_t>& frame);
    bool Subscribed(FrameKind kind) const;
    // What the newest sensor-check subscriber wants asked for next.
    std::optional<SensorRange> NextSensorRange() const;
    // Every subscriber that waits for the device, newest first.
    void DeviceLost();

private:
    struct Entry {
        uint64_t id = 0;
        FrameKind kind = FrameKind::SensorCheck;
        FrameSubscriber subscriber;
    };
    const Entry* Newest(FrameKind kind) const;
    void Unsubscribe(uint64_t id);

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace orv::utility
