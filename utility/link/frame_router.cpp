#include "utility/link/frame_router.h"

#include <algorithm>

namespace orv::utility {

FrameRouter::Subscription::Subscription(Subscription&& other) noexcept
    : router_(other.router_), id_(other.id_) {
    other.router_ = nullptr;
}

FrameRouter::Subscription& FrameRouter::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Cancel();
        router_ = other.router_;
        id_ = other.id_;
        other.router_ = nullptr;
    }
    return *this;
}

FrameRouter::Subscription::~Subscription() {
    Cancel();
}

void FrameRouter::Subscription::Cancel() {
    if (router_ != nullptr) {
        router_->Unsubscribe(id_);
        router_ = nullptr;
    }
}

FrameRouter::Subscription FrameRouter::Subscribe(FrameKind kind, FrameSubscriber subscriber) {
    const uint64_t id = nextId_++;
    entries_.push_back(Entry{id, kind, std::move(subscriber)});
    return Subscription(this, id);
}

void FrameRouter::Unsubscribe(uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

const FrameRouter::Entry* FrameRouter::Newest(FrameKind kind) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->kind == kind) {
            return &*it;
        }
    }
    return nullptr;
}

bool FrameRouter::Deliver(FrameKind kind, const std::vector<uint8_t>& frame) {
    const Entry* newest = Newest(kind);
    if (newest == nullptr) {
        return false;
    }
    // The handler may end its own subscription (its window closes).
    const auto handler = newest->subscriber.frame;
    if (handler) {
        handler(frame);
    }
    return true;
}

bool FrameRouter::Subscribed(FrameKind kind) const {
    return Newest(kind) != nullptr;
}

std::optional<SensorRange> FrameRouter::NextSensorRange() const {
    const Entry* newest = Newest(FrameKind::SensorCheck);
    if (newest == nullptr || !newest->subscriber.nextRange) {
        return std::nullopt;
    }
    return newest->subscriber.nextRange();
}

void FrameRouter::DeviceLost() {
    // A window that closes ends its subscription, and may end others: each is looked up afresh.
    std::vector<uint64_t> ids;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        ids.push_back(it->id);
    }
    for (const uint64_t id : ids) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [id](const Entry& e) { return e.id == id; });
        if (found == entries_.end() || !found->subscriber.deviceLost) {
            continue;
        }
        const auto lost = found->subscriber.deviceLost;
        lost();
    }
}

}  // namespace orv::utility
