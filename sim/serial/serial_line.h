// The serial line between a COM port and the touch controller: two directions, each carrying one
// byte at a time at the line's rate (8N1: ten bits per byte, so about 1.04 ms a byte at 9600
// baud). A byte is delivered to the far end when its last bit has crossed the line.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "sim/kernel/sim_kernel.h"

namespace orv::sim {

// One end of the line: told about each byte that has fully arrived.
class SerialPeer {
public:
    virtual void OnByteReceived(uint8_t byte) = 0;

protected:
    ~SerialPeer() = default;
};

class SerialLine {
public:
    enum class End { Host, Device };

    explicit SerialLine(Kernel& kernel, uint32_t baud = 9600);
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    void Attach(End end, SerialPeer* peer);

    // Puts a byte on the line from `from`; it arrives at the other end after the bytes already
    // travelling that way, ten bit times after the line becomes free for it.
    void Send(End from, uint8_t byte);

    // Bytes the `from` end sends past the line's own pacing (a capture's, which keep the times
    // the capture gives them), taking their turn as a device's one transmitter would: `deliver`
    // runs now, or, while a frame sent through the line is still crossing that way, right after
    // its last byte has arrived. Bytes paced at a rate of their own come in parts, each a call:
    // the first part of a frame (`first`) says when its last part is due (`frameEnd`); until
    // then nothing sent through the line from that end starts, and every part of the frame is
    // delayed as the first was. Lost, like line bytes, when the cable is pulled meanwhile.
    void SendOutside(End from, bool first, Time frameEnd, std::function<void()> deliver);

    // A pulled cable: bytes on the line and bytes sent meanwhile are lost.
    void SetConnected(bool connected);
    bool connected() const;

    // Time one byte takes on the line.
    Time ByteTime() const { return byteTime_; }

    // Bytes that crossed the line toward `to` so far, in order (what a line analyser would see).
    std::deque<uint8_t> Delivered(End to) const;

    // No byte travelling either way, and every byte that arrived handed to its receiver (whatever
    // a receiver sends back on taking a byte is already on the line before that byte counts as
    // handed over). On the real clock, where delivery lags behind schedule under load, this is
    // what a test waits for instead of a guess at the time the line needs.
    bool Idle() const;

private:
    struct Direction {
        SerialPeer* receiver = nullptr;
        Time busyUntil = 0;
        std::deque<uint8_t> delivered;
        // Bytes sent past the line: until when their frame holds it, and how much later than
        // their own times they arrive.
        Time reservedUntil = 0;
        Time outsideDelay = 0;
    };
    Direction& Toward(End to) { return to == End::Host ? toHost_ : toDevice_; }

    Kernel& kernel_;
    Time byteTime_;
    mutable std::mutex lock_;
    bool connected_ = true;
    uint64_t generation_ = 0;  // bytes sent before an unplug never arrive
    uint64_t inFlight_ = 0;    // bytes sent and not yet delivered, lost or handed over
    Direction toHost_;
    Direction toDevice_;
};

}  // namespace orv::sim
