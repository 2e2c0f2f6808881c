/*
 * Delivers each byte or outside frame by working out when it is due and scheduling a kernel
 * callback for that moment. Both send paths share the times kept per direction, so paced bytes and
 * outside frames queue behind one another. A callback remembers the generation it was sent under
 * and drops its load if a disconnect has raised it since. Receivers and deliver functions run
 * without lock_ held, because they may send again from inside the call.
 */
#include "sim/serial/serial_line.h"

#include <algorithm>

namespace orv::sim {

// Adding half the baud rounds the division to the nearest time unit. A baud of 0 is divided as 1,
// which gives ten seconds a byte.
SerialLine::SerialLine(Kernel& kernel, uint32_t baud)
    : kernel_(kernel), byteTime_((10 * kSecond + baud / 2) / std::max<uint32_t>(baud, 1)) {}

void SerialLine::Attach(End end, SerialPeer* peer) {
    std::lock_guard<std::mutex> held(lock_);
    Toward(end).receiver = peer;
}

void SerialLine::Send(End from, uint8_t byte) {
    const End to = from == End::Host ? End::Device : End::Host;
    Time arrival = 0;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!connected_) {
            return;
        }
        Direction& direction = Toward(to);
        // With the line busy until byte time 3 and a reservation until 9, a byte sent at 2 arrives
        // at 10.
        arrival =
            std::max({direction.busyUntil, direction.reservedUntil, kernel_.Now()}) + byteTime_;
        direction.busyUntil = arrival;
        generation = generation_;
        ++inFlight_;
    }
    kernel_.At(arrival, [this, to, byte, generation] {
        SerialPeer* receiver = nullptr;
        {
            std::lock_guard<std::mutex> held(lock_);
            // A lost byte must still be counted down, or Idle() would stay false for good.
            if (generation != generation_ || !connected_) {
                --inFlight_;
                return;
            }
            Direction& direction = Toward(to);
            direction.delivered.push_back(byte);
            receiver = direction.receiver;
        }
        if (receiver != nullptr) {
            receiver->OnByteReceived(byte);
        }
        std::lock_guard<std::mutex> held(lock_);
        --inFlight_;
    });
}

void SerialLine::SendOutside(End from, bool first, Time frameEnd, std::function<void()> deliver) {
    const End to = from == End::Host ? End::Device : End::Host;
    Time delay = 0;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!connected_) {
            return;
        }
        Direction& direction = Toward(to);
        const Time now = kernel_.Now();
        if (first) {
            // A frame waits for what is on the line, and for the frame sent past it before.
            direction.outsideDelay =
                std::max<Time>(std::max(direction.busyUntil, direction.reservedUntil) - now, 0);
            // A frame begun at byte time 1 and due at 7, on a line busy until 3, gets a delay of 2
            // and holds the line until 9.
            direction.reservedUntil = std::max(frameEnd, now) + direction.outsideDelay;
        }
        delay = direction.outsideDelay;
        generation = generation_;
        ++inFlight_;
    }
    // Without a delay, deliver runs on the caller's stack before this call returns.
    if (delay == 0) {
        deliver();
        std::lock_guard<std::mutex> held(lock_);
        --inFlight_;
        return;
    }
    kernel_.At(kernel_.Now() + delay, [this, generation, deliver = std::move(deliver)] {
        bool lost = false;
        {
            std::lock_guard<std::mutex> held(lock_);
            lost = generation != generation_ || !connected_;
        }
        if (!lost) {
            deliver();
        }
        std::lock_guard<std::mutex> held(lock_);
        --inFlight_;
    });
}

void SerialLine::SetConnected(bool connected) {
    std::lock_guard<std::mutex> held(lock_);
    // Only a real disconnect raises the generation; reconnecting keeps it, so old bytes stay lost.
    // inFlight_ is left alone because the callbacks still pending count themselves down.
    if (connected_ && !connected) {
        ++generation_;
        for (Direction* direction : {&toHost_, &toDevice_}) {
            direction->busyUntil = 0;
            direction->reservedUntil = 0;
            direction->outsideDelay = 0;
        }
    }
    connected_ = connected;
}

bool SerialLine::connected() const {
    std::lock_guard<std::mutex> held(lock_);
    return connected_;
}

bool SerialLine::Idle() const {
    std::lock_guard<std::mutex> held(lock_);
    return inFlight_ == 0;
}

std::deque<uint8_t> SerialLine::Delivered(End to) const {
    std::lock_guard<std::mutex> held(lock_);
    return to == End::Host ? toHost_.delivered : toDevice_.delivered;
}

}  // namespace orv::sim
